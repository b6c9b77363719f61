// SPDX-License-Identifier: GPL-3.0-or-later
// The page: its fields, the press of "Calculer", the chart, the table and the map. Every
// calculation runs in a worker (engine.js); this thread only reads the fields and draws.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import './style.css';

import { FIELDS, FIELD_LIMITS, readState, stateToHash, hashToState, linkFault } from './state.js';
import { niceTicks, frenchNumber, mapColour } from './drawing.js';
import { Channel, EnginePool, Overtaken, compileModules } from './engine.js';
import { createImpedancePart, IMPEDANCE_CHOICES } from './impedance.js';
import { fullMap, fullMapProgressText } from './full-map.js';
import { columnStyle } from './palette.js';
import {
  FONT_STACK, boxSwatch, composeImage, drawChartPicture, lineSwatch,
} from './export.js';

const SHADE = 'rgba(60, 180, 75, 0.27)';
const RECOMMENDED = 'rgb(178, 72, 0)';
const CHECKED = 'rgb(0, 0, 160)';
const FACTOR_AXIS_TOP = 1.12;
const TYPING_PAUSE_MS = 300;
const STORAGE_KEY = 'levyline';
const CHECK_INVITE = 'Un clic sur le graphique, ou Entrée quand il a le focus, vérifie une ligne déjà coupée à cette longueur.';
const MAIN_BOXES = ['bras', 'coefFil', 'coefLigne', 'max'];

const $ = (id) => document.getElementById(id);

const channels = {};
let bandTexts = [];
let bandNames = [];
let calculated = false;  // the views follow the fields once "Calculer" was pressed
let courbes = null;      // the last analysis shown, with the inputs it was made of
let chart = null;
let chartRange = null;   // [from, to] of the length axis
let chartSeries = null;  // what the chart draws: lengths, factors, shade
let checkedLength = null;
let lastOptions = { ecartFil: 0, ecartLigne: 0, frequences: [] };
let lastSweep = { deCm: 100, aCm: 4000, pasCm: 5 };
let lastReading = null;
let map = null;
let enginePool = null;
let pause = null;
let shownViews = Promise.resolve();  // settles when the views show the fields
let readoutTurn = 0;
let impedance = null;

function nextTask() {
  return new Promise((resolve) => { setTimeout(resolve, 0); });
}

// A calculation overtaken by a newer one says nothing; anything else is a fault to show.
function quietly(promise, onFault) {
  return promise.catch((error) => {
    if (!(error instanceof Overtaken)) onFault(`Le calcul s'est arrêté : ${error.message}`);
    return null;
  });
}

// --- Fields ------------------------------------------------------------------------------

function createBandBoxes() {
  const list = $('bandes');
  bandTexts.forEach((text, index) => {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = `bande${text}`;
    box.value = String(index);
    box.dataset.khz = text;
    const name = document.createElement('span');
    name.className = 'nom-bande';
    name.textContent = bandNames[index];
    label.append(box, ` ${text} `, name);
    list.append(label);
  });
}

function bandBoxes() {
  return Array.from(document.querySelectorAll('#bandes input'));
}

function mainInputs() {
  return {
    bras: $('bras').value,
    coefFil: $('coefFil').value,
    coefLigne: $('coefLigne').value,
    max: $('max').value,
    bandes: bandBoxes().filter((box) => box.checked).map((box) => Number(box.value)),
    moyenne: $('moyenne').checked,
  };
}

// Every field's reading and hint, from a worker. A text that does not read keeps the value
// read before, and says why beside its field.
async function readFields() {
  const texts = {};
  for (const field of [...FIELDS, 'longueurVerifiee']) texts[field] = $(field).value;
  const reading = await channels.lecteur.call('lire', [texts], { group: 'lire', restart: false });
  $('indiceEcartFil').textContent = reading.ecartFil.indice;
  $('indiceEcartLigne').textContent = reading.ecartLigne.indice;
  $('indiceAutres').textContent = reading.autres.indice;
  $('indiceBrasDe').textContent = reading.bras.indiceDe;
  $('indiceBrasA').textContent = reading.bras.indiceA;
  $('indiceBrasPas').textContent = reading.bras.indicePas;
  for (const box of MAIN_BOXES) $(`indice-${box}`).textContent = reading.cases[box];
  if (reading.ecartFil.valeur !== null) lastOptions.ecartFil = reading.ecartFil.valeur;
  if (reading.ecartLigne.valeur !== null) lastOptions.ecartLigne = reading.ecartLigne.valeur;
  if (reading.autres.khz !== null) lastOptions.frequences = Array.from(reading.autres.khz);
  if (reading.bras.bras !== null) lastSweep = reading.bras.bras;
  lastReading = reading;
  return reading;
}

function options() {
  $('plan').disabled = !$('bandeEntiere').checked;
  return { ...lastOptions, bandeEntiere: $('bandeEntiere').checked, plan: $('plan').value };
}

// A text longer than its field takes is refused whole, as the desktop refuses it, never cut.
function guardLength(field) {
  const limit = FIELD_LIMITS[field];
  let kept = $(field).value;
  $(field).addEventListener('input', (event) => {
    if ($(field).value.length <= limit) {
      kept = $(field).value;
      return;
    }
    $(field).value = kept;
    event.stopImmediatePropagation();
    const hint = $(field).getAttribute('aria-describedby');
    if (hint) $(hint).textContent = `Une case prend au plus ${limit} caractères : ce texte n'a pas été pris.`;
  });
  return (text) => { kept = text; };
}

// --- Address and storage -----------------------------------------------------------------

function currentState() {
  return readState(document, bandBoxes(), activeTab());
}

function keepState() {
  const state = currentState();
  const hash = stateToHash(state);
  history.replaceState(null, '', `#${hash}`);
  $('lien').href = `#${hash}`;
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
  } catch {
    // A browser that keeps nothing (private mode, file://) still has the address.
  }
}

// Inputs from a link or from storage go through the fields' own checks: a text longer than its
// field takes refuses the whole state, which is then never computed.
function applyState(state) {
  if (!state || typeof state !== 'object') return false;
  const fault = linkFault(state);
  if (fault !== null) {
    $('erreur').hidden = false;
    $('erreur').textContent = fault;
    return false;
  }
  for (const field of FIELDS) {
    if (typeof state[field] === 'string') {
      $(field).value = state[field];
      keepFieldText[field](state[field]);
    }
  }
  if (Array.isArray(state.bandes)) {
    for (const box of bandBoxes()) box.checked = state.bandes.includes(box.dataset.khz);
  }
  if (state.impedance === 'moyenne' || state.impedance === 'basse') {
    $(state.impedance).checked = true;
  }
  if (typeof state.bandeEntiere === 'boolean') $('bandeEntiere').checked = state.bandeEntiere;
  if (state.plan === 'france' || state.plan === 'iaru1') $('plan').value = state.plan;
  for (const choice of [...IMPEDANCE_CHOICES, 'modeleCarte']) {
    const select = $(choice);
    if (typeof state[choice] === 'string' && [...select.options].some((option) => option.value === state[choice])) {
      select.value = state[choice];
    }
  }
  selectTab(TAB_ORDER.includes(state.onglet) ? state.onglet : 'courbes', false);
  $('erreur').hidden = true;
  return true;
}

const keepFieldText = {};

function storedState() {
  try {
    return JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch {
    return null;
  }
}

// --- "Calculer" and what follows the fields ------------------------------------------------

function showBusy(id) {
  return (busy) => { $(id).hidden = !busy; };
}

async function calculer() {
  calculated = true;
  clearTimeout(pause);
  pause = null;
  const inputs = mainInputs();
  const result = await quietly(channels.rapport.call('calculer', [inputs], { group: 'rapport' }), showReportFault);
  if (result === null) return;
  // As in the window, each box shows what was read, commas turned into points.
  for (const field of MAIN_BOXES) {
    $(field).value = result.textes[field];
    keepFieldText[field](result.textes[field]);
  }
  showReport(result);
  keepState();
  shownViews = showViews();
  await shownViews;
}

function showReport(result) {
  $('rapport').textContent = result.rapport;
  $('erreur').hidden = result.erreur === null;
  $('erreur').textContent = result.erreur ?? '';
  $('enregistrerRapport').disabled = false;
}

function showReportFault(message) {
  $('erreur').hidden = false;
  $('erreur').textContent = message;
}

// The report follows the fields as the views do, so that what is shown and saved is always
// of the inputs on screen.
async function refreshReport() {
  const result = await quietly(channels.rapport.call('calculer', [mainInputs()], { group: 'rapport' }), showReportFault);
  if (result !== null) showReport(result);
}

// The views follow the fields after a pause in the typing, as the Courbes window does.
function followFields(typing) {
  keepState();
  if (!calculated) {
    readFields().catch(() => {});
    return;
  }
  clearTimeout(pause);
  pause = setTimeout(() => {
    pause = null;
    shownViews = Promise.all([refreshReport(), showViews()]);
  }, typing ? TYPING_PAUSE_MS : 0);
}

// What is on screen once any pending pause has run: saved files hold the inputs shown.
async function settled() {
  if (pause !== null) {
    clearTimeout(pause);
    pause = null;
    shownViews = Promise.all([refreshReport(), showViews()]);
  }
  await shownViews;
}

async function showViews() {
  const reading = await quietly(readFields(), () => {});
  if (reading === null) return;
  const shown = [showCourbes()];
  if (activeTab() === 'carte') shown.push(showMap());
  else map = null;
  if (activeTab() === 'impedance') shown.push(impedance.show());
  await Promise.all(shown);
}

// --- The chart ---------------------------------------------------------------------------

async function showCourbes() {
  const inputs = mainInputs();
  const chosen = options();
  const result = await quietly(
    channels.courbes.call('courbes', [inputs, chosen, 0, chartSize().width], { group: 'courbes' }),
    showCourbesFault);
  if (result === null) return;
  courbes = { ...result, inputs, options: chosen };
  $('attente').hidden = true;
  const failed = courbes.erreur !== null;
  $('resultatCourbes').hidden = failed;
  $('erreurCourbes').hidden = !failed;
  if (failed) {
    $('erreurCourbes').textContent = courbes.erreur;
    destroyChart();
    return;
  }
  $('conseil').textContent = courbes.conseil;
  fillTable();
  fillLegend();
  chartRange = [0, Math.max(courbes.longueurMax, 0.1)];
  chartSeries = seriesOf(courbes.series);
  // The table's layout and the chart's drawing in tasks of their own, each short.
  await nextTask();
  drawChart();
  if (checkedLength !== null) await check(checkedLength);
  else $('verification').textContent = CHECK_INVITE;
}

function showCourbesFault(message) {
  $('attente').hidden = true;
  $('resultatCourbes').hidden = true;
  $('erreurCourbes').hidden = false;
  $('erreurCourbes').textContent = message;
}

function fillTable() {
  const body = $('plages').tBodies[0];
  body.replaceChildren();
  courbes.lignes.forEach((row, index) => {
    const tr = document.createElement('tr');
    if (row.conseillee) {
      tr.className = 'conseillee';
      tr.setAttribute('aria-current', 'true');
    }
    const cells = [row.debut, row.fin, row.centre, row.tolerance, row.bandeFaible, row.coefficient];
    cells.forEach((text, column) => {
      const td = document.createElement('td');
      if (column === 0) {
        // A button, so that the keyboard reaches each row: it checks the range's centre.
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'ligne';
        button.textContent = text;
        button.setAttribute('aria-label', `Vérifier le centre de la plage ${row.debut} à ${row.fin} m`);
        button.addEventListener('click', () => check(courbes.centres[index]));
        td.append(button);
      } else {
        td.textContent = text;
      }
      if (column !== 4) td.className = 'nombre';
      tr.append(td);
    });
    tr.addEventListener('click', (event) => {
      if (!(event.target instanceof HTMLButtonElement)) check(courbes.centres[index]);
    });
    body.append(tr);
  });
}

function dashSwatch(colour, dash) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('width', '28');
  svg.setAttribute('height', '8');
  svg.setAttribute('aria-hidden', 'true');
  const line = document.createElementNS('http://www.w3.org/2000/svg', 'line');
  for (const [name, value] of [['x1', 0], ['y1', 4], ['x2', 28], ['y2', 4], ['stroke', colour],
    ['stroke-width', 2], ['stroke-dasharray', dash.join(' ')]]) line.setAttribute(name, value);
  svg.append(line);
  return svg;
}

function fillLegend() {
  const legend = $('legende');
  legend.replaceChildren();
  const add = (text, swatch) => {
    const item = document.createElement('li');
    item.append(swatch, text);
    legend.append(item);
  };
  courbes.colonnes.forEach((title, column) => {
    const { colour, dash } = columnStyle(column);
    add(title, dashSwatch(colour, dash));
  });
  const shade = document.createElement('span');
  shade.className = 'echantillon aplat';
  shade.style.setProperty('--couleur', SHADE);
  add('Toutes les bandes conviennent', shade);
  add(courbes.seuilTexte, dashSwatch('#000', [6, 4]));
}

function chartSize() {
  const box = $('graphique');
  const width = Math.max(box.clientWidth || $('panneauCourbes').clientWidth - 160, 280);
  // Taller than wide screens' proportion on a phone, where the width is short.
  const proportion = width < 600 ? 0.8 : 0.5;
  return { width, height: Math.round(Math.min(Math.max(width * proportion, 260), 420)) };
}

// Each column with its own samples; the chart draws them itself (drawCurves), so that uPlot
// keeps only the axes, the cursor and the selection.
function seriesOf(series) {
  return {
    columns: series.colonnes.map((curve) => ({ lengths: curve.longueurs, factors: curve.coefficients })),
    shade: series.plages,
  };
}

function drawCurves(u) {
  const ctx = u.ctx;
  ctx.save();
  ctx.beginPath();
  ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
  ctx.clip();
  ctx.lineWidth = 1.6 * devicePixelRatio;
  ctx.lineJoin = 'round';
  chartSeries.columns.forEach((curve, column) => {
    const { colour, dash } = columnStyle(column);
    ctx.strokeStyle = colour;
    ctx.setLineDash(dash.map((d) => d * devicePixelRatio));
    ctx.beginPath();
    for (let i = 0; i < curve.lengths.length; ++i) {
      const x = u.valToPos(curve.lengths[i], 'x', true);
      const y = u.valToPos(curve.factors[i], 'y', true);
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.stroke();
  });
  ctx.restore();
}

function destroyChart() {
  if (chart) chart.destroy();
  chart = null;
}

function drawChart() {
  destroyChart();
  const size = chartSize();
  const axisValues = (decimals) => (u, splits, axis, space, increment) =>
    splits.map((v) => frenchNumber(v, decimals(increment)));
  const font = `12px ${FONT_STACK}`;
  chart = new uPlot({
    ...size,
    legend: { show: false },
    cursor: {
      y: false,
      drag: { x: true, y: false, setScale: false },
      points: { show: false },
      bind: { dblclick: () => () => { showWholeLine(); return null; } },
    },
    select: { show: true },
    scales: {
      x: { time: false, range: () => chartRange },
      y: { range: [0, FACTOR_AXIS_TOP] },
    },
    axes: [
      { label: 'Longueur de ligne (m)', font, labelFont: font, values: axisValues((increment) => decimalsOf(increment ?? 1)) },
      { label: 'Coefficient', font, labelFont: font, values: axisValues(() => 1), splits: () => [0, 0.2, 0.4, 0.6, 0.8, 1] },
    ],
    series: [{}],
    hooks: {
      drawClear: [drawShade],
      draw: [drawCurves, drawMarks],
      setSelect: [zoomToSelection],
      setCursor: [showReadout],
    },
  }, [chartRange], $('graphique'));
  chart.over.addEventListener('click', (event) => {
    if (chart.select.width > 3) return;
    check(chart.posToVal(event.offsetX, 'x'));
  });
  chart.over.addEventListener('mouseleave', () => { $('lecture').textContent = ''; });
  connectTouch(chart.over);
  showRange();
  $('graphique').setAttribute('aria-valuemin', '0');
  $('graphique').setAttribute('aria-valuemax', String(courbes.longueurMax));
}

// The lengths shown, for what reads the page (its tests, an assistive tool).
function showRange() {
  $('graphique').dataset.de = String(chartRange[0]);
  $('graphique').dataset.a = String(chartRange[1]);
}

// As many decimals as the axis' step has: 0,25 m steps need two.
function decimalsOf(increment) {
  for (let decimals = 0; decimals < 4; ++decimals) {
    const scaled = increment * 10 ** decimals;
    if (Math.abs(scaled - Math.round(scaled)) < 1e-6 * Math.max(1, scaled)) return decimals;
  }
  return 4;
}

function drawShade(u) {
  const steps = chartSeries?.shade ?? [];
  const ctx = u.ctx;
  const top = u.valToPos(FACTOR_AXIS_TOP, 'y', true);
  const bottom = u.valToPos(0, 'y', true);
  ctx.save();
  ctx.fillStyle = SHADE;
  ctx.beginPath();
  ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
  ctx.clip();
  for (let i = 0; i + 1 < steps.length; i += 2) {
    const left = u.valToPos(steps[i], 'x', true);
    const right = u.valToPos(steps[i + 1], 'x', true);
    ctx.fillRect(left, top, Math.max(right - left, 1), bottom - top);
  }
  ctx.restore();
}

function verticalLine(u, length, colour, dash, width) {
  const x = u.valToPos(length, 'x', true);
  if (x < u.bbox.left || x > u.bbox.left + u.bbox.width) return null;
  const ctx = u.ctx;
  ctx.save();
  ctx.strokeStyle = colour;
  ctx.lineWidth = width * devicePixelRatio;
  ctx.setLineDash(dash.map((d) => d * devicePixelRatio));
  ctx.beginPath();
  ctx.moveTo(x, u.bbox.top);
  ctx.lineTo(x, u.bbox.top + u.bbox.height);
  ctx.stroke();
  ctx.restore();
  return x;
}

function drawMarks(u) {
  const ctx = u.ctx;
  const y = u.valToPos(courbes.seuil, 'y', true);
  ctx.save();
  ctx.strokeStyle = '#000';
  ctx.lineWidth = 1.5 * devicePixelRatio;
  ctx.setLineDash([6 * devicePixelRatio, 4 * devicePixelRatio]);
  ctx.beginPath();
  ctx.moveTo(u.bbox.left, y);
  ctx.lineTo(u.bbox.left + u.bbox.width, y);
  ctx.stroke();
  ctx.restore();
  if (courbes.conseillee !== null) {
    const x = verticalLine(u, courbes.conseillee, RECOMMENDED, [6, 4], 2);
    if (x !== null) {
      ctx.save();
      ctx.font = `${13 * devicePixelRatio}px ${FONT_STACK}`;
      ctx.fillStyle = RECOMMENDED;
      ctx.textBaseline = 'top';
      ctx.textAlign = 'left';  // uPlot leaves the axes' alignment behind
      const width = ctx.measureText(courbes.conseilleeTexte).width;
      const room = width / 2 + 4 * devicePixelRatio;
      let left = x - width / 2;
      if (x - room < u.bbox.left) left = x + 4 * devicePixelRatio;
      else if (x + room > u.bbox.left + u.bbox.width) left = x - width - 4 * devicePixelRatio;
      ctx.fillText(courbes.conseilleeTexte, left, u.bbox.top + 2 * devicePixelRatio);
      ctx.restore();
    }
  }
  if (checkedLength !== null) verticalLine(u, checkedLength, CHECKED, [], 2);
}

function zoomToSelection(u) {
  if (u.select.width < 4) return;
  const from = u.posToVal(u.select.left, 'x');
  const to = u.posToVal(u.select.left + u.select.width, 'x');
  u.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
  setLengthRange(from, to);
}

// Never narrower than half a metre, never beyond the line.
async function setLengthRange(from, to) {
  if (!chart) return;
  const whole = Math.max(courbes.longueurMax, 0.1);
  const span = Math.min(Math.max(to - from, 0.5), whole);
  const start = Math.max(0, Math.min(from, whole - span));
  chartRange = [start, start + span];
  const series = await quietly(
    channels.courbes.call('series', [chartRange[0], chartRange[1], chartSize().width], { group: 'series', restart: false }),
    () => {});
  if (series === null || !chart) return;
  chartSeries = seriesOf(series);
  showRange();
  chart.setData([chartRange], false);
  chart.redraw(true, true);
}

function showWholeLine() {
  if (!chart) return;
  setLengthRange(0, Math.max(courbes.longueurMax, 0.1));
}

async function showReadout(u) {
  if (u.cursor.left === undefined || u.cursor.left < 0) return;
  const turn = ++readoutTurn;
  const length = u.posToVal(u.cursor.left, 'x');
  const reading = await quietly(channels.courbes.call('lecture', [length]), () => {});
  if (turn !== readoutTurn || !reading) return;
  $('lecture').textContent = reading.texte;
  $('graphique').setAttribute('aria-valuenow', String(reading.longueur));
  $('graphique').setAttribute('aria-valuetext', reading.texte.replace(/\n/g, ' ; '));
}

// The chart by keyboard: arrows move the cursor, + and − zoom about it, Entrée checks the line
// there, Échap shows the whole line again.
function chartKey(event) {
  if (!chart) return;
  const step = event.shiftKey ? 10 : 1;
  const left = chart.cursor.left >= 0 ? chart.cursor.left : chart.bbox.width / devicePixelRatio / 2;
  const width = chart.bbox.width / devicePixelRatio;
  const moves = { ArrowRight: step, ArrowLeft: -step, ArrowUp: step, ArrowDown: -step };
  if (event.key in moves) {
    chart.setCursor({ left: Math.min(Math.max(left + moves[event.key], 0), width), top: 10 });
  } else if (event.key === '+' || event.key === '-') {
    const at = chart.posToVal(left, 'x');
    const factor = event.key === '+' ? 0.5 : 2;
    const [from, to] = chartRange;
    setLengthRange(at - (at - from) * factor, at + (to - at) * factor);
  } else if (event.key === 'Enter') {
    check(chart.posToVal(left, 'x'));
  } else if (event.key === 'Escape') {
    showWholeLine();
  } else {
    return;
  }
  event.preventDefault();
}

// Touch: two fingers pinch the length axis, one finger drags it along once zoomed.
function connectTouch(surface) {
  const touches = new Map();
  let start = null;
  const spread = () => {
    const [a, b] = [...touches.values()];
    return Math.max(Math.abs(a.x - b.x), 10);
  };
  surface.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch') return;
    touches.set(event.pointerId, { x: event.offsetX });
    start = { range: [...chartRange], spread: touches.size === 2 ? spread() : null, x: event.offsetX };
  });
  surface.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'touch' || !touches.has(event.pointerId) || !start) return;
    touches.set(event.pointerId, { x: event.offsetX });
    const [from, to] = start.range;
    const metresPerPixel = (to - from) / (chart.bbox.width / devicePixelRatio);
    if (touches.size === 2 && start.spread) {
      const middle = [...touches.values()].reduce((sum, t) => sum + t.x, 0) / 2;
      const at = from + middle * metresPerPixel;
      const factor = start.spread / spread();
      setLengthRange(at - (at - from) * factor, at + (to - at) * factor);
    } else if (touches.size === 1) {
      const shift = (event.offsetX - start.x) * metresPerPixel;
      if (Math.abs(event.offsetX - start.x) > 4) setLengthRange(from - shift, to - shift);
    }
  });
  const lift = (event) => {
    touches.delete(event.pointerId);
    if (touches.size === 0) start = null;
  };
  surface.addEventListener('pointerup', lift);
  surface.addEventListener('pointercancel', lift);
}

async function check(length) {
  if (!courbes || courbes.erreur !== null || !Number.isFinite(length)) return;
  const result = await quietly(
    channels.courbes.call('verifier', [length, courbes.inputs, courbes.options], { group: 'verifier', restart: false }),
    () => {});
  if (result === null) return;
  checkedLength = result.longueur;
  $('verification').textContent = result.texte;
  if (chart) chart.redraw(false, false);
}

// The length typed is judged as typed, beyond the chart too; a text that is no length says so.
async function checkTypedLength() {
  const text = $('longueurVerifiee').value;
  const reading = await quietly(readFields(), () => {});
  if (reading === null) return;
  const length = reading.verifiee;
  let fault = null;
  if (text.trim() === '') fault = 'Tapez la longueur de la ligne déjà coupée, en mètres.';
  else if (length === null) fault = `« ${text.trim()} » n'est pas une longueur : tapez un nombre de mètres, 12,5 par exemple.`;
  else if (length < 0) fault = `« ${text.trim()} » n'est pas une longueur : une longueur n'est pas négative.`;
  if (fault !== null) {
    checkedLength = null;
    $('verification').textContent = fault;
    if (chart) chart.redraw(false, false);
    return;
  }
  await check(length);
}

// --- The map -----------------------------------------------------------------------------

const MAP_MARGIN = { left: 56, right: 12, top: 10, bottom: 44 };
let mapCursor = null;

async function showMap() {
  const inputs = mainInputs();
  const chosen = options();
  const sweep = lastSweep;
  // The panel's width: the map's own frame is hidden until a first map is drawn.
  const width = Math.max($('panneauCarte').clientWidth, 280);
  const height = Math.round(Math.min(Math.max(width * 0.55, 240), 460));
  const plotWidth = width - MAP_MARGIN.left - MAP_MARGIN.right;
  const plotHeight = height - MAP_MARGIN.top - MAP_MARGIN.bottom;
  const complete = $('modeleCarte').value === 'complet';
  const mine = ++mapTurn;
  $('progresCarteTexte').textContent = 'Calcul de la carte…';
  const result = await quietly(complete
    ? fullMap({
      channel: channels.complet, pool: enginePool, inputs, options: chosen, sweep,
      texts: impedance.texts(), chosen: impedance.chosen(), columns: plotWidth, rows: plotHeight,
      onProgress: (done, total) => showFullMapProgress(mine, done, total),
    })
    : channels.carte.call('carte', [inputs, chosen, sweep, plotWidth, plotHeight], { group: 'carte' }),
  showMapFault);
  if (mine === mapTurn) $('progresCarte').hidden = true;
  if (result === null || mine !== mapTurn) return;
  showMapLegend(result);
  $('attenteCarte').hidden = true;
  const failed = result.erreur !== null;
  $('resultatCarte').hidden = failed;
  $('erreurCarte').hidden = !failed;
  if (failed) {
    $('erreurCarte').textContent = result.erreur;
    map = null;
    return;
  }
  map = { ...result, sweep, size: { width, height, plotWidth, plotHeight }, cells: mapCells(result) };
  $('resumeCarte').textContent = map.resume;
  mapCursor = null;
  drawMapOn($('carte'), window.devicePixelRatio || 1);
}

let mapTurn = 0;

function showFullMapProgress(turn, done, total) {
  if (turn !== mapTurn) return;
  $('progresCarte').hidden = done >= total;
  $('progresCarteTexte').textContent = fullMapProgressText(done, total);
}

// The proxy's legend in words; the full model's, its shades from the least loss to the most.
function showMapLegend(result) {
  const complete = result.erreur === null && result.complet === true;
  $('legendeCarte').hidden = complete;
  $('legendeCarteComplet').hidden = !complete;
  if (!complete) return;
  const [dark, pale] = [2, 1].map((cell) => `rgb(${mapColour(cell).join(', ')})`);
  $('degradeCarte').style.background = `linear-gradient(to right, ${dark}, ${pale})`;
  $('pertesMinCarte').textContent = `${result.pertesMin} dB`;
  $('pertesMaxCarte').textContent = `${result.pertesMax} dB`;
  $('legendeCarteComplet').hidden = result.pertesMin === '';
}

function showMapFault(message) {
  $('attenteCarte').hidden = true;
  $('resultatCarte').hidden = true;
  $('erreurCarte').hidden = false;
  $('erreurCarte').textContent = message;
}

function mapCells(result) {
  const cells = document.createElement('canvas');
  cells.width = result.colonnes;
  cells.height = result.rangees;
  cells.getContext('2d').putImageData(new ImageData(result.pixels, result.colonnes, result.rangees), 0, 0);
  return cells;
}

function mapExtent() {
  // A lone arm or length spans a little either side, so that it still shows.
  const widen = (first, last, half) => (first === last ? [first - half, last + half] : [first, last]);
  const [x0, x1] = widen(map.premiereLongueur, map.derniereLongueur, 0.05);
  const [y0, y1] = widen(map.premierBras, map.dernierBras, map.sweep.pasCm / 200);
  return { x0, x1, y0, y1 };
}

function drawMapOn(canvas, ratio) {
  const { width, height } = map.size;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  drawMapPicture(ctx, width, height);
}

function drawMapPicture(ctx, width, height) {
  const { plotWidth, plotHeight } = map.size;
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, width, height);
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(map.cells, MAP_MARGIN.left, MAP_MARGIN.top, plotWidth, plotHeight);

  const { x0, x1, y0, y1 } = mapExtent();
  const toX = (length) => MAP_MARGIN.left + ((length - x0) / (x1 - x0 || 1)) * plotWidth;
  const toY = (arm) => MAP_MARGIN.top + plotHeight - ((arm - y0) / (y1 - y0 || 1)) * plotHeight;
  ctx.strokeStyle = '#444';
  ctx.lineWidth = 1;
  ctx.strokeRect(MAP_MARGIN.left + 0.5, MAP_MARGIN.top + 0.5, plotWidth, plotHeight);
  ctx.fillStyle = '#222';
  ctx.font = `12px ${FONT_STACK}`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (const tick of niceTicks(x0, x1, Math.max(2, Math.floor(plotWidth / 70)))) {
    ctx.fillText(frenchNumber(tick.value, tick.decimals), toX(tick.value), MAP_MARGIN.top + plotHeight + 4);
  }
  ctx.fillText('Longueur de ligne (m)', MAP_MARGIN.left + plotWidth / 2, height - 16);
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (const tick of niceTicks(y0, y1, Math.max(2, Math.floor(plotHeight / 40)))) {
    ctx.fillText(frenchNumber(tick.value, tick.decimals), MAP_MARGIN.left - 6, toY(tick.value));
  }
  ctx.save();
  ctx.translate(12, MAP_MARGIN.top + plotHeight / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textAlign = 'center';
  ctx.fillText('Longueur du bras (m)', 0, 0);
  ctx.restore();

  const arm = map.brasPrincipal;
  if (arm >= y0 && arm <= y1) {
    const y = toY(arm);
    ctx.save();
    ctx.strokeStyle = RECOMMENDED;
    ctx.lineWidth = 2;
    ctx.setLineDash([6, 4]);
    ctx.beginPath();
    ctx.moveTo(MAP_MARGIN.left, y);
    ctx.lineTo(MAP_MARGIN.left + plotWidth, y);
    ctx.stroke();
    ctx.restore();
    const label = `Bras saisi : ${map.brasPrincipalTexte} m`;
    ctx.font = `12px ${FONT_STACK}`;
    const labelWidth = ctx.measureText(label).width;
    const above = y - MAP_MARGIN.top > 20;
    ctx.fillStyle = 'rgba(255, 255, 255, 0.8)';
    ctx.fillRect(MAP_MARGIN.left + 4, above ? y - 18 : y + 2, labelWidth + 8, 16);
    ctx.fillStyle = RECOMMENDED;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'middle';
    ctx.fillText(label, MAP_MARGIN.left + 8, above ? y - 10 : y + 10);
  }
  // The recommended arm and line, ringed.
  if (map.conseilBras !== undefined && map.conseilBras !== null) {
    ctx.save();
    ctx.strokeStyle = RECOMMENDED;
    ctx.lineWidth = 2.5;
    ctx.setLineDash([]);
    ctx.beginPath();
    ctx.arc(toX(map.conseilLigne), toY(map.conseilBras), 7, 0, 2 * Math.PI);
    ctx.stroke();
    ctx.restore();
  }
  if (mapCursor) {
    ctx.strokeStyle = CHECKED;
    ctx.lineWidth = 1.5;
    ctx.strokeRect(MAP_MARGIN.left + mapCursor.x - 5, MAP_MARGIN.top + mapCursor.y - 5, 10, 10);
  }
}

async function showMapReadoutAt(x, y) {
  if (!map) return;
  const { plotWidth, plotHeight } = map.size;
  if (x < 0 || y < 0 || x > plotWidth || y > plotHeight) {
    $('lectureCarte').textContent = '';
    return;
  }
  const { x0, x1, y0, y1 } = mapExtent();
  const length = x0 + (x / plotWidth) * (x1 - x0);
  const arm = y1 - (y / plotHeight) * (y1 - y0);
  const turn = ++readoutTurn;
  const text = await quietly(map.complet
    ? channels.complet.call('lectureCarteComplete', [arm, length], { group: 'lectureCarte', restart: false })
    : channels.carte.call('lectureCarte', [arm, length]), () => {});
  if (turn === readoutTurn) $('lectureCarte').textContent = text ?? '';
}

function showMapReadout(event) {
  showMapReadoutAt(event.offsetX - MAP_MARGIN.left, event.offsetY - MAP_MARGIN.top);
}

// The map by keyboard: arrows move a cursor over the cells (Maj: ten times as far).
function mapKey(event) {
  if (!map) return;
  const { plotWidth, plotHeight } = map.size;
  const step = event.shiftKey ? 10 : 1;
  const moves = { ArrowRight: [step, 0], ArrowLeft: [-step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
  if (!(event.key in moves)) return;
  event.preventDefault();
  const cellWidth = plotWidth / map.colonnes;
  const cellHeight = plotHeight / map.rangees;
  const at = mapCursor ?? { x: plotWidth / 2, y: plotHeight / 2 };
  const [dx, dy] = moves[event.key];
  mapCursor = {
    x: Math.min(Math.max(at.x + dx * Math.max(cellWidth, 1), 0), plotWidth),
    y: Math.min(Math.max(at.y + dy * Math.max(cellHeight, 1), 0), plotHeight),
  };
  drawMapOn($('carte'), window.devicePixelRatio || 1);
  showMapReadoutAt(mapCursor.x, mapCursor.y);
}

// --- Tabs --------------------------------------------------------------------------------

const TAB_ORDER = ['courbes', 'carte', 'impedance'];
const TABS = { courbes: ['ongletCourbes', 'panneauCourbes'], carte: ['ongletCarte', 'panneauCarte'], impedance: ['ongletImpedance', 'panneauImpedance'] };

function activeTab() {
  return TAB_ORDER.find((name) => $(TABS[name][0]).getAttribute('aria-selected') === 'true') ?? 'courbes';
}

function selectTab(which, focus) {
  const tabs = Object.fromEntries(TAB_ORDER.map((name) => [name, TABS[name].map((id) => $(id))]));
  const changed = activeTab() !== which;
  for (const [name, [tab, panel]] of Object.entries(tabs)) {
    const on = name === which;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    panel.hidden = !on;
    if (on && focus) tab.focus();
  }
  if (!calculated || !changed) return;
  if (which === 'carte') shownViews = showMap();
  if (which === 'impedance') shownViews = impedance.show();
  if (which === 'courbes' && courbes && courbes.erreur === null) drawChart();
}

// --- Files -------------------------------------------------------------------------------

function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function saveReport() {
  await settled();
  download('rapport.txt', new Blob([$('rapport').textContent], { type: 'text/plain;charset=utf-8' }));
}

async function exportCsv() {
  await settled();
  const csv = await quietly(channels.courbes.call('csv'), showCourbesFault);
  if (csv !== null) download('courbes.csv', new Blob([csv], { type: 'text/csv;charset=utf-8' }));
}

// The inputs an image was drawn from, in one line under it.
function inputsCaption(inputs, chosen) {
  const bands = inputs.bandes.map((index) => bandTexts[index]);
  const parts = [
    `Bras ${inputs.bras} m`, `ligne max ${inputs.max} m`, `coef. fil ${inputs.coefFil}`,
    `coef. ligne ${inputs.coefLigne}`, inputs.moyenne ? 'moyenne impédance' : 'basse impédance',
    bands.length ? `bandes ${bands.join(', ')} kHz` : 'aucune bande',
  ];
  if (chosen.frequences.length) parts.push(`autres ${chosen.frequences.map((f) => frenchNumber(f, 1).replace(/,0$/, '')).join(', ')} kHz`);
  if (chosen.bandeEntiere) parts.push(`bande entière (${chosen.plan === 'iaru1' ? 'IARU Région 1' : 'France'})`);
  if (chosen.ecartFil) parts.push(`écart fil ± ${frenchNumber(chosen.ecartFil, 3)}`);
  if (chosen.ecartLigne) parts.push(`écart ligne ± ${frenchNumber(chosen.ecartLigne, 3)}`);
  return `levyline — ${parts.join(' · ')}`;
}

function savePng(canvas, name) {
  canvas.toBlob((blob) => download(name, blob), 'image/png');
}

async function saveChartImage() {
  await settled();
  if (!chart) return;
  const width = chart.width;
  const legend = [
    ...courbes.colonnes.map((title, column) => {
      const { colour, dash } = columnStyle(column);
      return { text: title, swatch: lineSwatch(colour, dash) };
    }),
    { text: 'Toutes les bandes conviennent', swatch: boxSwatch(SHADE) },
    { text: courbes.seuilTexte, swatch: lineSwatch('#000', [6, 4], 1.5) },
  ];
  const picture = {
    range: chartRange, top: FACTOR_AXIS_TOP, shade: SHADE, shadeSteps: chartSeries.shade,
    columns: chartSeries.columns,
    styles: courbes.colonnes.map((title, column) => columnStyle(column)),
    threshold: courbes.seuil, recommended: courbes.conseillee, recommendedColour: RECOMMENDED,
  };
  savePng(composeImage({
    width, title: courbes.conseil, caption: inputsCaption(courbes.inputs, courbes.options), legend,
    pictureHeight: chart.height, drawPicture: (ctx, w, h) => drawChartPicture(ctx, w, h, picture),
  }), 'courbes.png');
}

async function saveMapImage() {
  await settled();
  if (!map) return;
  const legend = [
    { text: 'Toutes les bandes conviennent', swatch: boxSwatch('rgb(199, 233, 192)') },
    { text: 'La plus faible est plus forte', swatch: boxSwatch('rgb(0, 90, 36)') },
    { text: 'Au moins une bande ne convient pas', swatch: boxSwatch('rgb(154, 154, 154)') },
    { text: 'Bras saisi', swatch: lineSwatch(RECOMMENDED, [6, 4]) },
  ];
  savePng(composeImage({
    width: map.size.width, title: `Carte bras × ligne — ${map.resume}`,
    caption: inputsCaption(mainInputs(), options()), legend,
    pictureHeight: map.size.height, drawPicture: (ctx, w, h) => drawMapPicture(ctx, w, h),
  }), 'carte-bras-ligne.png');
}

// Said beside the button, and read by a screen reader.
async function copyLink() {
  keepState();
  const address = location.href;
  let copied = false;
  try {
    await navigator.clipboard.writeText(address);
    copied = true;
  } catch {
    const field = document.createElement('textarea');
    field.value = address;
    document.body.append(field);
    field.select();
    copied = document.execCommand('copy');
    field.remove();
  }
  $('lienCopie').textContent = copied ? 'Lien copié.' : 'Le lien n\'a pas pu être copié : copiez l\'adresse de la page.';
}

// --- Start -------------------------------------------------------------------------------

function connect() {
  $('formulaire').addEventListener('submit', (event) => {
    event.preventDefault();
    calculer();
  });
  for (const field of [...FIELDS, 'longueurVerifiee', 'longueurVerifieeImpedance']) keepFieldText[field] = guardLength(field);
  for (const field of MAIN_BOXES) $(field).addEventListener('input', () => followFields(true));
  for (const box of bandBoxes()) box.addEventListener('change', () => followFields(false));
  for (const radio of ['basse', 'moyenne']) $(radio).addEventListener('change', () => followFields(false));
  $('toutesBandes').addEventListener('click', () => {
    for (const box of bandBoxes()) box.checked = true;
    followFields(false);
  });
  $('aucuneBande').addEventListener('click', () => {
    for (const box of bandBoxes()) box.checked = false;
    followFields(false);
  });
  $('bandeEntiere').addEventListener('change', () => { options(); followFields(false); });
  $('plan').addEventListener('change', () => followFields(false));
  for (const field of ['ecartFil', 'ecartLigne', 'autres']) {
    $(field).addEventListener('input', () => followFields(true));
  }
  $('modeleCarte').addEventListener('change', () => {
    keepState();
    if (calculated) shownViews = showMap();
  });
  for (const field of ['brasDe', 'brasA', 'brasPas']) {
    $(field).addEventListener('input', () => {
      keepState();
      clearTimeout(pause);
      pause = setTimeout(async () => {
        pause = null;
        await quietly(readFields(), () => {});
        if (calculated) shownViews = showMap();
      }, TYPING_PAUSE_MS);
    });
  }
  $('enregistrerRapport').addEventListener('click', saveReport);
  $('exporterCsv').addEventListener('click', exportCsv);
  $('enregistrerImage').addEventListener('click', saveChartImage);
  $('enregistrerCarte').addEventListener('click', saveMapImage);
  $('copierLien').addEventListener('click', copyLink);
  $('verifier').addEventListener('click', checkTypedLength);
  $('longueurVerifiee').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      checkTypedLength();
    }
  });
  $('vueEntiere').addEventListener('click', showWholeLine);
  $('graphique').addEventListener('keydown', chartKey);
  $('carte').addEventListener('mousemove', showMapReadout);
  $('carte').addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') showMapReadout(event); });
  $('carte').addEventListener('pointermove', (event) => { if (event.pointerType === 'touch') showMapReadout(event); });
  $('carte').addEventListener('keydown', mapKey);
  $('carte').addEventListener('mouseleave', () => { $('lectureCarte').textContent = ''; });
  $('ongletCourbes').addEventListener('click', () => { selectTab('courbes', false); keepState(); });
  $('ongletCarte').addEventListener('click', () => { selectTab('carte', false); keepState(); });
  const step = (by) => TAB_ORDER[(TAB_ORDER.indexOf(activeTab()) + by + TAB_ORDER.length) % TAB_ORDER.length];
  const tabKeys = {
    ArrowRight: () => step(1),
    ArrowLeft: () => step(-1),
    Home: () => TAB_ORDER[0],
    End: () => TAB_ORDER[TAB_ORDER.length - 1],
  };
  $('ongletImpedance').addEventListener('click', () => { selectTab('impedance', false); keepState(); });
  impedance.connect((typing) => {
    keepState();
    if (!calculated) return;
    clearTimeout(pause);
    pause = setTimeout(() => {
      pause = null;
      if (activeTab() === 'impedance') shownViews = impedance.show();
    }, typing ? TYPING_PAUSE_MS : 0);
  });
  for (const tab of [$('ongletCourbes'), $('ongletCarte'), $('ongletImpedance')]) {
    tab.addEventListener('keydown', (event) => {
      if (!(event.key in tabKeys)) return;
      event.preventDefault();
      selectTab(tabKeys[event.key](), true);
      keepState();
    });
  }
  let width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth === width) return;
    width = window.innerWidth;
    clearTimeout(pause);
    pause = setTimeout(() => {
      pause = null;
      if (calculated) shownViews = showViews();
    }, 150);
  });
  window.addEventListener('hashchange', () => {
    if (applyState(hashToState(location.hash.slice(1)))) calculer();
  });
}

async function startChannels() {
  const modules = await compileModules();
  channels.lecteur = new Channel(modules.core);
  channels.rapport = new Channel(modules.core, { onBusy: showBusy('progresRapport') });
  channels.courbes = new Channel(modules.core, { onBusy: showBusy('progresCourbes') });
  channels.carte = new Channel(modules.core, { onBusy: showBusy('progresCarte') });
  channels.complet = new Channel(modules.core);
  enginePool = new EnginePool(modules.engine);
  impedance = createImpedancePart({
    channels,
    pool: enginePool,
    mainInputs,
    courbesOptions: options,
  });
}

async function start() {
  await startChannels();
  const depart = await channels.lecteur.call('depart');
  await impedance.prepare();
  bandTexts = depart.bandes;
  bandNames = depart.noms;
  $('version').textContent = depart.version;
  createBandBoxes();
  connect();
  // A shared link, or the inputs of the last visit, show their result at once.
  const fromLink = hashToState(location.hash.slice(1));
  const restored = fromLink ? applyState(fromLink) : applyState(storedState());
  await readFields();
  keepState();
  $('calculer').disabled = false;
  $('etatPage').textContent = '';
  document.body.classList.add('pret');
  if (restored) await calculer();
  document.body.classList.add('affiche');
}

start().catch((error) => {
  $('erreur').hidden = false;
  $('erreur').textContent = `La page n'a pas pu démarrer le calcul : ${error?.message ?? error}`;
  $('etatPage').textContent = 'Le calcul n\'a pas pu démarrer.';
});
