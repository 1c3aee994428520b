// The page: its mode and its address. The address holds what the page shows (?zip= or ?imb=),
// and the field, the screen, the string and the address agree whenever the page is shown, also
// after Back.

import { lookAtFile, proposeStart } from "./batch.js";
import { endsText, examine } from "./core.js";
import { element } from "./dom.js";
import { fillImbFields, IMB_INPUTS, showImbData } from "./imb.js";
import { setAddress } from "./link.js";
import { loadedCore } from "./module.js";
import { example, newRun, result, show, statusLine } from "./result.js";
import { MODES, symbologyNamed } from "./symbologies.js";
import "./custom.js";
import "./reader.js";
import "./sheets.js";

const field = element("zip");
const form = element("form");

// Shows a mode's form and its part of the batch, and hides every other's.
function setMode(mode) {
  const shown = symbologyNamed(mode);
  element(`mode-${mode}`).checked = true;
  for (const row of MODES) {
    element(row.form).hidden = row !== shown;
    if (row.batchPart !== null) {
      element(row.batchPart).hidden = row !== shown;
    }
  }
  if (shown.numbered) {
    proposeStart();
  }
  // The ZIP column or the routing column, by the mode's names, where a file is chosen.
  lookAtFile(true);
  element("batch-column-label").textContent = shown.columnLabel;
}

for (const { name } of MODES) {
  element(`mode-${name}`).addEventListener("change", () => setMode(name));
}

// Whether an address's text holds a character that ends the program's text (the module says
// which) or that a one-line field cannot hold (a line feed): it would show another text than it
// runs. Where the module cannot start, nothing runs, and the page says so.
async function cutShort(text) {
  if (text.includes("\n")) {
    return true;
  }
  try {
    return endsText(await loadedCore, text);
  } catch (error) {
    return false;
  }
}

function refuseAddress(what) {
  newRun();
  result.hidden = true;
  example.hidden = true;
  document.body.dataset.result = "";
  statusLine.textContent = `The address's ${what} holds a line break or a NUL character, ` +
    "which the field cannot show: type it again.";
}

function showField() {
  setAddress("zip", field.value);
  show(field.value);
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  showField();
});
// A held Enter key repeats its key presses: only the first one runs the program.
for (const input of [field, ...Object.values(IMB_INPUTS)]) {
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.repeat) {
      event.preventDefault();
    }
  });
}

// Each mode's form shown from the value in the page's address; false where it cannot be shown
// as it stands.
const SHOW_ADDRESS = {
  postnet: async (zip) => {
    // A line break that the field would drop is refused, as a NUL is: the field would show and
    // run another text than the address holds.
    field.value = zip;
    if ((await cutShort(zip)) || field.value !== zip) {
      return false;
    }
    show(field.value);
    return true;
  },
  imb: async (imb) => {
    if (await cutShort(imb)) {
      return false;
    }
    const found = await showImbData(imb);
    if (found && found.accepted) {
      fillImbFields(found);
    }
    return true;
  },
};

// The address shows another mode's value where it holds one (the first such mode's), else the
// first mode's, or the empty page.
async function showAddress() {
  const parameters = new URLSearchParams(location.search);
  const shown = MODES.slice(1).find(({ addressKey }) => parameters.has(addressKey)) || MODES[0];
  const value = parameters.get(shown.addressKey);
  setMode(shown.name);
  if (value !== null) {
    if (!(await SHOW_ADDRESS[shown.name](value))) {
      refuseAddress(shown.addressText);
    }
    return;
  }
  field.value = "";
  // An empty page shows what a run gives, from the program itself.
  try {
    const found = examine(await loadedCore, "12345-6789");
    example.textContent = `For example, 12345-6789 gives the font string ${found.fontString}.`;
  } catch (error) {
    // The warning about WebAssembly says why nothing runs.
  }
}

window.addEventListener("pageshow", showAddress);
