// The bar codes and the reader on the page, one row each, in the order of the core's SYMBOLOGIES
// (src/symbologies.hpp): the module's record names a bar code by its row.
export const SYMBOLOGIES = [
  { name: "postnet" },
  { name: "imb" },
  { name: "read" },
  { name: "scan" },
];
