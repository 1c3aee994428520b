// The batch's table: a file or pasted lines in, one output row for every row in, and the CSV
// file out in the input's own form. Pure: the program's module comes in as `core`, the parser
// of delimiter-separated values is d3-dsv, and nothing here touches a page, so that the worker
// runs it and Node tests it as it is.

import { dsvFormat } from "d3-dsv";
import { examineBrief, GIVEN, IMB_FIELD_NAMES } from "./core.js";
import { padSerial } from "./serials.js";
import { nameKey } from "./columns.js";
import { MODES, symbologyNamed } from "./symbologies.js";
import { guardFormula, looksLikeFormula, trimLine } from "./words.js";

// The byte-order marks of UTF-8 and of UTF-16, little-endian (what Excel's "Unicode Text" writes)
// and big-endian, and whether bytes start with one.
export const BYTE_ORDER_MARKS = { "utf-8": [0xef, 0xbb, 0xbf], "utf-16le": [0xff, 0xfe],
  "utf-16be": [0xfe, 0xff] };
export const startsWithMark = (bytes, mark) => mark.every((byte, index) => bytes[index] === byte);

// The UTF-16 that a file's first bytes are in where it has no byte-order mark, as text editors
// tell it: text in UTF-8 or Windows-1252 holds no zero bytes, while UTF-16 holds one in every
// character of Latin letters, digits and punctuation, the high byte, second where
// little-endian (Notepad's "Unicode") and first where big-endian. At least a quarter of the
// characters, and nine of every ten zero bytes on the one side: a stray zero, or a binary
// file's zeros on either side, are not UTF-16. "utf-16le", "utf-16be" or undefined.
export function utf16ByZeros(bytes) {
  const zeros = [0, 0];
  const length = bytes.length & ~1;
  for (let index = 0; index < length; index += 1) {
    zeros[index & 1] += bytes[index] === 0 ? 1 : 0;
  }
  const [first, second] = zeros;
  const enough = (side, other) => side * 4 >= length / 2 && side >= 9 * other && side > 0;
  if (enough(second, first)) {
    return "utf-16le";
  }
  return enough(first, second) ? "utf-16be" : undefined;
}

// The bytes a file's encoding is told from where it has no byte-order mark.
export const ZEROS_LOOKED_AT = 1 << 16;
const BYTE_ORDER_MARK = BYTE_ORDER_MARKS["utf-8"];

// Windows-1252's characters for the bytes 0x80 to 0x9f, where it differs from ISO 8859-1; the
// five bytes it leaves undefined stand for themselves, as browsers read them.
const WINDOWS_1252_HIGH = "\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039" +
  "\u0152\x8d\u017d\x8f\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a" +
  "\u0153\x9d\u017e\u0178";

// Bytes read as Windows-1252: as ISO 8859-1 first (which a browser's decoder may already give as
// Windows-1252, and Node's gives as it is), then 0x80 to 0x9f as Windows-1252 has them.
export function decodeWindows1252(bytes) {
  return new TextDecoder("windows-1252").decode(bytes)
    .replace(/[\x80-\x9f]/g, (character) => WINDOWS_1252_HIGH[character.charCodeAt(0) - 0x80]);
}

const UTF16_MARKS = { "utf-16le": BYTE_ORDER_MARKS["utf-16le"], "utf-16be": BYTE_ORDER_MARKS["utf-16be"] };
const startsWith = startsWithMark;

// The bytes of a file as text: UTF-16 where they start with its byte-order mark or hold its zero
// bytes (utf16ByZeros), UTF-8 (with or without a byte-order mark) where they are valid UTF-8,
// else Windows-1252, what spreadsheets on Windows save as CSV; or as `encoding` says. { text,
// encoding, bom }: the text without the byte-order mark.
export function decodeFile(bytes, encoding) {
  const utf16 = Object.keys(UTF16_MARKS).find((name) => startsWith(bytes, UTF16_MARKS[name])) ||
    utf16ByZeros(bytes.subarray(0, ZEROS_LOOKED_AT));
  if (encoding === undefined ? utf16 !== undefined : encoding in UTF16_MARKS) {
    const name = encoding || utf16;
    const marked = startsWith(bytes, UTF16_MARKS[name]);
    return { text: new TextDecoder(name, { ignoreBOM: true }).decode(bytes.subarray(marked ? 2 : 0)),
      encoding: name, bom: marked };
  }
  const bom = BYTE_ORDER_MARK.every((byte, index) => bytes[index] === byte);
  if (encoding !== "windows-1252") {
    try {
      return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes), encoding: "utf-8", bom };
    } catch (error) {
      if (encoding === "utf-8") {
        return { text: new TextDecoder("utf-8").decode(bytes), encoding: "utf-8", bom };
      }
    }
  }
  return { text: decodeWindows1252(bytes), encoding: "windows-1252", bom: false };
}

// Windows-1252's byte for each character it has.
let windows1252 = null;
function windows1252Bytes() {
  if (windows1252 === null) {
    windows1252 = new Map();
    for (let byte = 0; byte < 256; byte += 1) {
      const high = byte >= 0x80 && byte < 0xa0;
      windows1252.set(high ? WINDOWS_1252_HIGH.charCodeAt(byte - 0x80) : byte, byte);
    }
  }
  return windows1252;
}

// Text as the bytes of `encoding`: UTF-8 or UTF-16 (little- or big-endian), with a byte-order
// mark where `bom`, or Windows-1252, where a character that it lacks (only the program's own
// words could hold one) becomes "?".
export function encodeText(text, encoding, bom) {
  if (encoding in UTF16_MARKS) {
    const mark = bom ? UTF16_MARKS[encoding] : [];
    const bytes = new Uint8Array(mark.length + 2 * text.length);
    bytes.set(mark);
    const view = new DataView(bytes.buffer);
    for (let index = 0; index < text.length; index += 1) {
      view.setUint16(mark.length + 2 * index, text.charCodeAt(index), encoding === "utf-16le");
    }
    return bytes;
  }
  if (encoding === "utf-8") {
    const body = new TextEncoder().encode(text);
    if (!bom) {
      return body;
    }
    const bytes = new Uint8Array(body.length + 3);
    bytes.set(BYTE_ORDER_MARK);
    bytes.set(body, 3);
    return bytes;
  }
  const table = windows1252Bytes();
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index += 1) {
    const byte = table.get(text.charCodeAt(index));
    bytes[index] = byte === undefined ? 0x3f : byte;
  }
  return bytes;
}

// The first line of a text, up to its first line end outside double quotes.
function firstLineOf(text) {
  let quoted = false;
  for (let index = 0; index < text.length; index += 1) {
    const character = text[index];
    if (character === '"') {
      quoted = !quoted;
    } else if (!quoted && (character === "\n" || character === "\r")) {
      return text.slice(0, index);
    }
  }
  return text;
}

// The delimiter of a file, from its first line: the one of comma, semicolon and tab that it
// holds most often outside double quotes; a comma where it holds none of them.
export function delimiterOf(text) {
  const counts = { ",": 0, ";": 0, "\t": 0 };
  let quoted = false;
  for (const character of firstLineOf(text)) {
    if (character === '"') {
      quoted = !quoted;
    } else if (!quoted && character in counts) {
      counts[character] += 1;
    }
  }
  return [",", ";", "\t"].reduce((best, next) => (counts[next] > counts[best] ? next : best));
}

// The line end of a text: its first one outside double quotes (a line break inside a quoted
// cell is the cell's own), CR LF where it has none.
export function lineEndOf(text) {
  let quoted = false;
  for (let index = 0; index < text.length; index += 1) {
    const character = text[index];
    if (character === '"') {
      quoted = !quoted;
    } else if (!quoted && character === "\r") {
      return text[index + 1] === "\n" ? "\r\n" : "\r";
    } else if (!quoted && character === "\n") {
      return "\n";
    }
  }
  return "\r\n";
}

export function endsWithLineEnd(text) {
  return /[\r\n]$/.test(text);
}

// A cell that holds a ZIP code: 5 digits first.
function looksLikeZip(cell) {
  return /^\s*"?\d{5}(\D|$)/.test(cell);
}

// Whether a first row is a header: none of its cells holds a ZIP code.
export function looksLikeHeader(row) {
  return !row.some(looksLikeZip);
}


// The columns' names: the header's cells, or "Column 1", "Column 2", ... where there is none
// (and for a header cell that is empty).
export function columnNames(firstRow, header, width) {
  return Array.from({ length: width }, (_, index) => {
    const name = header && index < firstRow.length ? firstRow[index].trim() : "";
    return name === "" ? `Column ${index + 1}` : name;
  });
}

// The column that holds the ZIP codes (or the routing ZIP codes, for the Intelligent Mail
// barcode): the first named like one, else the first whose first row holds one, else the first.
export function pickColumn(names, header, sample, mode) {
  if (header) {
    for (const name of symbologyNamed(mode).columnNames) {
      const index = names.findIndex((column) => nameKey(column) === name);
      if (index >= 0) {
        return index;
      }
    }
  }
  const index = (sample || []).findIndex(looksLikeZip);
  return index >= 0 ? index : 0;
}

// A row that holds nothing: a blank line, or cells that are all empty.
function isEmptyRow(row) {
  return row.every((cell) => cell === "");
}

// What a file's first rows show: { delimiter, lineEnd, header, names, column, width }, with
// the delimiter and the header as `asked` gives them, where it does.
export function lookAt(text, asked) {
  const delimiter = asked.delimiter || delimiterOf(text);
  const rows = dsvFormat(delimiter).parseRows(text.slice(0, 65536)).slice(0, 2);
  const first = rows[0] || [""];
  const header = asked.header === undefined ? looksLikeHeader(first) : asked.header;
  const width = Math.max(first.length, rows[1] ? rows[1].length : 0);
  const names = columnNames(first, header, width);
  const sample = header ? rows[1] : first;
  return { delimiter, lineEnd: lineEndOf(text), header, names, width, sample: sample || [],
    column: pickColumn(names, header, sample, asked.mode) };
}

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

// The added columns' names, after the input's: the ZIP code used, then each bar code's own.
const ADDED_NAMES = new Set(["zip_used", ...MODES.flatMap((row) => row.added)]);

// The columns of a file's header that an earlier run added (its CSV file, or its refused rows'
// file mended, run again), by their places: this run's replace them, and they are not written
// a second time. The ZIP and +4 columns chosen are the file's own, whatever their names.
export function replacedColumns(names, header, column, plus4Column) {
  if (!header) {
    return [];
  }
  return names.flatMap((name, index) =>
    (ADDED_NAMES.has(name) && index !== column && index !== plus4Column ? [index] : []));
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

// What the CSV file's rows are made from, for the rows of `rows` that `ran` (runRows) answered:
// the file's width and whether it has the zip_used column are the whole file's.
export function writtenOf(mode, settings, rows, first, ran, width, zipUsed) {
  return { rows, first, pasted: settings.pasted, width, mode, column: settings.column,
    replaced: settings.replaced || [], reasons: ran.reasons, codes: ran.codes, serials: ran.serials,
    added: [...(zipUsed ? ["zip_used"] : []), ...symbologyNamed(mode).added], zipsUsed: zipUsed ? ran.used : null };
}

// The CSV file's bytes for the rows `from` to `to` of `written`, and the refused rows' file's
// (the input's own cells and the problem, to mend and run again), each as chunks of a few
// thousand rows, so that no one text holds them all. `form` is the file's { delimiter,
// lineEnd, encoding, bom, endsWithLineEnd }; the header row goes first where `withHeader`,
// the byte-order mark where `startsFile`, and the last row ends as the input's did where
// `endsFile`. { csv, problemsCsv }.
export function writeCsv(written, form, from, to, { withHeader, startsFile, endsFile }) {
  const { pasted } = written;
  const format = dsvFormat(pasted ? "," : form.delimiter);
  const lineEnd = pasted ? "\r\n" : form.lineEnd;
  const encoding = pasted ? "utf-8" : form.encoding;
  const csv = [];
  const problemsCsv = [];
  let out = [];
  let problemsOut = [];
  // Each file's first bytes carry the input's byte-order mark, where it had one.
  const marks = [startsFile && !pasted && form.bom, startsFile && !pasted && form.bom];
  const flush = (last) => {
    const ending = last && endsFile && !pasted && !form.endsWithLineEnd ? "" : lineEnd;
    [[csv, out], [problemsCsv, problemsOut]].forEach(([chunks, lines], which) => {
      if (lines.length > 0) {
        chunks.push(encodeText(lines.join(lineEnd) + ending, encoding, marks[which]));
        marks[which] = false;
      }
    });
    out = [];
    problemsOut = [];
  };
  const lineOf = (cells) => (cells.length === 0 ? "" : format.formatRows([cells]));
  const ownWidth = pasted ? 1 : keptWidth(written);
  const header = withHeader ? headerCells(written) : null;
  if (header !== null) {
    out.push(lineOf(header));
    problemsOut.push(lineOf([...header.slice(0, ownWidth), "problem"]));
  }
  for (let index = from; index < to; index += 1) {
    const problem = written.reasons[index];
    const cells = outputCells(written, index, true);
    out.push(lineOf(cells));
    if (problem !== "" && problem !== null) {
      problemsOut.push(lineOf([...cells.slice(0, ownWidth), problem]));
    }
    if ((index - from + 1) % 10000 === 0) {
      flush(index === to - 1);
    }
  }
  flush(true);
  return { csv, problemsCsv };
}

// How many serial numbers a batch has from its first one to the last of the width.
export function serialsThatFit(numbering) {
  return 10 ** numbering.width - numbering.start;
}

// Runs the batch on rows held whole. `source` is { rows, header, delimiter, lineEnd,
// endsWithLineEnd, encoding, bom, column, plus4Column (-1 for none), restoreZeros } for a file,
// whose ZIP cells are read as zipOfCells reads them (and where any is read so, the CSV file
// gains a zip_used column with the ZIP code each row's code was made from), or { lines } for
// pasted text, each line as the program reads it; `numbering` (IMb) is { fields ({ barcodeId,
// serviceType, mailerId }), start, width }. `progress(done, total)` is told every few thousand
// rows. Returns { refused: { needed, fit } } when an IMb batch would run out of serial numbers,
// else { csv and problemsCsv (chunks of bytes: every row, and the refused rows alone), reasons,
// codes and serials (each row's, as runRows gives them), first (the first row after the
// header), written (what the rows are made from), counts, used (the serials), zerosLost (the
// ZIP cells that look like they lost their leading zeros, where they were not put back) }.
export function runTable(core, mode, source, numbering, progress) {
  const rows = source.lines !== undefined ? source.lines.map((line) => [trimLine(line)]) : source.rows;
  const first = source.lines === undefined && source.header ? 1 : 0;
  const settings = settingsOf(first === 0 || rows.length === 0 ? source : { ...source, replaced: replacedColumns(
    columnNames(rows[0], true, rows[0].length), true, source.column, source.plus4Column) });
  const total = rows.length - first;
  const ran = runRows(core, mode, settings, numbering, rows, first, rows.length,
    numbering ? numbering.start : 0, progress);
  if (symbologyNamed(mode).numbered && ran.accepted > serialsThatFit(numbering)) {
    return { refused: { needed: ran.accepted, fit: serialsThatFit(numbering) } };
  }
  const written = writtenOf(mode, settings, rows, first, ran, ran.width, ran.zipUsed);
  const { csv, problemsCsv } = writeCsv(written, source, first, rows.length,
    { withHeader: true, startsFile: true, endsFile: true });
  progress(total, total);
  return {
    csv, problemsCsv, reasons: ran.reasons, codes: ran.codes, serials: ran.serials, first, written,
    counts: { rows: total, refused: ran.refused, coded: ran.coded, formulas: ran.formulas },
    zerosLost: ran.zerosLost,
    used: symbologyNamed(mode).numbered ? ran.accepted : 0,
  };
}

// The cells of the CSV file's header row for `written` (what runTable keeps of a run), or null
// where the file has none: the file's own header, or "zip" for pasted lines, then the added
// columns' names.
export function headerCells(written) {
  if (written.pasted) {
    return ["zip", ...written.added];
  }
  return written.first === 1 ? [...keptCells(written, written.rows[0]), ...written.added] : null;
}

// How many of the file's own columns the CSV file keeps: all but those an earlier run added.
export function keptWidth(written) {
  return written.width - written.replaced.length;
}

// A row's own cells that the CSV file keeps, as wide as the file.
function keptCells(written, row) {
  const cells = padded(row, written.width);
  return written.replaced.length === 0 ? cells
    : cells.filter((cell, index) => !written.replaced.includes(index));
}

// The cells of the CSV file's row for the input's row `index`: the file's own cells (an empty
// line stays one: no cells), the ZIP code used where the file has that column, then the
// program's. A pasted line's cell is guarded against formulas where `guard`; the program's own
// cells never begin with a formula's sign.
export function outputCells(written, index, guard) {
  const { rows, mode, reasons, codes, serials } = written;
  const row = rows[index];
  const problem = reasons[index] || "";
  const own = symbologyNamed(mode).numbered ? [serials[index], codes[index], problem]
    : [codes[index], problem];
  if (written.pasted) {
    return [guard ? guardFormula(row[0]) : row[0], ...own];
  }
  if (row.length === 1 && row[0] === "") {
    return [];
  }
  const cell = trimLine(written.column < row.length ? row[written.column] : "");
  const zip = written.zipsUsed === null ? []
    : [written.zipsUsed[index] === null ? cell : written.zipsUsed[index]];
  return [...keptCells(written, row), ...zip, ...own];
}

// The rows a page of the batch's table holds.
export const TABLE_PAGE = 100;

// The column the table names each row by: the first that is neither the ZIP code's nor the
// +4's nor one an earlier run added (`replaced`, replacedColumns'), or -1 where there is none.
export function nameColumnOf(width, column, plus4Column, replaced = []) {
  for (let index = 0; index < width; index += 1) {
    if (index !== column && index !== plus4Column && !replaced.includes(index)) {
      return index;
    }
  }
  return -1;
}

function padded(row, width) {
  return row.length >= width ? row : [...row, ...new Array(width - row.length).fill("")];
}

// A name in braces as it is matched with a column's: in any case, blanks left out.
const braceKey = (name) => name.toLowerCase().replace(/\s+/g, "");

// The column that a name in braces stands for, or -1: the column of that name, else, for a
// number ({1}, {2}, ...), the column at that place.
function columnNamed(names, name) {
  const key = braceKey(name);
  const named = names.findIndex((column) => braceKey(column) === key);
  if (named >= 0 || !/^[1-9][0-9]*$/.test(key)) {
    return named;
  }
  return Number(key) <= names.length ? Number(key) - 1 : -1;
}

// The names in braces of a template that no column has, each once (as first written), in
// order: a print with one would leave its lines out of every piece.
export function unknownColumns(template, names) {
  const unknown = [];
  for (const [, name] of template.matchAll(/\{([^{}]*)\}/g)) {
    if (columnNamed(names, name) < 0 && !unknown.some((known) => braceKey(known) === braceKey(name))) {
      unknown.push(name);
    }
  }
  return unknown;
}

// The lines of each piece's address: `template` is one line a line, each naming columns in
// braces ("{City}, {State} {ZIP}", in any case and with any blanks: {zip} is the column ZIP); a
// line whose columns are all empty is left out, and at most `most` lines are kept. An empty
// row, or one without a line, gets no piece. [{ row, lines, code }].
export function piecesOf(rows, names, first, codes, template, most) {
  const lines = templateLines(template);
  const pieces = [];
  for (let index = first; index < rows.length; index += 1) {
    const address = addressOf(rows[index], names, lines, most);
    if (address !== null) {
      pieces.push({ row: index - first + 1, lines: address, code: codes[index] });
    }
  }
  return pieces;
}

// A template's lines that hold something.
export function templateLines(template) {
  return template.split(/\r\n|\n|\r/).filter((line) => line.trim() !== "");
}

// A row's address: the template's `lines` with the row's cells, at most `most` of them; null
// for an empty row or one whose lines all come out empty, which has no piece.
export function addressOf(row, names, lines, most) {
  if (isEmptyRow(row)) {
    return null;
  }
  const address = [];
  for (const line of lines) {
    // A line that names no column is kept as it is written.
    let filled = !/\{[^{}]*\}/.test(line);
    const text = line.replace(/\{([^{}]*)\}/g, (whole, name) => {
      const column = columnNamed(names, name);
      const value = column >= 0 && column < row.length ? row[column].trim() : "";
      filled = filled || value !== "";
      return value;
    }).replace(/\s+/g, " ").replace(/^[ ,]+|[ ,]+$/g, "");
    if (filled && text !== "") {
      address.push(text);
    }
  }
  return address.length === 0 ? null : address.slice(0, most);
}
