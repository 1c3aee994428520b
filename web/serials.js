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

function memoryOf(storage) {
  try {
    const memory = JSON.parse(storage.getItem(SERIALS_KEY) || "{}");
    return memory !== null && typeof memory === "object" ? memory : {};
  } catch (error) {
    return {};
  }
}

// What is remembered for a mailer ID: { next (a number), day }, or undefined.
export function rememberedFor(storage, mailerId) {
  const entry = memoryOf(storage)[mailerId];
  if (!entry || !Number.isSafeInteger(entry.next) || typeof entry.day !== "string") {
    return undefined;
  }
  return entry;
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
