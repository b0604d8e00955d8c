"use strict";
// The page: its three views, the query it is opened with (?seed=S shows run S and puts its log
// in #log; ?runs=N&seed=S puts the batch's summary in #summary when done; ?view=, ?step=,
// ?answers= with ?ratings=, and ?class= for scripts and screenshots), and the keys.

const page = {
  engine: null, run: null, steps: null, batch: null, waiting: [], playing: null,
  afterBatch(then) { if (this.batch) then(this.batch); else this.waiting.push(then); },
};

function showView(name) {
  for (const v of document.querySelectorAll(".view")) v.classList.toggle("active", v.id === `view-${name}`);
  for (const t of document.querySelectorAll(".tab")) t.classList.toggle("active", t.dataset.view === name);
}

function drawStep() {
  const phase = PHASES[page.steps.phase];
  document.getElementById("phase-title").textContent = phase.title;
  document.getElementById("phase-caption").textContent = phase.caption;
  drawLecture(document.getElementById("lecture-canvas"), page.run, page.steps);
}

// A seed's text in its shortest form, or null when it is no whole number of 0 .. 2^64 - 1 (the
// seeds quillane-sim takes); the engine gets the text, which holds every such seed exactly.
function seedText(text) {
  const trimmed = String(text).trim();
  if (!/^[0-9]{1,20}$/.test(trimmed) || BigInt(trimmed) >= 2n ** 64n) return null;
  return BigInt(trimmed).toString();
}

function showRun(seed) {
  page.run = JSON.parse(page.engine.ccall("quillane_run", "string", ["string"], [seed]));
  page.steps = new LectureSteps(page.run.category.length);
  document.getElementById("seed").value = seed;
  document.getElementById("log").textContent = page.run.log.join("\n") + "\n";
  drawStep();
}

function nextStep() { if (page.steps.next()) drawStep(); else playPause(false); }
function playPause(on = !page.playing) {
  clearInterval(page.playing);
  page.playing = on ? setInterval(nextStep, 350) : null;
  document.getElementById("play").textContent = on ? "Pause" : "Play";
}
function replay() { page.steps.restart(); drawStep(); }
function newSeed() { showRun(String(Math.floor(Math.random() * 2 ** 31))); }

function runBatch(runs, seed, onDone) {
  const progress = document.getElementById("batch-progress");
  progress.max = runs; progress.value = 0;
  document.getElementById("summary").textContent = "";
  // A batch still running is given up; an idle worker, its engine warm, runs the next.
  if (page.worker && page.batchRunning) { page.worker.terminate(); page.worker = null; }
  if (!page.worker) page.worker = startBatchWorker();
  page.batchRunning = true;
  listenToBatch(page.worker, done => { progress.value = done; }, (batch, seconds) => {
    page.batchRunning = false;
    progress.value = runs;
    if (batch.error) { document.getElementById("perceivers-sentence").textContent = batch.error; return; }
    page.batch = batch;
    document.getElementById("batch-speed").textContent =
      `${Math.round(runs / seconds).toLocaleString("en")} runs/s`;
    document.getElementById("summary").textContent = batch.summary;
    document.getElementById("perceivers-sentence").textContent = perceiversSentence(batch);
    drawPerceivers(document.getElementById("perceivers-canvas"), batch);
    const waiting = page.waiting; page.waiting = [];
    waiting.forEach(then => then(batch));
    if (onDone) onDone();
  });
  page.worker.postMessage({runs, seed});
}

function wireControls() {
  for (const t of document.querySelectorAll(".tab")) t.onclick = () => showView(t.dataset.view);
  document.getElementById("play").onclick = () => playPause();
  document.getElementById("next").onclick = nextStep;
  document.getElementById("replay").onclick = replay;
  document.getElementById("new-seed").onclick = newSeed;
  document.getElementById("seed").onchange = e => {
    const seed = seedText(e.target.value);
    if (seed !== null) showRun(seed); else e.target.value = page.run.seed;
  };
  document.getElementById("run-batch").onclick = () =>
    runBatch(Math.max(1, Math.floor(Number(document.getElementById("runs").value) || 1000)),
             seedText(document.getElementById("batch-seed").value) || "1");
  document.getElementById("student-start").onclick = () => runStudent(page);
  document.getElementById("print-sheet").onclick = printSheet;
  document.getElementById("show-class").onclick = () =>
    showClass(page, document.getElementById("class-rows").value);
  document.getElementById("class-file").onchange = e => {
    const file = e.target.files[0];
    if (file) file.text().then(text => { document.getElementById("class-rows").value = text; showClass(page, text); });
  };
  for (const id of ["rate-a", "rate-b"])
    document.getElementById(id).innerHTML = [1, 2, 3, 4, 5, 6, 7].map(v => `<option${v === 4 ? " selected" : ""}>${v}</option>`).join("");
  document.addEventListener("keydown", e => {
    if (e.target.tagName === "INPUT" || e.target.tagName === "TEXTAREA") return;
    if (!document.getElementById("view-lecture").classList.contains("active")) return;
    const keys = {" ": () => playPause(), ArrowRight: nextStep, r: replay, R: replay, n: newSeed, N: newSeed,
                  F11: () => document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen()};
    if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
  });
}

function applyQuery(query) {
  const seed = seedText(query.get("seed") || "1") || "1";
  const runs = query.has("runs") ? Math.max(1, Math.floor(Number(query.get("runs")) || 1000)) : 1000;
  showRun(seed);
  for (let s = Number(query.get("step")) || 0; s > 0; s--) page.steps.next();
  drawStep();
  document.getElementById("runs").value = runs;
  document.getElementById("batch-seed").value = seed;
  showView(query.get("view") || (query.has("runs") ? "perceivers" : "lecture"));
  runBatch(runs, seed);
  if (query.has("answers")) {
    const answers = query.get("answers").toUpperCase().split("").filter(c => c === "A" || c === "B");
    const [rateA, rateB] = (query.get("ratings") || "4,4").split(",").map(Number);
    if (answers.length === BEHAVIOURS.length) showStudentResult(page, answers, rateA, rateB);
  }
  if (query.has("class")) {
    document.getElementById("class-rows").value = query.get("class");
    showClass(page, query.get("class"));
  }
}

wireControls();
createQuillaneEngine().then(engine => {
  page.engine = engine;
  PHASES = JSON.parse(engine.ccall("quillane_phases", "string", [], []));
  applyQuery(new URLSearchParams(location.search));
});
