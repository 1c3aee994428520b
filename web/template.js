// The address template of the printed pieces: its lines, with the columns it names in braces
// filled from each row.

import { isEmptyRow } from "./shape.js";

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
