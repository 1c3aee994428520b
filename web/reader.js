// Reading bar codes back in the page: a text's letters or font string, read by the program as
// --read reads them, and a scan or photo, analysed in the worker as --scan analyses it, with its
// codes listed in the command line's words and outlined on the image.

import { ask, onNote } from "./jobs.js";
import { fileResolution, runScreen } from "./core.js";
import { element } from "./dom.js";
import { fillImbFields } from "./imb.js";
import { loadedCore } from "./module.js";
import { modeOf } from "./symbologies.js";
import { sentence } from "./words.js";

const section = element("read-section");
const textField = element("read-text");
const imageInput = element("read-image");
const dpiField = element("read-dpi");
const status = element("read-status");
const results = element("read-results");
const useButton = element("read-use");
const picture = element("read-picture");

// The last text read, for read-use, and the image being read.
let lastRead = null;
let image = null; // { file, bitmap, resolution }, the file's own resolution or null
let scanNumber = 0;

// The screen's lines after its title box, and those in blocks that blank lines part.
function blocksOf(screen) {
  const lines = screen.split("\n");
  const box = lines.findIndex((line) => line.includes("\u2514"));
  const blocks = [[]];
  for (const line of lines.slice(box + 1)) {
    if (line.trim() === "") {
      if (blocks[blocks.length - 1].length > 0) {
        blocks.push([]);
      }
    } else {
      blocks[blocks.length - 1].push(line.trim());
    }
  }
  return blocks.filter((block) => block.length > 0);
}

function showItems(blocks) {
  results.replaceChildren(...blocks.map((block) => {
    const item = document.createElement("li");
    for (const line of block) {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      item.append(paragraph);
    }
    return item;
  }));
}

element("read-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  let loaded;
  try {
    loaded = await loadedCore;
  } catch (error) {
    return;
  }
  const { screen, found } = runScreen(loaded, `--read ${textField.value}`, 80);
  picture.hidden = true;
  lastRead = found.accepted ? found : null;
  useButton.hidden = lastRead === null;
  if (!found.accepted) {
    results.replaceChildren();
    status.textContent = `The text does not read: ${found.reason}.`;
    return;
  }
  status.textContent = "The text reads as one bar code.";
  showItems(blocksOf(screen));
});

// Makes the code read again in its own mode: the Intelligent Mail barcode's fields, or the
// POSTNET field, filled and shown.
// Each mode's form filled with what was read.
const FILL_FORM = {
  postnet: (read) => {
    element("zip").value = read.readable;
  },
  imb: fillImbFields,
};

useButton.addEventListener("click", () => {
  if (lastRead === null) {
    return;
  }
  const mode = modeOf(lastRead.readAs);
  element(`mode-${mode.name}`).click();
  FILL_FORM[mode.name](lastRead);
  element(mode.form).requestSubmit();
  element(mode.firstField).focus();
});

// The file's own resolution as the field shows it: one number where it is the same across and
// down, else the two ("600 \u00d7 300").
function resolutionText({ x, y }) {
  return x === y ? String(x) : `${x} \u00d7 ${y}`;
}

// The resolution across and down ({ x, y }): the file's own where the field holds it untouched,
// as --scan takes it; one typed is taken both ways, as --dpi is; 0 each where the field is empty;
// null for one that is no resolution.
function dpiOf() {
  const text = dpiField.value.trim();
  if (image.resolution !== null && text === resolutionText(image.resolution)) {
    return image.resolution;
  }
  if (text === "") {
    return { x: 0, y: 0 };
  }
  const dpi = /^\d+$/.test(text) ? Number(text) : NaN;
  return dpi >= 50 && dpi <= 9600 ? { x: dpi, y: dpi } : null;
}

function drawPicture(boxes) {
  const { bitmap } = image;
  const scale = Math.min(1, 1200 / bitmap.width);
  picture.width = Math.round(bitmap.width * scale);
  picture.height = Math.round(bitmap.height * scale);
  const context = picture.getContext("2d");
  context.drawImage(bitmap, 0, 0, picture.width, picture.height);
  context.lineWidth = 2;
  context.font = "bold 16px sans-serif";
  boxes.forEach((box, index) => {
    context.strokeStyle = box.read ? "#0a7d28" : "#c8102e";
    context.fillStyle = context.strokeStyle;
    const left = box.left * scale - 4;
    const top = box.top * scale - 4;
    context.strokeRect(left, top, (box.right - box.left) * scale + 8,
      (box.bottom - box.top) * scale + 8);
    context.fillText(String(index + 1), left, top > 18 ? top - 4 : top + (box.bottom - box.top) * scale + 26);
  });
  picture.setAttribute("aria-label", boxes.length === 0 ? "The image: no bar code found"
    : `The image, with the ${boxes.length === 1 ? "code" : `${boxes.length} codes`} found ` +
      "outlined and numbered as in the list");
  picture.hidden = false;
}

onNote("read-progress", ({ step }) => {
  status.textContent = step === "decoding" ? "Decoding the image\u2026" : "Looking for bar codes\u2026";
});

async function scan() {
  const dpi = dpiOf();
  if (dpi === null) {
    status.textContent = "The resolution is a whole number of dots per inch, from 50 to 9600.";
    return;
  }
  scanNumber += 1;
  const mine = scanNumber;
  lastRead = null;
  useButton.hidden = true;
  // The worker gets a bitmap of its own, handed over: a worker cannot read a file chosen from
  // disk in every browser.
  const bitmap = await createImageBitmap(image.file, { colorSpaceConversion: "none" });
  const answer = await ask({ type: "scan", bitmap, dpi }, [bitmap]);
  if (mine !== scanNumber) {
    return;
  }
  if (answer.type !== "scanned") {
    results.replaceChildren();
    picture.hidden = true;
    status.textContent = `The image could not be read: ${sentence(answer.message || "")}`;
    return;
  }
  const blocks = blocksOf(answer.screen);
  const codes = blocks.filter((block) => /^(IMb|POSTNET|a bar code) at /.test(block[0]));
  const notes = blocks.filter((block) => !codes.includes(block)).map((block) => block.join(" "));
  // Each code's place and data, then its measurements as one paragraph.
  showItems(codes.map((block) => [block[0], ...(block.length > 1 ? [block.slice(1).join(" ")] : [])]));
  status.textContent = [answer.status === 0 ? "Every code found reads and is within every " +
    "tolerance." : "Not every code is right, or none was found.", ...notes].join(" ");
  drawPicture(answer.boxes);
}

async function readImage(file) {
  if (!file) {
    return;
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch (error) {
    status.textContent = "The file is no image that this browser can open: choose a PNG or " +
      "JPEG file.";
    return;
  }
  // The file's resolution, across and down the image as the browser shows it (turned by its
  // Exif orientation, as the module says).
  let resolution = null;
  try {
    const head = new Uint8Array(await file.slice(0, 1 << 16).arrayBuffer());
    resolution = fileResolution(await loadedCore, head);
  } catch (error) {
    resolution = null;
  }
  image = { file, bitmap, resolution };
  dpiField.value = resolution ? resolutionText(resolution) : "";
  await scan();
}

imageInput.addEventListener("change", () => readImage(imageInput.files[0]));
dpiField.addEventListener("change", () => {
  if (image !== null) {
    scan();
  }
});
section.addEventListener("dragover", (event) => event.preventDefault());
section.addEventListener("drop", (event) => {
  event.preventDefault();
  readImage(event.dataTransfer.files[0]);
});
