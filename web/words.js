// Words and small texts for the page: pure functions, with no page and no module, so that Node
// tests them as they are.

// A reason as a sentence: the core's reasons start in lower case.
export function sentence(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// A count with its noun, the thousands grouped: "1 line", "100,000 lines".
export function countOf(count, one, many) {
  const digits = String(count).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `${digits} ${count === 1 ? one : many}`;
}

// Names in a list, the last after "and": "problem", "serial and problem", "a, b and c".
export function wordList(names) {
  return names.length <= 1 ? names.join("")
    : `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}

// A cell of pasted text as the CSV file holds it: one that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a leading apostrophe, as
// OWASP's guidance on CSV injection gives, so that opening the file runs nothing.
export function guardFormula(value) {
  return /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
}

// Whether a spreadsheet opening a CSV file would take a cell for a formula: it begins with =,
// or with +, - or @ and is not a plain number.
export function looksLikeFormula(value) {
  const first = value.charCodeAt(0);
  // =, +, - and @: most cells begin otherwise, and are told so at once.
  return (first === 0x3d || first === 0x2b || first === 0x2d || first === 0x40) &&
    !/^[+-]?[0-9]+([.,][0-9]+)?$/.test(value);
}

// A pasted line as the batch takes it: trimmed of the blanks, tabs and double quotes around it.
const TRIMMED = new Set([0x20, 0x09, 0x22]);

export function trimLine(line) {
  // Most cells have nothing to trim, and are given back as they are.
  if (line === "" || (!TRIMMED.has(line.charCodeAt(0)) && !TRIMMED.has(line.charCodeAt(line.length - 1)))) {
    return line;
  }
  return line.replace(/^[ \t"]+|[ \t"]+$/g, "");
}

// The lines of pasted text: a line end after the last line ends that line and starts none.
export function linesOf(text) {
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length > 1 && lines[lines.length - 1] === "") {
    lines.pop();
  }
  return lines;
}

// What a print of the batch holds, said before it prints: "3 envelopes; every one with its bar
// code.", "21 labels on 2 sheets; 1 piece goes without a bar code: its row was refused."
export function piecesNote(kind, count, uncoded, perSheet, noRoom = 0) {
  const many = { envelope: "envelopes", postcard: "postcards", label: "labels" }[kind];
  const counted = countOf(count, kind, many);
  const pieces = perSheet === 1 ? counted
    : `${counted} on ${countOf(Math.ceil(count / perSheet), "sheet", "sheets")}`;
  const without = [];
  if (uncoded > 0) {
    const rows = uncoded === 1 ? "its row was" : "their rows were";
    without.push(`${countOf(uncoded, "piece goes", "pieces go")} without a bar code: ${rows} refused`);
  }
  if (noRoom > 0) {
    without.push(`${countOf(noRoom, "piece goes", "pieces go")} without a bar code: no room for ` +
      "it with its clear space");
  }
  return without.length === 0 ? `${pieces}; every one with its bar code.`
    : `${pieces}; ${without.join("; ")}.`;
}

// Why a print stops for codes with no room: "3 pieces have no room for their bar code with 1/8
// inch clear to either side on Avery 5160 labels (...): choose a wider layout, or tick ...".
export function noRoomNote(count, layoutLabel) {
  return `${countOf(count, "piece has", "pieces have")} no room for ${count === 1 ? "its" : "their"} ` +
    `bar code with 1/8 inch clear to either side on ${layoutLabel}: choose a wider layout, or ` +
    "tick \u201cprint those pieces without a bar code\u201d.";
}

// Why letter-size pieces do not print: their address outside the OCR read area.
export function readAreaNote(count, layoutLabel) {
  return `${countOf(count, "piece has its", "pieces have their")} address outside the read area ` +
    `on ${layoutLabel}: move it, or tick \u201cprint anyway\u201d.`;
}

// What the fitting of the address lines did, said before a print, or "": "2 lines are set
// smaller to fit.", "Rows 4 and 9 have a line too long even at 8 pt: it prints cut."
export function fitNote(smaller, tooLong, smallest = 8) {
  const parts = [];
  if (smaller > 0) {
    parts.push(`${countOf(smaller, "line is", "lines are")} set smaller to fit.`);
  }
  if (tooLong.length > 0) {
    const rows = `${tooLong.length === 1 ? "Row" : "Rows"} ${wordList(tooLong)} ${tooLong.length === 1 ? "has" : "have"}`;
    parts.push(`${rows} a line too long even at ${smallest} pt: it prints cut.`);
  }
  return parts.join(" ");
}
