// The single result: the string, the drawn code in its font, Copy and Print, and the status
// line; the same for both bar codes.

import { element } from "./dom.js";
import { loadedCore } from "./module.js";
import { layScreen } from "./screen.js";
import { modeOf, showsCode } from "./symbologies.js";
import { sentence } from "./words.js";

export const statusLine = element("status");
export const result = element("result");
const fontString = element("font-string");
const barcode = element("barcode");
export const copyButton = element("copy");
export const printButton = element("print");
export const example = element("example");

// The run that a Show started: a later Show supersedes it.
let runNumber = 0;

// Starts a run, superseding the one before: its number, for loadedFor.
export function newRun() {
  runNumber += 1;
  return runNumber;
}

// Waits for the module; undefined when a later Show has started meanwhile or when the browser
// cannot run it (the page says so).
export async function loadedFor(mine) {
  let loaded;
  try {
    loaded = await loadedCore;
  } catch (error) {
    return undefined;
  }
  return mine === runNumber ? loaded : undefined;
}

// Shows what a run found: `label` names the input in words, for the status line and the print.
export function showFound(found, label) {
  example.hidden = true;
  const { accepted } = found;
  const mode = modeOf(found.symbology);
  document.body.dataset.result = accepted ? mode.name : "";
  result.hidden = !accepted;
  copyButton.disabled = !accepted;
  printButton.disabled = !accepted;
  fontString.textContent = found.fontString;
  barcode.textContent = found.fontString;
  showsCode(barcode, mode);
  barcode.setAttribute("aria-label", accepted ? `${mode.code} for ${label}` : "");
  element("print-zip").textContent = accepted ? `${mode.printed} ${label}` : "";
  element("print-string").textContent = accepted ? `Font string ${found.fontString}` : "";
  statusLine.textContent = accepted
    ? `${label}: font string ${found.fontString}`
    : `${sentence(found.reason)}.`;
}

// Runs the program once on a ZIP code's text and shows it all.
export async function show(text) {
  const loaded = await loadedFor(newRun());
  if (loaded === undefined) {
    return;
  }
  const found = layScreen(loaded, text);
  showFound(found, text.trim());
}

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

export async function copyWithStatus(text, source) {
  try {
    await copyText(text, source);
    statusLine.textContent = "Copied";
  } catch (error) {
    statusLine.textContent = "Could not copy: select the text and copy it yourself.";
  }
}

copyButton.addEventListener("click", () => copyWithStatus(fontString.textContent, fontString));
printButton.addEventListener("click", () => {
  document.body.dataset.print = "result";
  print();
});
