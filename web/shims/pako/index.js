// pako as JSZip takes it, its deflate alone: the page writes zips and reads none, so pako's
// inflate stays out of it.
module.exports = { Deflate: require("pako-lib/lib/deflate.js").Deflate };
