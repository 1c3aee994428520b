// Node's streams, which a browser has not: nothing. JSZip looks for them and, finding no
// Readable, uses its own streams.
module.exports = {};
