// The batch's rows as an Excel workbook (.xlsx): one sheet, the same rows and columns as the
// CSV file, every cell a text cell (an inline string in a column formatted as text), so that a
// spreadsheet keeps every leading zero and takes no cell for a formula; the header row frozen.
// The zip is JSZip's (Debian's node-jszip, without its reader: zip.js), its deflate pako's.

import JSZip from "./zip.js";

const HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships";
const OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const TYPES = "application/vnd.openxmlformats-officedocument.spreadsheetml";

// Every part but the sheet.
const PARTS = {
  "[Content_Types].xml": `<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
    `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
    `<Default Extension="xml" ContentType="application/xml"/>` +
    `<Override PartName="/xl/workbook.xml" ContentType="${TYPES}.sheet.main+xml"/>` +
    `<Override PartName="/xl/worksheets/sheet1.xml" ContentType="${TYPES}.worksheet+xml"/>` +
    `<Override PartName="/xl/styles.xml" ContentType="${TYPES}.styles+xml"/></Types>`,
  "_rels/.rels": `<Relationships xmlns="${RELATIONSHIPS}"><Relationship Id="rId1" ` +
    `Type="${OFFICE}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
  "xl/workbook.xml": `<workbook xmlns="${MAIN}" xmlns:r="${OFFICE}"><sheets>` +
    `<sheet name="Rows" sheetId="1" r:id="rId1"/></sheets></workbook>`,
  "xl/_rels/workbook.xml.rels": `<Relationships xmlns="${RELATIONSHIPS}">` +
    `<Relationship Id="rId1" Type="${OFFICE}/worksheet" Target="worksheets/sheet1.xml"/>` +
    `<Relationship Id="rId2" Type="${OFFICE}/styles" Target="styles.xml"/></Relationships>`,
  // Style 1 is the number format "@", text: a cell typed into later stays text too.
  "xl/styles.xml": `<styleSheet xmlns="${MAIN}"><fonts count="1"><font><sz val="11"/>` +
    `<name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/>` +
    `</fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border>` +
    `<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1">` +
    `<xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="2">` +
    `<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>` +
    `<xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>` +
    `</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/>` +
    `</cellStyles></styleSheet>`,
};

// The most rows a sheet holds, in Excel and in LibreOffice Calc.
export const SHEET_ROWS = 1048576;

// A column's letters: A to Z, then AA, AB, ...
export function columnLetters(index) {
  let letters = "";
  for (let rest = index + 1; rest > 0; rest = Math.floor((rest - 1) / 26)) {
    letters = String.fromCharCode(65 + ((rest - 1) % 26)) + letters;
  }
  return letters;
}

const ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\r": "&#13;" };

// A cell's text as the sheet holds it: the characters that XML cannot hold written as the
// format's _xHHHH_, and a text that reads like one such escape kept as it is (_x005F_ is "_");
// a carriage return as a reference, which an XML reader would otherwise turn into a line feed.
export function cellText(text) {
  return text.replace(/_(x[0-9A-Fa-f]{4}_)/g, "_x005F_$1")
    .replace(/[&<>\r]/g, (character) => ENTITIES[character])
    .replace(/[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]/g,
      (character) => `_x${character.charCodeAt(0).toString(16).toUpperCase().padStart(4, "0")}_`);
}

function rowXml(number, cells) {
  let xml = `<row r="${number}">`;
  cells.forEach((cell, index) => {
    if (cell !== "") {
      xml += `<c r="${columnLetters(index)}${number}" s="1" t="inlineStr"><is><t xml:space="preserve">` +
        `${cellText(cell)}</t></is></c>`;
    }
  });
  return `${xml}</row>`;
}

// A sheet written a row at a time, `width` columns, its first row frozen where `header`; then
// zipped into a workbook. The sheet is held in chunks of bytes, so that no one text holds it.
export class SheetWriter {
  constructor(width, header) {
    this.encoder = new TextEncoder();
    const view = header
      ? '<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" ' +
        'activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft"/></sheetView></sheetViews>'
      : "";
    this.chunks = [this.encoder.encode(`${HEAD}<worksheet xmlns="${MAIN}">${view}<cols><col min="1" ` +
      `max="${Math.max(width, 1)}" width="18" customWidth="1" style="1"/></cols><sheetData>`)];
    this.xml = "";
    this.rows = 0;
  }

  // The next row's cells, in order; no cells for an empty row.
  row(cells) {
    this.rows += 1;
    if (cells.length > 0) {
      this.xml += rowXml(this.rows, cells);
    }
    if (this.xml.length > 1 << 20) {
      this.chunks.push(this.encoder.encode(this.xml));
      this.xml = "";
    }
  }

  // A promise of the workbook's bytes.
  workbook() {
    this.chunks.push(this.encoder.encode(`${this.xml}</sheetData></worksheet>`));
    const sheet = new Uint8Array(this.chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    this.chunks.reduce((at, chunk) => {
      sheet.set(chunk, at);
      return at + chunk.length;
    }, 0);
    this.chunks = [];
    const zip = new JSZip();
    // A fixed time, so that the same rows give the same bytes.
    const date = new Date(Date.UTC(2000, 0, 1));
    for (const [name, text] of Object.entries(PARTS)) {
      zip.file(name, HEAD + text, { date });
    }
    zip.file("xl/worksheets/sheet1.xml", sheet, { date });
    return zip.generateAsync({ type: "uint8array", compression: "DEFLATE",
      compressionOptions: { level: 6 } });
  }
}
