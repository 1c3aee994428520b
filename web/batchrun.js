// The batch run over its rows a chunk at a time, so that a file of any size runs: each chunk is
// read, run and written, and only what the table, the print and the workbook need to find a row
// again is kept (where each chunk lies in the file, the serials used before each page of the
// table, the refused rows); they read their rows again from the source. Pure: the source reads
// the file through `readSlice`, so that Node tests it on a buffer.

import { dsvFormat } from "d3-dsv";
import { CHUNK_BYTES, decodeChunk, fileChunks } from "./filechunks.js";
import { headerCells, keptWidth, outputCells, writeCsv, writtenOf } from "./csvfile.js";
import { encodeText } from "./encodings.js";
import { runRows, serialsThatFit } from "./rows.js";
import { TABLE_PAGE } from "./table.js";
import { addressOf, templateLines } from "./template.js";
import { symbologyNamed } from "./symbologies.js";
import { SHEET_ROWS, SheetWriter } from "./workbook.js";
import { looksLikeFormula, trimLine } from "./words.js";

// A file that cannot be read again as it was run: it changed, moved or became unreadable since.
export class FileChanged extends Error {}

// A file's rows, read a chunk at a time and again by chunk: `form` is { delimiter, lineEnd,
// encoding, bom, endsWithLineEnd }. `unchanged()` reads a byte of the file again, as the
// table, the print and the workbook do before they use a chunk that is kept from the last
// read: a browser refuses to read a file changed since it was chosen.
export function fileSource(readSlice, size, form, chunkBytes = CHUNK_BYTES) {
  const parser = dsvFormat(form.delimiter);
  const readAgain = async (from, to) => {
    let bytes;
    try {
      bytes = new Uint8Array(await readSlice(from, to));
    } catch (error) {
      throw new FileChanged(String(error && error.message));
    }
    if (bytes.length !== to - from) {
      throw new FileChanged("it is shorter than it was");
    }
    return bytes;
  };
  return {
    pasted: false, form, size,
    async* chunks() {
      for await (const chunk of fileChunks(readSlice, size, form, chunkBytes)) {
        yield { rows: parser.parseRows(chunk.text), start: chunk.start, end: chunk.end };
      }
    },
    async rowsOf(chunk) {
      return parser.parseRows(decodeChunk(await readAgain(chunk.start, chunk.end), form.encoding));
    },
    async unchanged() {
      await readAgain(0, Math.min(size, 1));
    },
  };
}

// Pasted lines, each one row of one cell, all in one chunk.
export function pastedSource(lines) {
  const rows = lines.map((line) => [trimLine(line)]);
  return {
    pasted: true, form: {}, size: 0,
    async* chunks() {
      yield { rows, start: 0, end: 0 };
    },
    async rowsOf() {
      return rows;
    },
    async unchanged() {},
  };
}

// Whole numbers kept in a typed array (`Kind`, such as Int32Array) that doubles as it fills:
// { push, done () (the numbers pushed, in an array of their own length) }. A file refused whole
// (its ZIP codes looked for in the wrong column) has a refused row for every row, which a plain
// array would hold at twice the bytes and more.
function growingList(Kind) {
  let held = new Kind(1024);
  let count = 0;
  return {
    push(number) {
      if (count === held.length) {
        const more = new Kind(2 * held.length);
        more.set(held);
        held = more;
      }
      held[count] = number;
      count += 1;
    },
    done: () => held.slice(0, count),
  };
}

// One pass over the source: every chunk run, and written where `fixed` ({ width, zipUsed }, the
// whole file's) is given or taken from the first chunk; { ..., again } where the file's width or
// its zip_used column turned out otherwise than the writing took them, and it must be written
// again with them.
async function onePass(core, mode, source, settings, numbering, header, progress, fixed) {
  const start = numbering ? numbering.start : 0;
  const chunks = [];
  const pageAccepted = growingList(Uint32Array);
  const refusedRows = growingList(Int32Array);
  const csv = [];
  const problemsCsv = [];
  const strings = [];
  let write = fixed;
  let width = 1;
  let zipUsed = false;
  let index = 0;
  let accepted = 0;
  let refused = 0;
  let zerosLost = 0;
  let formulas = 0;
  for await (const chunk of source.chunks()) {
    const { rows } = chunk;
    const from = index === 0 && header ? 1 : 0;
    if (from === 1) {
      width = Math.max(width, rows[0].length);
      formulas += rows[0].filter(looksLikeFormula).length;
    }
    const ran = runRows(core, mode, settings, numbering, rows, from, rows.length, start + accepted);
    // The serials used before each page of the table, and the refused rows, by their place
    // among the rows after the header.
    for (let local = from; local < rows.length; local += 1) {
      const data = index + local - (header ? 1 : 0);
      if (data % TABLE_PAGE === 0) {
        pageAccepted.push(accepted);
      }
      const reason = ran.reasons[local];
      accepted += reason === "" ? 1 : 0;
      if (reason !== "" && reason !== null) {
        refusedRows.push(data);
      }
    }
    width = Math.max(width, ran.width);
    zipUsed = zipUsed || ran.zipUsed;
    refused += ran.refused;
    zerosLost += ran.zerosLost;
    formulas += ran.formulas;
    if (write === undefined) {
      write = { width, zipUsed };
    }
    const written = writtenOf(mode, settings, rows, from, ran, write.width, write.zipUsed);
    const out = writeCsv(written, source.form, from, rows.length,
      { withHeader: index === 0, startsFile: index === 0, endsFile: false });
    csv.push(new Blob(out.csv));
    problemsCsv.push(new Blob(out.problemsCsv));
    // Each chunk's strings go into a Blob of their own at once, as its CSV rows do: kept as
    // text until the end, an IMb run's 65 letters a row held the worker's heap at hundreds of
    // megabytes for a large file, and its one Blob then encoded them all again at once.
    if (rows.length > from) {
      strings.push(new Blob([`${strings.length === 0 ? "" : "\n"}${ran.codes.slice(from).join("\n")}`]));
    }
    chunks.push({ start: chunk.start, end: chunk.end, first: index, count: rows.length });
    index += rows.length;
    progress(index - (header && index > 0 ? 1 : 0), chunk.end, source.size);
  }
  const total = Math.max(0, index - (header && index > 0 ? 1 : 0));
  const again = write !== undefined && (write.width !== width || write.zipUsed !== zipUsed);
  return { again, width, zipUsed, chunks, pageAccepted: pageAccepted.done(), refusedRows: refusedRows.done(),
    csv, problemsCsv, strings,
    counts: { rows: total, refused, coded: accepted, formulas }, accepted, zerosLost };
}

// The last line end of a file's parts taken off, where the input's last row had none.
function endedAsInput(parts, form, pasted) {
  if (pasted || form.endsWithLineEnd || parts.length === 0) {
    return parts;
  }
  const ending = encodeText(form.lineEnd, form.encoding, false).length;
  const kept = parts.filter((part) => part.size > 0);
  if (kept.length === 0) {
    return parts;
  }
  const last = kept[kept.length - 1];
  return [...kept.slice(0, -1), last.slice(0, last.size - ending)];
}

// Runs the batch over `source` (fileSource or pastedSource), its first row a header where
// `header`. `settings` is table.js's settingsOf; `numbering` (IMb) { fields, start, width };
// `progress(rows, bytes, size)` is told after each chunk. Returns { refused: { needed, fit } }
// when an IMb batch would run out of serial numbers, else { run (kept for the table, the print
// and the workbook), csv and problemsCsv (Blobs), strings (a Blob of every row's string, a line
// each), counts, used (the serials), zerosLost }.
export async function runBatch(core, mode, source, settings, numbering, header, progress) {
  let pass = await onePass(core, mode, source, settings, numbering, header, progress, undefined);
  if (pass.again) {
    pass = await onePass(core, mode, source, settings, numbering, header, progress,
      { width: pass.width, zipUsed: pass.zipUsed });
  }
  const { numbered } = symbologyNamed(mode);
  if (numbered && pass.accepted > serialsThatFit(numbering)) {
    return { refused: { needed: pass.accepted, fit: serialsThatFit(numbering) } };
  }
  const { pasted, form } = source;
  const run = { core, mode, source, settings, numbering, header, width: pass.width,
    zipUsed: pass.zipUsed, chunks: pass.chunks, pageAccepted: pass.pageAccepted,
    refusedRows: pass.refusedRows, total: pass.counts.rows };
  return { run, csv: new Blob(endedAsInput(pass.csv, form, pasted)),
    problemsCsv: new Blob(endedAsInput(pass.problemsCsv, form, pasted)),
    strings: new Blob(pass.strings), counts: pass.counts,
    used: numbered ? pass.accepted : 0, zerosLost: pass.zerosLost };
}

// The chunk that holds the row at `index` (the rows' own count, the header's among them).
function chunkAt(run, index) {
  let low = 0;
  let high = run.chunks.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (run.chunks[middle].first <= index) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return run.chunks[low];
}

// The rows of a chunk, read again, the last chunk's kept.
async function rowsOf(run, chunk) {
  if (run.kept === undefined || run.kept.chunk !== chunk) {
    run.kept = { chunk, rows: await run.source.rowsOf(chunk) };
  }
  return run.kept.rows;
}

// Visits the rows from `from` to `to` (not included; places among the rows after the header),
// run again with their serials where `withCodes`: `visit(rows, local, data, ran)` for each,
// `ran` being runRows' answer for the chunk's rows (null without codes).
async function eachRow(run, from, to, withCodes, visit) {
  const offset = run.header ? 1 : 0;
  if (from >= to) {
    return;
  }
  const pageStart = from - (from % TABLE_PAGE);
  let serial = (run.numbering ? run.numbering.start : 0) + (run.pageAccepted[pageStart / TABLE_PAGE] || 0);
  let data = pageStart;
  while (data < to) {
    const chunk = chunkAt(run, data + offset);
    const rows = await rowsOf(run, chunk);
    const local = data + offset - chunk.first;
    const end = Math.min(rows.length, to + offset - chunk.first);
    if (end <= local) {
      throw new Error(`the rows after ${data} could not be read again`);
    }
    const ran = withCodes
      ? runRows(run.core, run.mode, run.settings, run.numbering, rows, local, end, serial) : null;
    serial += ran ? ran.accepted : 0;
    for (let at = local; at < end; at += 1) {
      const place = at + chunk.first - offset;
      if (place >= from) {
        visit(rows, at, place, ran);
      }
    }
    data += end - local;
  }
}

// A row of the table: its number (the first after a header is 1), the first column that is
// not the ZIP code's (usually the name), the ZIP cell, then the program's own cells.
function tableRow(run, rows, local, place, ran) {
  const cells = rows[local];
  const { column, nameColumn } = run.settings;
  const own = symbologyNamed(run.mode).numbered ? [ran.serials[local], ran.codes[local]]
    : [ran.codes[local]];
  const named = nameColumn >= 0 ? [nameColumn < cells.length ? cells[nameColumn] : ""] : [];
  return [String(place + 1), ...named, trimLine(column < cells.length ? cells[column] : ""), ...own,
    ran.reasons[local] || ""];
}

// A page of the table, of every row or of the refused alone: from the place `from` among them,
// or, where `row` (a row number) is given, the page that holds that row or, where it is not
// shown, the next one shown. { rows, from, total }.
export async function tablePageOf(run, problemsOnly, { from = 0, row }) {
  const total = problemsOnly ? run.refusedRows.length : run.total;
  let start = from;
  if (row !== undefined) {
    start = row - 1;
    if (problemsOnly) {
      let low = 0;
      let high = total;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (run.refusedRows[middle] < row - 1) {
          low = middle + 1;
        } else {
          high = middle;
        }
      }
      start = low;
    }
  }
  start = Math.max(0, Math.min(start, total - 1));
  start -= start % TABLE_PAGE;
  const end = Math.min(total, start + TABLE_PAGE);
  const rows = [];
  if (!problemsOnly) {
    await eachRow(run, start, end, true, (cells, local, place, ran) => {
      rows.push(tableRow(run, cells, local, place, ran));
    });
  } else {
    // A refused row has no serial: each is run alone.
    for (let at = start; at < end; at += 1) {
      const place = run.refusedRows[at];
      const chunk = chunkAt(run, place + (run.header ? 1 : 0));
      const cells = await rowsOf(run, chunk);
      const local = place + (run.header ? 1 : 0) - chunk.first;
      const ran = runRows(run.core, run.mode, run.settings, run.numbering, cells, local, local + 1,
        run.numbering ? run.numbering.start : 0);
      rows.push(tableRow(run, cells, local, place, ran));
    }
  }
  return { rows, from: start, total };
}

// The pieces of the rows numbered `range.from` to `range.to` (every row's where `range` is
// null), at most `limit` of them: { pieces ({ row, lines, code }), total (the pieces of every
// row, counted where `range` is null), inRange, rows (the rows after the header) }.
export async function piecesOfRun(run, names, template, most, range, limit) {
  const lines = templateLines(template);
  const pieces = [];
  let inRange = 0;
  const from = range === null ? 0 : Math.min(range.from - 1, run.total);
  const to = range === null ? run.total : Math.min(range.to, run.total);
  // Without a range, the pieces are counted first: a list too long for one print is refused
  // before any code is made again.
  if (range === null) {
    await eachRow(run, from, to, false, (rows, local) => {
      inRange += addressOf(rows[local], names, lines, most) === null ? 0 : 1;
    });
    if (inRange > limit) {
      return { pieces, total: inRange, inRange, rows: run.total };
    }
    inRange = 0;
  }
  await eachRow(run, from, to, true, (rows, local, place, ran) => {
    const address = addressOf(rows[local], names, lines, most);
    if (address !== null) {
      inRange += 1;
      if (pieces.length < limit) {
        pieces.push({ row: place + 1, lines: address, code: ran.codes[local] });
      }
    }
  });
  return { pieces, total: range === null ? inRange : undefined, inRange, rows: run.total };
}

// The run's rows as a workbook, the CSV file's rows and columns: a promise of its bytes, or of
// null where they are more than a sheet holds.
export async function workbookOf(run) {
  const headerRow = run.source.pasted || run.header;
  if (run.total + (headerRow ? 1 : 0) > SHEET_ROWS) {
    return null;
  }
  const first = await rowsOf(run, run.chunks[0] || { first: 0 });
  const from = run.header ? 1 : 0;
  const shape = writtenOf(run.mode, run.settings, first, from, { reasons: [], codes: [], serials: [],
    used: [] }, run.width, run.zipUsed);
  const header = run.chunks.length === 0 ? null : headerCells(shape);
  const sheet = new SheetWriter((run.source.pasted ? 1 : keptWidth(shape)) + shape.added.length, header !== null);
  if (header !== null) {
    sheet.row(header);
  }
  let written = null;
  await eachRow(run, 0, run.total, true, (rows, local, place, ran) => {
    if (written === null || written.rows !== rows || written.reasons !== ran.reasons) {
      written = writtenOf(run.mode, run.settings, rows, from, ran, run.width, run.zipUsed);
    }
    sheet.row(outputCells(written, local, false));
  });
  return sheet.workbook();
}
