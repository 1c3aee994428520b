"use strict";
// Runs the program's WebAssembly module on the text of the field and shows what it writes.

const MODULE_BASE64 = "@MODULE@";
const MOST_COLUMNS = 80;

const field = document.getElementById("zip");
const screen = document.getElementById("screen");
const fontString = document.getElementById("font-string");
const copyButton = document.getElementById("copy");

let compiled = null;

// The command tail: one byte a character, as the Windows program reads its command line. A
// character outside ASCII is one byte that no rule accepts.
function tailOf(text) {
  const bytes = [];
  for (const character of text) {
    const code = character.codePointAt(0);
    bytes.push(code < 0x80 ? code : 0xfe);
  }
  return bytes;
}

// Runs the program once, in a fresh instance as a shell starts a fresh process; returns the
// text it wrote.
async function runProgram(text, columns) {
  if (compiled === null) {
    const bytes = Uint8Array.from(atob(MODULE_BASE64), (c) => c.charCodeAt(0));
    compiled = await WebAssembly.compile(bytes);
  }
  const tail = tailOf(text);
  const decoder = new TextDecoder("utf-8");
  let memory = null;
  let output = "";
  const instance = await WebAssembly.instantiate(compiled, {
    page: {
      tail_byte: (position) => (position < tail.length ? tail[position] : -1),
      write: (pointer, size) => {
        output += decoder.decode(new Uint8Array(memory.buffer, pointer, size));
      },
    },
  });
  memory = instance.exports.memory;
  instance.exports.run(columns);
  return output;
}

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

// The font string of a result screen, even where a narrow screen ended the line before its
// closing "s"; empty for the usage screen.
function fontStringOf(shown) {
  const found = / set  (s[0-9]+)\n?(s)  in the TessalineMarks font\./.exec(shown);
  return found === null ? "" : found[1] + found[2];
}

async function show() {
  const columns = columnsOfScreen();
  const output = await runProgram(field.value, columns);
  const shown = output.replace(/\r\n/g, "\n");
  screen.dataset.columns = String(columns);
  screen.textContent = shown;
  fontString.textContent = fontStringOf(shown);
  copyButton.disabled = fontString.textContent === "";
}

async function copyFontString() {
  const text = fontString.textContent;
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    // Where the clipboard interface is not allowed, copy the selected text instead.
    const range = document.createRange();
    range.selectNodeContents(fontString);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    document.execCommand("copy");
  }
}

document.getElementById("show").addEventListener("click", show);
field.addEventListener("keydown", (event) => {
  if (event.key === "Enter") {
    show();
  }
});
copyButton.addEventListener("click", copyFontString);

// A shared link, torvelin.html?zip=12345-6789, shows its result as the page opens.
const shared = new URLSearchParams(location.search).get("zip");
if (shared !== null) {
  field.value = shared;
  show();
}
