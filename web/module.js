// The program's module for the page: compiled once for the page's life (the batch's worker is
// handed the same compiled module) and started once. The page holds it deflated (zlib's
// format), which the browser's own DecompressionStream inflates: less than half the size.

import { startCore } from "./core.js";
import { element } from "./dom.js";

const MODULE_BASE64 = "@MODULE@";

export const compiledModule = (async () => {
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
    throw new Error("no WebAssembly");
  }
  const deflated = Uint8Array.from(atob(MODULE_BASE64), (c) => c.charCodeAt(0));
  const inflated = new Blob([deflated]).stream().pipeThrough(new DecompressionStream("deflate"));
  return WebAssembly.compile(await new Response(inflated).arrayBuffer());
})();

// The started module, { exports, memory, input }, for every run of the page.
export const loadedCore = compiledModule.then(startCore);

loadedCore.catch(() => {
  element("no-wasm").hidden = false;
});
