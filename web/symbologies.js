// The bar codes and the reader on the page, one row each, in the order of the core's SYMBOLOGIES
// (src/symbologies.hpp): the module's record names a bar code by its row, and every module of the
// page reads what it needs of a bar code here. Only the module that draws a code names it.
//
// A bar code the page makes (a mode of the page) has:
//   name         the record's name for it, the batch's mode and the form's mode button
//                (mode-NAME)
//   code         what it is, in words: the printed code's label and the status line
//   printed      the word before the printed text, under the code
//   addressKey   its parameter in the page's address (?zip=, ?imb=)
//   addressText  what the address holds, in words, where it is refused
//   form         the id of its form, `firstField` of its first field; `batchPart`, of its part
//                of the batch's form, or null
//   columnLabel  the batch's label for the column it reads
//   columnNames  the names of the columns it reads (columns.js's nameKey), first found first
//   numbered     whether each accepted row takes a serial number from the batch's numbering
//   added        the columns it adds to a file, by their names, after the file's own
//   headings     the headings of its own columns in the batch's table (beside "Problem")
//   fileName     the name of the CSV file of pasted lines
//   font         its font's family (the page embeds each family's Regular face)
//   codeClass    the class of an element that shows its code ("" for none: the style's default)

const ZIP_NAMES = ["zip", "zipcode", "postalcode", "postcode", "zip4", "zip5", "zipplus4",
  "zippostalcode", "postal", "zcode"];
const ROUTING_NAMES = ["routing", "routingzip", "routingcode", "deliveryzip", "deliveryzipcode"];

export const SYMBOLOGIES = [
  {
    name: "postnet", code: "POSTNET bar code", printed: "ZIP code", addressKey: "zip",
    addressText: "ZIP code", form: "form", firstField: "zip", batchPart: null,
    columnLabel: "ZIP code column", columnNames: ZIP_NAMES, numbered: false, added: ["font_string", "problem"],
    headings: ["Font string"], fileName: "torvelin-font-strings.csv", font: "Torvelin POSTNET",
    codeClass: "",
  },
  {
    name: "imb", code: "Intelligent Mail barcode", printed: "IMb", addressKey: "imb",
    addressText: "IMb data", form: "imb-form", firstField: "imb-barcode-id", batchPart: "imb-batch",
    columnLabel: "Routing ZIP code column", columnNames: [...ROUTING_NAMES, ...ZIP_NAMES],
    numbered: true, added: ["serial", "imb_string", "problem"], headings: ["Serial", "IMb string"],
    fileName: "torvelin-imb-strings.csv", font: "Torvelin IMb", codeClass: "imb",
  },
  { name: "read" },
  { name: "scan" },
];

// The bar codes the page makes: its modes, the first the page's own at the start.
export const MODES = SYMBOLOGIES.filter((row) => row.addressKey !== undefined);

// The row of a mode or of a record's bar code, by its name.
export function symbologyNamed(name) {
  return SYMBOLOGIES.find((row) => row.name === name);
}

// The mode that shows a record: its bar code's, or the first mode's where the text typed for it
// was another (--read's, say), as the ZIP code's field shows whatever it runs.
export function modeOf(name) {
  return MODES.find((row) => row.name === name) || MODES[0];
}

// Gives an element the class of the code it shows, and none of another code's.
export function showsCode(element, row) {
  for (const { codeClass } of MODES) {
    if (codeClass !== "") {
      element.classList.toggle(codeClass, codeClass === row.codeClass);
    }
  }
}
