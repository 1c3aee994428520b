// The Intelligent Mail barcode's mode: five fields, each checked by the core with its reason
// beside it, and one run of the program on them.

import { examine, GIVEN } from "./core.js";
import { element } from "./dom.js";
import { setAddress } from "./link.js";
import { loadedCore } from "./module.js";
import { copyButton, loadedFor, newRun, printButton, result, showFound, statusLine } from "./result.js";
import { layScreen } from "./screen.js";
import { sentence } from "./words.js";

export const IMB_INPUTS = {
  barcodeId: element("imb-barcode-id"),
  serviceType: element("imb-service-type"),
  mailerId: element("imb-mailer-id"),
  serial: element("imb-serial"),
  routing: element("imb-routing"),
};

// The fields' values, by name.
function imbFieldValues() {
  return Object.fromEntries(Object.entries(IMB_INPUTS).map(([name, input]) => [name, input.value]));
}

// What the core finds in the fields as they stand, with no screen.
export function examineImbFields(loaded) {
  return examine(loaded, imbFieldValues(), GIVEN.imbFields);
}

// Shows a field's reason beside it (its element is the field's id and "-reason"), or none;
// returns whether it was accepted.
export function showFieldReason(input, reason) {
  element(`${input.id}-reason`).textContent = reason === "" ? "" : `${sentence(reason)}.`;
  input.setAttribute("aria-invalid", reason === "" ? "false" : "true");
  return reason === "";
}

// Shows the named fields' reasons (all of them unless named) from what the core found; returns
// whether all were accepted.
export function showImbFieldReasons(found, names = Object.keys(IMB_INPUTS)) {
  let accepted = true;
  for (const name of names) {
    accepted = showFieldReason(IMB_INPUTS[name], found.fieldReasons[name]) && accepted;
  }
  return accepted;
}

// Fills the fields from what the core found in accepted data.
export function fillImbFields(found) {
  for (const [name, input] of Object.entries(IMB_INPUTS)) {
    input.value = found.fields[name];
  }
}

// Runs the program once on the Intelligent Mail barcode's data and shows it all; returns what
// it found, or undefined.
export async function showImbData(data) {
  const loaded = await loadedFor(newRun());
  if (loaded === undefined) {
    return undefined;
  }
  const found = layScreen(loaded, data, GIVEN.imbData);
  showFound(found, found.readable || data);
  return found;
}

// The address's form of accepted data: the tracking code, a hyphen and the routing digits.
function imbAddressValue(found) {
  return found.routing === "" ? found.tracking : `${found.tracking}-${found.routing}`;
}

async function showImbFields() {
  const loaded = await loadedFor(newRun());
  if (loaded === undefined) {
    return;
  }
  const found = layScreen(loaded, imbFieldValues(), GIVEN.imbFields, true);
  if (!showImbFieldReasons(found)) {
    result.hidden = true;
    copyButton.disabled = true;
    printButton.disabled = true;
    document.body.dataset.result = "";
    statusLine.textContent = "Check the fields marked below.";
    return;
  }
  showFound(found, found.readable);
  setAddress("imb", imbAddressValue(found));
}

element("imb-form").addEventListener("submit", (event) => {
  event.preventDefault();
  showImbFields();
});
// A field's reason as soon as it is left.
for (const [name, input] of Object.entries(IMB_INPUTS)) {
  input.addEventListener("change", async () => {
    showImbFieldReasons(examineImbFields(await loadedCore), [name]);
  });
}
