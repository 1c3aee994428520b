// The page: its mode and its address. The address holds what the page shows (?zip= or ?imb=),
// and the field, the screen, the string and the address agree whenever the page is shown, also
// after Back.

import { lookAtFile, proposeStart } from "./batch.js";
import { examine } from "./core.js";
import { element } from "./dom.js";
import { fillImbFields, IMB_INPUTS, showImbData } from "./imb.js";
import { setAddress } from "./link.js";
import { loadedCore } from "./module.js";
import { example, newRun, result, show, statusLine } from "./result.js";
import "./custom.js";
import "./reader.js";
import "./sheets.js";

const field = element("zip");
const form = element("form");
const imbForm = element("imb-form");
const modes = { postnet: element("mode-postnet"), imb: element("mode-imb") };

function setMode(mode) {
  modes[mode].checked = true;
  form.hidden = mode !== "postnet";
  imbForm.hidden = mode !== "imb";
  element("imb-batch").hidden = mode !== "imb";
  if (mode === "imb") {
    proposeStart();
  }
  // The ZIP column or the routing column, by the mode's names, where a file is chosen.
  lookAtFile(true);
  element("batch-column-label").textContent = mode === "imb" ? "Routing ZIP code column" : "ZIP code column";
}

for (const [mode, input] of Object.entries(modes)) {
  input.addEventListener("change", () => setMode(mode));
}

// A character that ends the program's text (a carriage return or a NUL) or that a one-line
// field cannot hold (a line feed): an address holding one would show another text than it runs.
const ENDS_TEXT = /[\r\n\0]/;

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

async function showAddress() {
  const parameters = new URLSearchParams(location.search);
  const zip = parameters.get("zip");
  const imb = parameters.get("imb");
  if (imb !== null) {
    setMode("imb");
    if (ENDS_TEXT.test(imb)) {
      refuseAddress("IMb data");
      return;
    }
    const found = await showImbData(imb);
    if (found && found.accepted) {
      fillImbFields(found);
    }
    return;
  }
  setMode("postnet");
  if (zip !== null) {
    // A line break that the field would drop is refused, as a NUL is: the field would show and
    // run another text than the address holds.
    field.value = zip;
    if (ENDS_TEXT.test(zip) || field.value !== zip) {
      refuseAddress("ZIP code");
      return;
    }
    show(field.value);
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
