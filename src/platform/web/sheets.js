"use strict";
// Envelopes and labels from the batch, laid out in the page for print media at true size: the
// sheets stay in the page after the print dialog closes, so that a print of the page to PDF
// shows them too.

const sheets = element("sheets");
const printLayout = element("print-layout");
const returnAddress = element("return-address");
const printBatchNote = element("print-batch-note");
const RETURN_ADDRESS_KEY = "torvelin.return-address";

// Avery 5161: Letter, 2 labels across and 10 down, each 4 by 1 inch; 0.5 inch above the first
// row and below the last, 5/32 inch at the left and right, and 3/16 inch between the columns.
// From the dimensions of Avery's template for 5161 as collected in "CSV file containing
// dimensions information for various Avery label sheets" (gist.github.com/armadsen/5084458:
// 5161 | 8.5 | 11 | 0.5 | 0.5 | 0.156 | 0.156 | 10 | 2 | 0.188 | 0), which add up to the
// sheet exactly: 5/32 + 4 + 3/16 + 4 + 5/32 = 8.5 and 0.5 + 10 + 0.5 = 11.
const LABELS = { across: 2, down: 10, left: 5 / 32, top: 0.5, width: 4, height: 1, gap: 3 / 16 };
const MOST_LINES = { "envelope-10": 5, "avery-5161": 4 };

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
    const code = lineElement(`piece-code${mode === "imb" ? " imb" : ""}`, piece.code);
    code.dataset.row = String(piece.row);
    block.appendChild(code);
  }
  for (const text of piece.lines) {
    block.appendChild(lineElement("piece-line", text));
  }
  return block;
}

function envelopes(pieces, mode) {
  const from = returnAddress.value.split(/\r\n|\n|\r/).filter((line) => line.trim() !== "");
  return pieces.map((piece) => {
    const envelope = document.createElement("section");
    envelope.className = "envelope";
    if (from.length > 0) {
      const corner = document.createElement("div");
      corner.className = "return-block";
      corner.append(...from.slice(0, 5).map((text) => lineElement("piece-line", text)));
      envelope.appendChild(corner);
    }
    envelope.appendChild(addressBlock(piece, mode));
    return envelope;
  });
}

function labelSheets(pieces, mode) {
  const perSheet = LABELS.across * LABELS.down;
  const pages = [];
  for (let first = 0; first < pieces.length; first += perSheet) {
    const page = document.createElement("section");
    page.className = "label-sheet";
    pieces.slice(first, first + perSheet).forEach((piece, index) => {
      const label = document.createElement("div");
      label.className = "label";
      const column = index % LABELS.across;
      const row = Math.floor(index / LABELS.across);
      label.style.left = `${LABELS.left + column * (LABELS.width + LABELS.gap)}in`;
      label.style.top = `${LABELS.top + row * LABELS.height}in`;
      label.appendChild(addressBlock(piece, mode));
      page.appendChild(label);
    });
    pages.push(page);
  }
  return pages;
}

async function printBatch() {
  const layout = printLayout.value;
  const most = MOST_LINES[layout];
  const answer = await ask({ type: "pieces", template: addressLines.value, most });
  const pieces = answer.pieces || [];
  if (pieces.length === 0) {
    printBatchNote.textContent =
      "Nothing to print: run the batch first, with address lines that name its columns.";
    return;
  }
  const uncoded = pieces.filter((piece) => piece.code === "").length;
  const perSheet = layout === "envelope-10" ? 1 : LABELS.across * LABELS.down;
  printBatchNote.textContent = piecesNote(layout === "envelope-10" ? "envelope" : "label",
    pieces.length, uncoded, perSheet);
  sheets.replaceChildren(...(layout === "envelope-10" ? envelopes(pieces, batchMode)
    : labelSheets(pieces, batchMode)));
  sheets.dataset.layout = layout;
  document.body.dataset.print = "sheets";
  await document.fonts.ready;
  print();
}

element("print-batch").addEventListener("click", printBatch);
