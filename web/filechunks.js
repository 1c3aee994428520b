// An address file read a chunk at a time, of any size: its encoding found from its bytes, and
// its text cut only where a row ends (at a line end outside double quotes), so that each chunk
// parses on its own as the rows that the whole file holds there. Pure: the bytes come from
// `readSlice(from, to)`, a promise of an ArrayBuffer, so that the worker reads a file through
// the page and Node tests it on a buffer.

import { BYTE_ORDER_MARKS as MARKS, decodeWindows1252, startsWithMark as startsWith, utf16ByZeros,
  ZEROS_LOOKED_AT } from "./encodings.js";
import { lookAt } from "./shape.js";

// The bytes read at a time. A chunk's rows, codes and output lines are held while it runs, and
// the worker's heap grows with them: at 4 MiB a chunk, a run of 4,000,000 rows held the renderer
// 80 to 150 MB higher than at 1 MiB, and 130 to 250 MB higher for the Intelligent Mail
// barcode's longer rows, in the same time; at 512 KiB it ran slower and held no less.
export const CHUNK_BYTES = 1 << 20;


// The encoding of a file of `size` bytes, as the whole file shows it: UTF-16 where it starts
// with its byte-order mark or its first bytes hold UTF-16's zero bytes (utf16ByZeros), UTF-8
// (with or without a byte-order mark) where every byte of it is valid UTF-8, else
// Windows-1252; or `asked`, where it is given. { encoding, bom }.
export async function encodingOf(readSlice, size, asked) {
  const first = new Uint8Array(await readSlice(0, Math.min(size, ZEROS_LOOKED_AT)));
  const start = first.subarray(0, 4);
  const utf16 = ["utf-16le", "utf-16be"].find((name) => startsWith(start, MARKS[name])) ||
    utf16ByZeros(first);
  const encoding = asked || utf16;
  if (encoding !== undefined) {
    return { encoding, bom: encoding in MARKS && startsWith(start, MARKS[encoding]) };
  }
  const decoder = new TextDecoder("utf-8", { fatal: true });
  try {
    for (let at = 0; at < size; at += CHUNK_BYTES) {
      decoder.decode(new Uint8Array(await readSlice(at, Math.min(size, at + CHUNK_BYTES))),
        { stream: true });
    }
    decoder.decode();
  } catch (error) {
    return { encoding: "windows-1252", bom: false };
  }
  return { encoding: "utf-8", bom: startsWith(start, MARKS["utf-8"]) };
}

// Bytes of a whole number of rows as text.
export function decodeChunk(bytes, encoding) {
  if (encoding === "windows-1252") {
    return decodeWindows1252(bytes);
  }
  return new TextDecoder(encoding, { ignoreBOM: true }).decode(bytes);
}

// The end of the last row that ends in `bytes` (the index after its line end), or 0: the line
// end is LF, or CR where the file's rows end with CR alone, outside double quotes. A quote
// inside a quoted cell is doubled, so the count of quotes before a line end tells whether it
// is outside. In UTF-16 each character is two bytes, either way round.
export function lastRowEnd(bytes, encoding, lineEnd) {
  const wide = encoding === "utf-16le" || encoding === "utf-16be";
  const units = wide ? bytes.length >> 1 : bytes.length;
  const view = wide ? new DataView(bytes.buffer, bytes.byteOffset, units * 2) : null;
  const little = encoding === "utf-16le";
  const ends = lineEnd === "\r" ? 0x0d : 0x0a;
  // A CR at the very end may be the first half of a CR LF.
  const limit = ends === 0x0d ? units - 1 : units;
  let quoted = false;
  let last = -1;
  for (let index = 0; index < limit; index += 1) {
    const unit = wide ? view.getUint16(index * 2, little) : bytes[index];
    if (unit === 0x22) {
      quoted = !quoted;
    } else if (unit === ends && !quoted) {
      last = index;
    }
  }
  return last < 0 ? 0 : (last + 1) * (wide ? 2 : 1);
}

// The text of a file of `size` bytes in `encoding` (its byte-order mark, where `bom`, left
// out), a chunk of whole rows at a time: { text, start, end } (the chunk's bytes in the file).
export async function* fileChunks(readSlice, size, { encoding, bom, lineEnd }, chunkBytes = CHUNK_BYTES) {
  let start = bom ? MARKS[encoding].length : 0;
  let at = start;
  let carry = new Uint8Array(0);
  while (at < size) {
    const end = Math.min(size, at + chunkBytes);
    const fresh = new Uint8Array(await readSlice(at, end));
    at = end;
    let bytes = fresh;
    if (carry.length > 0) {
      bytes = new Uint8Array(carry.length + fresh.length);
      bytes.set(carry);
      bytes.set(fresh, carry.length);
    }
    const cut = at >= size ? bytes.length : lastRowEnd(bytes, encoding, lineEnd);
    if (cut > 0) {
      yield { text: decodeChunk(bytes.subarray(0, cut), encoding), start, end: start + cut };
    }
    carry = bytes.slice(cut);
    start += cut;
  }
}

// Whether a file ends with a line end: its last character is LF or CR.
export async function endsWithLineEndOf(readSlice, size, encoding) {
  const wide = encoding === "utf-16le" || encoding === "utf-16be";
  if (size < (wide ? 2 : 1)) {
    return false;
  }
  const last = new Uint8Array(await readSlice(size - (wide ? 2 : 1), size));
  const unit = !wide ? last[0] : encoding === "utf-16le" ? last[0] | (last[1] << 8) : (last[0] << 8) | last[1];
  return unit === 0x0a || unit === 0x0d;
}

// What a file's first megabyte and its encoding show: { form ({ delimiter, lineEnd, encoding,
// bom, endsWithLineEnd }, what reading it a chunk at a time takes), seen (lookAt's) }. `found`
// is its encoding where that is known already ({ encoding, bom }), else it is found.
export async function formOf(readSlice, size, asked, found) {
  const { encoding, bom } = found || (await encodingOf(readSlice, size, asked.encoding));
  const skip = bom ? MARKS[encoding].length : 0;
  const head = new Uint8Array(await readSlice(skip, Math.min(size, skip + (1 << 20))));
  const wide = encoding === "utf-16le" || encoding === "utf-16be";
  const seen = lookAt(decodeChunk(head.subarray(0, wide ? head.length & ~1 : head.length), encoding), asked);
  const form = { delimiter: seen.delimiter, lineEnd: seen.lineEnd, encoding, bom,
    endsWithLineEnd: await endsWithLineEndOf(readSlice, size, encoding) };
  return { form, seen };
}
