"use strict";
// Many perceivers: a batch of runs in a Web Worker made from the engine's own script, so that
// the page stays responsive; its distributions drawn as histograms with the presented value
// marked.

const WORKER_SOURCE = `
let engine = null;
// The browser runs WebAssembly first from quickly compiled code and optimises a function once it
// has run hot, which takes about a second and a half of running here. Until the engine has run
// that long, the worker runs short batches it throws away whenever it waits for a batch, so that a
// batch asked for later starts on optimised code; a batch asked for sooner runs at once.
const WARM_MS = 1500;
let ran = 0, busy = false;
function warm() {
  if (busy || ran >= WARM_MS) return;
  const started = performance.now();
  engine.ccall("quillane_batch", "string", ["number", "string"], [2000, "1"]);
  ran += performance.now() - started;
  setTimeout(warm, 0);
}
const ready = createQuillaneEngine().then(m => { engine = m; warm(); });
onmessage = async (event) => {
  busy = true;
  await ready;
  const started = performance.now();
  const reply = engine.ccall("quillane_batch", "string", ["number", "string"],
                             [event.data.runs, event.data.seed]);
  const seconds = (performance.now() - started) / 1000;
  ran += seconds * 1000;
  busy = false;
  postMessage({done: JSON.parse(reply), seconds});
  setTimeout(warm, 0);
};`;

function startBatchWorker() {
  const engineText = document.getElementById("engine-source").textContent;
  const blob = new Blob([engineText, WORKER_SOURCE], {type: "text/javascript"});
  const worker = new Worker(URL.createObjectURL(blob));
  worker.onerror = (event) => {
    document.getElementById("perceivers-sentence").textContent =
      `The batch could not run: ${event.message || "the worker failed"}.`;
  };
  return worker;
}

// The worker's next batch reports to these.
function listenToBatch(worker, onProgress, onDone) {
  worker.onmessage = (event) => {
    if (event.data.progress !== undefined) onProgress(event.data.progress);
    if (event.data.done !== undefined) onDone(event.data.done, event.data.seconds);
  };
}

// bars: counts per bin; edges: [low, high] of the whole range; marks: [{at, label, colour}].
function drawHistogram(ctx, box, bars, edges, marks, title, axis) {
  const {x, y, w, h} = box;
  ctx.fillStyle = "#fff"; ctx.fillRect(x, y, w, h);
  fitText(ctx, title, x + 10, y + 24, 26, {bold: true});
  const top = y + 56, bottom = y + h - 70, left = x + 20, right = x + w - 20;
  const most = Math.max(1, ...bars);
  const bw = (right - left) / bars.length;
  ctx.fillStyle = "#8a9ac8";
  bars.forEach((count, i) => {
    const bh = (bottom - top) * count / most;
    ctx.fillRect(left + i * bw + 1, bottom - bh, Math.max(1, bw - 2), bh);
  });
  ctx.strokeStyle = "#000"; ctx.lineWidth = 2;
  ctx.beginPath(); ctx.moveTo(left, bottom); ctx.lineTo(right, bottom); ctx.stroke();
  const at = v => left + (v - edges[0]) / (edges[1] - edges[0]) * (right - left);
  for (const t of axis.ticks) {
    fitText(ctx, t.toString(), at(t), bottom + 20, 22, {align: "center"});
  }
  fitText(ctx, axis.label, (left + right) / 2, bottom + 52, 22, {align: "center", colour: "#333"});
  const placed = marks.map(m => ({m, mx: at(Math.max(edges[0], Math.min(edges[1], m.at)))}));
  for (const {m, mx} of placed) {
    ctx.strokeStyle = m.colour; ctx.lineWidth = m.width || 4;
    ctx.beginPath(); ctx.moveTo(mx, top - 8); ctx.lineTo(mx, bottom); ctx.stroke();
  }
  // Labels after every line, each on a light ground: a mark close beside another would
  // otherwise draw its line through the other's label.
  let labels = 0;
  for (const {m, mx} of placed.filter(p => p.m.label)) {
    const ly = top + 4 + 26 * labels++;
    ctx.font = `bold 22px "DejaVu Sans", Arial, sans-serif`;
    ctx.fillStyle = "rgba(255, 255, 255, 0.85)";
    ctx.fillRect(mx + 3, ly - 13, ctx.measureText(m.label).width + 6, 26);
    fitText(ctx, m.label, mx + 6, ly, 22, {colour: m.colour, bold: true});
  }
}

// The z histogram of the batch (bins of 1/8) over -3 .. 3, values outside in the end bins.
function zBars(batch) {
  const {low, binsPerUnit, counts} = batch.zHistogram;
  const first = (-3 - low) * binsPerUnit, last = (3 - low) * binsPerUnit;
  const bars = counts.slice(first, last);
  bars[0] += counts.slice(0, first).reduce((s, c) => s + c, 0);
  bars[bars.length - 1] += counts.slice(last).reduce((s, c) => s + c, 0);
  return bars;
}

function percent(part, whole) { return Math.round(100 * part / whole); }

function perceiversSentence(batch) {
  return `In ${percent(batch.zPositive, batch.runs)} % of perceivers group A is judged more ` +
         `favourably than group B, and in ${percent(batch.shareAbovePresented, batch.runs)} % ` +
         `group B is given more than its share of the undesirable behaviours ` +
         `(${batch.runs.toLocaleString("en")} perceivers).`;
}

function drawPerceivers(canvas, batch) {
  const ctx = canvas.getContext("2d");
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  drawHistogram(ctx, {x: 0, y: 0, w: 790, h: 620}, zBars(batch), [-3, 3],
                [{at: 0, label: "presented: alike", colour: "#c00000"}],
                "z of group A, one bar per 1/8", {ticks: [-3, -2, -1, 0, 1, 2, 3],
                label: "below 0: B liked better · above 0: A liked better"});
  drawHistogram(ctx, {x: 810, y: 0, w: 790, h: 620}, batch.shareHistogram, [-0.02, 1.02],
                [{at: batch.presentedShare, label: "presented: 4 of 12", colour: "#c00000"}],
                "Share of undesirable behaviours given to B", {ticks: [0, 0.25, 0.5, 0.75, 1],
                label: "of the 12 undesirable behaviours"});
}
