// The print layouts of the batch's envelopes and labels, which the sheets (sheets.js) and the
// proposed address lines (batch.js) take.

// The print layouts, a row each: what the page offers (`id`, its `label`), what a piece is called
// in the note before a print (`kind`), the page, the grid of pieces on it (`across` by `down`,
// each `piece` big, the first at `first`, `gap` between columns), where the address block goes
// in a piece (`address`; where there is none, the piece's own padding places it), whether the
// return address goes in the top left corner, and the most address lines. Sizes in inches. The
// sheets, their @page sizes, the choice and the note are all made from these rows: a new layout
// is a new row.
export const PRINT_LAYOUTS = [
  // A #10 envelope, one a page: the delivery address left of the middle, its bottom well above
  // the 5/8 inch at the foot.
  { id: "envelope-10", label: "#10 envelopes (9.5 by 4.125 inches), one a page", kind: "envelope",
    page: { width: 9.5, height: 4.125 }, across: 1, down: 1, piece: { width: 9.5, height: 4.125 },
    first: { left: 0, top: 0 }, gap: 0, address: { left: 3.6, top: 1.7, width: 5.5 },
    returnAddress: true, mostLines: 5 },
  // Avery 5161: Letter, 2 labels across and 10 down, each 4 by 1 inch; 0.5 inch above the first
  // row and below the last, 5/32 inch at the left and right, and 3/16 inch between the columns.
  // From the dimensions of Avery's template for 5161 as collected in "CSV file containing
  // dimensions information for various Avery label sheets" (gist.github.com/armadsen/5084458:
  // 5161 | 8.5 | 11 | 0.5 | 0.5 | 0.156 | 0.156 | 10 | 2 | 0.188 | 0), which add up to the
  // sheet exactly: 5/32 + 4 + 3/16 + 4 + 5/32 = 8.5 and 0.5 + 10 + 0.5 = 11.
  { id: "avery-5161", label: "Avery 5161 labels (4 by 1 inch, 20 a Letter sheet)", kind: "label",
    page: { width: 8.5, height: 11 }, across: 2, down: 10, piece: { width: 4, height: 1 },
    first: { left: 5 / 32, top: 0.5 }, gap: 3 / 16, address: null, returnAddress: false,
    mostLines: 4 },
];
