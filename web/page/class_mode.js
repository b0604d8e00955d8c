"use strict";
// The class as participants: a student reads the behaviours, attributes each to a group from
// memory and rates the groups; the page gives the student's table, phi and row of the class
// file. The lecturer pastes or loads the class's rows and sees the class on the model's
// distributions.

const CLASS_HEADER = "a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a";

function studentCounts(answers) {
  // answers[i] is "A" or "B" for BEHAVIOURS[ATTRIBUTION_ORDER[i]].
  const counts = {a_desirable: 0, a_undesirable: 0, b_desirable: 0, b_undesirable: 0};
  answers.forEach((given, i) => {
    const b = BEHAVIOURS[ATTRIBUTION_ORDER[i]];
    counts[`${given === "A" ? "a" : "b"}_${b.desirable ? "desirable" : "undesirable"}`]++;
  });
  return counts;
}

function favoursA(rateA, rateB) { return rateA > rateB ? "1" : rateA < rateB ? "0" : "0.5"; }

function studentRow(counts, rateA, rateB) {
  return [counts.a_desirable, counts.a_undesirable, counts.b_desirable, counts.b_undesirable,
          favoursA(rateA, rateB)].join(",");
}

// The class file's rows as tables; an error names the line that is not one.
function parseClassRows(text) {
  const lines = text.split(/\r?\n/).map(l => l.trim()).filter(l => l !== "");
  let columns = CLASS_HEADER.split(",");
  let first = 0;
  if (lines.length && /\ba_desirable\b|_desirable\b|_undesirable\b/.test(lines[0])) {
    columns = lines[0].split(",").map(c => c.trim().replace(/^recalled_/, ""));
    first = 1;
  }
  const at = name => columns.indexOf(name);
  for (const name of CLASS_HEADER.split(",").slice(0, 4))
    if (at(name) < 0) return {error: `the class file has no column ${name}`};
  const rows = [];
  for (let i = first; i < lines.length; i++) {
    const fields = lines[i].split(",");
    const row = {};
    for (const name of CLASS_HEADER.split(",").slice(0, 4)) {
      const value = Number(fields[at(name)]);
      if (!Number.isInteger(value) || value < 0)
        return {error: `line ${i + 1}: ${name} is not a count`};
      row[name] = value;
    }
    if (row.a_desirable + row.b_desirable !== 27 || row.a_undesirable + row.b_undesirable !== 12)
      return {error: `line ${i + 1}: a row gives each of the 27 desirable and 12 undesirable ` +
                     `behaviours to one group`};
    rows.push(row);
  }
  if (!rows.length) return {error: "the class file has no rows"};
  return {rows};
}

function phiOf(engine, row) {
  return engine.ccall("quillane_phi", "number", ["number", "number", "number", "number"],
                      [row.a_desirable, row.a_undesirable, row.b_desirable, row.b_undesirable]);
}

function shareToB(row) { return row.b_undesirable / (row.a_undesirable + row.b_undesirable); }

function tableHtml(counts) {
  return "<tr><th></th><th>desirable</th><th>undesirable</th></tr>" +
    `<tr><th class="group-a">Group A</th><td>${counts.a_desirable} (18)</td><td>${counts.a_undesirable} (8)</td></tr>` +
    `<tr><th class="group-b">Group B</th><td>${counts.b_desirable} (9)</td><td>${counts.b_undesirable} (4)</td></tr>` +
    "<tr><td colspan=3>given by you (presented)</td></tr>";
}

function phiAxis() { return {ticks: [-1, -0.5, 0, 0.5, 1], label: "phi: above 0, A goes with desirable"}; }

function showStudentResult(page, answers, rateA, rateB) {
  const counts = studentCounts(answers);
  const phi = phiOf(page.engine, counts);
  document.getElementById("student-table").innerHTML = tableHtml(counts);
  document.getElementById("student-row").textContent =
    `${CLASS_HEADER}\n${studentRow(counts, rateA, rateB)}`;
  document.getElementById("student-result").hidden = false;
  document.getElementById("student-phi").textContent = `Your phi: ${phi.toFixed(4)}.`;
  page.afterBatch(batch => {
    document.getElementById("student-phi").textContent =
      `Your phi: ${phi.toFixed(4)} (0 for the presented table; the model's perceivers: mean ` +
      `${batch.meanPhi.toFixed(4)}).`;
    const ctx = document.getElementById("student-canvas").getContext("2d");
    drawHistogram(ctx, {x: 0, y: 0, w: 1200, h: 360}, batch.phiHistogram, [-1, 1],
                  [{at: phi, label: "you", colour: "#c00000"}, {at: 0, label: "presented", colour: "#555", width: 2}],
                  "Your phi among the model's perceivers", phiAxis());
  });
}

// A student's pass through the behaviours, the attributions and the ratings.
function runStudent(page) {
  const exposure = document.getElementById("exposure-card");
  const attribution = document.getElementById("attribution");
  const rating = document.getElementById("rating");
  const pace = Math.max(1, Number(document.getElementById("pace").value) || 4) * 1000;
  document.getElementById("student-result").hidden = true;
  let shown = 0, timer = null;
  const answers = [];
  const showNext = () => {
    if (shown === BEHAVIOURS.length) {
      clearInterval(timer);
      exposure.hidden = true;
      attribution.hidden = false;
      askNext();
      return;
    }
    const b = BEHAVIOURS[shown++];
    exposure.innerHTML = `<span class="group-${b.group.toLowerCase()}">A member of group ${b.group}</span> ${b.act}.` +
                         `<br><small>${shown} of ${BEHAVIOURS.length}</small>`;
  };
  const askNext = () => {
    if (answers.length === BEHAVIOURS.length) {
      attribution.hidden = true;
      rating.hidden = false;
      return;
    }
    document.getElementById("attribution-count").textContent =
      `Which group did this? ${answers.length + 1} of ${BEHAVIOURS.length}`;
    document.getElementById("attribution-card").textContent =
      `Someone ${BEHAVIOURS[ATTRIBUTION_ORDER[answers.length]].act}.`;
  };
  document.getElementById("answer-a").onclick = () => { answers.push("A"); askNext(); };
  document.getElementById("answer-b").onclick = () => { answers.push("B"); askNext(); };
  document.getElementById("rating-done").onclick = () => {
    rating.hidden = true;
    showStudentResult(page, answers, Number(document.getElementById("rate-a").value),
                      Number(document.getElementById("rate-b").value));
  };
  exposure.hidden = false;
  exposure.onclick = showNext;
  showNext();
  timer = setInterval(showNext, pace);
}

function printSheet() {
  const items = ATTRIBUTION_ORDER.map(i => `<li>Someone ${BEHAVIOURS[i].act}. &nbsp; A ☐ &nbsp; B ☐</li>`);
  document.getElementById("sheet").innerHTML =
    "<h2>Which group did it?</h2><p>For each behaviour, tick the group you remember doing it.</p>" +
    `<ol>${items.join("")}</ol>` +
    "<p>How much do you like group A? 1 2 3 4 5 6 7 &nbsp;&nbsp; group B? 1 2 3 4 5 6 7</p>" +
    `<p>Your row: ${CLASS_HEADER} — count your ticks: desirable and undesirable behaviours given ` +
    "to A and to B (the lecturer has the key), then 1 if you liked A more, 0 if less, 0.5 alike.</p>";
  window.print();
}

function showClass(page, text) {
  const out = document.getElementById("class-summary");
  const parsed = parseClassRows(text);
  if (parsed.error) { out.textContent = `Not shown: ${parsed.error}.`; return; }
  const rows = parsed.rows;
  const shares = rows.map(shareToB), phis = rows.map(r => phiOf(page.engine, r));
  const mean = values => values.reduce((s, v) => s + v, 0) / values.length;
  page.afterBatch(batch => {
    out.textContent =
      `Class of ${rows.length}: share of the undesirable behaviours given to B ` +
      `${mean(shares).toFixed(4)} (presented 0.3333, the model's perceivers ${batch.meanShare.toFixed(4)}); ` +
      `mean phi ${mean(phis).toFixed(4)} (the model's perceivers ${batch.meanPhi.toFixed(4)}).`;
    const canvas = document.getElementById("class-canvas");
    const ctx = canvas.getContext("2d");
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    const marks = (values, label) => [{at: mean(values), label: `class mean`, colour: "#c00000"}]
      .concat(values.map(v => ({at: v, colour: "rgba(200,0,0,0.35)", width: 2})));
    drawHistogram(ctx, {x: 0, y: 0, w: 790, h: 560}, batch.shareHistogram, [-0.02, 1.02],
                  marks(shares).concat([{at: 1 / 3, label: "presented", colour: "#555", width: 2}]),
                  "Undesirable given to B: class on the model", {ticks: [0, 0.25, 0.5, 0.75, 1],
                  label: "share of the 12 undesirable behaviours"});
    drawHistogram(ctx, {x: 810, y: 0, w: 790, h: 560}, batch.phiHistogram, [-1, 1],
                  marks(phis).concat([{at: 0, label: "presented", colour: "#555", width: 2}]),
                  "phi: class on the model", phiAxis());
  });
}
