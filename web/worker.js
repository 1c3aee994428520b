// The batch's worker: it reads the file a chunk at a time, runs the program on every row and
// writes the CSV file, away from the page, which stays responsive and shows the progress. The
// page reads the file's bytes for it (a worker started from the page's own text cannot read a
// chosen file in every browser); it keeps what the last run needs to find its rows again, for
// the table's pages, the printed pieces and the workbook.

import { FileChanged, fileSource, pastedSource, piecesOfRun, runBatch, tablePageOf, workbookOf } from "./batchrun.js";
import { scanImage, startCore } from "./core.js";
import { encodingOf, formOf } from "./filechunks.js";
import { symbologyNamed } from "./symbologies.js";
import { replacedColumns, settingsOf } from "./rows.js";
import { nameColumnOf } from "./table.js";
import { unknownColumns } from "./template.js";
import { SHEET_ROWS } from "./workbook.js";
import { linesOf } from "./words.js";

let core = null; // the started module, a promise
let lastRun = null; // { run (batchrun.js's), names, fileName (null for pasted lines) }
let looked = null; // the last file's encoding as found: { key, encoding, bom }

// The bytes `from` to `to` of the page's file `id`, which the page reads when asked.
let sliceNumber = 0;
const slices = new Map();
function readerOf(id) {
  return (from, to) => new Promise((resolve, reject) => {
    sliceNumber += 1;
    slices.set(sliceNumber, { resolve, reject });
    postMessage({ type: "file-slice", request: sliceNumber, file: id, from, to });
  });
}

// A file's form and what its first rows show (filechunks.js's formOf), with its reader. A
// file's encoding is found once (that reads the whole file), again only for another file.
async function formOfFile(file, asked) {
  const readSlice = readerOf(file.id);
  const key = `${file.id}\0${file.size}\0${file.lastModified}`;
  let found;
  if (!asked.encoding) {
    if (looked === null || looked.key !== key) {
      looked = { key, ...(await encodingOf(readSlice, file.size, undefined)) };
    }
    found = looked;
  }
  return { ...(await formOf(readSlice, file.size, asked, found)), readSlice };
}

// What a job on a file chosen says where the file changed since it was chosen, or moved.
const CHANGED_SINCE_CHOSEN = "has changed since it was chosen (or was moved, or can no longer " +
  "be read): choose it again";

// A job on a file chosen, or where its reading fails, why in the page's words, of `named` (the
// file's name, or "it" where the page names it).
async function onChosenFile(named, job) {
  try {
    return await job();
  } catch (error) {
    if (!(error instanceof FileChanged)) {
      throw error;
    }
    return { type: "failed", message: `${named} ${CHANGED_SINCE_CHOSEN}` };
  }
}

async function look({ file, asked }) {
  return onChosenFile("it", async () => {
    const { form, seen } = await formOfFile(file, asked);
    return { type: "looked", encoding: form.encoding, bom: form.bom, ...seen };
  });
}

async function run(job) {
  return job.file ? onChosenFile(job.file.name, () => runOnce(job)) : runOnce(job);
}

async function runOnce({ file, text: pasted, asked, mode, numbering }) {
  let source;
  let names;
  let header;
  let settings;
  if (file) {
    const { form, seen, readSlice } = await formOfFile(file, asked);
    source = fileSource(readSlice, file.size, form);
    names = seen.names;
    header = seen.header;
    const replaced = replacedColumns(names, header, asked.column, asked.plus4Column);
    settings = { ...settingsOf({ column: asked.column, plus4Column: asked.plus4Column,
      restoreZeros: asked.restoreZeros, replaced }),
    nameColumn: nameColumnOf(names.length, asked.column, asked.plus4Column, replaced) };
  } else {
    const lines = linesOf(pasted);
    source = pastedSource(lines);
    names = ["zip"];
    header = false;
    settings = { ...settingsOf({ lines }), nameColumn: -1 };
  }
  const progress = (rows, bytes, size) => postMessage({ type: "progress", rows, bytes, size });
  const result = await runBatch(await core, mode, source, settings, numbering, header, progress);
  // A refused run leaves the last run's table, files and pieces as they were.
  if (result.refused) {
    return { type: "refused", ...result.refused };
  }
  lastRun = { run: result.run, names, fileName: file ? file.name : null };
  const { column, nameColumn } = settings;
  // The table's head: the row's number, the name, the ZIP code, then the program's own.
  const head = [file ? "Row" : "Line", ...(nameColumn >= 0 ? [names[nameColumn]] : []),
    file ? names[column] : "ZIP code", ...symbologyNamed(mode).headings,
    "Problem"];
  const { csv, problemsCsv, strings, counts, used, zerosLost } = result;
  return { type: "done", csv, problemsCsv, strings, head, counts, used, zerosLost,
    replaced: settings.replaced.map((index) => names[index]),
    page: await tablePageOf(result.run, false, {}) };
}

// A job on the last run's rows, which it reads again from the file: where the file changed
// since the run, it says so and asks for the file to be chosen and run again (the rows would
// be another file's, or none).
async function fromLastRun(job) {
  try {
    await lastRun.run.source.unchanged();
    return await job();
  } catch (error) {
    if (!(error instanceof FileChanged)) {
      throw error;
    }
    return { type: "failed", message: `${lastRun.fileName} has changed since the ` +
      "run (or was moved, or can no longer be read): choose it again and run it again" };
  }
}

// A page of the last run's table: { rows, from, total }, all its rows or the refused alone.
async function table({ problemsOnly, from, row }) {
  if (lastRun === null) {
    return { type: "table", rows: [], from: 0, total: 0 };
  }
  return fromLastRun(async () =>
    ({ type: "table", ...(await tablePageOf(lastRun.run, problemsOnly, { from, row })) }));
}

// The last run's rows as a workbook, made when asked for.
async function workbook() {
  if (lastRun === null) {
    return { type: "failed", message: "there is no run to save" };
  }
  return fromLastRun(workbookOfLastRun);
}

async function workbookOfLastRun() {
  const bytes = await workbookOf(lastRun.run);
  if (bytes === null) {
    return { type: "failed", message: `it has ${lastRun.run.total.toLocaleString("en-US")} rows, and ` +
      `a spreadsheet holds at most ${SHEET_ROWS.toLocaleString("en-US")}: use the CSV file` };
  }
  return { type: "workbook", bytes, transfer: [bytes.buffer] };
}

// The pieces of the last run that print: those of `range` (row numbers; null for all), at most
// `limit`, with the counts the page words its note from.
async function pieces({ template, most, range, limit }) {
  if (lastRun === null) {
    return { type: "pieces", pieces: [], unknown: [], total: 0, inRange: 0, rows: 0 };
  }
  const unknown = unknownColumns(template, lastRun.names);
  if (unknown.length > 0) {
    return { type: "pieces", pieces: [], unknown, total: 0, inRange: 0, rows: 0 };
  }
  return fromLastRun(async () => ({ type: "pieces", unknown,
    ...(await piecesOfRun(lastRun.run, lastRun.names, template, most, range || null, limit || Infinity)) }));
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
  if (!found.accepted) {
    return { type: "failed", message: found.reason };
  }
  return { type: "scanned", screen, status: found.status, boxes };
}

// The last run let go: the page has put its results away (another file is chosen).
async function forget() {
  lastRun = null;
  return { type: "forgotten" };
}

const JOBS = { forget, look, run, pieces, scan, table, workbook };

onmessage = async ({ data }) => {
  if (data.type === "start") {
    core = startCore(data.module);
    return;
  }
  if (data.type === "file-slice") {
    const asked = slices.get(data.request);
    slices.delete(data.request);
    if (data.bytes) {
      asked.resolve(data.bytes);
    } else {
      // A browser refuses to read a file changed since it was chosen, in its own words.
      asked.reject(new FileChanged(data.message));
    }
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
