// The program's module for the page: compiled once for the page's life (the batch's worker is
// handed the same compiled module) and started once. The page holds it deflated (zlib's
// format), which the browser's own DecompressionStream inflates: less than half the size.

import { startCore } from "./core.js";
import { element } from "./dom.js";

const MODULE_BASE64 = "@MODULE@";

// Bytes held deflated, as base64, inflated: a Response to read them from.
export function inflated(base64) {
  const deflated = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  return new Response(new Blob([deflated]).stream().pipeThrough(new DecompressionStream("deflate")));
}

export const compiledModule = (async () => {
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
    throw new Error("no WebAssembly");
  }
  return WebAssembly.compile(await inflated(MODULE_BASE64).arrayBuffer());
})();

// The started module, { exports, memory, input }, for every run of the page.
export const loadedCore = compiledModule.then(startCore);

loadedCore.catch(() => {
  element("no-wasm").hidden = false;
});
