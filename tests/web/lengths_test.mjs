// Lengths and counts as people type them in the print's fields, in Node.
import assert from "node:assert/strict";

import { inchesText, readCount, readInches } from "../../web/lengths.js";

const inches = [
  // [typed, inches, or null where it is refused]
  ["0.25", 0.25], [".25", 0.25], ["4", 4], ["8.5", 8.5], ["8.", 8], [" 4.25 in ", 4.25],
  ["1/4", 0.25], ["3/32", 3 / 32], ["4-1/4", 4.25], ["4 1/4", 4.25], ["4  1/4 inches", 4.25],
  ['4-1/4"', 4.25], ["5/4", 1.25],
  ["6 mm", 6 / 25.4], ["6mm", 6 / 25.4], ["108 MM", 108 / 25.4], ["25.4 mm", 1],
  // A nudge's sign.
  ["-0.5", -0.5], ["-1/16", -1 / 16], ["+1/8", 0.125], ["-0", 0],
  // What Number() would take and no one types for a length.
  ["0x2", null], ["1e1", null], ["Infinity", null], ["", null], ["  ", null], ["0b1", null],
  // Fractions that are none, and text around a number.
  ["1/0", null], ["4-5/4", null], ["4 - 1/4", null], ["4-", null], ["1/4/2", null],
  ["four", null], ["4.25.1", null], ["4,25", null], ["6 cm", null], ["--1", null],
];
for (const [typed, expected] of inches) {
  const got = readInches(typed);
  if (expected === null) {
    assert.equal(got, null, `${JSON.stringify(typed)} is refused`);
  } else {
    assert.ok(got !== null && Math.abs(got - expected) < 1e-12,
      `${JSON.stringify(typed)} reads ${got}, not ${expected}`);
  }
}

const counts = [["2", 2], [" 10 ", 10], ["0x2", null], ["2.0", null], ["1e1", null], ["", null],
  ["-1", null], ["3/1", null]];
for (const [typed, expected] of counts) {
  assert.equal(readCount(typed), expected, `the count ${JSON.stringify(typed)}`);
}

const shown = [
  // [what, got, expected]
  ["a decimal", inchesText(4.25), "4.25"], ["millimetres", inchesText(6 / 25.4), "0.23622"],
  ["a nudge back", inchesText(-0.0625), "-0.0625"], ["a whole", inchesText(2), "2"],
];
for (const [what, got, expected] of shown) {
  assert.equal(got, expected, what);
}
console.log(`${inches.length + counts.length + shown.length} cases ok`);
