// What a file's first rows show of its shape: its delimiter, its line end, whether it has a
// header, its columns' names and the column that holds the ZIP codes.

import { dsvFormat } from "d3-dsv";
import { nameKey } from "./columns.js";
import { symbologyNamed } from "./symbologies.js";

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
export function isEmptyRow(row) {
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
