// A file's columns as the page speaks of them: their names as a comparison takes them, and the
// address lines proposed from them. Pure, with no parser, so that the page takes it without the
// batch's table.

// A column's name, as a comparison takes it: lower case, letters and digits alone.
export function nameKey(name) {
  return name.toLowerCase().replace(/[^a-z0-9]/g, "");
}

// Lines joined until there are at most `most`: the ZIP code's last line stays as it is, and the
// two lines before it become one, as often as need be.
function fitted(lines, most) {
  const fit = [...lines];
  while (fit.length > Math.max(1, most)) {
    const at = Math.max(0, fit.length - 3);
    fit.splice(at, 2, `${fit[at]} ${fit[at + 1]}`);
  }
  return fit;
}

// The address lines of a file without a header row, from its first row (`sample`): the
// columns by number ({1}, {2}, ...), one a line, with the city, the state and the ZIP code on
// the last line where the cells before the ZIP code's look like them (a state of two letters).
function numberedLines(width, zipColumn, sample) {
  const cell = (index) => (sample && index >= 0 && index < sample.length ? sample[index].trim() : "");
  const state = /^[A-Za-z]{2}$/.test(cell(zipColumn - 1)) ? zipColumn - 1 : -1;
  const city = state > 0 && /[A-Za-z]/.test(cell(state - 1)) ? state - 1 : -1;
  const brace = (index) => `{${index + 1}}`;
  const lines = [];
  for (let index = 0; index < width; index += 1) {
    if (index !== zipColumn && index !== state && index !== city) {
      lines.push(brace(index));
    }
  }
  const place = [city, state].filter((index) => index >= 0).map(brace).join(", ");
  lines.push(place === "" ? brace(zipColumn) : `${place} ${brace(zipColumn)}`);
  return lines;
}

// The address lines to propose for a file's columns, at most `most` of them: a name, a street,
// then city, state and ZIP code on one line, where the columns are named so; for a file
// without a header row, its columns by number, the city, state and ZIP code together where its
// first row shows them; else every column, one a line.
export function proposedLines(names, zipColumn, header = true, sample = [], most = Infinity) {
  if (!header) {
    return fitted(numberedLines(names.length, zipColumn, sample), most).join("\n");
  }
  const find = (pattern) => names.find((name) => pattern.test(nameKey(name)));
  const name = find(/^(full)?name$|^recipient|^addressee/);
  const first = find(/^first(name)?$/);
  const last = find(/^last(name)?$|^surname/);
  const company = find(/^company|^organi[sz]ation|^firm/);
  const street = find(/^(street|address|addr)(line)?1?$|^deliveryaddress/);
  const street2 = find(/^(street|address|addr)(line)?2$/);
  const city = find(/^city$|^town$/);
  const state = find(/^state$|^st$/);
  const zip = names[zipColumn];
  const brace = (column) => `{${column}}`;
  const lines = [];
  if (name) {
    lines.push(brace(name));
  } else if (first || last) {
    lines.push([first, last].filter(Boolean).map(brace).join(" "));
  }
  if (company) {
    lines.push(brace(company));
  }
  if (street) {
    lines.push(brace(street));
  }
  if (street2) {
    lines.push(brace(street2));
  }
  if (city || state) {
    lines.push(`${[city, state].filter(Boolean).map(brace).join(", ")} ${brace(zip)}`);
  }
  return fitted(lines.length === 0 ? names.map(brace) : lines, most).join("\n");
}
