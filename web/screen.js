// The program's screen: laid out for as many columns as fit its box (at most 80), and again
// whenever the box's width changes, as a console's would be.

import { GIVEN, runScreen } from "./core.js";
import { element } from "./dom.js";
import { loadedCore } from "./module.js";

const MOST_COLUMNS = 80;
const screen = element("screen");

// How many character columns fit across the screen element, at most 80.
export function columnsOfScreen() {
  const probe = document.createElement("span");
  probe.textContent = "0".repeat(MOST_COLUMNS);
  probe.style.position = "absolute";
  probe.style.visibility = "hidden";
  probe.style.whiteSpace = "pre";
  screen.appendChild(probe);
  const columnWidth = probe.getBoundingClientRect().width / MOST_COLUMNS;
  probe.remove();
  const box = element("screen-box");
  const style = getComputedStyle(screen);
  const inner = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const columns = Math.floor((inner + 0.01) / columnWidth);
  return Math.max(1, Math.min(MOST_COLUMNS, columns));
}

// What the screen shows now, { input, given }: each Show supersedes the one before.
let shown = null;

// Runs the program once on the input at the screen's width and shows its screen; returns what
// the run found. Where `keepIfRefused`, refused input leaves the screen as it was.
export function layScreen(loaded, input, given = GIVEN.commandTail, keepIfRefused = false) {
  const columns = columnsOfScreen();
  const run = runScreen(loaded, input, columns, given);
  if (keepIfRefused && !run.found.accepted) {
    return run.found;
  }
  screen.textContent = run.screen;
  screen.dataset.columns = String(columns);
  shown = { input, given };
  return run.found;
}

let observedWidth = 0;
new ResizeObserver(async () => {
  const width = element("screen-box").clientWidth;
  if (width === observedWidth) {
    return;
  }
  observedWidth = width;
  if (shown !== null && Number(screen.dataset.columns) !== columnsOfScreen()) {
    layScreen(await loadedCore, shown.input, shown.given);
  }
}).observe(element("screen-box"));
