// The program's WebAssembly module, for the page and for its batch's worker alike: an instance
// of the compiled module, handed one text (or the Intelligent Mail barcode's five fields) a run,
// with the one record of what the run found read back. Nothing here touches a page.

import { SYMBOLOGIES } from "./symbologies.js";

let output = "";
const decoder = new TextDecoder("utf-8");

// What a run is handed: a command line's tail, the Intelligent Mail barcode's data, its five
// fields (barcodeId, serviceType, mailerId, serial, routing), an address file's +4 cell, or its
// ZIP code cell (a tail, refused where it holds the Intelligent Mail barcode's data).
export const GIVEN = { commandTail: 0, imbData: 1, imbFields: 2, plus4Cell: 3, zipCell: 4 };
export const IMB_FIELD_NAMES = ["barcodeId", "serviceType", "mailerId", "serial", "routing"];

// An instance of the compiled module: { exports, memory, input, record }, `input` the address
// where it reads the texts of a run, `record` how its record is laid out (recordFieldsOf).
export async function startCore(module) {
  let memory = null;
  const instance = await WebAssembly.instantiate(module, {
    page: {
      write: (pointer, size) => {
        output += decoder.decode(new Uint8Array(memory.buffer, pointer, size));
      },
    },
  });
  memory = instance.exports.memory;
  return { exports: instance.exports, memory, input: instance.exports.input(),
    record: recordFieldsOf(instance.exports, memory) };
}

// The module's memory as 32-bit words and as bytes, made again only when the memory has grown
// (which detaches the old buffer, and leaves its views empty): a batch asks for them a few
// times a row, and the memory's buffer is slow to get.
let words32 = null;
let bytes8 = null;
function wordsOf(memory) {
  if (words32 === null || words32.length === 0) {
    words32 = new Uint32Array(memory.buffer);
  }
  return words32;
}

function bytesOf(memory) {
  if (bytes8 === null || bytes8.length === 0) {
    bytes8 = new Uint8Array(memory.buffer);
  }
  return bytes8;
}

// Puts the texts (one text, or an array of them) where the module reads them: each its number
// of Unicode characters, then the characters, 32 bits each; the memory grows where they need
// more room.
function give({ memory, input }, texts) {
  const all = typeof texts === "string" ? null : texts;
  let words = 0;
  for (let index = 0; index < (all === null ? 1 : all.length); index += 1) {
    words += 1 + (all === null ? texts : all[index]).length;
  }
  const needed = input + 4 * words;
  if (memory.buffer.byteLength < needed) {
    memory.grow(Math.ceil((needed - memory.buffer.byteLength) / 65536));
  }
  const cells = wordsOf(memory);
  let at = input / 4;
  for (let text = 0; text < (all === null ? 1 : all.length); text += 1) {
    const characters = all === null ? texts : all[text];
    const countAt = at;
    at += 1;
    for (let index = 0; index < characters.length; index += 1) {
      const character = characters.codePointAt(index);
      cells[at] = character;
      at += 1;
      index += character > 0xffff ? 1 : 0;
    }
    cells[countAt] = at - countAt - 1;
  }
}

// The module's UTF-8 text at `pointer`: short ASCII text (a font string, most reasons) made from
// its bytes in one step, which is many times quicker than a decoder for a batch's million rows
// and gives a flat string, not one joined a character at a time, which a batch that keeps a
// million of them would hold as many small pieces each.
function textAt(memory, pointer, size) {
  const bytes = bytesOf(memory).subarray(pointer, pointer + size);
  if (size <= 128) {
    for (let index = 0; index < size; index += 1) {
      if (bytes[index] >= 0x80) {
        return decoder.decode(bytes);
      }
    }
    return String.fromCharCode.apply(null, bytes);
  }
  return decoder.decode(bytes);
}

// What a field of the record holds, by the kind the module gives (`FieldKind` in web.cpp).
const KINDS = ["number", "text", "symbology", "imbTexts", "flag"];

// A name of the module's, font_string, as the page spells it: fontString.
const pageNameOf = (name) => name.replace(/_(.)/g, (_, letter) => letter.toUpperCase());

// The record's fields as the module describes them, each { name, at, kind }, `at` its first
// 32-bit word, and `words`, the record's size in words; `at` also by name, for a batch that reads
// a few fields of each row.
function recordFieldsOf(exports, memory) {
  const address = exports.record_fields();
  const count = new Uint32Array(memory.buffer, address, 1)[0];
  const rows = new Uint32Array(memory.buffer, address + 4, 5 * count);
  const fields = [];
  const at = {};
  let words = 0;
  for (let row = 0; row < rows.length; row += 5) {
    const name = pageNameOf(textAt(memory, rows[row], rows[row + 1]));
    fields.push({ name, at: rows[row + 2] / 4, kind: KINDS[rows[row + 4]] });
    at[name] = rows[row + 2] / 4;
    words = Math.max(words, (rows[row + 2] + rows[row + 3]) / 4);
  }
  return { fields, at, words };
}

// The record of the run, every field the module describes by its name: numbers, texts, 1 or 0 as
// true or false, a bar code by the name of its row (symbologies.js), the Intelligent Mail
// barcode's fields' texts by field name.
function recordOf({ memory, record }, address) {
  const words = new Uint32Array(memory.buffer, address, record.words).slice();
  const text = (at) => textAt(memory, words[at], words[at + 1]);
  const found = {};
  for (const { name, at, kind } of record.fields) {
    found[name] = kind === "number" ? words[at]
      : kind === "flag" ? words[at] === 1
        : kind === "text" ? text(at)
          : kind === "symbology" ? SYMBOLOGIES[words[at]].name
            : Object.fromEntries(IMB_FIELD_NAMES.map((field, index) => [field, text(at + 2 * index)]));
  }
  return found;
}

// The texts a run is handed, for what it is given: the fields by name, in the module's order.
function textsOf(given, input) {
  return given === GIVEN.imbFields && !Array.isArray(input)
    ? IMB_FIELD_NAMES.map((name) => input[name]) : input;
}

// One run, with no screen: what the program finds in a text (a command line's tail), in the
// Intelligent Mail barcode's data, or in its fields ({ barcodeId, ... }).
export function examine(loaded, input, given = GIVEN.commandTail) {
  give(loaded, textsOf(given, input));
  return recordOf(loaded, loaded.exports.run(given, 0));
}

// The same, reading back only what a batch asks of each row: { accepted, fontString, reason }. The fields may come as an array, in the order of
// IMB_FIELD_NAMES, which a batch fills anew for each row.
export function examineBrief(loaded, input, given = GIVEN.commandTail) {
  give(loaded, textsOf(given, input));
  const { memory, exports, record: { at: field } } = loaded;
  const at = exports.run(given, 0) / 4;
  const words = wordsOf(memory);
  return {
    accepted: words[at + field.accepted] === 1,
    fontString: textAt(memory, words[at + field.fontString], words[at + field.fontString + 1]),
    reason: textAt(memory, words[at + field.reason], words[at + field.reason + 1]),
  };
}

// The program's screen at `columns` columns, with the page's line ends, and what the same run
// found; an Intelligent Mail barcode's refused data or fields write no screen ("").
export function runScreen(loaded, input, columns, given = GIVEN.commandTail) {
  give(loaded, textsOf(given, input));
  output = "";
  const found = recordOf(loaded, loaded.exports.run(given, columns));
  return { screen: output.replace(/\r\n/g, "\n"), found };
}

// Whether the program's reader would end a typed text before its end: at a character that ends
// its text (the module says which).
export function endsText({ exports }, text) {
  for (const character of text) {
    if (exports.ends_text(character.codePointAt(0)) === 1) {
      return true;
    }
  }
  return false;
}

// The resolution, in dots per inch across and down, that an image file's first bytes state
// (PNG pHYs, JPEG JFIF or Exif), or null.
export function fileResolution({ memory, input, exports }, bytes) {
  const head = bytes.subarray(0, 1 << 16);
  if (memory.buffer.byteLength < input + head.length) {
    memory.grow(Math.ceil((input + head.length - memory.buffer.byteLength) / 65536));
  }
  new Uint8Array(memory.buffer, input, head.length).set(head);
  const packed = exports.file_resolution(head.length);
  return packed === 0 ? null : { x: packed >>> 16, y: packed & 0xffff };
}

// Searches an image of gray pixels (one byte each, row after row) for bar codes, as --scan
// does, at `dpi` dots per inch across and down ({ x, y }, 0 each where it is not known): the
// screen `columns` wide, what the run found, and where each code is ({ left, top, right,
// bottom, read }, in pixels).
export function scanImage(loaded, gray, width, height, dpi, columns) {
  const { memory, input, exports } = loaded;
  const needed = input + exports.scan_memory(width, height);
  if (memory.buffer.byteLength < needed) {
    memory.grow(Math.ceil((needed - memory.buffer.byteLength) / 65536));
  }
  new Uint8Array(memory.buffer, input, gray.length).set(gray);
  output = "";
  const found = recordOf(loaded, exports.scan(width, height, dpi.x, dpi.y, columns));
  const at = exports.scan_boxes();
  const count = new Uint32Array(memory.buffer, at, 1)[0];
  const words = new Uint32Array(memory.buffer, at + 4, 5 * count);
  const boxes = [];
  for (let index = 0; index < words.length; index += 5) {
    boxes.push({ left: words[index], top: words[index + 1], right: words[index + 2],
      bottom: words[index + 3], read: words[index + 4] === 1 });
  }
  return { screen: output.replace(/\r\n/g, "\n"), found, boxes };
}
