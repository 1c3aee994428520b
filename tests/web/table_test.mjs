// The batch's table and its serial numbers, in Node, with the program's own WebAssembly module:
// files read (csv-spectrum's conformance files among them), delimiters, encodings, headers and
// columns found, the CSV file written back in the file's own form, IMb numbering, and the
// serial numbers' memory.
//
// usage: node --import ./debian_packages.mjs table_test.mjs MODULE.wasm CSV-SPECTRUM
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import * as dsv from "d3-dsv";
import { startCore } from "../../web/core.js";
import * as columns from "../../web/columns.js";
import * as serials from "../../web/serials.js";
import * as table from "../../web/table.js";
import * as workbook from "../../web/workbook.js";
import * as batchrun from "../../web/batchrun.js";
import * as filechunks from "../../web/filechunks.js";
import JSZip from "jszip/lib/index.js";

const [modulePath, spectrum] = process.argv.slice(2);

let failures = 0;
function check(what, test) {
  try {
    test();
  } catch (error) {
    failures += 1;
    console.log(`FAIL: ${what}\n${error.message}`);
  }
}
async function checkAsync(what, test) {
  try {
    await test();
  } catch (error) {
    failures += 1;
    console.log(`FAIL: ${what}\n${error.message}`);
  }
}
const bytes = (text) => new Uint8Array(Buffer.from(text, "latin1"));
const utf8 = (text) => new Uint8Array(Buffer.from(text, "utf8"));
const noProgress = () => {};
// The tracking code's first three fields: barcode identifier, service type and mailer ID.
const TRACKING = { barcodeId: "01", serviceType: "234", mailerId: "567094" };

// A file read a chunk at a time, as the worker reads it: { result (runBatch's), seen }.
async function runStreamed(core, fileBytes, mode, numbering, asked = {}, chunkBytes = undefined) {
  const readSlice = async (from, to) => Uint8Array.prototype.slice.call(fileBytes, from, to).buffer;
  const { form, seen } = await filechunks.formOf(readSlice, fileBytes.length, { mode, ...asked });
  const plus4Column = asked.plus4Column === undefined ? -1 : asked.plus4Column;
  const replaced = table.replacedColumns(seen.names, seen.header, seen.column, plus4Column);
  const settings = { ...table.settingsOf({ column: seen.column, plus4Column, restoreZeros: asked.restoreZeros,
    replaced }),
    nameColumn: table.nameColumnOf(seen.names.length, seen.column, plus4Column, replaced) };
  const result = await batchrun.runBatch(core, mode, batchrun.fileSource(readSlice, fileBytes.length, form, chunkBytes),
    settings, numbering, seen.header, noProgress);
  return { result, seen };
}

const bytesOf = async (blob) => Buffer.from(await blob.arrayBuffer());

// A file read and run as the page runs it, a chunk at a time (runStreamed): { out (the CSV
// file's bytes, null for a refused batch), result (runBatch's), seen }.
async function runFile(core, fileBytes, mode, numbering, asked = {}) {
  const { result, seen } = await runStreamed(core, fileBytes, mode, numbering, asked);
  return { out: result.csv ? await bytesOf(result.csv) : null, result, seen };
}

// Each row's reason in a run's table, as the page shows it ("" for an accepted row).
async function reasonsOf(run) {
  const { rows } = await batchrun.tablePageOf(run, false, {});
  return rows.map((row) => row.at(-1));
}

// A file's bytes as text, as the page reads them (its encoding found from the whole file, or as
// asked, and its byte-order mark left out): { text, encoding, bom }.
async function decoded(fileBytes, asked) {
  const readSlice = async (from, to) => Uint8Array.prototype.slice.call(fileBytes, from, to).buffer;
  const { encoding, bom } = await filechunks.encodingOf(readSlice, fileBytes.length, asked);
  const skip = bom ? table.BYTE_ORDER_MARKS[encoding].length : 0;
  return { text: filechunks.decodeChunk(fileBytes.subarray(skip), encoding), encoding, bom };
}

async function main() {
  const core = await startCore(new WebAssembly.Module(fs.readFileSync(modulePath)));

  // csv-spectrum: every file parses to its published rows, and comes back out with its cells
  // unchanged (quoted only where the format needs it) and the program's columns after them.
  const names = fs.readdirSync(path.join(spectrum, "csvs")).filter((name) => name.endsWith(".csv"));
  assert.ok(names.length >= 10, `csv-spectrum has ${names.length} files`);
  for (const name of names) {
    await checkAsync(`csv-spectrum ${name}`, async () => {
      const fileBytes = new Uint8Array(fs.readFileSync(path.join(spectrum, "csvs", name)));
      const expected = JSON.parse(fs.readFileSync(path.join(spectrum, "json",
        name.replace(/\.csv$/, ".json")), "utf8"));
      const { text } = await decoded(fileBytes);
      const rows = dsv.dsvFormat(table.delimiterOf(text)).parseRows(text);
      const header = rows[0];
      const objects = rows.slice(1).map((row) => Object.fromEntries(header.map((key, i) => [key, row[i]])));
      assert.deepEqual(objects, expected);
      const { out } = await runFile(core, fileBytes, "postnet", undefined, { header: true });
      const back = dsv.dsvFormat(",").parseRows((await decoded(new Uint8Array(out))).text);
      assert.deepEqual(back.map((row) => row.slice(0, header.length)), rows);
      assert.deepEqual(back[0].slice(header.length), ["font_string", "problem"]);
      assert.equal(out.includes("\r\n"), text.includes("\r\n"), "the line end is the file's");
    });
  }

  check("delimiters, line ends and headers found", () => {
    const cases = [
      // [first lines, delimiter, line end, header]
      ["name,zip\r\nA,12345\r\n", ",", "\r\n", true],
      ["name;street;zip\nA;1, Main St;12345\n", ";", "\n", true],
      ["name\tzip\rA\t12345\r", "\t", "\r", true],
      ['"Smith, Jane";12345\n', ";", "\n", false],
      ["12345\n97410\n", ",", "\n", false],
      ["zip", ",", "\r\n", true],
      // A line break inside the first row's quotes is the cell's own, not the file's line end.
      ['"1 Main St\nApt 2",12345\r\nB,97410\r\n', ",", "\r\n", false],
      ['name,street,zip\r\n"A","1 Main St\nApt 2",12345\r\n', ",", "\r\n", true],
    ];
    for (const [text, delimiter, lineEnd, header] of cases) {
      const seen = table.lookAt(text, { mode: "postnet" });
      assert.deepEqual([seen.delimiter, seen.lineEnd, seen.header], [delimiter, lineEnd, header], text);
    }
  });

  check("the ZIP column picked by its name, else by its first cell", () => {
    const cases = [
      // [header cells or a first row, has a header, mode, column]
      [["Name", "Street", "ZIP"], true, "postnet", 2],
      [["name", "zip_code", "city"], true, "postnet", 1],
      [["Name", "Postal Code"], true, "postnet", 1],
      [["Name", "ZIP+4"], true, "postnet", 1],
      [["ZIP", "Routing ZIP"], true, "imb", 1],
      [["ZIP", "Routing ZIP"], true, "postnet", 0],
      [["Jane", "1 Main St", "12345-6789"], false, "postnet", 2],
      [["Name", "Street"], true, "postnet", 2],
      [["Name", "Town"], false, "postnet", 0],
    ];
    for (const [cells, header, mode, column] of cases) {
      const text = `${cells.join(",")}\n${header ? "Jane,1 Main St,97410\n" : ""}`;
      assert.equal(table.lookAt(text, { mode }).column, column, cells.join(","));
    }
    assert.deepEqual(table.columnNames(["a", ""], false, 2), ["Column 1", "Column 2"]);
    assert.deepEqual(table.columnNames(["a", " "], true, 3), ["a", "Column 2", "Column 3"]);
  });

  await checkAsync("encodings: UTF-8 with and without its mark, else Windows-1252, and back", async () => {
    assert.deepEqual(await decoded(utf8("\ufeffzip\n")), { text: "zip\n", encoding: "utf-8", bom: true });
    assert.deepEqual(await decoded(utf8("Zoë\n")), { text: "Zoë\n", encoding: "utf-8", bom: false });
    assert.deepEqual(await decoded(bytes("Zo\xeb \x80\n")),
      { text: "Zoë €\n", encoding: "windows-1252", bom: false });
    // Every byte of Windows-1252 comes back as itself, the five it leaves undefined included.
    const all = Uint8Array.from({ length: 256 }, (_, byte) => byte);
    const { text } = await decoded(all, "windows-1252");
    assert.equal(text.slice(0x80, 0x84) + text[0x9f] + text[0xe9], "\u20ac\x81\u201a\u0192\u0178\u00e9");
    assert.deepEqual(table.encodeText(text, "windows-1252", false), all);
    assert.deepEqual(Array.from(table.encodeText("a", "utf-8", true)), [0xef, 0xbb, 0xbf, 0x61]);
    assert.deepEqual(Array.from(table.encodeText("\u2192", "windows-1252", false)), [0x3f]);
  });

  // A file's CSV file through the page's path: its bytes, its form, one row out for every row
  // in. Each row a file, what the batch writes of it (bytes), and where given, its counts and
  // the delimiter found.
  const unicodeText = "\ufeffName\tZIP\r\nZoë\t12345\r\n";
  const unicodeCsv = "\ufeffName\tZIP\tfont_string\tproblem\r\nZoë\t12345\ts123455s\t\r\n";
  const swap = (buffer) => Buffer.from(buffer).swap16();
  const csvFiles = [
    { name: "Windows-1252 with semicolons, CR LF, quotes, a line end inside a cell, an empty row, " +
      "a row of empty cells, a short row, a refused ZIP code and an empty ZIP cell",
    file: bytes('Name;Street;ZIP\r\n"Zo\xeb ""Z"" M\xfcller";"1 Main St\r\nApt 2";12345-6789\r\n' +
      "\r\n;;\r\nBo;2 Elm;1234\r\nAl;3 Oak\r\n=1+1;;97410\r\n"),
    csv: Buffer.from('Name;Street;ZIP;font_string;problem\r\n' +
      '"Zo\xeb ""Z"" M\xfcller";"1 Main St\r\nApt 2";12345-6789;s1234567895s;\r\n' +
      "\r\n;;;;\r\n" +
      "Bo;2 Elm;1234;;4 digits: a ZIP code that lost its leading zero? Try 01234\r\n" +
      "Al;3 Oak;;;no ZIP code\r\n" +
      "=1+1;;97410;s974109s;\r\n", "latin1"),
    counts: { rows: 6, refused: 2, coded: 2, formulas: 1 } },
    { name: "UTF-8 with its mark and no line end after the last row: both kept so",
      file: utf8("\ufeffzip,name\n12345,Zoë"),
      csv: Buffer.from("\ufeffzip,name,font_string,problem\n12345,Zoë,s123455s,", "utf8") },
    { name: "no header row: none written", file: utf8("Jane\t12345\n"),
      csv: Buffer.from("Jane\t12345\ts123455s\t\n", "utf8") },
    // As Excel's "Unicode Text" saves (tabs, CR LF), either way round: read as UTF-16 and
    // written back so, mark and all.
    { name: "UTF-16 little-endian with its mark",
      file: new Uint8Array(Buffer.from(unicodeText, "utf16le")),
      csv: Buffer.from(unicodeCsv, "utf16le"), delimiter: "\t" },
    { name: "UTF-16 big-endian with its mark",
      file: new Uint8Array(swap(Buffer.from(unicodeText, "utf16le"))),
      csv: swap(Buffer.from(unicodeCsv, "utf16le")), delimiter: "\t" },
  ];
  for (const { name, file, csv, counts, delimiter } of csvFiles) {
    await checkAsync(`a file's CSV file: ${name}`, async () => {
      const { out, result, seen } = await runFile(core, file, "postnet");
      assert.deepEqual(out, csv);
      if (counts !== undefined) {
        assert.deepEqual(result.counts, counts);
      }
      if (delimiter !== undefined) {
        assert.equal(seen.delimiter, delimiter);
      }
    });
  }
  await checkAsync("a UTF-16 byte-order mark alone tells the encoding", async () => {
    assert.equal((await decoded(new Uint8Array([0xff, 0xfe, 0x31, 0x00]))).encoding, "utf-16le");
  });

  await checkAsync("UTF-16 without a byte-order mark, told by its zero bytes", async () => {
    const addresses = "Name,ZIP\r\nZoë Faß,12345\r\nJosé Núñez,97410\r\nRenée Côté,02134\r\n";
    const little = Buffer.from(addresses, "utf16le");
    const big = Buffer.from(little).swap16();
    const readerOf = (buffer) => async (from, to) => new Uint8Array(buffer).slice(from, to).buffer;
    const strayZero = Buffer.concat([Buffer.from("Zo\xeb,12345\r\n", "latin1"), Buffer.from([0]),
      Buffer.from("Al,97410\r\n", "latin1")]);
    // Zero bytes on both sides, as in a compressed file chosen by mistake (a gzip header).
    const binary = Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xed, 0x9d]);
    const cases = [
      // [bytes, encoding found, why]
      [little, "utf-16le", "the high byte, zero, second"],
      [big, "utf-16be", "the high byte, zero, first"],
      [Buffer.from(addresses, "utf8"), "utf-8", "no zero bytes, valid UTF-8"],
      [Buffer.from(addresses, "latin1"), "windows-1252", "no zero bytes, not UTF-8"],
      [strayZero, "windows-1252", "one zero byte is not UTF-16"],
      [binary, "windows-1252", "zero bytes on both sides"],
    ];
    for (const [fileBytes, encoding, why] of cases) {
      assert.deepEqual(await filechunks.encodingOf(readerOf(fileBytes), fileBytes.length, undefined),
        { encoding, bom: false }, why);
      assert.equal((await decoded(new Uint8Array(fileBytes))).encoding, encoding, why);
    }
    // Run a chunk at a time: every row accepted, the CSV file in the input's own UTF-16, still
    // without a byte-order mark.
    const output = "Name,ZIP,font_string,problem\r\nZoë Faß,12345,s123455s,\r\n" +
      "José Núñez,97410,s974109s,\r\nRenée Côté,02134,s021340s,\r\n";
    for (const [fileBytes, swapped] of [[little, false], [big, true]]) {
      const { result, seen } = await runStreamed(core, new Uint8Array(fileBytes), "postnet");
      assert.deepEqual(seen.names, ["Name", "ZIP"]);
      assert.deepEqual(result.counts, { rows: 3, refused: 0, coded: 3, formulas: 0 });
      const expected = Buffer.from(output, "utf16le");
      assert.deepEqual(await bytesOf(result.csv), swapped ? expected.swap16() : expected);
    }
  });

  await checkAsync("a file's ZIP cells: digits run together, a +4 column, leading zeros put back if asked", async () => {
    const cases = [
      // Each row a ZIP cell (its own name), its +4 cell, whether zeros are put back, and what the
      // program is given: its text, whether that is not the cell, whether the cell looks as if
      // it lost its zeros (and they were not put back), whether the +4 cell was joined.
      { cell: "123456789", plus4: "", restoreZeros: false, given: { text: "12345-6789", changed: true,
        zerosLost: false, joined: false } },
      { cell: "12345678900", plus4: "", restoreZeros: false, given: { text: "12345-6789 00", changed: true,
        zerosLost: false, joined: false } },
      { cell: "12345", plus4: "6789", restoreZeros: false, given: { text: "12345-6789", changed: true,
        zerosLost: false, joined: true } },
      { cell: "12345", plus4: "678", restoreZeros: false, given: { text: "12345-678", changed: true,
        zerosLost: false, joined: true } },
      { cell: "12345-6789", plus4: "1111", restoreZeros: false, given: { text: "12345-6789", changed: false,
        zerosLost: false, joined: false } },
      { cell: "2134", plus4: "", restoreZeros: false, given: { text: "2134", changed: false,
        zerosLost: true, joined: false } },
      { cell: "2134", plus4: "", restoreZeros: true, given: { text: "02134", changed: true,
        zerosLost: false, joined: false } },
      { cell: "213", plus4: "", restoreZeros: true, given: { text: "00213", changed: true,
        zerosLost: false, joined: false } },
      { cell: "21341234", plus4: "", restoreZeros: true, given: { text: "02134-1234", changed: true,
        zerosLost: false, joined: false } },
      { cell: "2134", plus4: "5678", restoreZeros: true, given: { text: "02134-5678", changed: true,
        zerosLost: false, joined: true } },
      { cell: "12345", plus4: "", restoreZeros: false, given: { text: "12345", changed: false,
        zerosLost: false, joined: false } },
      { cell: "123456", plus4: "", restoreZeros: false, given: { text: "123456", changed: false,
        zerosLost: false, joined: false } },
      // A typed ZIP+4 whose ZIP code lost its zeros: offered them back, as 2134 is.
      { cell: "1001-1234", plus4: "", restoreZeros: false, given: { text: "1001-1234", changed: false,
        zerosLost: true, joined: false } },
      { cell: "1001-1234", plus4: "", restoreZeros: true, given: { text: "01001-1234", changed: true,
        zerosLost: false, joined: false } },
      { cell: "601-1234", plus4: "", restoreZeros: true, given: { text: "00601-1234", changed: true,
        zerosLost: false, joined: false } },
      { cell: "1001-1234 00", plus4: "", restoreZeros: true, given: { text: "01001-1234 00", changed: true,
        zerosLost: false, joined: false } },
      { cell: "1001-123", plus4: "", restoreZeros: true, given: { text: "1001-123", changed: false,
        zerosLost: false, joined: false } },
      { cell: "10011-234", plus4: "", restoreZeros: true, given: { text: "10011-234", changed: false,
        zerosLost: false, joined: false } },
    ];
    for (const { cell, plus4, restoreZeros, given } of cases) {
      assert.deepEqual(table.zipOfCells(cell, plus4, restoreZeros), given, cell);
    }
    // Where a row's ZIP code was read so, the CSV file names it in zip_used, before its own.
    const file = utf8("name,zip,plus4\r\nAnn,021341234,\r\nBo,12345,6789\r\nCy,2134,\r\nDee,97410,\r\n");
    const { out, result } = await runFile(core, file, "postnet", undefined, { plus4Column: 2 });
    assert.equal(out.toString("utf8"), "name,zip,plus4,zip_used,font_string,problem\r\n" +
      "Ann,021341234,,02134-1234,s0213412340s,\r\nBo,12345,6789,12345-6789,s1234567895s,\r\n" +
      "Cy,2134,,2134,,4 digits: a ZIP code that lost its leading zero? Try 02134\r\n" +
      "Dee,97410,,97410,s974109s,\r\n");
    assert.equal(result.zerosLost, 1);
    const restored = await runFile(core, file, "postnet", undefined, { plus4Column: 2, restoreZeros: true });
    assert.match(restored.out.toString("utf8"), /\r\nCy,2134,,02134,s021340s,\r\n/);
    assert.equal(restored.result.zerosLost, 0);
    // Nothing read otherwise: no zip_used column.
    assert.doesNotMatch((await runFile(core, utf8("zip\n12345\n"), "postnet")).out.toString("utf8"), /zip_used/);
  });

  await checkAsync("the reasons of a +4 cell and of a ZIP+4 short of its zero: the cells the user filled", async () => {
    const file = utf8("name,zip,plus4\r\nAl,12345,12\r\nBo,12345,67a9\r\nCy,1001-1234,\r\n" +
      "Dee,12345,678901\r\nEd,12345,6789\r\n");
    for (const mode of ["postnet", "imb"]) {
      const { result } = await runFile(core, file, mode, { fields: TRACKING, start: 0, width: 9 }, { plus4Column: 2 });
      assert.deepEqual(await reasonsOf(result.run), [
        "the +4 cell has 2 digits: a +4 has 4 (6789)",
        "the +4 cell must be 4 digits (6789); its character 3 is the letter a",
        `${mode === "imb" ? "the routing code must be empty or a ZIP code: " : ""}4 digits before the ` +
          "hyphen: a ZIP+4 that lost its leading zero? Try 01001-1234",
        "the +4 cell has 6 digits: a +4 has 4 (6789)",
        "",
      ], mode);
      assert.equal(result.zerosLost, 1, mode);
    }
  });

  await checkAsync("a file of many chunks: one mark, every line end, none added at the end", async () => {
    const rows = Array.from({ length: 20001 }, (_, index) => `${index},12345`);
    const { out } = await runFile(core, utf8(`\ufeffn,zip\r\n${rows.join("\r\n")}`), "postnet");
    const expected = ["\ufeffn,zip,font_string,problem", ...rows.map((row) => `${row},s123455s,`)];
    assert.equal(out.toString("utf8"), expected.join("\r\n"));
  });

  await checkAsync("a ZIP cell that the program reads as IMb data is refused in a POSTNET batch", async () => {
    const { out } = await runFile(core, utf8("zip\n--imb 01234567094987654321\n"), "postnet");
    assert.equal(out.toString("utf8"),
      "zip,font_string,problem\n--imb 01234567094987654321,,\"Intelligent Mail barcode data, not a ZIP " +
      "code\"\n");
  });

  await checkAsync("IMb: serials in row order, none for a refused row, zero-padded to the width", async () => {
    const numbering = { fields: TRACKING, start: 987654321, width: 9 };
    const file = utf8("name,routing\nA,\nB,01234-5678 91\nC,1234\nD,\n\nE,01234\n");
    const { out, result } = await runFile(core, file, "imb", { ...numbering, start: 987654320 });
    const lines = out.toString("utf8").split("\n");
    assert.equal(lines[0], "name,routing,serial,imb_string,problem");
    assert.equal(lines[1], "A,,,,no ZIP code");
    assert.match(lines[2], /^B,01234-5678 91,987654320,[ADFT]{65},$/);
    assert.match(lines[3], /^C,1234,,,the routing code must be empty or a ZIP code: 4 digits/);
    assert.equal(lines[4], "D,,,,no ZIP code");
    assert.equal(lines[5], "");
    assert.match(lines[6], /^E,01234,987654321,[ADFT]{65},$/);
    assert.equal(result.used, 2);
    // The published example, from a batch: its serial and routing give the published letters.
    const published = (await runFile(core, utf8("routing\n01234-5678 91\n"), "imb", numbering)).out;
    assert.equal(published.toString("utf8").split("\n")[1],
      "01234-5678 91,987654321,AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA,");
    // A 9-digit mailer ID leaves 6 digits.
    const six = (await runFile(core, utf8("routing\n12345\n"), "imb",
      { fields: { barcodeId: "01", serviceType: "234", mailerId: "912345678" }, start: 7, width: 6 })).out;
    assert.match(six.toString("utf8").split("\n")[1], /^12345,000007,[ADFT]{65},$/);
    // A batch that would run past the last serial is refused before it starts.
    const over = (await runFile(core, utf8("routing\n12345\n\n97410\n1234\n12345\n"), "imb",
      { ...numbering, start: 999999998 })).result;
    assert.deepEqual(over, { refused: { needed: 3, fit: 2 } });
  });

  await checkAsync("pasted lines: their columns as before, in UTF-8 with CR LF", async () => {
    const pasted = ["01234", "", "=1+1"];
    const result = await batchrun.runBatch(core, "imb", batchrun.pastedSource(pasted),
      { ...table.settingsOf({ lines: pasted }), nameColumn: -1 }, { fields: TRACKING, start: 5, width: 9 },
      false, noProgress);
    const lines = (await bytesOf(result.csv)).toString("utf8").split("\r\n");
    assert.equal(lines[0], "zip,serial,imb_string,problem");
    assert.match(lines[1], /^01234,000000005,[ADFT]{65},$/);
    assert.equal(lines[2], ",,,no ZIP code");
    assert.match(lines[3], /^'=1\+1,,,"the routing code must be empty or a ZIP code/);
    assert.equal(lines[4], "");
  });

  await checkAsync("the program's own columns never begin with a formula's sign", async () => {
    const lines = ["12345", "1234", "=1", "-5", "+1", "@a", "\t1", "", "12345-6789 00", "x".repeat(50),
      "12345\u20136789", "?", "--imb 1", "-"];
    for (const mode of ["postnet", "imb"]) {
      const { run } = await batchrun.runBatch(core, mode, batchrun.pastedSource(lines),
        { ...table.settingsOf({ lines }), nameColumn: -1 }, { fields: TRACKING, start: 0, width: 9 }, false,
        noProgress);
      const { rows } = await batchrun.tablePageOf(run, false, {});
      assert.equal(rows.length, lines.length);
      for (const row of rows) {
        // The program's own cells, after the line's number and its ZIP code.
        for (const cell of row.slice(2)) {
          assert.doesNotMatch(cell, /^[=+\-@\t\r]/, `${mode}: ${JSON.stringify(row)}`);
        }
      }
    }
  });

  // Files read a chunk at a time, as the page reads any size, give what the whole file gives:
  // line breaks and quotes inside cells across the chunks' edges, every encoding and line end,
  // the zip_used column and a wider row found only in a later chunk.
  const streamedFiles = [
    ["Windows-1252, semicolons, CR LF", bytes('Name;Street;ZIP\r\n"Zo\xeb ""Z"" M\xfcller";"1 Main St\r\nApt 2";12345-6789\r\n' +
      "\r\n;;\r\nBo;2 Elm;1234\r\nAl;3 Oak\r\n=1+1;;97410\r\n")],
    ["UTF-8 with its mark, LF, no line end at its end", utf8('\ufeffzip,name\n12345,"Zo\u00eb\nRoe"\n97410,Al')],
    ["CR alone", utf8("zip,name\r12345,Al\r\r97410,Bo\r")],
    ["a +4 run together and a wider row only at the end", utf8(`zip,name\n${"12345,Al\n".repeat(40)}` +
      "123456789,Bo,extra,more\n")],
    ["UTF-16 little-endian", new Uint8Array(Buffer.concat([Buffer.from([0xff, 0xfe]),
      Buffer.from('zip\tname\r\n12345\t"A\r\nB"\r\n1234\tC\r\n', "utf16le")]))],
    ["UTF-16 big-endian", new Uint8Array(Buffer.concat([Buffer.from([0xfe, 0xff]),
      Buffer.from("zip,name\n97410,Zo\u00eb\n", "utf16le").swap16()]))],
    ...names.map((name) => [`csv-spectrum ${name}`,
      new Uint8Array(fs.readFileSync(path.join(spectrum, "csvs", name)))]),
  ];
  for (const [what, fileBytes] of streamedFiles) {
    for (const mode of ["postnet", "imb"]) {
      await checkAsync(`read a chunk at a time (${mode}): ${what}`, async () => {
        const numbering = { fields: TRACKING, start: 7, width: 9 };
        const whole = await runFile(core, fileBytes, mode, numbering);
        for (const chunkBytes of [5, 64, 1 << 22]) {
          const { result } = await runStreamed(core, fileBytes, mode, numbering, {}, chunkBytes);
          const at = `${chunkBytes}-byte chunks`;
          assert.deepEqual(await bytesOf(result.csv), whole.out, at);
          assert.deepEqual(await bytesOf(result.problemsCsv), await bytesOf(whole.result.problemsCsv), at);
          assert.equal(await result.strings.text(), await whole.result.strings.text(), at);
          assert.deepEqual([result.counts, result.used, result.zerosLost],
            [whole.result.counts, whole.result.used, whole.result.zerosLost], at);
        }
      });
    }
  }

  await checkAsync("a file run again with the columns an earlier run added: replaced, not added twice", async () => {
    const reason = "4 digits: a ZIP code that lost its leading zero? Try 01234";
    // Each row a file (its name, the mode it runs in, its +4 column, -1 for none), its CSV file
    // (or the file whose CSV file it is) and its refused rows' file.
    const cases = [
      { name: "the refused rows' file, mended", mode: "postnet",
        file: `Name,ZIP,problem\r\nAl,01234,${reason}\r\nBo,9741,${reason}\r\n`, plus4Column: -1,
        csv: "Name,ZIP,font_string,problem\r\nAl,01234,s012340s,\r\nBo,9741,,4 digits: a ZIP code that " +
          "lost its leading zero? Try 09741\r\n",
        problems: "Name,ZIP,problem\r\nBo,9741,4 digits: a ZIP code that lost its leading zero? Try " +
          "09741\r\n" },
      { name: "a POSTNET CSV file run as IMb", mode: "imb",
        file: "Name,ZIP,font_string,problem\r\nAl,12345,s123455s,\r\n", plus4Column: -1,
        csv: { sameAs: "Name,ZIP\r\nAl,12345\r\n" }, problems: "Name,ZIP,problem\r\n" },
      { name: "zip_used replaced by this run's", mode: "postnet",
        file: "name,zip,plus4,zip_used,font_string,problem\r\nCy,12345,6789,12345-6789,x,\r\n",
        plus4Column: 2,
        csv: "name,zip,plus4,zip_used,font_string,problem\r\nCy,12345,6789,12345-6789,s1234567895s,\r\n",
        problems: "name,zip,plus4,problem\r\n" },
      { name: "the ZIP column chosen stays, whatever its name", mode: "postnet",
        file: "Name,zip_used,problem\r\nAl,12345,old\r\n", plus4Column: -1,
        csv: "Name,zip_used,font_string,problem\r\nAl,12345,s123455s,\r\n",
        problems: "Name,zip_used,problem\r\n" },
      { name: "a column of the user's own, not the page's name", mode: "postnet",
        file: "Name,ZIP,Problem\r\nAl,12345,late\r\n", plus4Column: -1,
        csv: "Name,ZIP,Problem,font_string,problem\r\nAl,12345,late,s123455s,\r\n",
        problems: "Name,ZIP,Problem,problem\r\n" },
      // The page's names where a run does not write them are the file's own: a column before
      // the ZIP code's, the page's names out of a run's order, or only a part of a run's columns.
      { name: "a problem column of the user's own, before the ZIP code's", mode: "postnet",
        file: "Name,problem,ZIP\r\nAnn,late payer,12345\r\n", plus4Column: -1,
        csv: "Name,problem,ZIP,font_string,problem\r\nAnn,late payer,12345,s123455s,\r\n",
        problems: "Name,problem,ZIP,problem\r\n" },
      { name: "the page's names out of a run's order", mode: "postnet",
        file: "Name,ZIP,problem,font_string\r\nAl,12345,x,y\r\n", plus4Column: -1,
        csv: "Name,ZIP,problem,font_string,font_string,problem\r\nAl,12345,x,y,s123455s,\r\n",
        problems: "Name,ZIP,problem,font_string,problem\r\n" },
      { name: "a part of a run's columns", mode: "postnet",
        file: "Name,ZIP,font_string\r\nAnn,12345,s999s\r\n", plus4Column: -1,
        csv: "Name,ZIP,font_string,font_string,problem\r\nAnn,12345,s999s,s123455s,\r\n",
        problems: "Name,ZIP,font_string,problem\r\n" },
      { name: "an IMb CSV file with its zip_used, run again", mode: "imb",
        file: "Name,ZIP,zip_used,serial,imb_string,problem\r\nAl,12345,12345,000000000,x,\r\n",
        plus4Column: -1, csv: { sameAs: "Name,ZIP\r\nAl,12345\r\n" }, problems: "Name,ZIP,problem\r\n" },
    ];
    for (const { name, mode, file, plus4Column, csv: expected, problems } of cases) {
      const numbering = { fields: TRACKING, start: 7, width: 9 };
      const csv = typeof expected === "string" ? expected
        : (await runFile(core, utf8(expected.sameAs), mode, numbering)).out.toString("utf8");
      const { result } = await runStreamed(core, utf8(file), mode, numbering, { plus4Column });
      assert.equal((await bytesOf(result.csv)).toString("utf8"), csv, name);
      assert.equal((await bytesOf(result.problemsCsv)).toString("utf8"), problems, name);
      // The workbook's columns are the CSV file's.
      const sheet = await JSZip.loadAsync(await batchrun.workbookOf(result.run));
      const cells = (await sheet.file("xl/worksheets/sheet1.xml").async("string")).match(/<row [^>]*>.*?<\/row>/)[0];
      assert.equal((cells.match(/<c /g) || []).length, csv.split("\r\n")[0].split(",").length, name);
    }
    // The table names each row by a column of the file's own, not by an earlier run's problem
    // (where a run writes it, at the end); a problem column before the end is the file's own.
    for (const [file, row] of [["ZIP,problem\r\n12345,old\r\n", ["1", "12345", "s123455s", ""]],
      ["ZIP,Name,problem\r\n12345,Al,old\r\n", ["1", "Al", "12345", "s123455s", ""]],
      ["ZIP,problem,Name\r\n12345,late,Al\r\n", ["1", "late", "12345", "s123455s", ""]]]) {
      const { result } = await runStreamed(core, utf8(file), "postnet");
      assert.deepEqual((await batchrun.tablePageOf(result.run, false, {})).rows[0], row, file);
    }
  });

  await checkAsync("a run keeps a chunk's rows as text at a time, and one number per table page or refused row", async () => {
    // 3,000 rows read in chunks of 256 bytes (about 12 rows), every second refused. A Blob is
    // handed at most a chunk's text: what a run kept as text until its end (the strings of
    // every row, an IMb run's 65 letters each) is the memory that grew with the file.
    let text = "name,zip\r\n";
    for (let row = 0; row < 3000; row += 1) {
      text += `Ann ${row},${row % 2 === 1 ? "1234" : "62704-1234"}\r\n`;
    }
    const Whole = globalThis.Blob;
    for (const mode of ["postnet", "imb"]) {
      let most = 0;
      globalThis.Blob = class extends Whole {
        constructor(parts = [], options = undefined) {
          super(parts, options);
          const handed = parts.reduce((sum, part) => sum + (part instanceof Whole ? 0
            : typeof part === "string" ? part.length : part.byteLength), 0);
          most = Math.max(most, handed);
        }
      };
      let result;
      try {
        ({ result } = await runStreamed(core, utf8(text), mode, { fields: TRACKING, start: 0, width: 9 },
          {}, 256));
      } finally {
        globalThis.Blob = Whole;
      }
      const { run } = result;
      assert.ok(run.chunks.length > 150, `${mode}: ${run.chunks.length} chunks`);
      // A chunk's CSV rows are about 12 of at most 100 bytes; 100 rows' worth is far below the
      // strings of the 1,500 accepted rows (12 or 66 bytes each).
      assert.ok(most <= 100 * 100, `${mode}: a Blob was handed ${most} bytes of text at once`);
      assert.equal((await result.strings.text()).split("\n").length, 3000, mode);
      // The serials before each table page, and the refused rows' places: 4 bytes each.
      assert.equal(run.pageAccepted.BYTES_PER_ELEMENT, 4, mode);
      assert.deepEqual(Array.from(run.pageAccepted), Array.from({ length: 3000 / table.TABLE_PAGE },
        (_, page) => page * table.TABLE_PAGE / 2), mode);
      assert.equal(run.refusedRows.BYTES_PER_ELEMENT, 4, mode);
      assert.deepEqual(Array.from(run.refusedRows), Array.from({ length: 1500 }, (_, at) => 2 * at + 1), mode);
    }
  });

  await checkAsync("a file that cannot be read again as it was run: FileChanged", async () => {
    const text = utf8(`zip\n${"12345\n".repeat(100)}`);
    let file = text;
    let refuse = false;
    const readSlice = async (from, to) => {
      if (refuse) {
        throw new Error("The requested file could not be read");
      }
      return file.slice(from, to).buffer;
    };
    const { form, seen } = await filechunks.formOf(readSlice, text.length, { mode: "postnet" });
    const settings = { ...table.settingsOf({ column: 0 }), nameColumn: -1 };
    const { run } = await batchrun.runBatch(core, "postnet", batchrun.fileSource(readSlice, text.length, form, 64),
      settings, undefined, seen.header, noProgress);
    await run.source.unchanged();
    // Shorter than it was: the rows past its end cannot be read again.
    file = text.slice(0, 100);
    await assert.rejects(batchrun.tablePageOf(run, false, { row: 100 }), batchrun.FileChanged);
    // A browser that refuses the file changed since it was chosen: refused at the first byte.
    file = text;
    refuse = true;
    await assert.rejects(run.source.unchanged(), batchrun.FileChanged);
  });

  await checkAsync("the table: every row a page at a time, its number and name; the refused rows alone", async () => {
    // 250 rows, every seventh refused, one empty; semicolons, CR LF and Windows-1252, read in
    // chunks of 300 bytes.
    let text = "Name;\"Street; no.\";ZIP\r\n";
    for (let row = 1; row <= 250; row += 1) {
      text += row === 120 ? ";;\r\n" : `Zo\xeb ${row};${row} Main St;${row % 7 === 0 ? "1234" : "62704"}\r\n`;
    }
    const { result } = await runStreamed(core, bytes(text), "postnet", undefined, {}, 300);
    const { run } = result;
    assert.ok(run.chunks.length > 10, `${run.chunks.length} chunks`);
    const first = await batchrun.tablePageOf(run, false, {});
    assert.deepEqual([first.from, first.total, first.rows.length], [0, 250, table.TABLE_PAGE]);
    assert.deepEqual(first.rows[0], ["1", "Zo\xeb 1", "62704", "s627041s", ""]);
    // The last page, reached by a place on it or by a row's number, holds the rest.
    const last = await batchrun.tablePageOf(run, false, { from: 249 });
    assert.deepEqual([last.from, last.rows.length, last.rows[49][0]], [200, 50, "250"]);
    assert.deepEqual((await batchrun.tablePageOf(run, false, { row: 250 })).rows, last.rows);
    assert.deepEqual((await batchrun.tablePageOf(run, false, { row: 120 })).rows[19], ["120", "", "", "", ""]);
    assert.equal((await batchrun.tablePageOf(run, false, { row: 9999 })).from, 200);
    // The refused alone: a row that is not refused shows the page of the next one that is.
    const found = await batchrun.tablePageOf(run, true, { row: 15 });
    assert.equal(found.total, 35);
    assert.equal(found.rows[0][0], "7");
    assert.deepEqual(found.rows[1], ["14", "Zo\xeb 14", "1234", "",
      "4 digits: a ZIP code that lost its leading zero? Try 01234"]);
    // Their file: the header and the refused rows as the file had them, with the problem.
    const lines = (await decoded(new Uint8Array(await bytesOf(result.problemsCsv)), "windows-1252")).text.split("\r\n");
    assert.equal(lines.length, 37);
    assert.equal(lines[0], "Name;\"Street; no.\";ZIP;problem");
    assert.equal(lines[1], "Zo\xeb 7;7 Main St;1234;4 digits: a ZIP code that lost its leading zero? Try 01234");
    assert.equal(lines[36], "");
    // An IMb run's serials, found again on any page: the accepted rows numbered in order.
    const imb = (await runStreamed(core, bytes(text), "imb", { fields: TRACKING, start: 5, width: 9 }, {}, 300)).result.run;
    const page = await batchrun.tablePageOf(imb, false, { row: 150 });
    const numbered = page.rows.filter((row) => row[3] !== "");
    // Rows 1 to 100 hold 14 refused rows (every seventh), row 120 is empty: 85 serials before.
    assert.deepEqual([numbered[0][0], numbered[0][3]], ["101", "000000091"]);
    // Pasted lines: the line's number and no name; their file has the lines refused.
    const pasted = await batchrun.runBatch(core, "postnet", batchrun.pastedSource(["12345", "=1+1", "", "97410"]),
      { ...table.settingsOf({ lines: [] }), nameColumn: -1 }, undefined, false, noProgress);
    assert.equal(await pasted.problemsCsv.text(),
      "zip,problem\r\n'=1+1,\"4 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 " +
      "(12345-6789 00)\"\r\n,no ZIP code\r\n");
    assert.deepEqual((await batchrun.tablePageOf(pasted.run, false, {})).rows[0], ["1", "12345", "s123455s", ""]);
  });

  await checkAsync("the workbook: the CSV file's rows and columns, every cell an inline string", async () => {
    const file = utf8("name,zip,plus4\r\nAnn,02903,\r\n\r\n=1+1,2134,\r\nBo,12345,6789\r\n\"C\r\nD\",_x0041_,\r\n");
    const { result } = await runStreamed(core, file, "imb", { fields: TRACKING, start: 0, width: 9 },
      { plus4Column: 2 }, 16);
    const zip = await JSZip.loadAsync(await batchrun.workbookOf(result.run));
    const sheet = await zip.file("xl/worksheets/sheet1.xml").async("string");
    assert.match(sheet, /<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"\/>/);
    assert.doesNotMatch(sheet, /<f>|<v>/);
    const cells = [...sheet.matchAll(/<c r="([A-Z]+)(\d+)"([^>]*)><is><t xml:space="preserve">([\s\S]*?)<\/t><\/is><\/c>/g)];
    assert.ok(cells.every((cell) => cell[3] === ' s="1" t="inlineStr"'));
    const read = [];
    for (const [, letters, number, , held] of cells) {
      const row = (read[Number(number) - 1] ||= []);
      row[[...letters].reduce((sum, c) => sum * 26 + c.charCodeAt(0) - 64, 0) - 1] =
        held.replace(/&#13;/g, "\r").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/_x([0-9A-F]{4})_/g,
          (whole, hex) => String.fromCharCode(parseInt(hex, 16))).replace(/&amp;/g, "&");
    }
    const csvRows = dsv.dsvFormat(",").parseRows((await bytesOf(result.csv)).toString("utf8"));
    assert.deepEqual(Array.from(read, (row, index) => Array.from({ length: csvRows[index].length },
      (_, at) => (row && row[at]) || "")), csvRows);
    assert.equal(read[4][3], "12345-6789");
    assert.equal(read[5][1], "_x0041_");
  });

  check("the workbook's cells: what XML cannot hold, escaped as the format does", () => {
    for (const [text, held] of [["02903", "02903"], ["a & b <c>", "a &amp; b &lt;c&gt;"],
      ["1 Main St\r\nApt 2", "1 Main St&#13;\nApt 2"], ["tab\there", "tab\there"],
      ["bell\x07", "bell_x0007_"], ["_x0041_", "_x005F_x0041_"], ["_x41_", "_x41_"],
      ["\ufffe", "_xFFFE_"], ["=HYPERLINK(\"a\")", "=HYPERLINK(\"a\")"]]) {
      assert.equal(workbook.cellText(text), held, JSON.stringify(text));
    }
    assert.deepEqual([0, 25, 26, 51, 701, 702].map(workbook.columnLetters), ["A", "Z", "AA", "AZ", "ZZ", "AAA"]);
  });

  check("address lines: the columns filled in, empty lines left out, at most so many", () => {
    const rows = [["Name", "Street", "Apt", "City", "State", "ZIP"],
      ["Jane Roe", "1 Main St", "", "Springfield", "IL", "62704"],
      ["", "", "", "", "", ""]];
    const template = columns.proposedLines(rows[0], 5);
    assert.equal(template, "{Name}\n{Street}\n{City}, {State} {ZIP}");
    const pieces = table.piecesOf(rows, rows[0], 1, ["", "s627040s", ""],
      "{Name}\n{Apt}\n{Street}\n{City}, {State} {ZIP}\nUSA", 5);
    assert.deepEqual(pieces, [{ row: 1, lines: ["Jane Roe", "1 Main St", "Springfield, IL 62704", "USA"],
      code: "s627040s" }]);
    assert.equal(table.piecesOf(rows, rows[0], 1, [], template, 2)[0].lines.length, 2);
    // Without a header row: the columns by number, city, state and ZIP code kept on one line,
    // never more lines than the layout holds; {1}, {2} ... stand for the columns.
    const bare = ["Column 1", "Column 2", "Column 3", "Column 4", "Column 5", "Column 6"];
    const sample = ["Jane Roe", "1 Main St", "Apt 2", "Springfield", "IL", "62704"];
    assert.equal(columns.proposedLines(bare, 5, false, sample, 5), "{1}\n{2}\n{3}\n{4}, {5} {6}");
    assert.equal(columns.proposedLines(bare, 5, false, sample, 3), "{1}\n{2} {3}\n{4}, {5} {6}");
    assert.equal(columns.proposedLines(bare.slice(0, 4), 2, false, ["Jane Roe", "x", "62704", "y"], 4),
      "{1}\n{2}\n{4}\n{3}", "no state beside the ZIP code: the ZIP code alone on the last line");
    assert.equal(columns.proposedLines(rows[0], 5, true, [], 2), "{Name} {Street}\n{City}, {State} {ZIP}");
    assert.deepEqual(table.piecesOf([sample], bare, 0, ["s627040s"],
      "{1}\n{4}, {5} {6}", 4)[0].lines, ["Jane Roe", "Springfield, IL 62704"]);
    assert.deepEqual(table.unknownColumns("{1}\n{6}\n{7}", bare), ["7"]);
    // Names in braces in any case and with any blanks; one that no column has is named.
    assert.deepEqual(table.piecesOf(rows, rows[0], 1, ["", "s627040s"], "{name}\n{ zip }", 5)[0].lines,
      ["Jane Roe", "62704"]);
    assert.deepEqual(table.unknownColumns("{Name}\n{Zip}\n{Postcode} {Town}\n{postcode}", rows[0]),
      ["Postcode", "Town"]);
    assert.deepEqual(table.unknownColumns("{name}, {CITY} {z i p}", rows[0]), []);
  });

  check("serial numbers remembered per mailer ID, with the 45-day warning", () => {
    const store = new Map();
    const storage = { getItem: (key) => (store.has(key) ? store.get(key) : null),
      setItem: (key, value) => store.set(key, value) };
    const day = (text) => new Date(`${text}T12:00:00`);
    assert.equal(serials.proposedStart(storage, "567094", 9), "000000000");
    serials.recordUse(storage, "567094", 0, 1000, day("2026-11-10"));
    assert.equal(serials.proposedStart(storage, "567094", 9), "000001000");
    assert.equal(serials.proposedStart(storage, "912345678", 6), "000000", "another mailer ID");
    // Within 45 days a start below the next unused serial warns; on day 45 it no longer does.
    const warning = serials.reuseWarning(storage, "567094", 999, 9, day("2026-12-24"));
    assert.match(warning, /^Serial numbers up to 000000999 were used with mailer ID 567094 on 2026-11-10, 44 days ago/);
    assert.match(warning, /the next unused one is 000001000\.$/);
    assert.equal(serials.reuseWarning(storage, "567094", 999, 9, day("2026-12-25")), "");
    assert.equal(serials.reuseWarning(storage, "567094", 1000, 9, day("2026-11-10")), "");
    assert.match(serials.reuseWarning(storage, "567094", 5, 9, day("2026-11-10")), / today: /);
    // A lower start does not lower the next unused serial.
    serials.recordUse(storage, "567094", 10, 5, day("2026-12-01"));
    assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 1000, day: "2026-12-01" });
    serials.forgetSerials(storage, "567094");
    assert.equal(serials.rememberedFor(storage, "567094"), undefined);
    // Memory that is not the page's own is ignored, not trusted.
    store.set(serials.SERIALS_KEY, "{not json");
    assert.equal(serials.proposedStart(storage, "567094", 9), "000000000");
    store.set(serials.SERIALS_KEY, JSON.stringify({ 567094: { next: "12", day: 3 } }));
    assert.equal(serials.rememberedFor(storage, "567094"), undefined);
    // What the page does not write is said and not used, and a run's record replaces it.
    for (const stored of ["[]", "{not json", "7", JSON.stringify({ 567094: { next: -7, day: "2026-12-01" } }),
      JSON.stringify({ 567094: { next: 5, day: "2026-02-30" } }), JSON.stringify({ 567094: [] })]) {
      store.set(serials.SERIALS_KEY, stored);
      assert.equal(serials.memoryProblem(storage, "567094"), serials.UNREADABLE, stored);
      assert.equal(serials.proposedStart(storage, "567094", 9), "000000000", stored);
      assert.equal(serials.reuseWarning(storage, "567094", 0, 9, day("2026-12-02")), "", stored);
      serials.recordUse(storage, "567094", 0, 3, day("2026-12-02"));
      assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 3, day: "2026-12-02" }, stored);
      assert.equal(serials.memoryProblem(storage, "567094"), "", stored);
    }
    store.set(serials.SERIALS_KEY, JSON.stringify({ 567094: { next: 4, day: "2026-12-01" }, 1: "x" }));
    assert.equal(serials.memoryProblem(storage, "567094"), "", "another mailer ID's entry");
    assert.equal(serials.memoryProblem(storage, "constructor"), "", "a name an object has of itself");
    // The serial file: saved whole, loaded back taking the higher next serial and the later day.
    store.set(serials.SERIALS_KEY, JSON.stringify({ 567094: { next: 40, day: "2026-12-01" },
      912345678: { next: 7, day: "2026-12-20" }, bad: { next: -1, day: "x" } }));
    const saved = serials.serialFile(storage);
    assert.deepEqual(JSON.parse(saved), { "torvelin-serials": 1, mailerIds: {
      567094: { next: 40, day: "2026-12-01" }, 912345678: { next: 7, day: "2026-12-20" } } });
    store.set(serials.SERIALS_KEY, JSON.stringify({ 567094: { next: 55, day: "2026-11-30" },
      912345678: { next: 3, day: "2026-12-21" } }));
    assert.equal(serials.loadSerialFile(storage, saved, day("2026-12-21")), 2);
    assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 55, day: "2026-12-01" });
    assert.deepEqual(serials.rememberedFor(storage, "912345678"), { next: 7, day: "2026-12-21" });
    store.clear();
    serials.loadSerialFile(storage, saved, day("2026-12-21"));
    assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 40, day: "2026-12-01" },
      "into an empty memory");
    for (const [text, why] of [["{", "it is not a serial file (no JSON)"],
      ['{"mailerIds": {}}', "it is not a serial file of this page"],
      ['{"torvelin-serials": 1, "mailerIds": {"567094": {"next": -2, "day": "2026-12-01"}}}',
        "its entry for 567094 is not a mailer ID's next serial and day"],
      ['{"torvelin-serials": 1, "mailerIds": {"12": {"next": 2, "day": "2026-12-01"}}}',
        "its entry for 12 is not a mailer ID's next serial and day"]]) {
      const before = store.get(serials.SERIALS_KEY);
      assert.throws(() => serials.loadSerialFile(storage, text, day("2026-12-21")), { message: why }, text);
      assert.equal(store.get(serials.SERIALS_KEY), before, `${text}: nothing taken`);
    }
    assert.equal(serials.serialsRunOut(3, 1, 999999999, 9), "This batch needs 3 serial numbers, " +
      "but from 999999999 only 1 fits in 9 digits: choose a lower start or split the list.");
  });

  check("a serial file is taken only where the page can use it, each refusal with its reason", () => {
    const store = new Map();
    const storage = { getItem: (key) => (store.has(key) ? store.get(key) : null),
      setItem: (key, value) => store.set(key, value) };
    const today = new Date("2026-12-21T12:00:00");
    const file = (mailerId, next, day) => JSON.stringify({ "torvelin-serials": 1,
      mailerIds: { [mailerId]: { next, day } } });
    // The largest accepted beside the smallest refused: the next serial (up to one past the
    // width's last serial number, 9 digits after a 6-digit mailer ID and 6 after a 9-digit one,
    // which a run that used the last one stores), the day (tomorrow's, not the day after) and the
    // mailer ID (6 digits not starting with 9, or 9 starting with 9).
    for (const [mailerId, next, day, why] of [
      ["567094", 999999999, "2026-12-21", ""],
      ["567094", 1000000000, "2026-12-21", ""],
      ["567094", 1000000001, "2026-12-21", "its next serial for 567094, 1000000001, is past " +
        "1000000000, which says that every serial number of 9 digits is used"],
      ["567094", 1000000000000000, "2026-12-01", "its next serial for 567094, 1000000000000000, " +
        "is past 1000000000, which says that every serial number of 9 digits is used"],
      ["912345678", 999999, "2026-12-21", ""],
      ["912345678", 1000000, "2026-12-21", ""],
      ["912345678", 1000001, "2026-12-21", "its next serial for 912345678, 1000001, is past " +
        "1000000, which says that every serial number of 6 digits is used"],
      // A day one after this computer's is a time zone's to the east; two after, a clock's fault.
      ["567094", 5, "2026-12-22", ""],
      ["567094", 5, "2026-12-23", "its day for 567094, 2026-12-23, is more than a day after this " +
        "computer's date, 2026-12-21 (time zones differ by a day at most): check the clock, or the file"],
      ["567094", 5, "2099-06-01", "its day for 567094, 2099-06-01, is more than a day after this " +
        "computer's date, 2026-12-21 (time zones differ by a day at most): check the clock, or the file"],
      ["899999", 5, "2026-12-21", ""],
      ["912345", 5, "2026-12-21", "its mailer ID 912345 has 6 digits and starts with 9, as only " +
        "a 9-digit one does"],
      ["912345678", 5, "2026-12-21", ""],
      ["123456789", 5, "2026-12-21", "its mailer ID 123456789 has 9 digits and does not start with " +
        "9, as every 9-digit one does"],
      ["12345678", 5, "2026-12-21", "its entry for 12345678 is not a mailer ID's next serial and day"],
    ]) {
      store.clear();
      const text = file(mailerId, next, day);
      if (why === "") {
        assert.equal(serials.loadSerialFile(storage, text, today), 1, text);
        assert.deepEqual(serials.rememberedFor(storage, mailerId), { next, day }, text);
      } else {
        assert.throws(() => serials.loadSerialFile(storage, text, today), { message: why }, text);
        assert.equal(store.size, 0, `${text}: nothing taken`);
      }
    }
  });

  check("a serial file saved east of this computer: its day, one after this one's, is taken", () => {
    const store = new Map();
    const storage = { getItem: (key) => (store.has(key) ? store.get(key) : null),
      setItem: (key, value) => store.set(key, value) };
    const file = (day) => JSON.stringify({ "torvelin-serials": 1,
      mailerIds: { 567094: { next: 3, day } } });
    // Saved at Tokyo's 05:00 on 2027-01-01, loaded at Los Angeles' noon of 2026-12-31 (the next
    // day's turn of the year among them); the clock is not said to be behind, and the start
    // proposed is the file's next serial, the serials before it a reuse.
    for (const [today, day, taken] of [["2026-12-31", "2027-01-01", true],
      ["2026-12-31", "2027-01-02", false], ["2027-02-28", "2027-03-01", true],
      ["2027-02-28", "2027-03-02", false], ["2027-01-03", "2027-01-04", true]]) {
      store.clear();
      const now = new Date(`${today}T12:00:00`);
      if (!taken) {
        assert.throws(() => serials.loadSerialFile(storage, file(day), now), /more than a day after/, day);
        continue;
      }
      assert.equal(serials.loadSerialFile(storage, file(day), now), 1, day);
      assert.equal(serials.clockProblem(storage, "567094", now), "", day);
      assert.equal(serials.proposedStart(storage, "567094", 9), "000000003", day);
      assert.match(serials.reuseWarning(storage, "567094", 0, 9, now), /^Serial numbers up to 000000002 were used with mailer ID 567094 today: /, day);
    }
    // A remembered day two after this computer's is a clock's fault, and said.
    store.set(serials.SERIALS_KEY, JSON.stringify({ 567094: { next: 3, day: "2027-01-05" } }));
    assert.match(serials.clockProblem(storage, "567094", new Date("2027-01-03T12:00:00")), /check the clock/);
  });

  check("a refused serial file: no serial loaded, and the next serial of each mailer ID it holds said", () => {
    const loaded = "No serial numbers were loaded from it";
    const counted = `${loaded}, so the start proposed here does not count those that it holds as ` +
      "used: start at its next serial or later, ";
    for (const [text, note] of [
      ["{", `${loaded}.`],
      ['{"mailerIds": {"567094": {"next": 3, "day": "2027-01-05"}}}', `${counted}000000003 with mailer ID 567094.`],
      ['{"torvelin-serials": 1, "mailerIds": {"567094": {"next": 3, "day": "2027-01-05"}, ' +
        '"912345678": {"next": 7, "day": "x"}}}',
      `${counted}000000003 with mailer ID 567094; 000007 with mailer ID 912345678.`],
      ['{"torvelin-serials": 1, "mailerIds": {"567094": {"next": 1000000000, "day": "2027-01-05"}}}',
        `${counted}none with mailer ID 567094 (every serial number of 9 digits is used).`],
      // No next serial to name: none readable, past the width's, or of no mailer ID.
      ['{"torvelin-serials": 1, "mailerIds": {"567094": {"next": "3"}, "912345678": {"next": 1000001}, ' +
        '"912345": {"next": 4}, "123456789": {"next": 4}, "12": {"next": 4}}}', `${loaded}.`],
      ['{"torvelin-serials": 1, "mailerIds": []}', `${loaded}.`],
    ]) {
      assert.equal(serials.unloadedNote(text), note, text);
    }
  });

  check("every serial number used: the run's own serial file is taken, and a run is refused", () => {
    const store = new Map();
    const storage = { getItem: (key) => (store.has(key) ? store.get(key) : null),
      setItem: (key, value) => store.set(key, value) };
    const today = new Date("2026-12-21T12:00:00");
    for (const [mailerId, width, last] of [["567094", 9, "999999999"], ["912345678", 6, "999999"]]) {
      // A run that used the last serial number, its file saved and loaded on another computer.
      store.clear();
      serials.recordUse(storage, mailerId, 10 ** width - 2, 2, today);
      const saved = serials.serialFile(storage);
      store.clear();
      assert.equal(serials.loadSerialFile(storage, saved, today), 1, saved);
      assert.deepEqual(serials.rememberedFor(storage, mailerId), { next: 10 ** width, day: "2026-12-21" });
      assert.equal(serials.memoryProblem(storage, mailerId), "", mailerId);
      // Every start that the field holds, the first and the last, uses them again: the run is
      // refused with why, and no next unused serial number is named, for there is none.
      const first = serials.proposedStart(storage, mailerId, width);
      assert.equal(first, "0".repeat(width));
      for (const start of [0, 10 ** width - 1]) {
        assert.equal(serials.reuseWarning(storage, mailerId, start, width, today),
          `Serial numbers up to ${last} were used with mailer ID ${mailerId} today: starting at ` +
          `${serials.padSerial(start, width)} uses some of them again. Full-Service asks each ` +
          `mailer ID and serial number to be unique for 45 days; every serial number of ${width} ` +
          "digits is used.", `${mailerId} from ${start}`);
      }
    }
  });

  check("a clock that is behind: the remembered day never goes back, and is said", () => {
    const store = new Map();
    const storage = { getItem: (key) => (store.has(key) ? store.get(key) : null),
      setItem: (key, value) => store.set(key, value) };
    const day = (text) => new Date(`${text}T10:00:00`);
    serials.recordUse(storage, "567094", 0, 3000, day("2027-01-03"));
    // A run under a clock set a month back: the next serial moves on, the day stays.
    serials.recordUse(storage, "567094", 3000, 3000, day("2026-12-04"));
    assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 6000, day: "2027-01-03" });
    const behind = "this computer's date, 2026-12-04, is before the day these serial numbers " +
      "were last used, 2027-01-03: check the clock";
    assert.equal(serials.clockProblem(storage, "567094", day("2026-12-04")), behind);
    assert.equal(serials.clockProblem(storage, "567094", day("2027-01-03")), "");
    assert.equal(serials.clockProblem(storage, "912345678", day("2026-12-04")), "", "nothing remembered");
    // Every start below the next serial is a reuse while the clock is behind, said without a
    // count of days.
    const warning = serials.reuseWarning(storage, "567094", 0, 9, day("2026-12-04"));
    assert.ok(warning.includes(behind), warning);
    assert.doesNotMatch(warning, /ago/);
    assert.equal(serials.reuseWarning(storage, "567094", 6000, 9, day("2026-12-04")), "");
    assert.match(serials.reuseWarning(storage, "567094", 0, 9, day("1970-01-01")), /check the clock/);
    // The 45 days count from 2027-01-03: 16 days on, serial 0 is still a reuse; on day 45 not.
    assert.match(serials.reuseWarning(storage, "567094", 0, 9, day("2027-01-19")),
      /^Serial numbers up to 000005999 were used with mailer ID 567094 on 2027-01-03, 16 days ago: /);
    assert.match(serials.reuseWarning(storage, "567094", 0, 9, day("2027-02-16")), /44 days ago/);
    assert.equal(serials.reuseWarning(storage, "567094", 0, 9, day("2027-02-17")), "");
    // A serial file's later day is taken over the memory's earlier one, never the other way.
    serials.loadSerialFile(storage, JSON.stringify({ "torvelin-serials": 1,
      mailerIds: { 567094: { next: 10, day: "2026-12-01" } } }), day("2027-01-19"));
    assert.deepEqual(serials.rememberedFor(storage, "567094"), { next: 6000, day: "2027-01-03" });
    // What a run may store, at most: the room that the storage is asked for before the run.
    assert.deepEqual(JSON.parse(serials.largestRecord(storage, "567094", 9, day("2026-12-04"))),
      { 567094: { next: 1000000000, day: "2027-01-03" } });
  });

  if (failures > 0) {
    console.log(`${failures} failure(s)`);
    process.exit(1);
  }
  console.log(`${names.length} csv-spectrum files and every table case as expected`);
}

await main();
