// The batch's table: a file or pasted lines in, one output row for every row in, and the CSV
// file out in the input's own form, from modules each of one job: the file's encoding
// (encodings.js), its shape (shape.js), its rows run (rows.js), the CSV files written
// (csvfile.js) and the printed pieces' address template (template.js). Pure: the program's
// module comes in as `core`, the parser of delimiter-separated values is d3-dsv, and nothing
// here touches a page, so that the worker runs it and Node tests it as it is.

import { writeCsv, writtenOf } from "./csvfile.js";
import { columnNames } from "./shape.js";
import { replacedColumns, runRows, serialsThatFit, settingsOf } from "./rows.js";
import { symbologyNamed } from "./symbologies.js";
import { trimLine } from "./words.js";

export * from "./encodings.js";
export * from "./shape.js";
export * from "./rows.js";
export * from "./csvfile.js";
export * from "./template.js";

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
