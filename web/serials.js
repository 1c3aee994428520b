// The Intelligent Mail barcode's serial numbers in a batch: numbered in row order from a start,
// and remembered per mailer ID in the browser's own storage (nothing is sent anywhere): the
// next unused serial and the day it was last used. Pure: the storage and the day come in, so
// that Node tests it as it is.

import { countOf } from "./words.js";

export const SERIALS_KEY = "torvelin.imb-serials";
// Full-Service asks each mailer ID and serial number to be unique for 45 days.
const UNIQUE_DAYS = 45;

// A day as its local date, "2026-12-21".
export function dayOf(date) {
  const month = String(date.getMonth() + 1).padStart(2, "0");
  const day = String(date.getDate()).padStart(2, "0");
  return `${date.getFullYear()}-${month}-${day}`;
}

// The whole days from one "2026-12-21" to a later one.
export function daysBetween(from, to) {
  return Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86400000);
}

// What the page says of a memory that is not as it writes one.
export const UNREADABLE = "the remembered serial numbers could not be read";

const isPlainObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);

// Whether a text is a real day as dayOf writes it: "2026-02-30" is none.
function isDay(text) {
  if (typeof text !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(text)) {
    return false;
  }
  const [year, month, day] = text.split("-").map(Number);
  return dayOf(new Date(year, month - 1, day)) === text;
}

// An entry as recordUse writes it: a plain object, `next` a whole number of at least 0, `day`
// a real day.
function isEntry(entry) {
  return isPlainObject(entry) && Number.isSafeInteger(entry.next) && entry.next >= 0 &&
    isDay(entry.day);
}

// The stored memory: { memory (a plain object, one entry a mailer ID; {} where nothing is
// stored or what is stored is no such object), readable }.
function readMemory(storage) {
  const text = storage.getItem(SERIALS_KEY);
  if (text === null || text === "") {
    return { memory: {}, readable: true };
  }
  try {
    const memory = JSON.parse(text);
    return isPlainObject(memory) ? { memory, readable: true } : { memory: {}, readable: false };
  } catch (error) {
    return { memory: {}, readable: false };
  }
}

function memoryOf(storage) {
  return readMemory(storage).memory;
}

// What is remembered for a mailer ID: { next (a number), day }, or undefined where nothing is,
// or what is cannot be read (memoryProblem says so).
export function rememberedFor(storage, mailerId) {
  const memory = memoryOf(storage);
  const entry = Object.prototype.hasOwnProperty.call(memory, mailerId) ? memory[mailerId] : undefined;
  return isEntry(entry) ? entry : undefined;
}

// UNREADABLE where the stored memory, or what it holds for the mailer ID, is not as the page
// writes it (and so is not used), else "".
export function memoryProblem(storage, mailerId) {
  const { memory, readable } = readMemory(storage);
  return !readable || (Object.prototype.hasOwnProperty.call(memory, mailerId) && !isEntry(memory[mailerId]))
    ? UNREADABLE : "";
}

export function padSerial(serial, width) {
  return String(serial).padStart(width, "0");
}

// The start to propose for a mailer ID: its next unused serial, or 0, zero-padded.
export function proposedStart(storage, mailerId, width) {
  const entry = rememberedFor(storage, mailerId);
  return padSerial(entry && entry.next < 10 ** width ? entry.next : 0, width);
}

// The warning for a start that would use again serials used in the last 45 days, or "".
export function reuseWarning(storage, mailerId, start, width, today) {
  const entry = rememberedFor(storage, mailerId);
  if (!entry || start >= entry.next) {
    return "";
  }
  const days = daysBetween(entry.day, dayOf(today));
  if (days >= UNIQUE_DAYS) {
    return "";
  }
  const when = days === 0 ? "today" : `on ${entry.day}, ${countOf(days, "day", "days")} ago`;
  return `Serial numbers up to ${padSerial(entry.next - 1, width)} were used with mailer ID ` +
    `${mailerId} ${when}: starting at ${padSerial(start, width)} uses some of them again. ` +
    "Full-Service asks each mailer ID and serial number to be unique for 45 days; the next " +
    `unused one is ${padSerial(entry.next, width)}.`;
}

// Remembers that a finished batch used `count` serials from `start`.
export function recordUse(storage, mailerId, start, count, today) {
  if (count === 0) {
    return;
  }
  const memory = memoryOf(storage);
  const entry = rememberedFor(storage, mailerId);
  const next = Math.max(entry ? entry.next : 0, start + count);
  memory[mailerId] = { next, day: dayOf(today) };
  storage.setItem(SERIALS_KEY, JSON.stringify(memory));
}

// The serial file: every mailer ID's memory as a small JSON text, to keep or carry to another
// browser: { "torvelin-serials": 1, "mailerIds": { "567094": { "next": 12, "day": "2026-12-21" } } }.
export function serialFile(storage) {
  const memory = memoryOf(storage);
  const mailerIds = {};
  for (const mailerId of Object.keys(memory).sort()) {
    if (isEntry(memory[mailerId])) {
      mailerIds[mailerId] = { next: memory[mailerId].next, day: memory[mailerId].day };
    }
  }
  return `${JSON.stringify({ "torvelin-serials": 1, mailerIds }, null, 2)}\n`;
}

// Takes a serial file into the memory: for each mailer ID, the higher next serial and the later
// day of the two. Returns how many mailer IDs it holds, or throws with why it cannot be read
// (nothing is taken then).
export function loadSerialFile(storage, text) {
  let file;
  try {
    file = JSON.parse(text);
  } catch (error) {
    throw new Error("it is not a serial file (no JSON)");
  }
  if (!isPlainObject(file) || file["torvelin-serials"] !== 1 || !isPlainObject(file.mailerIds)) {
    throw new Error("it is not a serial file of this page");
  }
  const entries = Object.entries(file.mailerIds);
  const bad = entries.find(([mailerId, entry]) => !/^[0-9]{6}$|^9[0-9]{8}$/.test(mailerId) ||
    !isEntry(entry));
  if (bad) {
    throw new Error(`its entry for ${bad[0]} is not a mailer ID's next serial and day`);
  }
  takeEntries(storage, entries);
  return entries.length;
}

// Takes [mailerId, { next, day }] pairs into the memory: for each, the higher next serial and
// the later day of the two.
function takeEntries(storage, entries) {
  const memory = memoryOf(storage);
  for (const [mailerId, entry] of entries) {
    const kept = Object.prototype.hasOwnProperty.call(memory, mailerId) && isEntry(memory[mailerId])
      ? memory[mailerId] : null;
    memory[mailerId] = kept === null ? { next: entry.next, day: entry.day } : {
      next: Math.max(kept.next, entry.next),
      day: kept.day > entry.day ? kept.day : entry.day,
    };
  }
  storage.setItem(SERIALS_KEY, JSON.stringify(memory));
}

// Takes what another copy of the memory holds for a mailer ID (the IndexedDB copy that runs
// read under their lock), as a serial file's entry is taken; an entry not as the page writes
// it is left out. Returns whether it was taken.
export function takeRemembered(storage, mailerId, entry) {
  if (!isEntry(entry)) {
    return false;
  }
  const kept = rememberedFor(storage, mailerId);
  if (kept && kept.next >= entry.next && kept.day >= entry.day) {
    return false;
  }
  takeEntries(storage, [[mailerId, entry]]);
  return true;
}

export function forgetSerials(storage, mailerId) {
  const memory = memoryOf(storage);
  delete memory[mailerId];
  storage.setItem(SERIALS_KEY, JSON.stringify(memory));
}

// Why a batch that needs `needed` serials from `start` cannot run: they run past the width's
// last serial. Only `fit` of them fit.
export function serialsRunOut(needed, fit, start, width) {
  return `This batch needs ${countOf(needed, "serial number", "serial numbers")}, but from ` +
    `${padSerial(start, width)} only ${countOf(fit, "fits", "fit")} in ${width} digits: ` +
    "choose a lower start or split the list.";
}
