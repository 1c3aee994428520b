// The batch's worker: it reads the file, runs the program on every row and writes the CSV file,
// away from the page, which stays responsive and shows the progress. It keeps the last file's
// text and the last run's rows, for the next look at the file and for the printed pieces.

import { dsvFormat } from "d3-dsv";
import { scanImage, startCore } from "./core.js";
import { decodeFile, endsWithLineEnd, lookAt, nameColumnOf, piecesIn, runTable, sheetOf, tableIndices,
  tablePage, unknownColumns } from "./table.js";
import { SHEET_ROWS, workbook } from "./workbook.js";
import { linesOf, trimLine } from "./words.js";

let core = null; // the started module, a promise
let kept = null; // { key, text, encoding, bom }
let lastRun = null; // { rows, names, first, column, nameColumn, mode, reasons, codes, serials, written }
let shown = null; // the table's rows: { problemsOnly, indices }

// The file's text, from the bytes the page read and handed over ({ name, size, lastModified,
// bytes }), decoded again only for another file or another encoding.
async function textOf(file, encoding) {
  const key = `${file.name}\0${file.size}\0${file.lastModified}\0${encoding || ""}`;
  if (kept === null || kept.key !== key) {
    kept = null;
    const decoded = decodeFile(new Uint8Array(file.bytes), encoding);
    kept = { key, ...decoded };
  }
  return kept;
}

async function look({ file, asked }) {
  const { text, encoding, bom } = await textOf(file, asked.encoding);
  return { type: "looked", encoding, bom, ...lookAt(text, asked) };
}

async function run({ file, text: pasted, asked, mode, numbering }) {
  // This run's rows, kept for the printed pieces only once it has run: a refused run leaves the
  // last run's as they were.
  let thisRun;
  let source;
  if (file) {
    const { text, encoding, bom } = await textOf(file, asked.encoding);
    const seen = lookAt(text, asked);
    const rows = dsvFormat(seen.delimiter).parseRows(text);
    source = { rows, header: seen.header, delimiter: seen.delimiter, lineEnd: seen.lineEnd,
      endsWithLineEnd: endsWithLineEnd(text), encoding, bom, column: asked.column,
      plus4Column: asked.plus4Column, restoreZeros: asked.restoreZeros };
    thisRun = { rows, names: seen.names, first: seen.header ? 1 : 0, column: asked.column,
      nameColumn: nameColumnOf(seen.names.length, asked.column, asked.plus4Column) };
  } else {
    const lines = linesOf(pasted);
    source = { lines };
    thisRun = { rows: lines.map((line) => [trimLine(line)]), names: ["zip"], first: 0, column: 0,
      nameColumn: -1 };
  }
  const progress = (done, total) => postMessage({ type: "progress", done, total });
  const result = runTable(await core, mode, source, numbering, progress);
  if (result.refused) {
    return { type: "refused", ...result.refused };
  }
  const { csv, problemsCsv, reasons, counts, used, codes, serials, first, zerosLost, written } = result;
  lastRun = { ...thisRun, mode, reasons, codes, serials, written };
  shown = null;
  const { names, nameColumn, column } = lastRun;
  // The table's head: the row's number, the name, the ZIP code, then the program's own.
  const head = [file ? "Row" : "Line", ...(nameColumn >= 0 ? [names[nameColumn]] : []),
    file ? names[column] : "ZIP code", ...(mode === "imb" ? ["Serial", "IMb string"] : ["Font string"]),
    "Problem"];
  // The strings for Copy, as UTF-8 bytes, handed over rather than copied.
  const strings = new TextEncoder().encode(codes.slice(first).join("\n"));
  return { type: "done", csv, problemsCsv, strings, head, page: page({ problemsOnly: false }), counts,
    used, zerosLost,
    transfer: [...csv.map((chunk) => chunk.buffer), ...problemsCsv.map((chunk) => chunk.buffer),
      strings.buffer] };
}

// A page of the last run's table: { rows, from, total }, all its rows or the refused alone.
function page({ problemsOnly, from, row }) {
  if (lastRun === null) {
    return { rows: [], from: 0, total: 0 };
  }
  if (shown === null || shown.problemsOnly !== problemsOnly) {
    shown = { problemsOnly, indices: tableIndices(lastRun, problemsOnly) };
  }
  return tablePage(lastRun, shown.indices, { from, row });
}

const tableAt = (asked) => ({ type: "table", ...page(asked) });

// The last run's rows as a workbook, made when asked for.
async function book() {
  if (lastRun === null) {
    return { type: "failed", message: "there is no run to save" };
  }
  const sheet = sheetOf(lastRun.written);
  if (sheet.count > SHEET_ROWS) {
    return { type: "failed", message: `it has ${sheet.count.toLocaleString("en-US")} rows, and a ` +
      `spreadsheet holds at most ${SHEET_ROWS.toLocaleString("en-US")}: use the CSV file` };
  }
  const bytes = await workbook(sheet.count, sheet.rowAt, sheet.width, sheet.header);
  return { type: "workbook", bytes, transfer: [bytes.buffer] };
}

// The pieces of the last run that print: those of `range` (row numbers; null for all), at most
// `limit`, with the counts the page words its note from.
function pieces({ template, most, range, limit }) {
  if (lastRun === null) {
    return { type: "pieces", pieces: [], unknown: [], total: 0, inRange: 0, lastRow: 0 };
  }
  const { rows, names, first, codes } = lastRun;
  const unknown = unknownColumns(template, names);
  if (unknown.length > 0) {
    return { type: "pieces", pieces: [], unknown, total: 0, inRange: 0, lastRow: 0 };
  }
  return { type: "pieces", unknown,
    ...piecesIn(rows, names, first, codes, template, most, range || null, limit || Infinity) };
}

// An image's bar codes: the browser decodes the file (the page hands over its bitmap), the
// program gets its gray pixels, weighed from red, green and blue as the command line's decoder
// weighs them.
async function scan({ bitmap, dpi }) {
  postMessage({ type: "read-progress", step: "decoding" });
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.fillStyle = "#fff";
  context.fillRect(0, 0, width, height);
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = context.getImageData(0, 0, width, height).data;
  const gray = new Uint8Array(width * height);
  for (let pixel = 0, at = 0; pixel < gray.length; pixel += 1, at += 4) {
    gray[pixel] = (rgba[at] * 77 + rgba[at + 1] * 150 + rgba[at + 2] * 29) >> 8;
  }
  postMessage({ type: "read-progress", step: "searching" });
  const { screen, found, boxes } = scanImage(await core, gray, width, height, dpi, 255);
  if (found.refusal !== "none") {
    return { type: "failed", message: found.reason };
  }
  return { type: "scanned", screen, status: found.status, boxes };
}

const JOBS = { look, run, pieces, scan, table: tableAt, workbook: book };

onmessage = async ({ data }) => {
  if (data.type === "start") {
    core = startCore(data.module);
    return;
  }
  try {
    const answer = await JOBS[data.type](data);
    const { transfer = [], ...message } = answer;
    postMessage({ ...message, job: data.job }, transfer);
  } catch (error) {
    postMessage({ type: "failed", job: data.job, message: String(error && error.message) });
  }
};
