// The encodings of the batch's files: their byte-order marks, UTF-16 told by its zero bytes,
// Windows-1252 read, and text written back as the bytes of the file's own encoding. A file is
// read with them a chunk at a time (filechunks.js).

// The byte-order marks of UTF-8 and of UTF-16, little-endian (what Excel's "Unicode Text" writes)
// and big-endian, and whether bytes start with one.
export const BYTE_ORDER_MARKS = { "utf-8": [0xef, 0xbb, 0xbf], "utf-16le": [0xff, 0xfe],
  "utf-16be": [0xfe, 0xff] };
export const startsWithMark = (bytes, mark) => mark.every((byte, index) => bytes[index] === byte);

// The UTF-16 that a file's first bytes are in where it has no byte-order mark, as text editors
// tell it: text in UTF-8 or Windows-1252 holds no zero bytes, while UTF-16 holds one in every
// character of Latin letters, digits and punctuation, the high byte, second where
// little-endian (Notepad's "Unicode") and first where big-endian. At least a quarter of the
// characters, and nine of every ten zero bytes on the one side: a stray zero, or a binary
// file's zeros on either side, are not UTF-16. "utf-16le", "utf-16be" or undefined.
export function utf16ByZeros(bytes) {
  const zeros = [0, 0];
  const length = bytes.length & ~1;
  for (let index = 0; index < length; index += 1) {
    zeros[index & 1] += bytes[index] === 0 ? 1 : 0;
  }
  const [first, second] = zeros;
  const enough = (side, other) => side * 4 >= length / 2 && side >= 9 * other && side > 0;
  if (enough(second, first)) {
    return "utf-16le";
  }
  return enough(first, second) ? "utf-16be" : undefined;
}

// The bytes a file's encoding is told from where it has no byte-order mark.
export const ZEROS_LOOKED_AT = 1 << 16;
const BYTE_ORDER_MARK = BYTE_ORDER_MARKS["utf-8"];

// Windows-1252's characters for the bytes 0x80 to 0x9f, where it differs from ISO 8859-1; the
// five bytes it leaves undefined stand for themselves, as browsers read them.
const WINDOWS_1252_HIGH = "\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039" +
  "\u0152\x8d\u017d\x8f\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a" +
  "\u0153\x9d\u017e\u0178";

// Bytes read as Windows-1252: as ISO 8859-1 first (which a browser's decoder may already give as
// Windows-1252, and Node's gives as it is), then 0x80 to 0x9f as Windows-1252 has them.
export function decodeWindows1252(bytes) {
  return new TextDecoder("windows-1252").decode(bytes)
    .replace(/[\x80-\x9f]/g, (character) => WINDOWS_1252_HIGH[character.charCodeAt(0) - 0x80]);
}

const UTF16_MARKS = { "utf-16le": BYTE_ORDER_MARKS["utf-16le"], "utf-16be": BYTE_ORDER_MARKS["utf-16be"] };

// Windows-1252's byte for each character it has.
let windows1252 = null;
function windows1252Bytes() {
  if (windows1252 === null) {
    windows1252 = new Map();
    for (let byte = 0; byte < 256; byte += 1) {
      const high = byte >= 0x80 && byte < 0xa0;
      windows1252.set(high ? WINDOWS_1252_HIGH.charCodeAt(byte - 0x80) : byte, byte);
    }
  }
  return windows1252;
}

// Text as the bytes of `encoding`: UTF-8 or UTF-16 (little- or big-endian), with a byte-order
// mark where `bom`, or Windows-1252, where a character that it lacks (only the program's own
// words could hold one) becomes "?".
export function encodeText(text, encoding, bom) {
  if (encoding in UTF16_MARKS) {
    const mark = bom ? UTF16_MARKS[encoding] : [];
    const bytes = new Uint8Array(mark.length + 2 * text.length);
    bytes.set(mark);
    const view = new DataView(bytes.buffer);
    for (let index = 0; index < text.length; index += 1) {
      view.setUint16(mark.length + 2 * index, text.charCodeAt(index), encoding === "utf-16le");
    }
    return bytes;
  }
  if (encoding === "utf-8") {
    const body = new TextEncoder().encode(text);
    if (!bom) {
      return body;
    }
    const bytes = new Uint8Array(body.length + 3);
    bytes.set(BYTE_ORDER_MARK);
    bytes.set(body, 3);
    return bytes;
  }
  const table = windows1252Bytes();
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index += 1) {
    const byte = table.get(text.charCodeAt(index));
    bytes[index] = byte === undefined ? 0x3f : byte;
  }
  return bytes;
}
