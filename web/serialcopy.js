// A second copy of the remembered serial numbers, in the browser's IndexedDB, for the runs of
// one mailer ID across tabs. A run holds the mailer ID's lock, reads this copy, and writes its
// own serials to it before it lets go. Local storage alone is not enough for that: a browser
// hands a write to its other tabs a moment later, and a tab that takes the lock just after
// another could still read the older serials. IndexedDB's transactions are seen in order by
// every tab of the browser. Where IndexedDB is not there (blocked, or a private window that
// refuses it), the copy is none and local storage is all.

const DATABASE = "torvelin";
const STORE = "imb-serials";

let opened = null;

function database() {
  if (opened === null) {
    opened = new Promise((resolve) => {
      // A browser that neither opens the database nor says why within two seconds has none
      // for the page.
      setTimeout(() => resolve(null), 2000);
      try {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (error) {
        resolve(null);
      }
    });
  }
  return opened;
}

// Whether the copy cannot be had: other tabs then see nothing of a tab whose local storage
// keeps nothing either.
export async function copyMissing() {
  return (await database()) === null;
}

// One request in a transaction of its own, once the transaction has completed: its result, or
// undefined where the copy cannot be had.
async function inStore(mode, act) {
  const db = await database();
  if (db === null) {
    return undefined;
  }
  return new Promise((resolve) => {
    try {
      const transaction = db.transaction(STORE, mode);
      const request = act(transaction.objectStore(STORE));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => resolve(undefined);
      transaction.onabort = () => resolve(undefined);
    } catch (error) {
      resolve(undefined);
    }
  });
}

// What the copy holds for a mailer ID, as it was stored (checked where it is taken), or
// undefined.
export function copiedSerials(mailerId) {
  return inStore("readonly", (store) => store.get(mailerId));
}

// Stores a mailer ID's { next, day } in the copy, or (for undefined) forgets it.
export function copySerials(mailerId, entry) {
  return inStore("readwrite", (store) => (entry === undefined ? store.delete(mailerId)
    : store.put({ next: entry.next, day: entry.day }, mailerId)));
}

// Every mailer ID's { next, day } in the copy, as [mailerId, entry] pairs ([] where the copy
// cannot be had), for the serial file to hold what runs hold.
export async function everyCopied() {
  const db = await database();
  if (db === null) {
    return [];
  }
  return new Promise((resolve) => {
    try {
      const transaction = db.transaction(STORE, "readonly");
      const store = transaction.objectStore(STORE);
      // Both in the keys' order, in one transaction: the nth value is the nth key's.
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = () => resolve(keys.result.map((key, at) =>
        [String(key), values.result[at]]));
      transaction.onerror = () => resolve([]);
      transaction.onabort = () => resolve([]);
    } catch (error) {
      resolve([]);
    }
  });
}
