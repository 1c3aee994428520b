// The print layouts of the batch's envelopes, postcards and labels, which the sheets (sheets.js)
// and the proposed address lines (batch.js) take.

// The print layouts, a row each: what the page offers (`id`, its `label`), what a piece is called
// in the note before a print (`kind`: envelope, postcard or label), the page, the grid of pieces
// on it (`across` by `down`, each `piece` big, the first at `first`, `gap` between columns),
// where the address block goes in a piece (`address`; where there is none, `padding` places it
// from the piece's top left corner), whether the return address goes in the top left corner,
// and the most address lines; an envelope may take its code in the barcode clear zone instead of
// the address block (`clearZone`, not on a flat). Sizes in inches. The sheets, their @page
// sizes, the choice and the note are all made from these rows: a new layout is a new row.
//
// An address block on a letter-size envelope or postcard stands whole in the area that the
// Postal Service's machines read (its OCR read area, DMM 202.2.1: 1/2 inch or more from the left
// and right edges, from 5/8 inch to 2-3/4 inches above the bottom edge): its top at most 2-3/4
// inches up with the code and 5 lines below it, its right edge 1/2 inch in, so that a line set
// smaller to fit stays inside; which also keeps it out of the barcode clear zone at the bottom
// right. The page measures every piece against the area before a print (sheets.js). A flat
// keeps its own rule. A label's block starts at least 1/8 inch from its left edge, the clear
// space a code needs there.
const LABEL_PADDING = { left: 0.2, top: 0.06 };

export const PRINT_LAYOUTS = [
  // Envelopes, one a page, at their standard sizes (the #10, #9 and #6-3/4 commercial
  // envelopes, and the 6 by 9 and 9 by 12 catalog envelopes, fed with their long side first).
  { id: "envelope-10", label: "#10 envelopes (9.5 by 4.125 inches), one a page", kind: "envelope",
    page: { width: 9.5, height: 4.125 }, across: 1, down: 1, piece: { width: 9.5, height: 4.125 },
    first: { left: 0, top: 0 }, gap: 0, address: { left: 3.6, top: 1.7, width: 5.4 },
    returnAddress: true, mostLines: 5,
    clearZone: true },
  { id: "envelope-9", label: "#9 envelopes (8.875 by 3.875 inches), one a page", kind: "envelope",
    page: { width: 8.875, height: 3.875 }, across: 1, down: 1,
    piece: { width: 8.875, height: 3.875 }, first: { left: 0, top: 0 }, gap: 0,
    address: { left: 3.3, top: 1.55, width: 5.075 }, returnAddress: true, mostLines: 5,
    clearZone: true },
  { id: "envelope-6-3-4", label: "#6-3/4 envelopes (6.5 by 3.625 inches), one a page",
    kind: "envelope", page: { width: 6.5, height: 3.625 }, across: 1, down: 1,
    piece: { width: 6.5, height: 3.625 }, first: { left: 0, top: 0 }, gap: 0,
    address: { left: 2.4, top: 1.45, width: 3.6 }, returnAddress: true, mostLines: 5,
    clearZone: true },
  { id: "envelope-6x9", label: "6 by 9 inch envelopes, one a page", kind: "envelope",
    page: { width: 9, height: 6 }, across: 1, down: 1, piece: { width: 9, height: 6 },
    first: { left: 0, top: 0 }, gap: 0, address: { left: 3.4, top: 3.3, width: 5.1 },
    returnAddress: true, mostLines: 5,
    clearZone: true },
  // A flat: the address block in the middle of the upper half, as on a catalog.
  { id: "envelope-9x12", label: "9 by 12 inch envelopes (flats), one a page", kind: "envelope",
    page: { width: 12, height: 9 }, across: 1, down: 1, piece: { width: 12, height: 9 },
    first: { left: 0, top: 0 }, gap: 0, address: { left: 4.5, top: 3.2, width: 6.5 },
    returnAddress: true, mostLines: 5 },
  // Postcards: the address on the right half of the back. 4 by 6 inches, one a page; and
  // 4-1/4 by 5-1/2 inches, four on a Letter sheet turned sideways (11 by 8.5), to cut apart
  // (2 by 2 of them fill it exactly).
  { id: "postcard-4x6", label: "4 by 6 inch postcards, one a page", kind: "postcard",
    page: { width: 6, height: 4 }, across: 1, down: 1, piece: { width: 6, height: 4 },
    first: { left: 0, top: 0 }, gap: 0, address: { left: 2.6, top: 1.35, width: 2.9 },
    returnAddress: true, mostLines: 5 },
  { id: "postcard-4-1-4x5-1-2", label: "4-1/4 by 5-1/2 inch postcards, 4 a Letter sheet to cut",
    kind: "postcard", page: { width: 11, height: 8.5 }, across: 2, down: 2,
    piece: { width: 5.5, height: 4.25 }, first: { left: 0, top: 0 }, gap: 0,
    address: { left: 2.15, top: 1.55, width: 2.85 }, returnAddress: true, mostLines: 5 },
  // Avery's address labels on Letter sheets. Each row's margins, label size and gap add up to
  // the sheet exactly.
  // 5161: 2 across and 10 down, each 4 by 1 inch; 0.5 inch above the first row and below the
  // last, 5/32 inch at the left and right, and 3/16 inch between the columns. From the
  // dimensions of Avery's template for 5161 as collected in "CSV file containing dimensions
  // information for various Avery label sheets" (gist.github.com/armadsen/5084458: 5161 | 8.5 |
  // 11 | 0.5 | 0.5 | 0.156 | 0.156 | 10 | 2 | 0.188 | 0): 5/32 + 4 + 3/16 + 4 + 5/32 = 8.5 and
  // 0.5 + 10 + 0.5 = 11.
  { id: "avery-5161", label: "Avery 5161 labels (4 by 1 inch, 20 a Letter sheet)", kind: "label",
    page: { width: 8.5, height: 11 }, across: 2, down: 10, piece: { width: 4, height: 1 },
    first: { left: 5 / 32, top: 0.5 }, gap: 3 / 16, address: null, padding: LABEL_PADDING,
    returnAddress: false, mostLines: 4 },
  // 5162: 2 by 7, each 4 by 1-1/3 inches, 5/6 inch above and below (0.833 in the
  // loop-recur/NJPF-labelmaker table of Avery templates, public/js/config/labels.js, with
  // 0.1563 at the sides and 0.1875 between): 5/6 + 7 x 4/3 + 5/6 = 11.
  { id: "avery-5162", label: "Avery 5162 labels (4 by 1-1/3 inches, 14 a Letter sheet)",
    kind: "label", page: { width: 8.5, height: 11 }, across: 2, down: 7,
    piece: { width: 4, height: 4 / 3 }, first: { left: 5 / 32, top: 5 / 6 }, gap: 3 / 16,
    address: null, padding: LABEL_PADDING, returnAddress: false, mostLines: 6 },
  // 5163: 2 by 5, each 4 by 2 inches, 0.5 inch above and below; the sides and the gap as the
  // other 4-inch labels' (5/32 and 3/16; some tables give 3/16 and 1/8, which also add up to
  // 8.5: the difference, 1/32 inch, is inside each label's padding).
  { id: "avery-5163", label: "Avery 5163 labels (4 by 2 inches, 10 a Letter sheet)",
    kind: "label", page: { width: 8.5, height: 11 }, across: 2, down: 5,
    piece: { width: 4, height: 2 }, first: { left: 5 / 32, top: 0.5 }, gap: 3 / 16,
    address: null, padding: LABEL_PADDING, returnAddress: false, mostLines: 8 },
  // 5164: 2 by 3, each 4 by 3-1/3 inches, 0.5 inch above and below, 0.156 at the sides
  // (Paper::Specs::Avery::5164, in CPAN's Paper-Specs): 0.5 + 3 x 10/3 + 0.5 = 11.
  { id: "avery-5164", label: "Avery 5164 labels (4 by 3-1/3 inches, 6 a Letter sheet)",
    kind: "label", page: { width: 8.5, height: 11 }, across: 2, down: 3,
    piece: { width: 4, height: 10 / 3 }, first: { left: 5 / 32, top: 0.5 }, gap: 3 / 16,
    address: null, padding: { left: 0.3, top: 0.3 }, returnAddress: false, mostLines: 10 },
  // 5160: 3 by 10, each 2-5/8 by 1 inch, 0.5 inch above and below, 3/16 at the sides and 1/8
  // between (the same table as 5162's): 3/16 + 3 x 2.625 + 2 x 1/8 + 3/16 = 8.5. Its block
  // starts 1/8 inch in, which leaves a 5- or 9-digit POSTNET code its clear space; an
  // Intelligent Mail barcode or an 11-digit POSTNET code has no room.
  { id: "avery-5160", label: "Avery 5160 labels (2-5/8 by 1 inch, 30 a Letter sheet)",
    kind: "label", page: { width: 8.5, height: 11 }, across: 3, down: 10,
    piece: { width: 2.625, height: 1 }, first: { left: 3 / 16, top: 0.5 }, gap: 1 / 8,
    address: null, padding: { left: 1 / 8, top: 0.06 }, returnAddress: false, mostLines: 4 },
];

// The user's own layout (custom.js), offered after the table's rows once it is in use.
let userLayout = null;

// The layouts the page offers: the table's, then the user's own where there is one.
export function offeredLayouts() {
  return userLayout === null ? PRINT_LAYOUTS : [...PRINT_LAYOUTS, userLayout];
}

// Puts the user's own layout in the offer, in place of the one before.
export function useUserLayout(layout) {
  userLayout = layout;
}

// The offered layout whose id is `id`, or the first where none is.
export function layoutById(id) {
  return offeredLayouts().find((row) => row.id === id) || PRINT_LAYOUTS[0];
}
