// Node's module hooks for the packages under /usr/share/nodejs (registered by
// debian_packages.mjs): a bare name that Node cannot find resolves to the package's module
// entry there, and a package that ships its modules as a bundler reads them (as Debian 12's
// d3-dsv does: no "type": "module", and imports without ".js") has them loaded as modules.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const DEBIAN_PACKAGES = "/usr/share/nodejs";

// The folder of a Debian package and its package.json, or null.
function packageOf(name) {
  const folder = path.join(DEBIAN_PACKAGES, name);
  try {
    return { folder, manifest: JSON.parse(fs.readFileSync(path.join(folder, "package.json"), "utf8")) };
  } catch (error) {
    return null;
  }
}

// The file that a package's modules start from: its "exports" for import, else its "module".
function moduleEntry(manifest) {
  let entry = manifest.exports;
  while (entry && typeof entry === "object") {
    entry = entry["."] || entry.import || entry.default;
  }
  return typeof entry === "string" ? entry : manifest.module || manifest.main;
}

const modulePackages = new Set();

// Whether a file is in one of the packages whose modules are loaded so.
const inModulePackage = (file) => [...modulePackages].some((folder) => file.startsWith(folder));

export async function resolve(specifier, context, nextResolve) {
  const parent = context.parentURL && context.parentURL.startsWith("file:")
    ? fileURLToPath(context.parentURL) : "";
  if (specifier.startsWith(".") && path.extname(specifier) === "" && inModulePackage(parent)) {
    return { url: pathToFileURL(path.resolve(path.dirname(parent), `${specifier}.js`)).href,
      shortCircuit: true };
  }
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    const name = specifier.startsWith("@") ? specifier.split("/", 2).join("/") : specifier.split("/")[0];
    const found = /^[@a-z]/.test(specifier) ? packageOf(name) : null;
    if (found === null) {
      throw error;
    }
    // A file of the package by its path ("jszip/lib/index.js"), or the package's entry.
    const file = specifier === name ? path.join(found.folder, moduleEntry(found.manifest))
      : path.join(found.folder, specifier.slice(name.length + 1));
    if (found.manifest.type !== "module" && found.manifest.module) {
      modulePackages.add(found.folder + path.sep);
    }
    return { url: pathToFileURL(file).href, shortCircuit: true };
  }
}

export async function load(url, context, nextLoad) {
  if (url.startsWith("file:") && inModulePackage(fileURLToPath(url))) {
    return { format: "module", source: fs.readFileSync(fileURLToPath(url), "utf8"),
      shortCircuit: true };
  }
  return nextLoad(url, context);
}
