// The batch's rows run: each row's ZIP cell as the program is given it, then the program's answer
// for it, with the serial numbers of a numbered bar code. Pure: the program's module comes in as
// `core`.

import { examineBrief, GIVEN, IMB_FIELD_NAMES } from "./core.js";
import { padSerial } from "./serials.js";
import { isEmptyRow } from "./shape.js";
import { MODES, symbologyNamed } from "./symbologies.js";
import { looksLikeFormula, trimLine } from "./words.js";

// A file's ZIP cell as the program is given it: 9 or 11 digits run together, as databases
// export a ZIP+4 and a ZIP+4 with its delivery point, in their typed forms; a +4 from a column
// of its own (`plus4`, "" for none) joined to a 5-digit ZIP code; and, only where asked, the
// leading zeros put back that a spreadsheet takes from 3 or 4 digits (7 or 8 for a ZIP+4), or
// that an export takes from a typed ZIP+4's first part (1001-1234 for 01001-1234). { text,
// changed (the text is not the cell), zerosLost (the cell looks like it lost them and they were
// not put back), joined (a +4 cell was joined: the module words its reason, where it is no
// +4) }.
export function zipOfCells(cell, plus4, restoreZeros) {
  // A ZIP+4 as typed, or a 5-digit ZIP code with no +4 to join, is the cell itself.
  if (cell.length === 10 || (cell.length === 5 && plus4 === "")) {
    return { text: cell, changed: false, zerosLost: false, joined: false };
  }
  const typed = /^\d{3,4}-\d{4}( \d{2})?$/.test(cell);
  const lost = /^\d{3,4}$/.test(cell) || /^\d{7,8}$/.test(cell) || typed;
  let digits = cell;
  if (restoreZeros && lost) {
    digits = typed ? cell.replace(/^\d+/, (zip) => zip.padStart(5, "0"))
      : cell.padStart(cell.length <= 4 ? 5 : 9, "0");
  }
  const joined = plus4 !== "" && /^\d{5}$/.test(digits);
  if (joined) {
    digits = `${digits}-${plus4}`;
  }
  let text = digits;
  if (/^\d{9}$/.test(digits)) {
    text = `${digits.slice(0, 5)}-${digits.slice(5)}`;
  } else if (/^\d{11}$/.test(digits)) {
    text = `${digits.slice(0, 5)}-${digits.slice(5, 9)} ${digits.slice(9)}`;
  }
  return { text, changed: text !== cell, zerosLost: lost && !restoreZeros, joined };
}

// The columns that a run adds after a file's own, as it writes them: its CSV file's (the ZIP
// code used, where it has that column, then a bar code's own, for each bar code) and its
// refused rows' file's (the problem); the longest first.
const ADDED_FORMS = [...MODES.flatMap((row) => [["zip_used", ...row.added], row.added]), ["problem"]]
  .sort((one, other) => other.length - one.length);

// The columns of a file's header that an earlier run added (its CSV file, or its refused rows'
// file mended, run again), by their places: this run's replace them, and they are not written
// a second time. They are an earlier run's only where they stand as a run writes them, at the
// end of the header, after the ZIP and +4 columns chosen: a column of the same name elsewhere
// (a "problem" column before the ZIP code's) is the file's own.
export function replacedColumns(names, header, column, plus4Column) {
  if (!header) {
    return [];
  }
  for (const form of ADDED_FORMS) {
    const first = names.length - form.length;
    if (first > column && first > plus4Column &&
        form.every((name, at) => names[first + at] === name)) {
      return form.map((name, at) => first + at);
    }
  }
  return [];
}


// The settings of a run that each row's answer depends on, from its source: { pasted, column,
// plus4Column (-1 for none), restoreZeros, replaced (replacedColumns') }.
export function settingsOf(source) {
  const pasted = source.lines !== undefined;
  return { pasted, column: pasted ? 0 : source.column,
    plus4Column: pasted || source.plus4Column === undefined ? -1 : source.plus4Column,
    restoreZeros: !pasted && source.restoreZeros === true,
    replaced: pasted || source.replaced === undefined ? [] : source.replaced };
}

// The program's answer for the rows `from` to `to` (not included) of `rows`, the first of them
// numbered from `serialStart` (IMb): { reasons (each row's: "" where it is accepted, null for a
// file's empty row), codes and serials (each row's string and serial, "" for none), used (each
// row's ZIP code as given to the program, null where it is the cell itself), accepted,
// zerosLost, zipUsed (any row's ZIP code is not its cell), width (the widest row), formulas
// (the cells that a spreadsheet would take for formulas), refused, coded }. Entries outside the
// rows run are left unset. Serial numbers go, in row order, to the accepted rows; past the
// last one any serial of the width stands in, as a batch that runs out is refused as a whole.
export function runRows(core, mode, settings, numbering, rows, from, to, serialStart, progress) {
  const { pasted, column, plus4Column, restoreZeros } = settings;
  const empty = examineBrief(core, "").reason;
  const cellOf = (row) => (pasted ? row[0] : trimLine(column < row.length ? row[column] : ""));
  const plus4Of = (row) => (plus4Column >= 0 && plus4Column < row.length ? trimLine(row[plus4Column]) : "");
  const used = pasted ? [] : new Array(rows.length).fill(null);
  const reasons = new Array(rows.length);
  const codes = new Array(rows.length).fill("");
  const { numbered } = symbologyNamed(mode);
  const serials = numbered ? new Array(rows.length).fill("") : [];
  let zipUsed = false;
  let zerosLost = 0;
  let accepted = 0;
  let refused = 0;
  let width = 1;
  let formulas = 0;
  let serial = serialStart;
  const last = numbered ? 10 ** numbering.width : 0;
  // The fields of each row's run: the numbering's three, then the row's serial and routing code.
  const fields = numbered ? IMB_FIELD_NAMES.map((name) => numbering.fields[name] || "") : [];
  const SERIAL = IMB_FIELD_NAMES.indexOf("serial");
  const ROUTING = IMB_FIELD_NAMES.indexOf("routing");
  for (let index = from; index < to; index += 1) {
    const row = rows[index];
    let cell = cellOf(row);
    let plus4Reason = "";
    if (!pasted) {
      width = Math.max(width, row.length);
      for (const own of row) {
        formulas += looksLikeFormula(own) ? 1 : 0;
      }
      if (cell !== "") {
        const zip = zipOfCells(cell, plus4Of(row), restoreZeros);
        zerosLost += zip.zerosLost ? 1 : 0;
        plus4Reason = zip.joined ? examineBrief(core, plus4Of(row), GIVEN.plus4Cell).reason : "";
        if (zip.changed) {
          used[index] = zip.text;
          zipUsed = true;
          cell = zip.text;
        }
      }
    }
    let string = "";
    if (!pasted && isEmptyRow(row)) {
      reasons[index] = null;
    } else if (cell === "") {
      reasons[index] = empty;
    } else if (plus4Reason !== "") {
      reasons[index] = plus4Reason;
    } else if (numbered) {
      const serialText = padSerial(serial < last ? serial : 0, numbering.width);
      fields[SERIAL] = serialText;
      fields[ROUTING] = cell;
      const found = examineBrief(core, fields, GIVEN.imbFields);
      reasons[index] = found.reason;
      if (found.accepted) {
        string = found.fontString;
        serials[index] = serialText;
        serial += 1;
      }
    } else {
      const found = examineBrief(core, cell, GIVEN.zipCell);
      reasons[index] = found.reason;
      string = found.accepted ? found.fontString : "";
    }
    codes[index] = string;
    accepted += reasons[index] === "" ? 1 : 0;
    refused += reasons[index] !== "" && reasons[index] !== null ? 1 : 0;
    if (progress && (index - from + 1) % 10000 === 0) {
      progress(index - from + 1, to - from);
    }
  }
  return { reasons, codes, serials, used, accepted, zerosLost, zipUsed, width, formulas, refused,
    coded: accepted };
}

// How many serial numbers a batch has from its first one to the last of the width.
export function serialsThatFit(numbering) {
  return 10 ** numbering.width - numbering.start;
}
