"use strict";
// Runs the program's WebAssembly module on the text of the field and shows what it writes; for
// the display around the screen, reads off the same run what the program found: the font
// string, or why the text was refused, in the program's own words.

const MODULE_BASE64 = "@MODULE@";
const MOST_COLUMNS = 80;
const TABLE_ROWS = 1000;

const element = (id) => document.getElementById(id);
const form = element("form");
const field = element("zip");
const screen = element("screen");
const statusLine = element("status");
const result = element("result");
const fontString = element("font-string");
const barcode = element("barcode");
const copyButton = element("copy");
const printButton = element("print");
const example = element("example");
const batchField = element("batch");
const batchCount = element("batch-count");
const batchRows = element("batch-table").tBodies[0];
const batchCopy = element("batch-copy");
const batchCsv = element("batch-csv");

// The command tail of the current run: its Unicode characters, one at a time, as the Windows
// program reads its command line.
let tail = [];

function tailOf(text) {
  return Array.from(text, (character) => character.codePointAt(0));
}

// One instance of the module for the page's life, compiled and started once. Each run of the
// program starts afresh inside it: run() and examine() read the tail from its start, and what
// either found stays in the module until the next.
let output = "";
const decoder = new TextDecoder("utf-8");
const program = (async () => {
  if (typeof WebAssembly !== "object") {
    throw new Error("no WebAssembly");
  }
  const bytes = Uint8Array.from(atob(MODULE_BASE64), (c) => c.charCodeAt(0));
  const module = await WebAssembly.compile(bytes);
  let memory = null;
  const instance = await WebAssembly.instantiate(module, {
    page: {
      tail_character: (position) => (position < tail.length ? tail[position] : -1),
      write: (pointer, size) => {
        output += decoder.decode(new Uint8Array(memory.buffer, pointer, size));
      },
    },
  });
  memory = instance.exports.memory;
  return { exports: instance.exports, memory };
})();
program.catch(() => {
  element("no-wasm").hidden = false;
});

function textAt(memory, pointer, size) {
  return decoder.decode(new Uint8Array(memory.buffer, pointer, size));
}

// What the last run or examination found: { imb, fontString, refusal, reason }.
function findingsOf({ exports, memory }) {
  return {
    imb: exports.program() === 1,
    fontString: textAt(memory, exports.font_string(), exports.font_string_length()),
    refusal: textAt(memory, exports.refusal(), exports.refusal_length()),
    reason: textAt(memory, exports.reason(), exports.reason_length()),
  };
}

// What the program finds in a text, without running its screens.
function examine(loaded, text) {
  tail = tailOf(text);
  loaded.exports.examine();
  return findingsOf(loaded);
}

// The program's screen for a text, at `columns` columns, with the page's line ends, and what
// the same run found.
function runScreen(loaded, text, columns) {
  tail = tailOf(text);
  output = "";
  loaded.exports.run(columns);
  return { screen: output.replace(/\r\n/g, "\n"), found: findingsOf(loaded) };
}

const sentence = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// How many character columns fit across the screen element, at most 80.
function columnsOfScreen() {
  const probe = document.createElement("span");
  probe.textContent = "0".repeat(MOST_COLUMNS);
  probe.style.position = "absolute";
  probe.style.visibility = "hidden";
  probe.style.whiteSpace = "pre";
  screen.appendChild(probe);
  const columnWidth = probe.getBoundingClientRect().width / MOST_COLUMNS;
  probe.remove();
  const style = getComputedStyle(screen);
  const inner = screen.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const columns = Math.floor((inner + 0.01) / columnWidth);
  return Math.max(1, Math.min(MOST_COLUMNS, columns));
}

// The text on the screen now, and the run that wrote it: each Show supersedes the one before.
let shownText = null;
let runNumber = 0;

function layScreen(loaded, text) {
  const columns = columnsOfScreen();
  const run = runScreen(loaded, text, columns);
  screen.textContent = run.screen;
  screen.dataset.columns = String(columns);
  return run.found;
}

async function show(text) {
  runNumber += 1;
  const mine = runNumber;
  let loaded;
  try {
    loaded = await program;
  } catch (error) {
    return;
  }
  if (mine !== runNumber) {
    return;
  }
  shownText = text;
  const found = layScreen(loaded, text);
  example.hidden = true;
  // The page draws POSTNET only; --imb data shows its screen and its letters.
  const accepted = found.refusal === "none" && !found.imb;
  result.hidden = !accepted;
  copyButton.disabled = !accepted;
  printButton.disabled = !accepted;
  fontString.textContent = found.fontString;
  barcode.textContent = found.fontString;
  const zip = text.trim();
  barcode.setAttribute("aria-label", accepted ? `POSTNET bar code for ${zip}` : "");
  element("print-zip").textContent = accepted ? `ZIP code ${zip}` : "";
  element("print-string").textContent = accepted ? `Font string ${found.fontString}` : "";
  if (found.refusal === "none") {
    statusLine.textContent = `${zip}: font string ${found.fontString}`;
  } else {
    statusLine.textContent = `${sentence(found.reason)}.`;
  }
}

function showField() {
  const url = new URL(location.href);
  url.searchParams.set("zip", field.value);
  history.replaceState(null, "", url);
  show(field.value);
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  showField();
});
// A held Enter key repeats its key presses: only the first one runs the program.
field.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && event.repeat) {
    event.preventDefault();
  }
});

// The screen is laid out again whenever its width changes, as a console's would be.
let observedWidth = 0;
new ResizeObserver(async () => {
  if (screen.clientWidth === observedWidth) {
    return;
  }
  observedWidth = screen.clientWidth;
  if (shownText !== null && Number(screen.dataset.columns) !== columnsOfScreen()) {
    layScreen(await program, shownText);
  }
}).observe(screen);

fontString.addEventListener("click", () => {
  getSelection().selectAllChildren(fontString);
});

// Copies with the Clipboard API; only where a browser has none, through a selection, which is
// cleared again afterwards.
async function copyText(text, source) {
  if (navigator.clipboard && navigator.clipboard.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  const selection = getSelection();
  selection.selectAllChildren(source);
  const copied = document.execCommand("copy");
  selection.removeAllRanges();
  if (!copied) {
    throw new Error("copy refused");
  }
}

async function copyWithStatus(text, source) {
  try {
    await copyText(text, source);
    statusLine.textContent = "Copied";
  } catch (error) {
    statusLine.textContent = "Could not copy: select the text and copy it yourself.";
  }
}

copyButton.addEventListener("click", () => copyWithStatus(fontString.textContent, fontString));
printButton.addEventListener("click", () => print());

// The batch: one row a line, trimmed of blanks, tabs and double quotes around it.
const TRIM = /^[ \t"]+|[ \t"]+$/g;
let batchStrings = "";
let batchCsvText = "";

function csvField(value) {
  return /[",\r\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

async function runBatch() {
  let loaded;
  try {
    loaded = await program;
  } catch (error) {
    return;
  }
  const lines = batchField.value.split(/\r\n|\n|\r/);
  // A line end after the last line ends that line; it starts no line of its own.
  if (lines.length > 1 && lines[lines.length - 1] === "") {
    lines.pop();
  }
  const strings = [];
  const csv = ["zip,font_string,problem"];
  const rows = document.createDocumentFragment();
  let refused = 0;
  lines.forEach((line, index) => {
    const zip = line.replace(TRIM, "");
    const found = examine(loaded, zip);
    const problem = found.reason;
    if (problem !== "") {
      refused += 1;
    }
    strings.push(found.fontString);
    csv.push(`${csvField(zip)},${csvField(found.fontString)},${csvField(problem)}`);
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
    ? ` The table shows the first ${TABLE_ROWS}; the CSV file and the copied column hold all.`
    : "";
  batchCount.textContent = `${lines.length} lines, ${refused} refused.${more}`;
  batchCopy.disabled = false;
  batchCsv.disabled = false;
  statusLine.textContent = `Batch: ${lines.length} lines, ${refused} refused`;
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

// The field, the screen and the address agree: the address's ZIP code is what the field holds
// and the screen shows, whenever the page is shown, also after Back.
async function showAddress() {
  const zip = new URLSearchParams(location.search).get("zip");
  if (zip !== null) {
    field.value = zip;
    show(zip);
    return;
  }
  field.value = "";
  // An empty page shows what a run gives, from the program itself.
  try {
    const found = examine(await program, "12345-6789");
    example.textContent = `For example, 12345-6789 gives the font string ${found.fontString}.`;
  } catch (error) {
    // The warning about WebAssembly says why nothing runs.
  }
}

window.addEventListener("pageshow", showAddress);
