// Lengths and counts as people type them in the print's fields, read strictly: what is not one
// is refused, never guessed (Number() would take "0x2" as 2 and "1e1" as 10).

const MM_PER_INCH = 25.4;

// Inches as a decimal (0.25, .25), a fraction (3/32) or a whole number and a fraction (4-1/4,
// 4 1/4), each with "in", "inch", "inches" or '"' after it or nothing; or millimetres ("6 mm").
// A sign in front, for a nudge. Parts: sign, decimal, whole, numerator, denominator, unit.
const LENGTH = new RegExp(String.raw`^([+-]?)\s*(?:(\d+(?:\.\d*)?|\.\d+)|` +
  String.raw`(?:(\d+)(?:-|\s+))?(\d+)/(\d+))\s*(in|inch|inches|"|mm)?$`, "i");

// The number that the text gives, in inches, or null where it gives none.
export function readInches(text) {
  const found = LENGTH.exec(String(text).trim());
  if (found === null) {
    return null;
  }
  const [, sign, decimal, whole, numerator, denominator, unit] = found;
  let value = Number(decimal);
  if (decimal === undefined) {
    // 4-5/4 is no way to write a length, and 1/0 none at all.
    if (Number(denominator) === 0 ||
      (whole !== undefined && Number(numerator) >= Number(denominator))) {
      return null;
    }
    value = Number(whole || 0) + Number(numerator) / Number(denominator);
  }
  const millimetres = unit !== undefined && unit.toLowerCase() === "mm";
  return (sign === "-" ? -value : value) / (millimetres ? MM_PER_INCH : 1);
}

// A count: digits alone.
export function readCount(text) {
  const digits = String(text).trim();
  return /^\d+$/.test(digits) ? Number(digits) : null;
}

// A length as the field shows it back: its inches to 5 decimals (1 mm is 0.03937 inch).
export function inchesText(value) {
  return String(Number(value.toFixed(5)));
}
