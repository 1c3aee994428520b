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

// The later of two days as dayOf writes them (their text's order is theirs).
const laterDay = (one, other) => (one > other ? one : other);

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

// The width of a mailer ID's serial numbers: 9 digits after a 6-digit mailer ID, 6 after a
// 9-digit one.
const serialWidthOf = (mailerId) => 15 - mailerId.length;

// The remembered day is a local date, and a serial file may carry one from a computer east of
// this one: time zones span at most 26 hours, so a day one after this computer's is its time
// zone's, and only a later one says that a clock is wrong.
const dayAfter = (today) => {
  const next = new Date(today.getFullYear(), today.getMonth(), today.getDate() + 1);
  return dayOf(next);
};

// Why a remembered day cannot be counted from: it is more than a day after this computer's
// date (its clock is behind, or was ahead when the serials were used), or "".
function clockBehind(entry, today) {
  return entry && entry.day > dayAfter(today) ? `this computer's date, ${dayOf(today)}, is ` +
    `before the day these serial numbers were last used, ${entry.day}: check the clock` : "";
}

// The reason of clockBehind for a mailer ID's remembered serials, or "".
export function clockProblem(storage, mailerId, today) {
  return clockBehind(rememberedFor(storage, mailerId), today);
}

// The warning for a start that would use again serials used in the last 45 days, or "". The
// days count from the later of the remembered day and today's: a clock that is behind never
// makes serials of the last 45 days look older.
export function reuseWarning(storage, mailerId, start, width, today) {
  const entry = rememberedFor(storage, mailerId);
  if (!entry || start >= entry.next) {
    return "";
  }
  const days = daysBetween(entry.day, laterDay(entry.day, dayOf(today)));
  if (days >= UNIQUE_DAYS) {
    return "";
  }
  const behind = clockBehind(entry, today);
  const when = behind !== "" ? `on ${entry.day} (${behind})`
    : days === 0 ? "today" : `on ${entry.day}, ${countOf(days, "day", "days")} ago`;
  // Past the last serial number there is no next unused one to name.
  const next = entry.next < 10 ** width ? `the next unused one is ${padSerial(entry.next, width)}`
    : `every serial number of ${width} digits is used`;
  return `Serial numbers up to ${padSerial(entry.next - 1, width)} were used with mailer ID ` +
    `${mailerId} ${when}: starting at ${padSerial(start, width)} uses some of them again. ` +
    `Full-Service asks each mailer ID and serial number to be unique for 45 days; ${next}.`;
}

// The memory's text with a mailer ID's entry moved on to `next` (never back) and to today
// (never to an earlier day, whatever the clock says).
function recorded(storage, mailerId, next, today) {
  const memory = memoryOf(storage);
  const entry = rememberedFor(storage, mailerId);
  memory[mailerId] = { next: Math.max(entry ? entry.next : 0, next),
    day: entry ? laterDay(entry.day, dayOf(today)) : dayOf(today) };
  return JSON.stringify(memory);
}

// Remembers that a finished batch used `count` serials from `start`.
export function recordUse(storage, mailerId, start, count, today) {
  if (count !== 0) {
    storage.setItem(SERIALS_KEY, recorded(storage, mailerId, start + count, today));
  }
}

// The longest text a run of a mailer ID would store: what the storage must have room for
// before the run, so that a full one is said before and not only after.
export function largestRecord(storage, mailerId, width, today) {
  return recorded(storage, mailerId, 10 ** width, today);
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

// Why a serial file's entry cannot be taken, or "": a mailer ID of 6 digits (not starting
// with 9) or of 9 (starting with 9), a next serial the width holds or the one past its last
// (every serial number used, as a run that used the last one stores it), a day no more than one
// after today's (a computer to the east may already have the next day).
function entryProblem(mailerId, entry, today) {
  if (/^9[0-9]{5}$/.test(mailerId)) {
    return `its mailer ID ${mailerId} has 6 digits and starts with 9, as only a 9-digit one does`;
  }
  if (/^[0-8][0-9]{8}$/.test(mailerId)) {
    return `its mailer ID ${mailerId} has 9 digits and does not start with 9, as every 9-digit ` +
      "one does";
  }
  if (!/^[0-8][0-9]{5}$|^9[0-9]{8}$/.test(mailerId) || !isEntry(entry)) {
    return `its entry for ${mailerId} is not a mailer ID's next serial and day`;
  }
  const width = serialWidthOf(mailerId);
  if (entry.next > 10 ** width) {
    return `its next serial for ${mailerId}, ${entry.next}, is past ${10 ** width}, which says ` +
      `that every serial number of ${width} digits is used`;
  }
  if (entry.day > dayAfter(today)) {
    return `its day for ${mailerId}, ${entry.day}, is more than a day after this computer's ` +
      `date, ${dayOf(today)} (time zones differ by a day at most): check the clock, or the file`;
  }
  return "";
}

// Takes a serial file into the memory: for each mailer ID, the higher next serial and the later
// day of the two. Returns how many mailer IDs it holds, or throws with why it cannot be read
// (nothing is taken then).
export function loadSerialFile(storage, text, today) {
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
  for (const [mailerId, entry] of entries) {
    const problem = entryProblem(mailerId, entry, today);
    if (problem !== "") {
      throw new Error(problem);
    }
  }
  takeEntries(storage, entries);
  return entries.length;
}

// What a refused serial file leaves the user to know, since nothing of it is taken: that no
// serial numbers were loaded, and, for each mailer ID whose next serial it holds readable, that
// the serial numbers below it were used, and must not be again (the start proposed here does
// not count them).
export function unloadedNote(text) {
  let mailerIds = {};
  try {
    const file = JSON.parse(text);
    mailerIds = isPlainObject(file) && isPlainObject(file.mailerIds) ? file.mailerIds : {};
  } catch (error) {
    // no JSON: no next serial to name
  }
  const nexts = [];
  for (const [mailerId, entry] of Object.entries(mailerIds)) {
    if (!/^[0-8][0-9]{5}$|^9[0-9]{8}$/.test(mailerId) || !isPlainObject(entry) ||
        !Number.isSafeInteger(entry.next) || entry.next < 0) {
      continue;
    }
    const width = serialWidthOf(mailerId);
    if (entry.next < 10 ** width) {
      nexts.push(`${padSerial(entry.next, width)} with mailer ID ${mailerId}`);
    } else if (entry.next === 10 ** width) {
      nexts.push(`none with mailer ID ${mailerId} (every serial number of ${width} digits is used)`);
    }
  }
  return nexts.length === 0 ? "No serial numbers were loaded from it."
    : "No serial numbers were loaded from it, so the start proposed here does not count those " +
      `that it holds as used: start at its next serial or later, ${nexts.join("; ")}.`;
}

// Takes [mailerId, { next, day }] pairs into the memory: for each, the higher next serial and
// the later day of the two.
function takeEntries(storage, entries) {
  const memory = memoryOf(storage);
  for (const [mailerId, entry] of entries) {
    const kept = Object.prototype.hasOwnProperty.call(memory, mailerId) && isEntry(memory[mailerId])
      ? memory[mailerId] : null;
    memory[mailerId] = kept === null ? { next: entry.next, day: entry.day }
      : { next: Math.max(kept.next, entry.next), day: laterDay(kept.day, entry.day) };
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
