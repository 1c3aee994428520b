// The batch's worker as the page sees it: started from the page's own text with the program's
// compiled module, asked for jobs (each answer by its job's number), told of on the way, handed
// the chosen files' bytes a slice at a time, and stopped and started again for a Cancel.

import { element } from "./dom.js";
import { compiledModule, inflated } from "./module.js";

// The worker's script, which the page holds deflated beside its own, inflated once. Its
// address is made with URL.createObjectURL as the page found it, before anything else can
// stand in for it.
const makeAddress = URL.createObjectURL.bind(URL);
const workerAddress = (async () => {
  const source = await inflated(element("worker-script").textContent).text();
  return makeAddress(new Blob([source], { type: "text/javascript" }));
})();

// The worker (a promise of it, once its script is inflated) and the answers it owes: each
// message carries a job number.
let worker = null;
let jobNumber = 0;
const waiting = new Map();
// What the worker tells on the way (its progress, a reading's step), by type, for the modules
// that asked.
const noteHandlers = new Map();

export function onNote(type, handler) {
  noteHandlers.set(type, handler);
}


function startWorker() {
  worker = workerAddress.then((address) => {
    const started = new Worker(address);
    compiledModule.then((module) => started.postMessage({ type: "start", module }), () => {});
    started.onmessage = ({ data }) => {
      if (data.type === "file-slice") {
        sendSlice(started, data);
        return;
      }
      if (noteHandlers.has(data.type)) {
        noteHandlers.get(data.type)(data);
        return;
      }
      const answer = waiting.get(data.job);
      waiting.delete(data.job);
      if (answer) {
        answer.resolve(data);
      }
    };
    // A worker that stops (out of memory, say) answers every job it owed with why.
    started.onerror = (event) => {
      for (const answer of waiting.values()) {
        answer.resolve({ type: "failed", message: event.message || "the worker stopped" });
      }
      waiting.clear();
    };
    return started;
  });
  // A browser that cannot inflate the worker cannot run the page, and says so.
  worker.catch(() => {});
}
startWorker();

// Sends the worker a job, handing over the objects in `transfer` (a file's bytes, an image).
export function ask(message, transfer = []) {
  jobNumber += 1;
  const job = jobNumber;
  return new Promise((resolve, reject) => {
    waiting.set(job, { resolve, reject });
    worker.then((started) => started.postMessage({ ...message, job }, transfer), reject);
  });
}

// The files chosen, by the number the worker knows each by: the worker asks the page for a
// file's bytes a slice at a time. A worker started from the page's own text cannot read a file
// chosen from disk in every browser (WebKit's refuses, "The I/O read operation failed"); the
// page can.
const files = new Map();
const fileNumbers = new WeakMap();

export function fileForWorker(file) {
  if (!fileNumbers.has(file)) {
    fileNumbers.set(file, files.size + 1);
    files.set(files.size + 1, file);
  }
  return { id: fileNumbers.get(file), name: file.name, size: file.size,
    lastModified: file.lastModified };
}

// Reads the slice of a file that the worker asks for, and hands it over.
async function sendSlice(started, { request, file, from, to }) {
  try {
    const bytes = await files.get(file).slice(from, to).arrayBuffer();
    started.postMessage({ type: "file-slice", request, bytes }, [bytes]);
  } catch (error) {
    started.postMessage({ type: "file-slice", request, message: String(error && error.message) });
  }
}

// Stops the worker and every job it owed (each refused as cancelled), and starts a new one.
export function restartWorker() {
  worker.then((stopped) => stopped.terminate());
  for (const answer of waiting.values()) {
    answer.reject(new Error("cancelled"));
  }
  waiting.clear();
  startWorker();
}
