// JSZip (Debian's node-jszip) as the page takes it: its zips made and written, without its
// reader. JSZip's own entry adds loadAsync, and with it the reading of zips (a tenth of the
// worker's script), which the page never does; this is that entry's constructor without it.

import ZIP_METHODS from "jszip/lib/object.js";

export default function JSZip() {
  // The files by name, with no prototype, so that a name such as "toString" is a file's.
  this.files = Object.create(null);
  this.comment = null;
  // The folder that names are taken in: the zip's top.
  this.root = "";
  // A zip seen from one of its folders (folder() returns one): the same files, another root.
  this.clone = function () {
    const copy = new JSZip();
    for (const key in this) {
      if (typeof this[key] !== "function") {
        copy[key] = this[key];
      }
    }
    return copy;
  };
}
JSZip.prototype = ZIP_METHODS;
