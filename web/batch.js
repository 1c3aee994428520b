// The batch: pasted lines or an address file, run in a worker with its progress shown, as a
// table, a copied column and a CSV file; in the Intelligent Mail barcode's mode with serial
// numbers given in row order and remembered per mailer ID.

import { element } from "./dom.js";
import { examineImbFields, IMB_INPUTS, showFieldReason, showImbFieldReasons } from "./imb.js";
import { layoutById } from "./layouts.js";
import { ask, fileForWorker, onNote, restartWorker } from "./jobs.js";
import { loadedCore } from "./module.js";
import { copyWithStatus, statusLine } from "./result.js";
import { clockProblem, forgetSerials, largestRecord, loadSerialFile, memoryProblem, padSerial,
  proposedStart, recordUse, rememberedFor, reuseWarning, SERIALS_KEY, serialFile, serialsRunOut,
  takeRemembered, unloadedNote } from "./serials.js";
import { copiedSerials, copyMissing, copySerials, everyCopied } from "./serialcopy.js";
import { pageStorage } from "./storage.js";
import { MODES, showsCode, symbologyNamed } from "./symbologies.js";
import { proposedLines } from "./columns.js";
import { countOf, sentence, wordList } from "./words.js";

// The batch's state, in one object that this module alone changes:
const batch = {
  // the file chosen or dropped, or null for the pasted lines;
  file: null,
  // whether the next run puts back the leading zeros that the last one found lost: asked for
  // with the button, for that run alone;
  restoreZeros: false,
  // whether a run is going, and whether a Run pressed is under way, from the press to the run's
  // report (waiting for the module, the file's look or the serial numbers' lock on the way): a
  // second press meanwhile starts no second run;
  running: false,
  pressed: false,
  // the last progress told: { rows, bytes, size } (size 0 for pasted lines), and whether the
  // run told of uses serial numbers;
  progressShown: { rows: 0, bytes: 0, size: 0 },
  runNumbered: false,
  // the look at the file that the page waits for (an earlier one that answers later, as a
  // large file read for longer than a small one chosen after it, is left unshown), and the
  // last look asked for, done or not: a run waits for it, since it takes the file's settings
  // (column, delimiter, encoding, header) from what the look shows, and until then they are
  // the file's before;
  lookNumber: 0,
  looking: Promise.resolve(),
  // the last look at the file, and the address lines proposed from it: proposed again for
  // another layout while they stand as proposed;
  proposal: null,
  proposedText: "",
  // the page of the table shown: { from, total, count } of the rows shown, all or the refused
  // alone;
  tableShown: { from: 0, total: 0, count: 0 },
  // what the last finished run gave: its mode, its strings (as UTF-8 bytes, read as text only
  // for Copy), its CSV file and its refused rows' file, and their names, set whole by
  // `reportRun` alone, when a run is done.
  lastRun: noRun(),
};

// What the last run gave before any run, or once its results are put away.
function noRun() {
  return { mode: MODES[0].name, strings: new Blob([]), csv: null, problemsCsv: null,
    csvName: MODES[0].fileName, problemsName: "torvelin-refused.csv" };
}

const batchField = element("batch");
const batchCount = element("batch-count");
const batchTable = element("batch-table");
const batchRows = batchTable.tBodies[0];
const batchCopy = element("batch-copy");
const batchCsv = element("batch-csv");
const batchRun = element("batch-run");
const batchCancel = element("batch-cancel");
const batchProgress = element("batch-progress");
const fileInput = element("batch-file");
const fileSettings = element("batch-file-settings");
const fileClear = element("batch-file-clear");
const delimiterSelect = element("batch-delimiter");
const encodingSelect = element("batch-encoding");
const headerBox = element("batch-header");
const columnSelect = element("batch-column");
const plus4Select = element("batch-zip4");
const restoreButton = element("batch-restore-zeros");
const batchStart = element("imb-batch-start");
const batchWarning = element("imb-batch-warning");
const reuseField = element("imb-batch-reuse-field");
const reuseBox = element("imb-batch-reuse");
const forgetButton = element("imb-forget");
export const addressLines = element("address-lines");

const problemsCsvButton = element("batch-problems-csv");
const workbookButton = element("batch-xlsx");
const tablePages = element("batch-table-pages");
const problemsOnly = element("batch-problems-only");
const tablePrevious = element("batch-table-previous");
const tableNext = element("batch-table-next");
const tableRow = element("batch-table-row");
const tableStatus = element("batch-table-status");

const DELIMITERS = { comma: ",", semicolon: ";", tab: "\t" };
const DELIMITER_NAMES = { ",": "comma", ";": "semicolon", "\t": "tab" };

// How far a run has come, in words: "120,000 rows done (25 % of the file)".
function progressWords({ rows, bytes, size }) {
  const part = size > 0 ? ` (${Math.floor((100 * bytes) / size)} % of the file)` : "";
  return `${countOf(rows, "row", "rows")} done${part}`;
}

onNote("progress", (data) => {
  batch.progressShown = data;
  batchProgress.textContent = progressWords(data);
});

// What other modules do when the last run's results change, a run done or its results put
// away: a new list (the print's Rows to print start again from its first row).
const runChangedHandlers = [];
export function onRunChanged(handler) {
  runChangedHandlers.push(handler);
}

// The last run's results put away, where a new file is chosen or a run is cancelled: its count,
// table, strings, files and pieces are another list's, and nothing acts on them until the next
// run. `workerKeeps` where the worker still holds the run (it is told to let it go).
function putAwayLastRun(workerKeeps) {
  batch.lastRun = noRun();
  batchCount.textContent = "";
  batchRows.replaceChildren();
  tableStatus.textContent = "";
  tablePages.hidden = true;
  restoreButton.hidden = true;
  for (const button of [batchCopy, batchCsv, workbookButton, problemsCsvButton,
    element("print-batch")]) {
    button.disabled = true;
  }
  if (workerKeeps) {
    ask({ type: "forget" });
  }
  for (const handler of runChangedHandlers) {
    handler();
  }
}

// The mode of the last finished run, whose pieces print.
export function lastBatchMode() {
  return batch.lastRun.mode;
}

function batchModeNow() {
  return (MODES.find(({ name }) => element(`mode-${name}`).checked) || MODES[0]).name;
}

// The file's settings as the user has them: what was found, or what was chosen instead.
function askedOf(changed) {
  const asked = { mode: batchModeNow() };
  if (changed) {
    asked.delimiter = DELIMITERS[delimiterSelect.value];
    asked.encoding = encodingSelect.value;
    asked.header = headerBox.checked;
  }
  return asked;
}


export function lookAtFile(changed) {
  const looked = lookOnce(changed);
  batch.looking = looked.catch(() => {});
  return looked;
}

// Until the last look asked for has answered, however many are asked for meanwhile.
async function settingsShown() {
  let awaited;
  do {
    awaited = batch.looking;
    await awaited;
  } while (awaited !== batch.looking);
}

async function lookOnce(changed) {
  if (batch.file === null) {
    return;
  }
  batch.lookNumber += 1;
  const mine = batch.lookNumber;
  const answer = await ask({ type: "look", file: fileForWorker(batch.file), asked: askedOf(changed) });
  if (mine !== batch.lookNumber) {
    return;
  }
  if (answer.type !== "looked") {
    batchCount.textContent = `Could not read ${batch.file.name}: ${answer.message}`;
    return;
  }
  delimiterSelect.value = DELIMITER_NAMES[answer.delimiter];
  encodingSelect.value = answer.encoding;
  headerBox.checked = answer.header;
  const options = answer.names.map((name, index) => new Option(name, String(index)));
  columnSelect.replaceChildren(...options);
  columnSelect.value = String(answer.column);
  const chosenPlus4 = plus4Select.value;
  plus4Select.replaceChildren(new Option("None", "-1"),
    ...answer.names.map((name, index) => new Option(name, String(index))));
  plus4Select.value = changed && Number(chosenPlus4) < answer.names.length ? chosenPlus4 : "-1";
  const encoding = {
    "utf-8": `UTF-8${answer.bom ? " with a byte-order mark" : ""}`,
    "utf-16le": `UTF-16, little-endian, ${answer.bom ? "with its" : "without a"} byte-order mark`,
    "utf-16be": `UTF-16, big-endian, ${answer.bom ? "with its" : "without a"} byte-order mark`,
  }[answer.encoding] || "Windows-1252 (it is not UTF-8)";
  const delimiter = { ",": "commas", ";": "semicolons", "\t": "tabs" }[answer.delimiter];
  element("batch-file-info").textContent = `${batch.file.name}: read as ${encoding}, ` +
    `${countOf(answer.names.length, "column", "columns")} between ${delimiter}` +
    `${answer.header ? ", the first row naming them" : ", with no header row"}.`;
  fileSettings.hidden = false;
  fileClear.hidden = false;
  batch.proposal = answer;
  proposeLines();
}

const printLayout = element("print-layout");

function proposeLines() {
  const layout = layoutById(printLayout.value);
  const { names, column, header, sample } = batch.proposal;
  batch.proposedText = proposedLines(names, column, header, sample, layout.mostLines);
  addressLines.value = batch.proposedText;
}

printLayout.addEventListener("change", () => {
  if (batch.proposal !== null && addressLines.value === batch.proposedText) {
    proposeLines();
  }
});

function chooseFile(file) {
  batch.file = file;
  putAwayLastRun(true);
  if (file === null) {
    fileSettings.hidden = true;
    fileClear.hidden = true;
    fileInput.value = "";
    addressLines.value = "{zip}";
    batch.proposal = null;
    return;
  }
  lookAtFile(false);
}

// The input is emptied once its file is taken, as the serial file's is, so that the same file
// chosen again (saved again since, say) is a change too.
fileInput.addEventListener("change", () => {
  const file = fileInput.files[0];
  fileInput.value = "";
  if (file) {
    chooseFile(file);
  }
});
fileClear.addEventListener("click", () => chooseFile(null));
for (const select of [delimiterSelect, encodingSelect, headerBox]) {
  select.addEventListener("change", () => lookAtFile(true));
}
const batchSection = element("batch-section");
batchSection.addEventListener("dragover", (event) => {
  event.preventDefault();
});
batchSection.addEventListener("drop", (event) => {
  const file = event.dataTransfer && event.dataTransfer.files[0];
  if (file) {
    event.preventDefault();
    chooseFile(file);
  }
});

// The IMb batch's numbering: the first serial proposed from what this browser remembers for
// the mailer ID, and a warning where a start would reuse serials of the last 45 days.
function batchWidth(loaded) {
  return examineImbFields(loaded).serialWidth;
}

export async function proposeStart() {
  const loaded = await loadedCore;
  const width = batchWidth(loaded);
  const mailerId = IMB_INPUTS.mailerId.value;
  // The proposal reads what a run reads: the runs' copy too, which holds what a full local
  // storage did not keep.
  if (width !== 0) {
    takeRemembered(pageStorage, mailerId, await copiedSerials(mailerId));
    if (IMB_INPUTS.mailerId.value !== mailerId) {
      return; // another mailer ID's proposal follows
    }
  }
  forgetButton.disabled = width === 0 || rememberedFor(pageStorage, mailerId) === undefined;
  if (width !== 0) {
    batchStart.value = proposedStart(pageStorage, mailerId, width);
  }
  await warnOfReuse(loaded);
}

// The start's reason, or "" where it is a serial number of the width.
function startReason(width) {
  const start = batchStart.value;
  if (!/^[0-9]+$/.test(start)) {
    return "the first serial number must be digits";
  }
  if (start.length > width) {
    return `the first serial number has at most ${width} digits with this mailer ID`;
  }
  return "";
}

// Where the browser keeps nothing past this visit, the serial numbers are the user's to note.
const UNKEPT = "This browser cannot keep the serial numbers past this visit (its storage is " +
  "blocked or full): note the next unused one after each run.";
// Where neither local storage nor the runs' copy can be had, no other tab sees them either.
const UNSHARED = "This browser cannot keep the serial numbers past this visit (its storage is " +
  "blocked or full), and other tabs and windows cannot see this tab's serial numbers: run a " +
  "mailer ID's batches in this tab alone, and after each run save the serial numbers to a file, " +
  "which carries them to another tab, window or visit when it is loaded there.";

async function warnOfReuse(loaded) {
  const alone = await copyMissing();
  const width = batchWidth(loaded);
  const reason = width === 0 ? "" : startReason(width);
  const mailerId = IMB_INPUTS.mailerId.value;
  const problem = width === 0 ? "" : memoryProblem(pageStorage, mailerId);
  const today = new Date();
  const reuse = width === 0 || reason !== "" || problem !== "" ? ""
    : reuseWarning(pageStorage, mailerId, Number(batchStart.value), width, today);
  const clock = width === 0 || problem !== "" ? "" : clockProblem(pageStorage, mailerId, today);
  // A storage that refuses writes, or has no room left for this mailer ID's entry: said before
  // the run, not only after it.
  const unkept = width !== 0 && (!pageStorage.persists() ||
    !pageStorage.hasRoom(SERIALS_KEY, largestRecord(pageStorage, mailerId, width, today)));
  const unread = problem !== "" && reason === "" ? `${sentence(problem)}, so they are not ` +
    "used: check the first serial number yourself before the run." : "";
  // The reuse warning says the clock's fault itself.
  batchWarning.textContent = [unread || reuse || (clock === "" ? "" : `${sentence(clock)}.`),
    !unkept ? "" : alone ? UNSHARED : UNKEPT].filter((text) => text !== "").join(" ");
  // A start that uses serial numbers of the last 45 days again runs only once this is ticked.
  reuseField.hidden = reuse === "";
}

IMB_INPUTS.mailerId.addEventListener("change", proposeStart);
batchStart.addEventListener("input", async () => warnOfReuse(await loadedCore));
// Downloads a file of bytes or text under a name.
function download(parts, type, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob(parts, { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The serial file: every mailer ID's next serial, saved and loaded, so that it outlives this
// browser's storage and moves to another.
element("imb-serials-save").addEventListener("click", async () => {
  // The file holds what the runs read: the runs' copy too, which holds what a full local
  // storage did not keep.
  for (const [mailerId, entry] of await everyCopied()) {
    takeRemembered(pageStorage, mailerId, entry);
  }
  download([serialFile(pageStorage)], "application/json", "torvelin-serials.json");
  statusLine.textContent = "The serial numbers are saved as torvelin-serials.json.";
});
const serialsLoad = element("imb-serials-load");
serialsLoad.addEventListener("change", async () => {
  const file = serialsLoad.files[0];
  if (!file) {
    return;
  }
  let text = "";
  try {
    text = await file.text();
    const count = loadSerialFile(pageStorage, text, new Date());
    statusLine.textContent = `${file.name}: the serial numbers of ` +
      `${countOf(count, "mailer ID", "mailer IDs")} are taken, each at the higher next serial.`;
  } catch (error) {
    // Nothing of a refused file is taken: the user is told which serials it holds as used.
    statusLine.textContent = `Could not load ${file.name}: ${error.message}. ${unloadedNote(text)}`;
  }
  serialsLoad.value = "";
  await proposeStart();
});

forgetButton.addEventListener("click", async () => {
  const mailerId = IMB_INPUTS.mailerId.value;
  if (!confirm(`Forget the serial numbers used with mailer ID ${mailerId}? The page will then ` +
      "propose 0 as the first one again.")) {
    return;
  }
  forgetSerials(pageStorage, mailerId);
  await copySerials(mailerId, undefined);
  await proposeStart();
  statusLine.textContent = `The serial numbers of mailer ID ${mailerId} are forgotten.`;
});

// The numbering for an IMb batch, or undefined where a field is refused (its reason beside it).
function numberingOf(loaded) {
  const found = examineImbFields(loaded);
  const accepted = showImbFieldReasons(found, ["barcodeId", "serviceType", "mailerId"]);
  const width = found.serialWidth;
  const started = showFieldReason(batchStart, width === 0 ? "" : startReason(width));
  if (!accepted || width === 0 || !started) {
    return undefined;
  }
  const { barcodeId, serviceType, mailerId } = IMB_INPUTS;
  return { fields: { barcodeId: barcodeId.value, serviceType: serviceType.value,
    mailerId: mailerId.value }, start: Number(batchStart.value), width, mailerId: mailerId.value };
}

function tableHead(mode, names) {
  const row = document.createElement("tr");
  for (const text of names) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = text;
    row.appendChild(th);
  }
  batchTable.tHead.replaceChildren(row);
  showsCode(batchTable, symbologyNamed(mode));
}


function showTable({ rows, from, total }) {
  const fragment = document.createDocumentFragment();
  for (const cells of rows) {
    const row = document.createElement("tr");
    cells.forEach((cell, index) => {
      const td = document.createElement("td");
      td.textContent = cell;
      if (index === cells.length - 1) {
        td.className = "problem";
      } else if (index === cells.length - 2) {
        td.className = "code";
      }
      row.appendChild(td);
    });
    fragment.appendChild(row);
  }
  batchRows.replaceChildren(fragment);
  batch.tableShown = { from, total, count: rows.length };
  const what = problemsShown() ? "refused rows" : "rows";
  tableStatus.textContent = total === 0 ? `No ${what}.`
    : `Showing ${what} ${(from + 1).toLocaleString("en-US")} to ` +
      `${(from + rows.length).toLocaleString("en-US")} of ${total.toLocaleString("en-US")}.`;
  tablePrevious.disabled = from === 0;
  tableNext.disabled = from + rows.length >= total;
}

// Another page of the last run's table, from the worker that keeps the run.
async function turnTable(asked) {
  const answer = await ask({ type: "table", problemsOnly: problemsShown(), ...asked });
  if (answer.type === "table") {
    showTable(answer);
  } else {
    // The rows are read again from the file: one moved or changed since the run cannot be, and
    // the page shown before is the file's as it was, not as it is.
    batchRows.replaceChildren();
    tablePrevious.disabled = true;
    tableNext.disabled = true;
    tableStatus.textContent = `Could not show these rows: ${answer.message}.`;
  }
}

// A place asked for is shown with the rest of its page: the row before this page's first is on
// the page before, the row after its last on the next.
tablePrevious.addEventListener("click", () => turnTable({ from: batch.tableShown.from - 1 }));
tableNext.addEventListener("click", () => turnTable({ from: batch.tableShown.from + batch.tableShown.count }));
// Whether the table shows the refused rows alone: a button that stays pressed.
const problemsShown = () => problemsOnly.getAttribute("aria-pressed") === "true";
function showProblemsOnly(only) {
  problemsOnly.setAttribute("aria-pressed", String(only));
  problemsOnly.textContent = only ? "Show every row" : "Show the refused rows only";
}
problemsOnly.addEventListener("click", () => {
  showProblemsOnly(!problemsShown());
  turnTable({ from: 0 });
});
tableRow.addEventListener("change", () => {
  const wanted = tableRow.value.trim().replace(/,/g, "");
  if (/^[1-9][0-9]*$/.test(wanted)) {
    turnTable({ row: Number(wanted) });
  } else {
    tableStatus.textContent = "Give a row number, such as 1 or 250.";
  }
});

function setRunning(now) {
  batch.running = now;
  batchRun.disabled = now || batch.pressed;
  batchCancel.hidden = !now;
}

// How long a tab gives another's change of local storage to reach it, in milliseconds.
const STORAGE_SETTLES = 100;


async function runBatch() {
  if (batch.running || batch.pressed) {
    return;
  }
  batch.pressed = true;
  batchRun.disabled = true;
  try {
    await runPressed();
  } finally {
    batch.pressed = false;
    batchRun.disabled = batch.running;
  }
}

async function runPressed() {
  let loaded;
  try {
    loaded = await loadedCore;
    // A file chosen just now (or looked at again after a Cancel) runs with its own settings.
    await settingsShown();
  } catch (error) {
    return;
  }
  const mode = batchModeNow();
  let numbering;
  if (symbologyNamed(mode).numbered) {
    numbering = numberingOf(loaded);
    if (numbering === undefined) {
      statusLine.textContent = "Check the Intelligent Mail barcode's fields marked above.";
      return;
    }
    // The next unused serial as this tab knew it when Run was pressed.
    const seen = rememberedFor(pageStorage, numbering.mailerId);
    numbering.seenNext = seen ? seen.next : 0;
    // One run at a time for a mailer ID, across this browser's tabs and windows: each reads
    // the remembered serials afresh under the lock and records its own before it lets go, so
    // that two tabs never hand out the same serial numbers.
    if (navigator.locks) {
      const lockName = `torvelin.imb-serials.${numbering.mailerId}`;
      let held = false;
      const underLock = async () => {
        held = true;
        batchProgress.textContent = "";
        // A browser hands a change of local storage to its other tabs a moment after it is
        // made, and so perhaps after the lock: the run lets that moment pass first.
        await new Promise((settled) => setTimeout(settled, STORAGE_SETTLES));
        await runNumbered(loaded, mode, numbering);
        return true;
      };
      try {
        // Taken at once where it is free; else another tab's run holds it, and this one says
        // that it waits for it rather than seem to do nothing.
        const ran = await navigator.locks.request(lockName, { ifAvailable: true },
          (lock) => (lock === null ? false : underLock()));
        if (!ran) {
          batchProgress.textContent = "Waiting for another tab or window's run with mailer ID " +
            `${numbering.mailerId} to end…`;
          await navigator.locks.request(lockName, underLock);
        }
        return;
      } catch (error) {
        if (held) {
          throw error;
        }
        batchProgress.textContent = "";
        // The browser refuses the lock (as it does where the page may keep no data). Where
        // no other tab can see this tab's serials anyway, the run goes on from this visit's
        // memory and says so; else another tab's run could take the same ones at once.
        if (pageStorage.persists() || !(await copyMissing())) {
          batchCount.textContent = "Not run: this browser refused the page the lock that keeps " +
            `the runs of a mailer ID in its tabs and windows apart (${error.message}), so ` +
            "another tab's run could use the same serial numbers at the same moment.";
          statusLine.textContent = "Batch: not run";
          return;
        }
        numbering.unlocked = true;
      }
    }
  }
  await runNumbered(loaded, mode, numbering);
}

// Why a numbered batch may not run from its start, in words, or "" where it may: the serial
// numbers' policy, with their lock held. The start proposed is brought up to date on the way.
async function serialsRefusal(loaded, numbering) {
  const { mailerId, start, width, seenNext } = numbering;
  // The serials that the last run of this mailer ID in any tab recorded, which this tab's
  // local storage may not show yet.
  if (takeRemembered(pageStorage, mailerId, await copiedSerials(mailerId))) {
    await proposeStart();
  }
  const now = rememberedFor(pageStorage, mailerId);
  // A start that was unused when Run was pressed, used by another tab's run while this one
  // waited for it: the user chose no reuse, and is offered the next unused one.
  if (now && start >= seenNext && start < now.next) {
    await proposeStart();
    return "Not run: another tab or window has just used serial numbers " +
      `up to ${padSerial(now.next - 1, width)} with mailer ID ${mailerId}, this start's among ` +
      `them. The next unused one, ${padSerial(now.next, width)}, is proposed: press Run to use ` +
      "it.";
  }
  if (reuseWarning(pageStorage, mailerId, start, width, new Date()) !== "" && !reuseBox.checked) {
    await warnOfReuse(loaded);
    return "Not run: this start uses serial numbers of the last 45 days " +
      "again. Choose the next unused one, or tick “Use these serial numbers again” to run it " +
      "anyway.";
  }
  return "";
}

// The run itself, for a numbered batch with the serial numbers' lock held: the policy, the run in
// the worker, and its report.
async function runNumbered(loaded, mode, numbering) {
  if (symbologyNamed(mode).numbered) {
    const refusal = await serialsRefusal(loaded, numbering);
    if (refusal !== "") {
      batchCount.textContent = refusal;
      statusLine.textContent = "Batch: not run";
      return;
    }
  }
  const file = batch.file;
  const answer = await runInWorker(file, mode, numbering);
  if (answer !== undefined) {
    await reportRun(file, mode, numbering, answer);
  }
}

// Runs the batch in the worker: its answer, or undefined where the run was cancelled.
async function runInWorker(file, mode, numbering) {
  const message = file === null
    ? { type: "run", text: batchField.value, asked: {}, mode, numbering }
    : { type: "run", file: fileForWorker(file), mode, numbering,
      asked: { ...askedOf(true), column: Number(columnSelect.value),
      plus4Column: Number(plus4Select.value), restoreZeros: batch.restoreZeros } };
  batch.restoreZeros = false;
  restoreButton.hidden = true;
  setRunning(true);
  batch.progressShown = { rows: 0, bytes: 0, size: 0 };
  batch.runNumbered = symbologyNamed(mode).numbered;
  batchProgress.textContent = "Running…";
  let answer;
  try {
    answer = await ask(message);
  } catch (error) {
    return; // cancelled: the Cancel button has said so
  } finally {
    setRunning(false);
    // Each run that uses serial numbers again is asked for on its own.
    reuseBox.checked = false;
  }
  return answer;
}

// What a run's answer says, on the page: the run refused or failed, or done, with its table, its
// counts and notes, its serial numbers recorded, and its files kept for their buttons.
async function reportRun(file, mode, numbering, answer) {
  if (answer.type === "refused") {
    batchProgress.textContent = "";
    batchCount.textContent = serialsRunOut(answer.needed, answer.fit, numbering.start, numbering.width);
    statusLine.textContent = "Batch: not run";
    return;
  }
  if (answer.type !== "done") {
    batchProgress.textContent = "";
    batchCount.textContent = `The batch could not run: ${answer.message.replace(/\.?$/, ".")}`;
    return;
  }
  batch.lastRun = { mode, strings: answer.strings, csv: answer.csv, problemsCsv: answer.problemsCsv,
    csvName: file === null ? symbologyNamed(mode).fileName
      : file.name.replace(/(\.[^.]*)?$/, (extension) => `-torvelin${extension || ".csv"}`),
    problemsName: file === null ? "torvelin-refused.csv"
      : file.name.replace(/(\.[^.]*)?$/, (extension) => `-refused${extension || ".csv"}`) };
  tableHead(mode, answer.head);
  showProblemsOnly(false);
  showTable(answer.page);
  tablePages.hidden = false;
  const { rows, refused, formulas } = answer.counts;
  let suggestion = "";
  let counts = `${countOf(rows, file === null ? "line" : "row", file === null ? "lines" : "rows")}, ` +
    `${refused.toLocaleString("en-US")} refused`;
  if (symbologyNamed(mode).numbered && answer.used > 0) {
    const last = padSerial(numbering.start + answer.used - 1, numbering.width);
    counts += `, serial numbers ${padSerial(numbering.start, numbering.width)} to ${last}`;
    recordUse(pageStorage, numbering.mailerId, numbering.start, answer.used, new Date());
    // Written, and its transaction done, before the lock goes to another tab's run.
    await copySerials(numbering.mailerId, rememberedFor(pageStorage, numbering.mailerId));
    // Said by what the storage did with this run's serials: a storage refused a small probe
    // when the page opened may still have kept them.
    if (!pageStorage.kept(SERIALS_KEY)) {
      counts += `; this browser could not keep them, so note the next unused one, ` +
        `${padSerial(numbering.start + answer.used, numbering.width)}`;
    }
    if (numbering.unlocked) {
      counts += "; this browser refused the page its lock on the serial numbers (its site data " +
        "is blocked), so the run went by this tab's memory alone";
    }
    suggestion = " Save the serial numbers to a file to keep them past this browser.";
    await proposeStart();
  }
  batchProgress.textContent = `${countOf(rows, "row", "rows")} done of ${rows.toLocaleString("en-US")}`;
  // ZIP codes that look like they lost their leading zeros are offered back, never changed
  // unasked.
  const lost = file === null ? 0 : answer.zerosLost;
  const zeros = lost === 0 ? "" : ` ${countOf(lost, "ZIP code looks as if a spreadsheet took its",
    "ZIP codes look as if a spreadsheet took their")} leading zeros (3 or 4 digits, or 7 or 8 ` +
    "for a ZIP+4, such as 2134 for 02134, or 1001-1234 for 01001-1234): run again to put them back.";
  restoreButton.hidden = lost === 0;
  const formulaCells = formulas === 0 ? "" : ` ${countOf(formulas, "cell of the file begins",
    "cells of the file begin")} as a formula does (=, +, - or @): a spreadsheet that opens the ` +
    "CSV file takes them for formulas; the workbook (.xlsx) shows them as text.";
  // A file that holds an earlier run's columns (its refused rows, mended): replaced, not doubled.
  const { replaced } = answer;
  const earlier = replaced.length === 0 ? "" : ` The file's ${wordList(replaced)} ` +
    `${replaced.length === 1 ? "column" : "columns"} came from an earlier run: the CSV file has ` +
    `this run's in ${replaced.length === 1 ? "its" : "their"} place.`;
  batchCount.textContent = `${counts}.${zeros}${formulaCells}${earlier}${suggestion}`;
  batchCopy.disabled = false;
  batchCsv.disabled = false;
  workbookButton.disabled = false;
  problemsCsvButton.disabled = refused === 0;
  element("print-batch").disabled = false;
  statusLine.textContent = `Batch: ${counts}`;
  for (const handler of runChangedHandlers) {
    handler();
  }
}
batchRun.addEventListener("click", runBatch);
// Another tab that records a run: the start proposed here follows it.
window.addEventListener("storage", (event) => {
  if (event.key === SERIALS_KEY || event.key === null) {
    proposeStart();
  }
});
restoreButton.addEventListener("click", () => {
  batch.restoreZeros = true;
  runBatch();
});
batchCancel.addEventListener("click", () => {
  restartWorker();
  if (batch.file !== null) {
    lookAtFile(true);
  }
  // The new worker has no run to print, save as a workbook or turn the table's pages of, and
  // the run before this one is not what was asked for last.
  putAwayLastRun(false);
  batchProgress.textContent = batch.progressShown.rows === 0
    ? "Cancelled before the first rows were done: nothing was written."
    : `Cancelled after ${progressWords(batch.progressShown)}: nothing was written` +
      `${batch.runNumbered ? " and no serial number was used" : ""}.`;
});
batchCopy.addEventListener("click", async () => copyWithStatus(await batch.lastRun.strings.text(), batchRows));
batchCsv.addEventListener("click", () => download([batch.lastRun.csv], "text/csv", batch.lastRun.csvName));
workbookButton.addEventListener("click", async () => {
  statusLine.textContent = "Making the workbook…";
  const answer = await ask({ type: "workbook" });
  if (answer.type !== "workbook") {
    statusLine.textContent = `No workbook: ${answer.message}.`;
    return;
  }
  download([answer.bytes], "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    batch.lastRun.csvName.replace(/\.[^.]*$/, ".xlsx"));
  statusLine.textContent = "The workbook is saved.";
});
problemsCsvButton.addEventListener("click", () => download([batch.lastRun.problemsCsv], "text/csv",
  batch.lastRun.problemsName));
