"use strict";
// Words and small texts for the page: pure functions, with no page and no module, so that Node
// tests them as they are.

// A reason as a sentence: the core's reasons start in lower case.
function sentence(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// A count with its noun, the thousands grouped: "1 line", "100,000 lines".
function countOf(count, one, many) {
  const digits = String(count).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `${digits} ${count === 1 ? one : many}`;
}

// A CSV field, quoted where it must be (RFC 4180).
function csvField(value) {
  return /[",\r\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

// A cell of pasted text as the CSV file holds it: one that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a leading apostrophe, as
// OWASP's guidance on CSV injection gives, so that opening the file runs nothing.
function guardFormula(value) {
  return /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
}

// A pasted line as the batch takes it: trimmed of the blanks, tabs and double quotes around it.
function trimLine(line) {
  return line.replace(/^[ \t"]+|[ \t"]+$/g, "");
}

// The lines of pasted text: a line end after the last line ends that line and starts none.
function linesOf(text) {
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length > 1 && lines[lines.length - 1] === "") {
    lines.pop();
  }
  return lines;
}

// The typed form of a routing code's digits, as the IMb field takes it: 12345, 12345-6789 or
// 12345-6789 00, from the human-readable fields of the core.
function typedRouting(parts) {
  if (parts.length === 0) {
    return "";
  }
  return parts[0] + (parts.length > 1 ? `-${parts[1]}` : "") + (parts.length > 2 ? ` ${parts[2]}` : "");
}

if (typeof module !== "undefined") {
  module.exports = { sentence, countOf, csvField, guardFormula, trimLine, linesOf, typedRouting };
}
