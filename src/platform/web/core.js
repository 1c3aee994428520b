"use strict";
// The program's WebAssembly module, for the page and for its batch's worker alike: an instance
// of the compiled module, fed one command tail at a time, with what each run found read back.
// Nothing here touches a page.

// The command tail of the current run: its Unicode characters, one at a time, as the Windows
// program reads its command line.
let tail = [];
let output = "";
const decoder = new TextDecoder("utf-8");

function tailOf(text) {
  const characters = [];
  for (let index = 0; index < text.length; index += 1) {
    const character = text.codePointAt(index);
    characters.push(character);
    index += character > 0xffff ? 1 : 0;
  }
  return characters;
}

// An instance of the compiled module: { exports, memory }.
async function startCore(module) {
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
}

// The module's UTF-8 text at `pointer`: short ASCII text (a font string, most reasons) read
// byte by byte, which is many times quicker than a decoder for a batch's million rows.
function textAt(memory, pointer, size) {
  const bytes = new Uint8Array(memory.buffer, pointer, size);
  if (size <= 128) {
    let text = "";
    for (let index = 0; index < size; index += 1) {
      if (bytes[index] >= 0x80) {
        return decoder.decode(bytes);
      }
      text += String.fromCharCode(bytes[index]);
    }
    return text;
  }
  return decoder.decode(bytes);
}

// What the last run or examination found: { imb, fontString, readable, refusal, reason }.
function findingsOf({ exports, memory }) {
  return {
    imb: exports.program() === 1,
    fontString: textAt(memory, exports.font_string(), exports.font_string_length()),
    readable: textAt(memory, exports.readable(), exports.readable_length()),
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

// The same, reading back only the string and the reason: { fontString, reason }, the reason ""
// where the text was accepted. What a batch asks of each row.
function examineBrief({ exports, memory }, text) {
  tail = tailOf(text);
  exports.examine();
  const reason = textAt(memory, exports.reason(), exports.reason_length());
  return {
    fontString: textAt(memory, exports.font_string(), exports.font_string_length()),
    reason,
  };
}

// The program's screen for a text, at `columns` columns, with the page's line ends, and what
// the same run found.
function runScreen(loaded, text, columns) {
  tail = tailOf(text);
  output = "";
  loaded.exports.run(columns);
  return { screen: output.replace(/\r\n/g, "\n"), found: findingsOf(loaded) };
}

// One IMb field checked as the core checks it: the reason it is refused, or "".
const IMB_FIELDS = { barcodeId: 0, serviceType: 1, mailerId: 2, serial: 3, routing: 4 };
function checkField({ exports, memory }, field, text, mailerIdDigits) {
  tail = tailOf(text);
  const accepted = exports.check_field(IMB_FIELDS[field], mailerIdDigits) === 1;
  return accepted ? "" : textAt(memory, exports.reason(), exports.reason_length());
}

// The serial number's width for a mailer ID, from the core: 9, 6, or 0 for none.
function serialWidth({ exports }, mailerId) {
  tail = tailOf(mailerId);
  return exports.serial_width();
}

if (typeof module !== "undefined") {
  module.exports = { startCore, examine, examineBrief, checkField, serialWidth };
}
