// A file's columns as the page speaks of them: their names as a comparison takes them, and the
// address lines proposed from them. Pure, with no parser, so that the page takes it without the
// batch's table.

// A column's name, as a comparison takes it: lower case, letters and digits alone.
export function nameKey(name) {
  return name.toLowerCase().replace(/[^a-z0-9]/g, "");
}

// The address lines to propose for a file's columns: a name, a street, then city, state and
// ZIP code on one line, where the columns are named so; else every column, one a line.
export function proposedLines(names, zipColumn) {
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
  if (lines.length === 0) {
    return names.map(brace).join("\n");
  }
  return lines.join("\n");
}
