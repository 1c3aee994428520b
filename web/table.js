// The batch's table: a file or pasted lines in, one output row for every row in, and the CSV
// file out in the input's own form, from modules each of one job: the file's encoding
// (encodings.js), its shape (shape.js), its rows run (rows.js), the CSV files written
// (csvfile.js) and the printed pieces' address template (template.js). Pure: the program's
// module comes in as `core`, the parser of delimiter-separated values is d3-dsv, and nothing
// here touches a page, so that the worker runs it and Node tests it as it is.

export * from "./encodings.js";
export * from "./shape.js";
export * from "./rows.js";
export * from "./csvfile.js";
export * from "./template.js";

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
