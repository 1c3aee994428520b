"use strict";
// The program's module for the page: compiled once for the page's life (the batch's worker is
// handed the same compiled module) and started once.

const MODULE_BASE64 = "@MODULE@";

const compiledModule = (async () => {
  if (typeof WebAssembly !== "object") {
    throw new Error("no WebAssembly");
  }
  const bytes = Uint8Array.from(atob(MODULE_BASE64), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
})();

const program = compiledModule.then(startCore);

program.catch(() => {
  document.getElementById("no-wasm").hidden = false;
});
