// The user's own print layout: a form for its page, grid, pieces and address, checked with its
// reasons beside the fields, kept in this browser, saved to and loaded from a small file, and
// offered as a row of the layout table like any other.

import { element } from "./dom.js";
import { inchesText, readCount, readInches } from "./lengths.js";
import { useUserLayout } from "./layouts.js";
import { showLayoutChoices } from "./sheets.js";
import { pageStorage } from "./storage.js";

const STORAGE_KEY = "torvelin.layout-custom";
const CUSTOM_ID = "custom";

// The form's fields, by the layout's value each gives: inches, or a count.
const FIELDS = {
  pageWidth: "layout-custom-page-width", pageHeight: "layout-custom-page-height",
  across: "layout-custom-across", down: "layout-custom-down",
  pieceWidth: "layout-custom-piece-width", pieceHeight: "layout-custom-piece-height",
  left: "layout-custom-left", top: "layout-custom-top",
  gap: "layout-custom-gap", gapDown: "layout-custom-gap-down",
  addressLeft: "layout-custom-address-left", addressTop: "layout-custom-address-top",
  mostLines: "layout-custom-most-lines",
};
const COUNTS = new Set(["across", "down", "mostLines"]);

// The narrowest piece that holds a code: a 5-digit POSTNET code (1.45 inches at 12 pt) with its
// address block's left edge and 1/8 inch clear on its right.
const SHORTEST_CODE = 1.45;
const CLEAR = 0.125;

const status = element("layout-custom-status");

function setReason(name, reason) {
  element(`${FIELDS[name]}-reason`).textContent = reason;
  element(FIELDS[name]).setAttribute("aria-invalid", reason === "" ? "false" : "true");
}

// The layout the values make, or null with each field's reason beside it.
function layoutOf(values) {
  const reasons = {};
  for (const name of Object.keys(FIELDS)) {
    const value = values[name];
    if (COUNTS.has(name)) {
      if (!Number.isInteger(value) || value < 1 || value > 50) {
        reasons[name] = "A whole number from 1 to 50.";
      }
    } else if (!Number.isFinite(value) || value < 0 || value > 20) {
      reasons[name] = "A number of inches from 0 to 20, such as 4.25 or 4-1/4.";
    }
  }
  if (Object.keys(reasons).length === 0) {
    const right = values.left + values.across * values.pieceWidth + (values.across - 1) * values.gap;
    const bottom = values.top + values.down * values.pieceHeight + (values.down - 1) * values.gapDown;
    if (right > values.pageWidth + 1e-9) {
      reasons.across = `The pieces reach ${right.toFixed(3)} inches across, past the page's ` +
        `${values.pageWidth}: fewer across, narrower pieces or a smaller gap.`;
    }
    if (bottom > values.pageHeight + 1e-9) {
      reasons.down = `The pieces reach ${bottom.toFixed(3)} inches down, past the page's ` +
        `${values.pageHeight}: fewer down, shorter pieces or a smaller gap.`;
    }
    if (values.addressLeft < CLEAR) {
      reasons.addressLeft = "At least 1/8 inch (0.125), the clear space a code needs on its left.";
    } else if (values.addressLeft + SHORTEST_CODE + CLEAR > values.pieceWidth + 1e-9) {
      reasons.pieceWidth = `No room for a code: a piece needs ${(values.addressLeft + SHORTEST_CODE +
        CLEAR).toFixed(3)} inches across for the shortest, a 5-digit POSTNET code, with its ` +
        "clear space.";
    }
    if (values.addressTop + 0.2 > values.pieceHeight) {
      reasons.addressTop = "No room below it for the code's line.";
    }
  }
  for (const name of Object.keys(FIELDS)) {
    setReason(name, reasons[name] || "");
  }
  if (Object.keys(reasons).length > 0) {
    return null;
  }
  return {
    id: CUSTOM_ID,
    label: `Your own layout (${values.pieceWidth} by ${values.pieceHeight} inches, ` +
      `${values.across * values.down} a ${values.pageWidth} by ${values.pageHeight} inch page)`,
    kind: values.across * values.down === 1 ? "envelope" : "label",
    page: { width: values.pageWidth, height: values.pageHeight },
    across: values.across, down: values.down,
    piece: { width: values.pieceWidth, height: values.pieceHeight },
    first: { left: values.left, top: values.top }, gap: values.gap, gapDown: values.gapDown,
    address: null, padding: { left: values.addressLeft, top: values.addressTop },
    returnAddress: false, mostLines: values.mostLines,
  };
}

// A field's value from its text, or from a layout file's number or text: NaN where it is none.
function valueOf(name, given) {
  if (typeof given === "number") {
    return given;
  }
  const reader = COUNTS.has(name) ? readCount : readInches;
  const read = typeof given === "string" ? reader(given) : null;
  return read === null ? NaN : read;
}

function valuesOfFields() {
  return Object.fromEntries(Object.entries(FIELDS).map(([name, id]) => [name,
    valueOf(name, element(id).value)]));
}

// The fields show the values as read (4-1/4 as 4.25, 6 mm as 0.23622); where one is none, what
// was given, or what was typed where nothing is given.
function fillFields(values, given = values) {
  for (const [name, id] of Object.entries(FIELDS)) {
    const value = values[name];
    if (Number.isFinite(value)) {
      element(id).value = COUNTS.has(name) ? String(value) : inchesText(value);
    } else if (given !== null) {
      element(id).value = given[name] ?? "";
    }
  }
}

// Puts the layout in the table as its row, chosen, and keeps its values.
function useLayout(layout, values) {
  useUserLayout(layout);
  showLayoutChoices();
  pageStorage.setItem(STORAGE_KEY, JSON.stringify(values));
}

element("layout-custom-use").addEventListener("click", () => {
  const values = valuesOfFields();
  fillFields(values, null);
  const layout = layoutOf(values);
  if (layout === null) {
    status.textContent = "Not used: mend the fields marked.";
    return;
  }
  useLayout(layout, values);
  const choice = element("print-layout");
  choice.value = CUSTOM_ID;
  choice.dispatchEvent(new Event("change"));
  status.textContent = `${layout.label} is chosen for the print.`;
});

// The layout file: its values as JSON, to move the layout to another browser or machine.
element("layout-save").addEventListener("click", () => {
  const values = valuesOfFields();
  if (layoutOf(values) === null) {
    status.textContent = "Not saved: mend the fields marked.";
    return;
  }
  const text = `${JSON.stringify({ torvelinLayout: 1, ...values }, null, 2)}\n`;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  link.download = "torvelin-layout.json";
  link.click();
  status.textContent = "Saved as torvelin-layout.json.";
});

element("layout-load").addEventListener("change", async (event) => {
  const file = event.target.files[0];
  if (!file) {
    return;
  }
  let read = null;
  try {
    read = JSON.parse(await file.text());
  } catch (error) {
    read = null;
  }
  event.target.value = "";
  if (read === null || typeof read !== "object" || read.torvelinLayout !== 1) {
    status.textContent = "The file is no layout that this page saved.";
    return;
  }
  // Its numbers, or texts that give them ("8.5", "8-1/2"); the first that gives none is named.
  const values = Object.fromEntries(Object.keys(FIELDS).map((name) => [name,
    valueOf(name, read[name])]));
  fillFields(values, read);
  const layout = layoutOf(values);
  const unread = Object.keys(FIELDS).find((name) => !Number.isFinite(values[name]));
  if (unread !== undefined) {
    status.textContent = `Not loaded: its ${unread} is ${JSON.stringify(read[unread]) || "missing"}, not ` +
      `${COUNTS.has(unread) ? "a whole number" : "inches, such as 8.5 or \"8-1/2\""}.`;
    return;
  }
  if (layout === null) {
    status.textContent = "The layout in the file does not fit: mend the fields marked.";
    return;
  }
  useLayout(layout, values);
  status.textContent = `${layout.label} is loaded; choose it in "Print on".`;
});

// The layout kept in this browser, offered again.
const kept = (() => {
  try {
    return JSON.parse(pageStorage.getItem(STORAGE_KEY) || "null");
  } catch (error) {
    return null;
  }
})();
if (kept !== null && typeof kept === "object") {
  fillFields(kept);
  const layout = layoutOf(kept);
  if (layout !== null) {
    useLayout(layout, kept);
  }
}
