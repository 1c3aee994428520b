// The module's record as the page binds it: the fields the module describes cover its record,
// the page reads each by its name, and the page's bar codes stand in the order of the core's.
//
// usage: node record_test.mjs MODULE.wasm SYMBOLOGIES.HPP
import assert from "node:assert/strict";
import fs from "node:fs";

import { endsText, examine, GIVEN, runScreen, startCore } from "../../web/core.js";
import { MODES, SYMBOLOGIES } from "../../web/symbologies.js";

const [modulePath, headerPath] = process.argv.slice(2);
const core = await startCore(new WebAssembly.Module(fs.readFileSync(modulePath)));

// The fields follow one another from the record's first word to its last, each of a kind the
// page reads, with no name twice.
const { fields, words } = core.record;
let next = 0;
for (const { name, at, kind } of fields) {
  assert.equal(at, next, `${name} starts where the field before it ends`);
  assert.ok(["number", "text", "symbology", "imbTexts", "flag"].includes(kind), `${name}: ${kind}`);
  next = at + { number: 1, flag: 1, symbology: 1, text: 2, imbTexts: 10 }[kind];
}
assert.equal(next, words, "the fields cover the record");
assert.equal(new Set(fields.map(({ name }) => name)).size, fields.length, "each name once");

// What the page reads off a record, by the names it uses, with values from the program's rules:
// each row a run and the fields expected of it.
const CASES = [
  { name: "a ZIP code", given: [" 12345"], expected: { symbology: "postnet", accepted: true,
    status: 0, position: 0, refusal: "none", reason: "", readable: "12345" } },
  { name: "a refused ZIP code", given: [" 1234"], expected: { symbology: "postnet",
    accepted: false, fontString: "", refusal: "wrong_length" } },
  { name: "the Intelligent Mail barcode's data", given: ["01234567094987654321", GIVEN.imbData],
    expected: { symbology: "imb", accepted: true, tracking: "01234567094987654321",
      routing: "" } },
  { name: "its fields", given: [{ barcodeId: "01", serviceType: "234", mailerId: "567094",
    serial: "987654321", routing: "01234-5678 91" }, GIVEN.imbFields],
  expected: { symbology: "imb", accepted: true, tracking: "01234567094987654321", serialWidth: 9,
    routing: "01234567891", fields: { barcodeId: "01", serviceType: "234", mailerId: "567094",
      serial: "987654321", routing: "01234-5678 91" } } },
  { name: "a refused field", given: [{ barcodeId: "01", serviceType: "234", mailerId: "567094",
    serial: "987654321", routing: "01234567891" }, GIVEN.imbFields],
  expected: { symbology: "imb", accepted: false, refusal: "not_a_zip_code", fieldReasons: {
    barcodeId: "", serviceType: "", mailerId: "", serial: "", routing: "the routing code must "
      + "be empty or a ZIP code: 11 digits: a ZIP+4 with its delivery point is written 12345-6789 00" } } },
  { name: "an address file's ZIP code cell", given: ["12345-6789", GIVEN.zipCell],
    expected: { symbology: "postnet", accepted: true, readable: "12345-6789" } },
  { name: "a ZIP code cell that holds the Intelligent Mail barcode's data",
    given: ["--imb 01234567094987654321", GIVEN.zipCell], expected: { symbology: "postnet",
      accepted: false, refusal: "imb_data",
      reason: "Intelligent Mail barcode data, not a ZIP code" } },
];
for (const { name, given, expected } of CASES) {
  const found = examine(core, ...given);
  for (const [field, value] of Object.entries(expected)) {
    assert.deepEqual(found[field], value, `${name}: ${field}`);
  }
  assert.equal(found.fontString.length > 0, found.accepted, `${name}: the font string`);
}

// A text read back names the bar code it was read as, by its row.
const imb = examine(core, "01234567094987654321", GIVEN.imbData);
assert.equal(runScreen(core, `--read ${imb.bars}`, 80).found.readAs, "imb");
const postnet = examine(core, "12345");
assert.equal(runScreen(core, `--read ${postnet.fontString}`, 80).found.readAs, "postnet");

// The characters at which the command's reader ends a typed text, as it ends a command line's
// tail: a carriage return and a NUL; not a line feed (the page's field's own), a tab, a blank or
// any other.
for (const [text, ends] of [["12345\r", true], ["123\u000045", true], ["12345\n", false],
  ["1\t2 3", false], ["12345-6789 00", false], ["\u{1f600}\u0085", false]]) {
  assert.equal(endsText(core, text), ends, JSON.stringify(text));
}

// The page's rows in the order of the core's table, whose n-th row is Symbology's n-th.
const header = fs.readFileSync(headerPath, "utf8");
const table = header.slice(header.indexOf("SYMBOLOGIES{"));
const core_order = [...table.matchAll(/\{Symbology::(\w+),/g)].map((match) => match[1]);
assert.deepEqual(SYMBOLOGIES.map((row) => row.name), core_order, "the rows of SYMBOLOGIES");

// Each bar code the page makes has a row as whole as the first, with the names of the added
// columns and of its table's headings its own, and the batch's problem column last.
for (const row of MODES) {
  assert.deepEqual(Object.keys(row).sort(), Object.keys(MODES[0]).sort(), `${row.name}'s row`);
  assert.equal(row.added.at(-1), "problem", `${row.name}: the problem column last`);
  assert.equal(row.added.length, row.headings.length + 1, `${row.name}: a heading a column`);
}
for (const key of ["addressKey", "form", "fileName", "font"]) {
  assert.equal(new Set(MODES.map((row) => row[key])).size, MODES.length, `each mode's own ${key}`);
}

console.log(`${fields.length} fields of the record and ${CASES.length} runs as expected`);
