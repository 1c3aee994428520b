// Lets Node import the packages that Debian installs for Node (/usr/share/nodejs) by name, as
// the page's bundler does: Node looks for a name only in node_modules folders above the file
// that imports it. Run as `node --import ./debian_packages.mjs TEST.mjs`.
import { register } from "node:module";

register("./debian_resolve.mjs", import.meta.url);
