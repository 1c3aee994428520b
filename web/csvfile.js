// The batch's CSV files written: each row's own cells, then the program's, in the input's own
// delimiter, line end and encoding, and the refused rows' file beside it.

import { dsvFormat } from "d3-dsv";
import { encodeText } from "./encodings.js";
import { symbologyNamed } from "./symbologies.js";
import { guardFormula, trimLine } from "./words.js";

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

// The cells of the CSV file's header row for `written` (what writtenOf makes of a run), or null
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

function padded(row, width) {
  return row.length >= width ? row : [...row, ...new Array(width - row.length).fill("")];
}
