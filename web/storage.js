// The browser's local storage, where it lets the page have it; else a memory for this visit
// (a browser may refuse storage to a page opened from disk, or when it is full).
export const pageStorage = (() => {
  const memory = new Map();
  let stored = null;
  try {
    stored = window.localStorage;
  } catch (error) {
    stored = null;
  }
  return {
    getItem(key) {
      try {
        return stored ? stored.getItem(key) : (memory.has(key) ? memory.get(key) : null);
      } catch (error) {
        return memory.has(key) ? memory.get(key) : null;
      }
    },
    setItem(key, text) {
      memory.set(key, text);
      try {
        if (stored) {
          stored.setItem(key, text);
        }
      } catch (error) {
        // Kept for this visit only.
      }
    },
  };
})();
