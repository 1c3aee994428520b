"use strict";
// The batch: one row a pasted line, in order, as a table, a copied column and a CSV file.

const TABLE_ROWS = 1000;
const batchField = element("batch");
const batchCount = element("batch-count");
const batchRows = element("batch-table").tBodies[0];
const batchCopy = element("batch-copy");
const batchCsv = element("batch-csv");
let batchStrings = "";
let batchCsvText = "";

async function runBatch() {
  let loaded;
  try {
    loaded = await program;
  } catch (error) {
    return;
  }
  const lines = linesOf(batchField.value);
  const strings = [];
  const csv = ["zip,font_string,problem"];
  const rows = document.createDocumentFragment();
  let refused = 0;
  lines.forEach((line, index) => {
    const zip = trimLine(line);
    const found = examine(loaded, zip);
    const problem = found.reason;
    if (problem !== "") {
      refused += 1;
    }
    strings.push(found.fontString);
    // The pasted text is guarded; the program's own columns never begin with a formula's sign.
    csv.push(`${csvField(guardFormula(zip))},${csvField(found.fontString)},${csvField(problem)}`);
    if (index < TABLE_ROWS) {
      const row = document.createElement("tr");
      for (const cell of [zip, found.fontString, problem]) {
        const td = document.createElement("td");
        td.textContent = cell;
        row.appendChild(td);
      }
      rows.appendChild(row);
    }
  });
  batchRows.replaceChildren(rows);
  batchStrings = strings.join("\n");
  batchCsvText = csv.join("\r\n") + "\r\n";
  const more = lines.length > TABLE_ROWS
    ? ` The table shows the first ${countOf(TABLE_ROWS, "row", "rows")}; the CSV file and the copied column hold all.`
    : "";
  const counts = `${countOf(lines.length, "line", "lines")}, ${refused.toLocaleString("en-US")} refused`;
  batchCount.textContent = `${counts}.${more}`;
  batchCopy.disabled = false;
  batchCsv.disabled = false;
  statusLine.textContent = `Batch: ${counts}`;
}

element("batch-run").addEventListener("click", runBatch);
batchCopy.addEventListener("click", () => copyWithStatus(batchStrings, batchRows));
batchCsv.addEventListener("click", () => {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([batchCsvText], { type: "text/csv" }));
  link.download = "torvelin-font-strings.csv";
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
