// The browser's local storage, where it lets the page have it; else a memory for this visit
// (a browser may refuse storage to a page opened from disk, or when it is full). What the page
// wrote and could not store is read back from the memory, so that this visit never reads an
// older value instead; `persists()` tells whether what it writes is kept past the visit.
export const pageStorage = (() => {
  const memory = new Map();
  const unstored = new Set(); // the keys whose last write the storage refused
  let stored = null;
  try {
    stored = window.localStorage;
    // A storage that is there but refuses every write (blocked, or full) shows itself here.
    stored.setItem("torvelin.probe", "1");
    stored.removeItem("torvelin.probe");
  } catch (error) {
    unstored.add("torvelin.probe");
  }
  return {
    getItem(key) {
      if (stored === null || unstored.has(key)) {
        return memory.has(key) ? memory.get(key) : null;
      }
      try {
        return stored.getItem(key);
      } catch (error) {
        return memory.has(key) ? memory.get(key) : null;
      }
    },
    setItem(key, text) {
      memory.set(key, text);
      try {
        if (stored === null) {
          throw new Error("no storage");
        }
        stored.setItem(key, text);
        unstored.delete(key);
      } catch (error) {
        unstored.add(key);
      }
    },
    persists() {
      return stored !== null && unstored.size === 0;
    },
    // Whether the last write of `key` is kept past the visit.
    kept(key) {
      return stored !== null && !unstored.has(key);
    },
    // Whether the storage has room to replace what `key` holds with `text`: as much as that
    // adds is written beside it under the probe's name and taken away again (a little more
    // than it needs, by the probe's name). A storage that took the small probe when the page
    // opened may still be too full for a longer entry.
    hasRoom(key, text) {
      if (stored === null) {
        return false;
      }
      try {
        const now = stored.getItem(key);
        const added = text.length - (now === null ? -key.length : now.length);
        stored.setItem("torvelin.probe", "0".repeat(Math.max(1, added)));
        stored.removeItem("torvelin.probe");
        return true;
      } catch (error) {
        return false;
      }
    },
  };
})();
