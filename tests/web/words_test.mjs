// The page's words and small texts, in Node: counts, the formula guard, pasted lines, what a
// print holds.
import assert from "node:assert/strict";

import * as words from "../../web/words.js";

const cases = [
  // [what, got, expected]
  ["nothing to fit", words.fitNote(0, []), ""],
  ["one line smaller", words.fitNote(1, []), "1 line is set smaller to fit."],
  ["lines smaller, rows too long", words.fitNote(3, [4, 9, 12]),
    "3 lines are set smaller to fit. Rows 4, 9 and 12 have a line too long even at 8 pt: it prints cut."],
  ["one row too long", words.fitNote(0, [7]), "Row 7 has a line too long even at 8 pt: it prints cut."],
  ["too long at a font's smallest", words.fitNote(0, [7], 8.5),
    "Row 7 has a line too long even at 8.5 pt: it prints cut."],
  ["a list of one", words.wordList(["problem"]), "problem"],
  ["a list of two", words.wordList(["font_string", "problem"]), "font_string and problem"],
  ["a list of three", words.wordList(["zip_used", "serial", "problem"]), "zip_used, serial and problem"],
  ["one line", words.countOf(1, "line", "lines"), "1 line"],
  ["no lines", words.countOf(0, "line", "lines"), "0 lines"],
  ["thousands grouped", words.countOf(100000, "line", "lines"), "100,000 lines"],
  ["a million", words.countOf(1000000, "line", "lines"), "1,000,000 lines"],
  ["999 ungrouped", words.countOf(999, "row", "rows"), "999 rows"],
  ["a sentence", words.sentence("no ZIP code"), "No ZIP code"],
  ["a question mark stays", words.sentence("? asks for the usage screen"), "? asks for the usage screen"],
  ["blanks, tabs, quotes trimmed", words.trimLine(' \t"12345-6789"\t '), "12345-6789"],
  ["inner blank kept", words.trimLine("  12345-6789 00  "), "12345-6789 00"],
  ["envelopes all coded", words.piecesNote("envelope", 3, 0, 1), "3 envelopes; every one with its bar code."],
  ["one envelope", words.piecesNote("envelope", 1, 0, 1), "1 envelope; every one with its bar code."],
  ["labels on sheets", words.piecesNote("label", 21, 0, 20), "21 labels on 2 sheets; every one with its bar code."],
  ["a full sheet", words.piecesNote("label", 20, 2, 20),
    "20 labels on 1 sheet; 2 pieces go without a bar code: their rows were refused."],
  ["one uncoded", words.piecesNote("label", 2, 1, 20),
    "2 labels on 1 sheet; 1 piece goes without a bar code: its row was refused."],
  ["postcards four a sheet", words.piecesNote("postcard", 5, 0, 4),
    "5 postcards on 2 sheets; every one with its bar code."],
  ["no room, and refused", words.piecesNote("label", 31, 1, 30, 2),
    "31 labels on 2 sheets; 1 piece goes without a bar code: its row was refused; 2 pieces go " +
    "without a bar code: no room for it with its clear space."],
  ["no room stops the print", words.noRoomNote(1, "Avery 5160 labels (2-5/8 by 1 inch, 30 a Letter sheet)"),
    "1 piece has no room for its bar code with 1/8 inch clear to either side on Avery 5160 " +
    "labels (2-5/8 by 1 inch, 30 a Letter sheet): choose a wider layout, or tick \u201cprint " +
    "those pieces without a bar code\u201d."],
  ["a ZIP code is no formula", words.guardFormula("12345-6789"), "12345-6789"],
  ["= guarded", words.guardFormula("=1+1"), "'=1+1"],
  ["+ guarded", words.guardFormula("+1"), "'+1"],
  ["- guarded", words.guardFormula("-1+1"), "'-1+1"],
  ["@ guarded", words.guardFormula("@SUM(A1)"), "'@SUM(A1)"],
  ["a leading tab guarded", words.guardFormula("\t=1"), "'\t=1"],
  ["a leading CR guarded", words.guardFormula("\r=1"), "'\r=1"],
  ["a sign inside is no formula", words.guardFormula("1=1"), "1=1"],
  ["empty stays empty", words.guardFormula(""), ""],
];
for (const [what, got, expected] of cases) {
  assert.equal(got, expected, what);
}
const lineCases = [
  ["one line", "12345", ["12345"]],
  ["a final line end adds no line", "12345\n", ["12345"]],
  ["CR LF", "12345\r\n97410\r\n", ["12345", "97410"]],
  ["a blank line kept", "12345\n\n97410", ["12345", "", "97410"]],
  ["CR alone", "1\r2", ["1", "2"]],
  ["empty text", "", [""]],
];
for (const [what, text, expected] of lineCases) {
  assert.deepEqual(words.linesOf(text), expected, what);
}
console.log(`${cases.length + lineCases.length} cases passed`);
