"use strict";
// The lecture: one run, recorded by the engine, shown step by step on a canvas in the lecture
// view's picture language: behaviours as cards coloured by valence (red desirable, blue
// undesirable, pale once their trace faded), traces as rows of feature squares (black +1,
// white -1, grey lost), the groups' evaluations as bars, cued recall as the group given.

// The phases' titles and captions: the engine's own, which the desktop lecture view shows too,
// set when the engine has loaded (main.js).
let PHASES = [];

const COLOURS = {
  desirable: "#d62020", undesirable: "#2040d0",
  desirablePale: "#f3c4c4", undesirablePale: "#c4cdf3",
  a: "#1f5fbf", b: "#c07000", lost: "#b8b8b8", ink: "#111", panel: "#9aa",
};

function groupOf(category) { return category <= 2 ? "A" : "B"; }
function isDesirable(category) { return category % 2 === 1; }

// Where a lecture stands: the phase (0..4) and what it has shown (behaviours, or groups
// evaluated), as the desktop view steps.
class LectureSteps {
  constructor(behaviours) { this.n = behaviours; this.restart(); }
  restart() { this.phase = 0; this.shown = 0; }
  atEnd() { return this.phase === 4; }
  next() {
    const n = this.n;
    if (this.phase === 0) { if (this.shown < n) this.shown++; else { this.phase = 1; this.shown = 1; } }
    else if (this.phase === 1) { this.phase = 2; this.shown = 1; }
    else if (this.phase === 2) { if (this.shown < 2) this.shown = 2; else { this.phase = 3; this.shown = 1; } }
    else if (this.phase === 3) { if (this.shown < n) this.shown++; else { this.phase = 4; this.shown = 1; } }
    else return false;
    return true;
  }
}

function fitText(ctx, text, x, y, size, options = {}) {
  ctx.font = `${options.bold ? "bold " : ""}${size}px "DejaVu Sans", Arial, sans-serif`;
  ctx.fillStyle = options.colour || COLOURS.ink;
  ctx.textAlign = options.align || "left";
  ctx.textBaseline = "middle";
  ctx.fillText(text, x, y);
}

function panel(ctx, x, y, w, h, title) {
  ctx.fillStyle = "#fff";
  ctx.strokeStyle = COLOURS.panel;
  ctx.lineWidth = 3;
  ctx.beginPath();
  ctx.roundRect ? ctx.roundRect(x, y, w, h, 12) : ctx.rect(x, y, w, h);
  ctx.fill();
  ctx.stroke();
  fitText(ctx, title, x + 16, y + 26, 28, {bold: true, colour: "#223"});
}

// Draws step `steps` of `run` on the canvas (1600 x 900 units, scaled by the page).
function drawLecture(canvas, run, steps) {
  const ctx = canvas.getContext("2d");
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  const n = run.category.length;
  const phase = steps.phase;
  const shownBehaviours = phase === 0 ? steps.shown : n;
  const fadedShown = phase >= 1;
  const recalledShown = phase === 3 ? steps.shown : phase > 3 ? n : 0;

  // The behaviours: cards in 3 rows of 13.
  panel(ctx, 10, 10, 760, 500, "Behaviours seen");
  const cardW = 54, cardH = 120, gap = 4;
  for (let k = 0; k < n; k++) {
    const x = 24 + (k % 13) * (cardW + gap), y = 60 + Math.floor(k / 13) * (cardH + 30);
    if (k >= shownBehaviours) {
      ctx.strokeStyle = "#ddd"; ctx.lineWidth = 2; ctx.strokeRect(x, y, cardW, cardH);
      continue;
    }
    const c = run.category[k];
    const pale = fadedShown && run.faded[k];
    ctx.fillStyle = isDesirable(c) ? (pale ? COLOURS.desirablePale : COLOURS.desirable)
                                   : (pale ? COLOURS.undesirablePale : COLOURS.undesirable);
    ctx.fillRect(x, y, cardW, cardH);
    fitText(ctx, groupOf(c), x + cardW / 2, y + 30, 34,
            {bold: true, colour: "#fff", align: "center"});
    if (k < recalledShown) {
      const given = run.recalled[k] === 1 ? "A" : "B";
      const wrong = given !== groupOf(c);
      ctx.fillStyle = "#fff";
      ctx.fillRect(x + 6, y + cardH - 46, cardW - 12, 40);
      fitText(ctx, given, x + cardW / 2, y + cardH - 26, 30,
              {bold: true, colour: wrong ? "#000" : given === "A" ? COLOURS.a : COLOURS.b,
               align: "center"});
      if (wrong) { ctx.strokeStyle = "#000"; ctx.lineWidth = 3; ctx.strokeRect(x + 6, y + cardH - 46, cardW - 12, 40); }
    }
    if ((phase === 0 && k === steps.shown - 1) || (phase === 3 && k === steps.shown - 1)) {
      ctx.strokeStyle = "#ffb000"; ctx.lineWidth = 6; ctx.strokeRect(x - 3, y - 3, cardW + 6, cardH + 6);
    }
  }
  fitText(ctx, "red: desirable   blue: undesirable   pale: faded trace", 24, 490, 26,
          {colour: "#333"});

  // Memory: one row of feature squares per trace.
  panel(ctx, 780, 10, 810, 500, "Memory: one trace per behaviour");
  const features = run.stimulus[0] ? run.stimulus[0].length : 26;
  const sq = 9.2, rowH = 11.2;
  const rows = phase >= 1 ? run.trace : run.stimulus;
  for (let k = 0; k < Math.min(shownBehaviours, n); k++) {
    const col = k < 20 ? 0 : 1, row = k % 20;
    const x0 = 800 + col * 395, y0 = 52 + row * (rowH + 11);
    const c = run.category[k];
    const pale = fadedShown && run.faded[k];
    ctx.fillStyle = isDesirable(c) ? (pale ? COLOURS.desirablePale : COLOURS.desirable)
                                   : (pale ? COLOURS.undesirablePale : COLOURS.undesirable);
    ctx.fillRect(x0, y0, 28, rowH + 6);
    fitText(ctx, groupOf(c), x0 + 14, y0 + rowH / 2 + 3, 16, {bold: true, colour: "#fff", align: "center"});
    for (let f = 0; f < features; f++) {
      const v = rows[k][f];
      ctx.fillStyle = v > 0 ? "#000" : v < 0 ? "#fff" : COLOURS.lost;
      ctx.globalAlpha = pale ? 0.35 : 1;
      ctx.fillRect(x0 + 34 + f * (sq + 4.4), y0 + 2, sq + 2, rowH + 2);
      ctx.strokeStyle = "#777"; ctx.lineWidth = 1;
      ctx.strokeRect(x0 + 34 + f * (sq + 4.4), y0 + 2, sq + 2, rowH + 2);
      ctx.globalAlpha = 1;
    }
  }

  // Evaluation and results below.
  panel(ctx, 10, 520, 760, 370, "Evaluation: z of each group");
  if (phase >= 2) {
    const groups = phase === 2 ? steps.shown : 2;
    for (let g = 0; g < groups; g++) {
      const z = run.z[g];
      const y = 640 + g * 120, mid = 390, scale = 110;
      ctx.fillStyle = g === 0 ? COLOURS.a : COLOURS.b;
      const w = Math.max(-3, Math.min(3, z)) * scale;
      ctx.fillRect(Math.min(mid, mid + w), y - 30, Math.abs(w), 60);
      fitText(ctx, `Group ${g === 0 ? "A" : "B"}`, 30, y - 48, 30, {bold: true});
      fitText(ctx, z.toFixed(2), mid + (w >= 0 ? w + 12 : w - 12), y, 32,
              {align: w >= 0 ? "left" : "right"});
    }
    ctx.strokeStyle = "#000"; ctx.lineWidth = 2;
    ctx.beginPath(); ctx.moveTo(390, 570); ctx.lineTo(390, 860); ctx.stroke();
    fitText(ctx, "less liked ←   → better liked", 390, 870, 22, {align: "center", colour: "#444"});
  }

  panel(ctx, 780, 520, 810, 370, phase >= 4 ? "Results: presented and recalled" : "Cued recall");
  if (phase >= 3) drawTable(ctx, run, recalledShown);
  if (phase >= 4) {
    const favoured = run.z[0] > 0 ? "A is judged more favourably than B"
                   : run.z[0] < 0 ? "B is judged more favourably than A" : "A and B are judged alike";
    fitText(ctx, `${favoured} (z of A ${run.z[0].toFixed(2)}).`, 800, 800, 28, {bold: true});
    fitText(ctx, `Illusory correlation, phi of the recalled table: ${run.phi.toFixed(2)}`, 800, 850, 28);
  }
}

function drawTable(ctx, run, upTo) {
  const counts = [0, 0, 0, 0];  // recalled A des, A undes, B des, B undes
  for (let k = 0; k < upTo; k++) {
    const c = run.category[k];
    counts[(run.recalled[k] === 1 ? 0 : 2) + (isDesirable(c) ? 0 : 1)]++;
  }
  const presented = [18, 8, 9, 4];
  const x = 820, y = 595;
  const cols = ["", "desirable", "undesirable"];
  cols.forEach((t, i) => fitText(ctx, t, x + 170 + i * 200 - 200, y, 26, {bold: true}));
  ["Group A", "Group B"].forEach((g, r) => {
    fitText(ctx, g, x, y + 50 + r * 55, 30, {bold: true, colour: r ? COLOURS.b : COLOURS.a});
    for (let v = 0; v < 2; v++)
      fitText(ctx, `${counts[r * 2 + v]}  (${presented[r * 2 + v]})`, x + 170 + v * 200, y + 50 + r * 55, 32);
  });
  fitText(ctx, "recalled (presented)", x, y + 150, 24, {colour: "#444"});
}
