// The program's module for the page: compiled once for the page's life (the batch's worker is
// handed the same compiled module) and started once.

import { startCore } from "./core.js";
import { element } from "./dom.js";

const MODULE_BASE64 = "@MODULE@";

export const compiledModule = (async () => {
  if (typeof WebAssembly !== "object") {
    throw new Error("no WebAssembly");
  }
  const bytes = Uint8Array.from(atob(MODULE_BASE64), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
})();

// The started module, { exports, memory, input }, for every run of the page.
export const loadedCore = compiledModule.then(startCore);

loadedCore.catch(() => {
  element("no-wasm").hidden = false;
});
