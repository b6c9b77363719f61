// SPDX-License-Identifier: GPL-3.0-or-later
// The page: its fields, the press of "Calculer", the chart, the table and the map, all drawn
// from the core compiled to WebAssembly (createLevylineCore, loaded before this script).
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import './style.css';

import { FIELDS, readState, stateToHash, hashToState } from './state.js';
import { mapColour, niceTicks, frenchNumber } from './drawing.js';

const COLUMN_COLOURS = [
  '#1f77b4', '#d62728', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2',
  '#17becf', '#bcbd22', '#7f7f7f', '#000080', '#800000', '#008080',
];
const SHADE = 'rgba(60, 180, 75, 0.27)';
const RECOMMENDED = 'rgb(200, 90, 0)';
const CHECKED = 'rgb(0, 0, 160)';
const FACTOR_AXIS_TOP = 1.12;
const TYPING_PAUSE_MS = 300;
const STORAGE_KEY = 'levyline';

const $ = (id) => document.getElementById(id);

let core = null;
let bandTexts = [];
let calculated = false;  // the views follow the fields once "Calculer" was pressed
let courbes = null;      // the last analysis shown
let chart = null;
let chartRange = null;   // [from, to] of the length axis
let checkedLength = null;
let lastOptions = { ecartFil: 0, ecartLigne: 0, frequences: [] };
let lastSweep = { deCm: 100, aCm: 4000, pasCm: 5 };
let map = null;
let pause = null;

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
    label.append(box, ` ${text}`);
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

// A text that does not read keeps the value read before, and says why beside its field.
function readOptions() {
  const wire = core.lireEcart($('ecartFil').value);
  const line = core.lireEcart($('ecartLigne').value);
  const extra = core.lireFrequences($('autres').value);
  $('indiceEcartFil').textContent = wire.indice;
  $('indiceEcartLigne').textContent = line.indice;
  $('indiceAutres').textContent = extra.indice;
  if (wire.valeur !== null) lastOptions.ecartFil = wire.valeur;
  if (line.valeur !== null) lastOptions.ecartLigne = line.valeur;
  if (extra.khz !== null) lastOptions.frequences = Array.from(extra.khz);
  $('plan').disabled = !$('bandeEntiere').checked;
  return {
    ...lastOptions,
    bandeEntiere: $('bandeEntiere').checked,
    plan: $('plan').value,
  };
}

function readSweep() {
  const reading = core.lireBras($('brasDe').value, $('brasA').value, $('brasPas').value);
  $('indiceBrasDe').textContent = reading.indiceDe;
  $('indiceBrasA').textContent = reading.indiceA;
  $('indiceBrasPas').textContent = reading.indicePas;
  if (reading.bras !== null) lastSweep = reading.bras;
  return lastSweep;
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

function applyState(state) {
  for (const field of FIELDS) {
    if (typeof state[field] === 'string') $(field).value = state[field];
  }
  if (Array.isArray(state.bandes)) {
    for (const box of bandBoxes()) box.checked = state.bandes.includes(box.dataset.khz);
  }
  if (state.impedance === 'moyenne' || state.impedance === 'basse') {
    $(state.impedance).checked = true;
  }
  if (typeof state.bandeEntiere === 'boolean') $('bandeEntiere').checked = state.bandeEntiere;
  if (state.plan === 'france' || state.plan === 'iaru1') $('plan').value = state.plan;
  if (state.onglet === 'carte') selectTab('carte', false);
}

function storedState() {
  try {
    return JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch {
    return null;
  }
}

// --- "Calculer" --------------------------------------------------------------------------

function calculer() {
  const result = core.calculer(mainInputs());
  // As in the window, each box shows what was read, commas turned into points.
  for (const field of ['bras', 'coefFil', 'coefLigne', 'max']) $(field).value = result.textes[field];
  $('rapport').textContent = result.rapport;
  $('erreur').hidden = result.erreur === null;
  $('erreur').textContent = result.erreur ?? '';
  $('enregistrerRapport').disabled = false;
  calculated = true;
  keepState();
  showViews();
}

// The views follow the fields after a pause in the typing, as the Courbes window does.
function followFields(typing) {
  keepState();
  if (!calculated) return;
  clearTimeout(pause);
  pause = setTimeout(showViews, typing ? TYPING_PAUSE_MS : 0);
}

function showViews() {
  showCourbes();
  if (activeTab() === 'carte') showMap();
  else map = null;
}

// --- The chart ---------------------------------------------------------------------------

function showCourbes() {
  const options = readOptions();
  courbes = core.courbes(mainInputs(), options);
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
  drawChart();
  if (checkedLength !== null) check(checkedLength);
  else $('verification').textContent = 'Un clic sur le graphique vérifie une ligne déjà coupée à cette longueur.';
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

function fillLegend() {
  const legend = $('legende');
  legend.replaceChildren();
  const add = (text, style) => {
    const item = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = `echantillon ${style.kind}`;
    swatch.style.setProperty('--couleur', style.colour);
    item.append(swatch, text);
    legend.append(item);
  };
  courbes.colonnes.forEach((title, column) => add(title, { kind: 'trait', colour: COLUMN_COLOURS[column % 13] }));
  add('Toutes les bandes conviennent', { kind: 'aplat', colour: SHADE });
  add(courbes.seuilTexte, { kind: 'tirets', colour: '#000' });
}

function chartSize() {
  const box = $('graphique');
  const width = Math.max(box.clientWidth, 280);
  // Taller than wide screens' proportion on a phone, where the width is short.
  const proportion = width < 600 ? 0.8 : 0.5;
  return { width, height: Math.round(Math.min(Math.max(width * proportion, 260), 420)) };
}

function seriesData() {
  const series = core.series(chartRange[0], chartRange[1], chartSize().width);
  courbes.plagesDessinees = Array.from(series.plages);
  return [Array.from(series.longueurs), ...series.coefficients.map((values) => Array.from(values))];
}

function destroyChart() {
  if (chart) chart.destroy();
  chart = null;
}

function drawChart() {
  destroyChart();
  const data = seriesData();
  const size = chartSize();
  const axisValues = (decimals) => (u, splits, axis, space, increment) =>
    splits.map((v) => frenchNumber(v, decimals(increment)));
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
      { label: 'Longueur de ligne (m)', values: axisValues((increment) => decimalsOf(increment ?? 1)) },
      { label: 'Coefficient', values: axisValues(() => 1), splits: () => [0, 0.2, 0.4, 0.6, 0.8, 1] },
    ],
    series: [
      {},
      ...courbes.colonnes.map((title, column) => ({
        label: title,
        stroke: COLUMN_COLOURS[column % 13],
        width: 1.6,
        points: { show: false },
      })),
    ],
    hooks: {
      drawClear: [drawShade],
      draw: [drawMarks],
      setSelect: [zoomToSelection],
      setCursor: [showReadout],
    },
  }, data, $('graphique'));
  chart.over.addEventListener('click', (event) => {
    if (chart.select.width > 3) return;
    const length = chart.posToVal(event.offsetX, 'x');
    check(length);
  });
  chart.over.addEventListener('mouseleave', () => { $('lecture').textContent = ''; });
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
  const steps = courbes.plagesDessinees ?? [];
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
      ctx.font = `${13 * devicePixelRatio}px sans-serif`;
      ctx.fillStyle = 'rgb(160, 70, 0)';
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
function setLengthRange(from, to) {
  const whole = Math.max(courbes.longueurMax, 0.1);
  const span = Math.min(Math.max(to - from, 0.5), whole);
  let start = Math.max(0, Math.min(from, whole - span));
  chartRange = [start, start + span];
  chart.setData(seriesData(), false);
  chart.redraw(true, true);
}

function showWholeLine() {
  if (!chart) return;
  setLengthRange(0, Math.max(courbes.longueurMax, 0.1));
}

function showReadout(u) {
  if (u.cursor.left === undefined || u.cursor.left < 0) return;
  const reading = core.lecture(u.posToVal(u.cursor.left, 'x'));
  if (reading) $('lecture').textContent = reading.texte;
}

function check(length) {
  if (!courbes || courbes.erreur !== null || !Number.isFinite(length)) return;
  const result = core.verifier(length);
  checkedLength = result.longueur;
  $('verification').textContent = result.texte;
  if (chart) chart.redraw(false, false);
}

function checkTypedLength() {
  const length = core.lireEcart($('longueurVerifiee').value).valeur;
  if (length !== null && $('longueurVerifiee').value.trim() !== '') check(length);
}

// --- The map -----------------------------------------------------------------------------

const MAP_MARGIN = { left: 56, right: 12, top: 10, bottom: 44 };

function showMap() {
  const options = readOptions();
  const sweep = readSweep();
  // The panel's width: the map's own frame is hidden until a first map is drawn.
  const width = Math.max($('panneauCarte').clientWidth, 280);
  const height = Math.round(Math.min(Math.max(width * 0.55, 240), 460));
  const plotWidth = width - MAP_MARGIN.left - MAP_MARGIN.right;
  const plotHeight = height - MAP_MARGIN.top - MAP_MARGIN.bottom;
  map = core.carte(mainInputs(), options, sweep, plotWidth, plotHeight);
  $('attenteCarte').hidden = true;
  const failed = map.erreur !== null;
  $('resultatCarte').hidden = failed;
  $('erreurCarte').hidden = !failed;
  if (failed) {
    $('erreurCarte').textContent = map.erreur;
    map = null;
    return;
  }
  map.size = { width, height, plotWidth, plotHeight };
  $('resumeCarte').textContent = map.resume;
  drawMap();
}

function mapExtent() {
  // A lone arm or length spans a little either side, so that it still shows.
  const widen = (first, last, half) => (first === last ? [first - half, last + half] : [first, last]);
  const [x0, x1] = widen(map.premiereLongueur, map.derniereLongueur, 0.05);
  const [y0, y1] = widen(map.premierBras, map.dernierBras, lastSweep.pasCm / 200);
  return { x0, x1, y0, y1 };
}

function drawMap() {
  const canvas = $('carte');
  const { width, height, plotWidth, plotHeight } = map.size;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, width, height);

  const cells = document.createElement('canvas');
  cells.width = map.colonnes;
  cells.height = map.rangees;
  const image = cells.getContext('2d').createImageData(map.colonnes, map.rangees);
  for (let row = 0; row < map.rangees; ++row) {
    // The first arm at the bottom, as on an axis.
    const y = map.rangees - 1 - row;
    for (let column = 0; column < map.colonnes; ++column) {
      const [r, g, b] = mapColour(map.cellules[row * map.colonnes + column]);
      const at = (y * map.colonnes + column) * 4;
      image.data[at] = r;
      image.data[at + 1] = g;
      image.data[at + 2] = b;
      image.data[at + 3] = 255;
    }
  }
  cells.getContext('2d').putImageData(image, 0, 0);
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(cells, MAP_MARGIN.left, MAP_MARGIN.top, plotWidth, plotHeight);

  const { x0, x1, y0, y1 } = mapExtent();
  const toX = (length) => MAP_MARGIN.left + ((length - x0) / (x1 - x0 || 1)) * plotWidth;
  const toY = (arm) => MAP_MARGIN.top + plotHeight - ((arm - y0) / (y1 - y0 || 1)) * plotHeight;
  ctx.strokeStyle = '#444';
  ctx.lineWidth = 1;
  ctx.strokeRect(MAP_MARGIN.left + 0.5, MAP_MARGIN.top + 0.5, plotWidth, plotHeight);
  ctx.fillStyle = '#222';
  ctx.font = '12px sans-serif';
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
    ctx.font = '12px sans-serif';
    const labelWidth = ctx.measureText(label).width;
    const above = y - MAP_MARGIN.top > 20;
    ctx.fillStyle = 'rgba(255, 255, 255, 0.8)';
    ctx.fillRect(MAP_MARGIN.left + 4, above ? y - 18 : y + 2, labelWidth + 8, 16);
    ctx.fillStyle = 'rgb(160, 70, 0)';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'middle';
    ctx.fillText(label, MAP_MARGIN.left + 8, above ? y - 10 : y + 10);
  }
}

function showMapReadout(event) {
  if (!map) return;
  const { plotWidth, plotHeight } = map.size;
  const x = event.offsetX - MAP_MARGIN.left;
  const y = event.offsetY - MAP_MARGIN.top;
  if (x < 0 || y < 0 || x > plotWidth || y > plotHeight) {
    $('lectureCarte').textContent = '';
    return;
  }
  const { x0, x1, y0, y1 } = mapExtent();
  const length = x0 + (x / plotWidth) * (x1 - x0);
  const arm = y1 - (y / plotHeight) * (y1 - y0);
  $('lectureCarte').textContent = core.lectureCarte(arm, length) ?? '';
}

// --- Tabs --------------------------------------------------------------------------------

function activeTab() {
  return $('ongletCarte').getAttribute('aria-selected') === 'true' ? 'carte' : 'courbes';
}

function selectTab(which, focus) {
  const tabs = { courbes: [$('ongletCourbes'), $('panneauCourbes')], carte: [$('ongletCarte'), $('panneauCarte')] };
  for (const [name, [tab, panel]] of Object.entries(tabs)) {
    const on = name === which;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    panel.hidden = !on;
    if (on && focus) tab.focus();
  }
  if (calculated && which === 'carte') showMap();
  if (calculated && which === 'courbes' && courbes && courbes.erreur === null) drawChart();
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

function saveReport() {
  download('rapport.txt', new Blob([$('rapport').textContent], { type: 'text/plain;charset=utf-8' }));
}

function exportCsv() {
  download('courbes.csv', new Blob([core.courbesCsv()], { type: 'text/csv;charset=utf-8' }));
}

// The chart with its recommendation above and its legend below, on white.
function saveChartImage() {
  if (!chart) return;
  const source = chart.ctx.canvas;
  const ratio = source.width / chart.width;
  const lines = [...courbes.colonnes, 'Toutes les bandes conviennent', courbes.seuilTexte];
  const title = 30 * ratio;
  const legendRow = 20 * ratio;
  const canvas = document.createElement('canvas');
  canvas.width = source.width;
  canvas.height = source.height + title + legendRow * Math.ceil(lines.length / 3) + 10 * ratio;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = '#000';
  ctx.font = `bold ${15 * ratio}px sans-serif`;
  ctx.textBaseline = 'middle';
  ctx.fillText(courbes.conseil, 10 * ratio, title / 2);
  ctx.drawImage(source, 0, title);
  ctx.font = `${13 * ratio}px sans-serif`;
  lines.forEach((text, index) => {
    const x = 10 * ratio + (index % 3) * (canvas.width / 3);
    const y = title + source.height + legendRow * (Math.floor(index / 3) + 0.5) + 5 * ratio;
    const column = index < courbes.colonnes.length;
    ctx.fillStyle = column ? COLUMN_COLOURS[index % 13] : index === lines.length - 2 ? SHADE : '#000';
    if (index === lines.length - 2) ctx.fillRect(x, y - 6 * ratio, 24 * ratio, 12 * ratio);
    else ctx.fillRect(x, y - 1 * ratio, 24 * ratio, 2 * ratio);
    ctx.fillStyle = '#000';
    ctx.fillText(text, x + 30 * ratio, y);
  });
  canvas.toBlob((blob) => download('courbes.png', blob), 'image/png');
}

function saveMapImage() {
  $('carte').toBlob((blob) => download('carte-bras-ligne.png', blob), 'image/png');
}

// --- Start -------------------------------------------------------------------------------

function connect() {
  $('formulaire').addEventListener('submit', (event) => {
    event.preventDefault();
    calculer();
  });
  for (const field of ['bras', 'coefFil', 'coefLigne', 'max']) {
    $(field).addEventListener('input', () => followFields(true));
  }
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
  $('bandeEntiere').addEventListener('change', () => { readOptions(); followFields(false); });
  $('plan').addEventListener('change', () => followFields(false));
  for (const field of ['ecartFil', 'ecartLigne', 'autres']) {
    $(field).addEventListener('input', () => { readOptions(); followFields(true); });
  }
  for (const field of ['brasDe', 'brasA', 'brasPas']) {
    $(field).addEventListener('input', () => {
      readSweep();
      keepState();
      if (!calculated) return;
      clearTimeout(pause);
      pause = setTimeout(showMap, TYPING_PAUSE_MS);
    });
  }
  $('enregistrerRapport').addEventListener('click', saveReport);
  $('exporterCsv').addEventListener('click', exportCsv);
  $('enregistrerImage').addEventListener('click', saveChartImage);
  $('enregistrerCarte').addEventListener('click', saveMapImage);
  $('verifier').addEventListener('click', checkTypedLength);
  $('longueurVerifiee').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      checkTypedLength();
    }
  });
  $('vueEntiere').addEventListener('click', showWholeLine);
  $('carte').addEventListener('mousemove', showMapReadout);
  $('carte').addEventListener('mouseleave', () => { $('lectureCarte').textContent = ''; });
  $('ongletCourbes').addEventListener('click', () => { selectTab('courbes', false); keepState(); });
  $('ongletCarte').addEventListener('click', () => { selectTab('carte', false); keepState(); });
  for (const tab of [$('ongletCourbes'), $('ongletCarte')]) {
    tab.addEventListener('keydown', (event) => {
      if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
        event.preventDefault();
        selectTab(activeTab() === 'carte' ? 'courbes' : 'carte', true);
        keepState();
      }
    });
  }
  let width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth === width) return;
    width = window.innerWidth;
    clearTimeout(pause);
    pause = setTimeout(() => { if (calculated) showViews(); }, 150);
  });
  window.addEventListener('hashchange', () => {
    applyState(hashToState(location.hash.slice(1)));
    calculer();
  });
}

async function start() {
  core = await createLevylineCore();
  bandTexts = Array.from(core.textesBandes());
  $('version').textContent = core.version();
  createBandBoxes();
  connect();
  const fromLink = hashToState(location.hash.slice(1));
  if (fromLink) {
    applyState(fromLink);
  } else {
    const stored = storedState();
    if (stored) applyState(stored);
  }
  readOptions();
  readSweep();
  keepState();
  document.body.classList.add('pret');
  // A shared link shows its result at once.
  if (fromLink) calculer();
}

start().catch((error) => {
  $('erreur').hidden = false;
  $('erreur').textContent = `La page n'a pas pu démarrer le calcul : ${error}`;
});
