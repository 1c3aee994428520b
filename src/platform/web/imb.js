"use strict";
// The Intelligent Mail barcode's mode: five fields, each checked by the core with its reason
// beside it, then one run of the program on their data.

const IMB_INPUTS = {
  barcodeId: element("imb-barcode-id"),
  serviceType: element("imb-service-type"),
  mailerId: element("imb-mailer-id"),
  serial: element("imb-serial"),
  routing: element("imb-routing"),
};

// The number of digits of the mailer ID, as its serial number's width tells (15 together).
function mailerIdDigits(loaded) {
  const width = serialWidth(loaded, IMB_INPUTS.mailerId.value);
  return width === 0 ? 6 : 15 - width;
}

// Shows a field's reason beside it (its element is the field's id and "-reason"), or none;
// returns whether it was accepted.
function showFieldReason(input, reason) {
  element(`${input.id}-reason`).textContent = reason === "" ? "" : `${sentence(reason)}.`;
  input.setAttribute("aria-invalid", reason === "" ? "false" : "true");
  return reason === "";
}

// Checks one field and shows its reason beside it, or none; returns whether it was accepted.
function checkImbField(loaded, name, digits) {
  const input = IMB_INPUTS[name];
  return showFieldReason(input, checkField(loaded, name, input.value, digits));
}

// Checks the named fields (all of them unless named); returns whether all were accepted.
function checkImbFields(loaded, names = Object.keys(IMB_INPUTS)) {
  const digits = mailerIdDigits(loaded);
  let accepted = true;
  for (const name of names) {
    accepted = checkImbField(loaded, name, digits) && accepted;
  }
  return accepted;
}

// The data for --imb: the tracking code's four fields, then the routing code as typed.
function imbData() {
  const { barcodeId, serviceType, mailerId, serial, routing } = IMB_INPUTS;
  const tracking = barcodeId.value + serviceType.value + mailerId.value + serial.value;
  return routing.value === "" ? tracking : `${tracking} ${routing.value}`;
}

// Fills the fields from the core's human-readable form of accepted data.
function fillImbFields(readable) {
  const parts = readable.split(" ");
  IMB_INPUTS.barcodeId.value = parts[0];
  IMB_INPUTS.serviceType.value = parts[1];
  IMB_INPUTS.mailerId.value = parts[2];
  IMB_INPUTS.serial.value = parts[3];
  IMB_INPUTS.routing.value = typedRouting(parts.slice(4));
}

// Runs the program once on --imb data and shows it all; returns what it found, or undefined.
async function showImbData(data) {
  runNumber += 1;
  const loaded = await loadedFor(runNumber);
  if (loaded === undefined) {
    return undefined;
  }
  const found = layScreen(loaded, `--imb ${data}`);
  showFound(found, found.readable || data);
  return found;
}

// The address's form of accepted data: the tracking code, a hyphen and the routing digits.
function imbAddressValue(readable) {
  const parts = readable.split(" ");
  const tracking = parts.slice(0, 4).join("");
  const routing = parts.slice(4).join("");
  return routing === "" ? tracking : `${tracking}-${routing}`;
}

async function showImbFields() {
  runNumber += 1;
  const loaded = await loadedFor(runNumber);
  if (loaded === undefined) {
    return;
  }
  if (!checkImbFields(loaded)) {
    result.hidden = true;
    copyButton.disabled = true;
    printButton.disabled = true;
    document.body.dataset.result = "";
    statusLine.textContent = "Check the fields marked below.";
    return;
  }
  const found = await showImbData(imbData());
  if (found && found.refusal === "none") {
    setAddress("imb", imbAddressValue(found.readable));
  }
}

element("imb-form").addEventListener("submit", (event) => {
  event.preventDefault();
  showImbFields();
});
// A field's reason as soon as it is left.
for (const [name, input] of Object.entries(IMB_INPUTS)) {
  input.addEventListener("change", async () => {
    const loaded = await program;
    checkImbField(loaded, name, mailerIdDigits(loaded));
  });
}
