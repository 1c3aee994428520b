// Envelopes and labels from the batch, laid out in the page for print media at true size: the
// sheets stay in the page after the print dialog closes, so that a print of the page to PDF
// shows them too.

import { addressLines, lastBatchMode, onRunChanged } from "./batch.js";
import { element } from "./dom.js";
import { ask } from "./jobs.js";
import { inchesText, readInches } from "./lengths.js";
import { layoutById, offeredLayouts } from "./layouts.js";
import { pageStorage } from "./storage.js";
import { symbologyNamed } from "./symbologies.js";
import { countOf, fitNote, noRoomNote, piecesNote, readAreaNote, sentence } from "./words.js";

const sheets = element("sheets");
const printLayout = element("print-layout");
const codePlace = element("print-code-place");
const returnAddress = element("return-address");
const printBatchNote = element("print-batch-note");
const addressLinesReason = element("address-lines-reason");
const RETURN_ADDRESS_KEY = "torvelin.return-address";

// The page's name for a layout's sheets in print: its own @page, at the layout's page size.
const pageNameOf = (layout) => `layout-${layout.id}`;

// The choice of layouts and their @page sizes, from the table: the page calls it once, and again
// after a row is added.
export function showLayoutChoices() {
  const chosen = layoutById(printLayout.value).id;
  const offered = offeredLayouts();
  printLayout.replaceChildren(...offered.map((layout) => new Option(layout.label, layout.id)));
  printLayout.value = chosen;
  const style = document.styleSheets[0];
  for (const layout of offered) {
    const rule = `@page ${pageNameOf(layout)} { size: ${layout.page.width}in ` +
      `${layout.page.height}in; margin: 0; }`;
    if (![...style.cssRules].some((existing) => existing.cssText.startsWith(`@page ${pageNameOf(layout)} `))) {
      style.insertRule(rule, style.cssRules.length);
    }
  }
}
showLayoutChoices();

returnAddress.value = pageStorage.getItem(RETURN_ADDRESS_KEY) || "";
returnAddress.addEventListener("change", () => {
  pageStorage.setItem(RETURN_ADDRESS_KEY, returnAddress.value);
});

function lineElement(className, text) {
  const line = document.createElement("p");
  line.className = className;
  line.textContent = text;
  return line;
}

// A piece's address block: the bar code on its own line above the recipient's, then the lines.
function addressBlock(piece, mode) {
  const block = document.createElement("div");
  block.className = "address-block";
  if (piece.code !== "") {
    const { codeClass } = symbologyNamed(mode);
    const code = lineElement(`piece-code${codeClass === "" ? "" : ` ${codeClass}`}`, piece.code);
    code.dataset.row = String(piece.row);
    block.appendChild(code);
  }
  for (const text of piece.lines) {
    block.appendChild(lineElement("piece-line", text));
  }
  return block;
}

// Where a code in the barcode clear zone stands, in inches: its first bar from the piece's right
// edge, and its line's foot from the bottom edge.
const CLEAR_ZONE_FIRST_BAR = 4;
const CLEAR_ZONE_FOOT = 0.125;

// A piece placed at its place on its sheet, with the return address where the layout has one
// and its address block.
function pieceElement(piece, layout, mode, from, place) {
  const element = document.createElement("div");
  element.className = `piece ${layout.kind}`;
  element.dataset.row = String(piece.row);
  const column = place % layout.across;
  const row = Math.floor(place / layout.across);
  element.style.left = `${layout.first.left + column * (layout.piece.width + layout.gap)}in`;
  element.style.top = `${layout.first.top + row * (layout.piece.height + (layout.gapDown || 0))}in`;
  element.style.width = `${layout.piece.width}in`;
  element.style.height = `${layout.piece.height}in`;
  if (layout.address === null) {
    const { left, top } = layout.padding;
    element.style.padding = `${top}in ${left}in 0`;
  }
  if (layout.returnAddress && from.length > 0) {
    const corner = document.createElement("div");
    corner.className = "return-block";
    corner.append(...from.slice(0, 5).map((text) => lineElement("piece-line", text)));
    element.appendChild(corner);
  }
  const inClearZone = layout.clearZone === true && codePlace.value === "clear-zone";
  const block = addressBlock(piece, mode);
  const code = block.querySelector(".piece-code");
  if (inClearZone && code !== null) {
    // The barcode clear zone: the lower right corner, 4-3/4 inches from the right edge and 5/8
    // inch up from the bottom. The code's first bar stands 4 inches from the right edge (3-1/2
    // to 4-1/4 is the rule), its line's foot 1/8 inch above the bottom edge.
    code.classList.add("in-clear-zone");
    code.style.left = `${layout.piece.width - CLEAR_ZONE_FIRST_BAR}in`;
    code.style.bottom = `${CLEAR_ZONE_FOOT}in`;
    element.appendChild(code);
  }
  if (layout.address !== null) {
    block.classList.add("placed");
    block.style.left = `${layout.address.left}in`;
    block.style.top = `${layout.address.top}in`;
    block.style.width = `${layout.address.width}in`;
  }
  element.appendChild(block);
  return element;
}

// The sheets of a layout for `pieces.slice(start, end)` (`start` the first of a sheet): each
// page its own, at the layout's size, with its pieces in the grid.
function sheetsOf(pieces, layout, mode, start = 0, end = pieces.length) {
  const from = returnAddress.value.split(/\r\n|\n|\r/).filter((line) => line.trim() !== "");
  const perSheet = layout.across * layout.down;
  const pages = [];
  for (let first = start; first < end; first += perSheet) {
    const page = document.createElement("section");
    page.className = `sheet ${layout.kind}-sheet`;
    page.style.width = `${layout.page.width}in`;
    page.style.height = `${layout.page.height}in`;
    page.style.setProperty("page", pageNameOf(layout));
    pieces.slice(first, first + perSheet).forEach((piece, place) => {
      page.appendChild(pieceElement(piece, layout, mode, from, place));
    });
    pages.push(page);
  }
  return pages;
}

// The fonts of a batch's sheets, as CSS gives them (page.css): the code's, and the address
// lines' and the return address's.
function sheetFonts(mode) {
  return [`12pt "${symbologyNamed(mode).font}"`, "10pt sans-serif",
    "9pt sans-serif"];
}

// The smallest size an address line is set at to fit its piece, in points: 8 pt, or more, in
// half points, where the font's capitals would stand less than 0.080 inch high at 8 pt, the
// least the Postal Service asks of address characters (Liberation Sans's, which Chromium takes
// for sans-serif on Debian, stand 0.077 inch).
const SMALLEST_LINE = 8;
const SMALLEST_CAPITAL = 0.08 * 72;
function smallestLine(line) {
  const context = document.createElement("canvas").getContext("2d");
  context.font = `100px ${getComputedStyle(line).fontFamily}`;
  const capital = context.measureText("H").actualBoundingBoxAscent / 100;
  return capital > 0 ? Math.max(SMALLEST_LINE, Math.ceil((2 * SMALLEST_CAPITAL) / capital) / 2)
    : SMALLEST_LINE;
}

// Sets each address line that is too long for its piece smaller, half a point at a time down
// to the smallest size, measured as the sheets print (laid out out of sight for it): { smaller
// (the lines that fit so), tooLong (the rows whose piece has a line that does not fit even at
// the smallest, which prints cut), smallest }.
function fitLines() {
  sheets.classList.add("measuring");
  let smaller = 0;
  const tooLong = new Set();
  const first = sheets.querySelector(".piece-line");
  const smallest = first === null ? SMALLEST_LINE : smallestLine(first);
  for (const line of sheets.querySelectorAll(".piece-line")) {
    if (line.scrollWidth <= line.clientWidth) {
      continue;
    }
    let size = (parseFloat(getComputedStyle(line).fontSize) * 72) / 96;
    while (line.scrollWidth > line.clientWidth && size > smallest) {
      size = Math.max(smallest, size - 0.5);
      line.style.fontSize = `${size}pt`;
    }
    const piece = line.closest(".address-block") && line.closest(".piece");
    if (line.scrollWidth <= line.clientWidth) {
      smaller += 1;
      line.classList.add("set-smaller");
    } else {
      line.classList.add("cut");
      if (piece) {
        tooLong.add(Number(piece.dataset.row));
      }
    }
  }
  sheets.classList.remove("measuring");
  return { smaller, tooLong: [...tooLong].sort((a, b) => a - b), smallest };
}

// The clear space a code needs to its left and right, in CSS pixels (1/8 inch).
const CODE_CLEAR = 96 / 8;

// The codes that have no room in their piece with their clear space to either side, measured as
// the sheets print: their pieces' rows.
function codesWithoutRoom() {
  sheets.classList.add("measuring");
  const rows = [];
  const range = document.createRange();
  for (const code of sheets.querySelectorAll(".piece-code")) {
    const piece = code.closest(".piece").getBoundingClientRect();
    // The string's own box, not its line's, which spans the block.
    range.selectNodeContents(code);
    const string = range.getBoundingClientRect();
    if (string.left - piece.left < CODE_CLEAR || string.right > piece.right - CODE_CLEAR) {
      rows.push(Number(code.dataset.row));
    }
  }
  sheets.classList.remove("measuring");
  return rows;
}

// Letter-size mail, postcards included: at most 11-1/2 by 6-1/8 inches (DMM 201.1.1). On it the
// whole delivery address stands in the OCR read area (DMM 202.2.1): 1/2 inch or more from the
// left and right edges, from 5/8 inch to 2-3/4 inches above the bottom edge. In CSS pixels, with
// 1/100 pixel for the browser's rounding.
const LETTER_MOST = { width: 11.5, height: 6.125 };
const READ_SIDE = 96 / 2 - 0.01;
const READ_BOTTOM = (96 * 5) / 8 - 0.01;
const READ_TOP = (96 * 11) / 4 + 0.01;

// Whether the layout's pieces are letter-size mail that carries its address (a label is stuck
// where the user puts it: the note beside the choice says where).
const isLetterMail = (layout) => layout.kind !== "label" &&
  layout.piece.width <= LETTER_MOST.width && layout.piece.height <= LETTER_MOST.height;

// The pieces whose delivery address (its code and lines, as much of each as prints) is not
// wholly inside the read area, measured as the sheets print: their rows.
function outsideReadArea() {
  sheets.classList.add("measuring");
  const rows = [];
  const range = document.createRange();
  for (const block of sheets.querySelectorAll(".address-block")) {
    const piece = block.closest(".piece").getBoundingClientRect();
    const outside = [...block.children].some((line) => {
      range.selectNodeContents(line);
      const text = range.getBoundingClientRect();
      const shown = line.getBoundingClientRect();
      const right = Math.min(text.right, shown.right);
      return text.width > 0 && (text.left - piece.left < READ_SIDE ||
        piece.right - right < READ_SIDE || piece.bottom - text.bottom < READ_BOTTOM ||
        piece.bottom - text.top > READ_TOP);
    });
    if (outside) {
      rows.push(Number(block.closest(".piece").dataset.row));
    }
  }
  sheets.classList.remove("measuring");
  return rows;
}

// Why the address lines cannot print on a layout, or "": a name in braces that no column has
// (its lines would be left out of every piece), or more lines than the layout holds (the last
// would be left off: a ZIP code, often).
function linesReason(template, unknown, layout) {
  if (unknown.length > 0) {
    return `${unknown.map((name) => `{${name}}`).join(", ")} ` +
      `${unknown.length === 1 ? "names" : "name"} no column of the file: use the names of its ` +
      "columns (in any case).";
  }
  const lines = template.split(/\r\n|\n|\r/).filter((line) => line.trim() !== "").length;
  if (lines > layout.mostLines) {
    return `${countOf(lines, "line", "lines")} of address, where ${layout.label} hold at most ` +
      `${layout.mostLines}: put more than one column on a line, such as {City}, {State} {ZIP}.`;
  }
  return "";
}

// The printer's nudge for a layout, kept per layout: { x, y } in inches, right and down, each
// a whole number of 1/32 inch from -1/2 to +1/2; or the reason a field's text is none.
const OFFSET_KEY = "torvelin.print-offset.";
const offsetFields = { x: element("print-offset-x"), y: element("print-offset-y") };
const MOST_OFFSET = 0.5;
const OFFSET_STEP = 1 / 32;

// The nudge that a field's text gives, in whole steps (empty is none), or null; and the inches
// it reads, which may lie between steps.
function offsetOf(text) {
  const read = text.trim() === "" ? 0 : readInches(text);
  if (read === null || Math.abs(read) > MOST_OFFSET) {
    return { offset: null, read };
  }
  return { offset: Math.round(read / OFFSET_STEP) * OFFSET_STEP, read };
}

// The fields' offsets, each field's reason, or what it was read as, shown beside it; null where
// one is refused.
function offsets() {
  const offset = {};
  let refused = false;
  for (const [axis, field] of Object.entries(offsetFields)) {
    const { offset: taken, read } = offsetOf(field.value);
    offset[axis] = taken;
    const typed = field.value.trim();
    const step = taken === 0 ? "nothing" : `${inchesText(taken || 0)} inch`;
    let said = "";
    if (taken === null) {
      said = "A nudge is a number of inches from -0.5 to 0.5, such as 1/16.";
    } else if (Math.abs(taken - read) > 1e-9) {
      said = `${typed} is between steps of 1/32 inch: it moves ${step}.`;
    } else if (typed !== "" && typed !== inchesText(taken)) {
      said = `Read as ${step}.`;
    }
    element(`${field.id}-reason`).textContent = said;
    field.setAttribute("aria-invalid", taken === null ? "true" : "false");
    refused = refused || taken === null;
  }
  return refused ? null : offset;
}

function showOffsets() {
  const kept = JSON.parse(pageStorage.getItem(OFFSET_KEY + printLayout.value) || "null");
  for (const [axis, field] of Object.entries(offsetFields)) {
    const value = kept !== null && typeof kept === "object" ? offsetOf(String(kept[axis])).offset
      : 0;
    field.value = String(value === null ? 0 : value);
  }
  offsets();
}

for (const field of Object.values(offsetFields)) {
  field.addEventListener("change", () => {
    const offset = offsets();
    if (offset !== null) {
      pageStorage.setItem(OFFSET_KEY + printLayout.value, JSON.stringify(offset));
    }
  });
}
printLayout.addEventListener("change", showOffsets);
showOffsets();

// Moves every piece of the sheets by the nudge.
function nudge(pages, offset) {
  for (const page of pages) {
    for (const piece of page.querySelectorAll(".piece, .ruler")) {
      piece.style.left = `${parseFloat(piece.style.left) + offset.x}in`;
      piece.style.top = `${parseFloat(piece.style.top) + offset.y}in`;
    }
  }
}

// The most pieces that one print lays out: a longer list prints in ranges.
const PRINT_MOST = 5000;
const rangeField = element("print-range");
const printProgress = element("print-progress");
const printCancel = element("print-cancel");

// What Rows to print holds after a print of a range that ended the list: a second Print then
// prints nothing again unasked.
const LIST_DONE = "the list is done";
const LIST_DONE_REASON = "The list is done: its last rows have printed. Give a range to print " +
  "rows again, or empty the field for every row.";

// Each run is a new list, perhaps another mailing: its rows print from the first, and what the
// last list's prints left in Rows to print (its rest, or that it is done) goes with that list,
// as do its sheets in the preview.
onRunChanged(() => {
  rangeField.value = "";
  element("print-range-reason").textContent = "";
  rangeField.setAttribute("aria-invalid", "false");
  printBatchNote.textContent = "";
  sheets.replaceChildren();
  showPreview();
});

// The rows to print, from the field: null for every row, { from, to } for a range ("1-500",
// "501 – 1000", "7"), or undefined where the text is none (its reason beside it).
function rangeOf() {
  const text = rangeField.value.trim().replace(/,/g, "");
  const found = /^([0-9]+)(?:\s*[-\u2013]\s*([0-9]+))?$/.exec(text);
  let range = null;
  let reason = "";
  if (text === LIST_DONE) {
    range = undefined;
    reason = LIST_DONE_REASON;
  } else if (text !== "") {
    range = found === null ? undefined : { from: Number(found[1]), to: Number(found[2] || found[1]) };
    if (range === undefined || range.from < 1 || range.to < range.from) {
      range = undefined;
      reason = "Rows to print are row numbers, the first no more than the last, such as 1-500.";
    }
  }
  element("print-range-reason").textContent = reason;
  rangeField.setAttribute("aria-invalid", reason === "" ? "false" : "true");
  return range;
}

const rowsOf = (range) => `rows ${range.from.toLocaleString("en-US")} to ${range.to.toLocaleString("en-US")}`;

// What to say of the rest of the list after a print of `range`, with the next range put in the
// field, or, where the range ended the list, that it is done; "" for a print of every row.
function restNote(range, lastRow) {
  if (range === null) {
    return "";
  }
  if (range.to >= lastRow) {
    rangeField.value = LIST_DONE;
    return `That was the end of the list (row ${lastRow.toLocaleString("en-US")}): Rows to print ` +
      "now says the list is done.";
  }
  const next = { from: range.to + 1, to: Math.min(lastRow, range.to + PRINT_MOST) };
  rangeField.value = `${next.from}-${next.to}`;
  return `The rest: ${rowsOf(next)}${next.to < lastRow ? " and on" : ""}, now in Rows to print.`;
}

// The lay-out running, and whether its Cancel was pressed.
let laying = null;
printCancel.addEventListener("click", () => {
  if (laying !== null) {
    laying.cancelled = true;
  }
});

// The sheets, laid out a few at a time into #sheets, the progress shown between them: false
// where Cancel stopped it.
async function layInChunks(pieces, layout, mode, offset) {
  const perSheet = layout.across * layout.down;
  const total = Math.ceil(pieces.length / perSheet);
  const chunk = Math.max(1, Math.floor(200 / perSheet)) * perSheet;
  const run = { cancelled: false };
  laying = run;
  printCancel.hidden = false;
  try {
    sheets.replaceChildren();
    for (let start = 0; start < pieces.length; start += chunk) {
      const pages = sheetsOf(pieces, layout, mode, start, Math.min(pieces.length, start + chunk));
      nudge(pages, offset);
      sheets.append(...pages);
      printProgress.textContent = `Laid out ${countOf(sheets.children.length, "sheet", "sheets")} of ` +
        `${total.toLocaleString("en-US")}…`;
      await new Promise((next) => setTimeout(next, 0));
      if (run.cancelled) {
        sheets.replaceChildren();
        return false;
      }
    }
    return true;
  } finally {
    laying = null;
    printCancel.hidden = true;
    printProgress.textContent = "";
  }
}

// Lays the batch's pieces out as they print, in #sheets: { layout, pieces, note } where they
// can print, or { refused: note }. One lay-out at a time, in the order asked: a print asked for
// while the preview is laid out again (or the other way round) waits for it, so that neither
// measures the other's sheets half laid out.
let layingOut = Promise.resolve();
function laySheets() {
  const next = layingOut.then(layOut);
  layingOut = next.catch(() => {});
  return next;
}

async function layOut() {
  const layout = layoutById(printLayout.value);
  const offset = offsets();
  if (offset === null) {
    return { refused: "Not printed: the printer's nudge is no number of inches from -0.5 to 0.5." };
  }
  const range = rangeOf();
  if (range === undefined) {
    return { refused: rangeField.value.trim() === LIST_DONE
      ? `Not printed: ${LIST_DONE_REASON[0].toLowerCase()}${LIST_DONE_REASON.slice(1)}`
      : "Not printed: Rows to print holds no range of rows." };
  }
  const answer = await ask({ type: "pieces", template: addressLines.value, most: layout.mostLines,
    range, limit: PRINT_MOST });
  if (answer.type !== "pieces") {
    return { refused: `Not printed: ${answer.message}.` };
  }
  const reason = linesReason(addressLines.value, answer.unknown || [], layout);
  addressLinesReason.textContent = reason;
  addressLines.setAttribute("aria-invalid", reason === "" ? "false" : "true");
  if (reason !== "") {
    return { refused: "Not printed: the address lines cannot print as they stand." };
  }
  const pieces = answer.pieces || [];
  // The rows of the range that the list has: a range past its end ends where the list does.
  const within = range === null ? null : { from: range.from, to: Math.min(range.to, answer.rows) };
  if (answer.inRange > PRINT_MOST) {
    const which = range === null ? "the list has" : `${rowsOf(within)} hold`;
    return { refused: `Not printed: ${which} ${countOf(answer.inRange, "piece", "pieces")}, ` +
      `more than one print holds (${PRINT_MOST.toLocaleString("en-US")}). Print them in ranges ` +
      `in Rows to print, such as ${range === null ? 1 : range.from}-` +
      `${(range === null ? 0 : range.from - 1) + PRINT_MOST}.` };
  }
  if (pieces.length === 0) {
    return { refused: range !== null && answer.rows > 0
      ? `Nothing to print: ${rowsOf(range)} have no pieces (the list has rows 1 to ` +
        `${answer.rows.toLocaleString("en-US")}).`
      : "Nothing to print: run the batch first, with address lines that name its columns." };
  }
  const uncoded = pieces.filter((piece) => piece.code === "").length;
  const mode = lastBatchMode();
  if (!(await layInChunks(pieces, layout, mode, offset))) {
    return { refused: "Cancelled: nothing was printed." };
  }
  sheets.dataset.layout = layout.id;
  // The print waits for the fonts that the sheets use, each at its size, and not only for those
  // that the page has asked for so far: a code set before its font is there prints as letters.
  // The lines are measured in them too.
  await Promise.all(sheetFonts(mode).map((font) => document.fonts.load(font)));
  await document.fonts.ready;
  // A code prints only where it has its clear space: the pieces without room go without it,
  // and only where the user has agreed to that.
  const noRoom = codesWithoutRoom();
  if (noRoom.length > 0 && !element("print-without-code").checked) {
    sheets.replaceChildren();
    return { refused: `Not printed: ${noRoomNote(noRoom.length, layout.label)}` };
  }
  const withoutRoom = new Set(noRoom);
  for (const code of sheets.querySelectorAll(".piece-code")) {
    if (withoutRoom.has(Number(code.dataset.row))) {
      code.remove();
    }
  }
  const { smaller, tooLong, smallest } = fitLines();
  // Letter-size mail is machinable only with its address where the machines read it: elsewhere
  // it prints only where the user says it goes as mail that is not machinable.
  const unread = isLetterMail(layout) ? outsideReadArea() : [];
  if (unread.length > 0 && !element("print-not-machinable").checked) {
    sheets.replaceChildren();
    return { refused: `Not printed: ${readAreaNote(unread.length, layout.label)}` };
  }
  const note = [range === null ? "" : `${sentence(rowsOf(within))}:`,
    piecesNote(layout.kind, pieces.length, uncoded, layout.across * layout.down, noRoom.length),
    fitNote(smaller, tooLong, smallest), unread.length === 0 ? "" : `${countOf(unread.length,
      "piece has its", "pieces have their")} address outside the read area: not machinable mail.`]
    .filter((text) => text !== "").join(" ");
  return { layout, pieces, note, range, lastRow: answer.rows };
}

async function printBatch() {
  const laid = await laySheets();
  printBatchNote.textContent = laid.refused || laid.note;
  if (laid.refused) {
    return;
  }
  showPreview();
  document.body.dataset.print = "sheets";
  print();
  const rest = restNote(laid.range, laid.lastRow);
  if (rest !== "") {
    printBatchNote.textContent = `${laid.note} ${rest}`;
  }
}

// The alignment page: one sheet of the layout with each piece's outline and a ruler in 1/8
// inches along its top, nudged as the pieces are, to hold against a sheet of labels in front of
// a light.
function alignmentSheet(layout) {
  const page = document.createElement("section");
  page.className = "sheet alignment-sheet";
  page.style.width = `${layout.page.width}in`;
  page.style.height = `${layout.page.height}in`;
  page.style.setProperty("page", pageNameOf(layout));
  for (let place = 0; place < layout.across * layout.down; place += 1) {
    const outline = document.createElement("div");
    outline.className = "piece outline";
    const column = place % layout.across;
    const row = Math.floor(place / layout.across);
    outline.style.left = `${layout.first.left + column * (layout.piece.width + layout.gap)}in`;
    outline.style.top = `${layout.first.top + row * (layout.piece.height + (layout.gapDown || 0))}in`;
    outline.style.width = `${layout.piece.width}in`;
    outline.style.height = `${layout.piece.height}in`;
    page.appendChild(outline);
  }
  const ruler = document.createElement("div");
  ruler.className = "ruler";
  ruler.style.left = "0in";
  ruler.style.top = "0in";
  for (let eighths = 1; eighths < layout.page.width * 8; eighths += 1) {
    const tick = document.createElement("span");
    tick.className = eighths % 8 === 0 ? "tick inch" : eighths % 4 === 0 ? "tick half" : "tick";
    tick.style.left = `${eighths / 8}in`;
    ruler.appendChild(tick);
  }
  page.appendChild(ruler);
  return page;
}

element("print-alignment").addEventListener("click", () => {
  const layout = layoutById(printLayout.value);
  const offset = offsets();
  if (offset === null) {
    printBatchNote.textContent = "Not printed: the printer's nudge is no number of inches from -0.5 to 0.5.";
    return;
  }
  const page = alignmentSheet(layout);
  nudge([page], offset);
  sheets.replaceChildren(page);
  sheets.dataset.layout = layout.id;
  printBatchNote.textContent = `The alignment page for ${layout.label}: each piece's outline, and ` +
    "a ruler in 1/8 inches along the top.";
  document.body.dataset.print = "sheets";
  print();
});

// The preview: the sheets as they print, the first one at a time, scaled to the screen's
// width, from the same layout; again whenever a setting changes.
const preview = element("print-preview");
const previewSheet = element("print-preview-sheet");
const previewStatus = element("print-preview-status");
let previewAt = 0;

function showPreview() {
  const pages = [...sheets.querySelectorAll(".sheet")];
  preview.hidden = pages.length === 0;
  if (pages.length === 0) {
    return;
  }
  previewAt = Math.min(previewAt, pages.length - 1);
  const copy = pages[previewAt].cloneNode(true);
  const scale = Math.min(1, (preview.clientWidth || 600) / (parseFloat(copy.style.width) * 96));
  copy.style.transform = `scale(${scale})`;
  copy.style.transformOrigin = "top left";
  previewSheet.style.height = `${parseFloat(copy.style.height) * 96 * scale}px`;
  previewSheet.replaceChildren(copy);
  previewStatus.textContent = `Sheet ${previewAt + 1} of ${pages.length}`;
  element("print-preview-previous").disabled = previewAt === 0;
  element("print-preview-next").disabled = previewAt === pages.length - 1;
}

// The last preview asked for: one that an earlier change started gives way to it.
let previewRun = 0;

async function updatePreview() {
  previewRun += 1;
  const mine = previewRun;
  const laid = await laySheets();
  if (mine !== previewRun) {
    return;
  }
  printBatchNote.textContent = laid.refused || laid.note;
  if (laid.refused) {
    sheets.replaceChildren();
  }
  showPreview();
}

element("print-preview-previous").addEventListener("click", () => {
  previewAt = Math.max(0, previewAt - 1);
  showPreview();
});
element("print-preview-next").addEventListener("click", () => {
  previewAt += 1;
  showPreview();
});
element("print-preview-show").addEventListener("click", () => {
  previewAt = 0;
  updatePreview();
});
// A setting changed while the preview is shown: shown again.
for (const id of ["print-layout", "address-lines", "return-address", "print-code-place",
  "print-offset-x", "print-offset-y", "print-without-code", "print-not-machinable",
  "print-range"]) {
  element(id).addEventListener("change", () => {
    if (!preview.hidden) {
      updatePreview();
    }
  });
}

element("print-batch").addEventListener("click", printBatch);
