// The promises that JSZip takes where a browser has none: every browser that runs the page has
// its own.
module.exports = Promise;
