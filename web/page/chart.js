// SPDX-License-Identifier: GPL-3.0-or-later
// The Courbes tab's chart: each column's curve, the shade where every band suits, the
// threshold, the recommended and the checked lengths; zoom by a drag, a pinch or the keyboard,
// a readout under the cursor, and the image it saves.
import uPlot from 'uplot';

import { $ } from './dom.js';
import { FONT_STACK, clipped, fillRuns, frenchNumber, lineAcross, lineDown, strokeCurve } from './drawing.js';
import { boxSwatch, composeImage, drawChartPicture, inputsCaption, lineSwatch } from './export.js';
import { PICKED, RECOMMENDED, SUITED_SHADE, columnStyle } from './palette.js';
import { isLatestReadout, nextReadoutTurn, page, quietly } from './session.js';

const FACTOR_AXIS_TOP = 1.12;
const THRESHOLD = { colour: '#000', dash: [6, 4], width: 1.5 };

let chart = null;
let shown = null;        // the analysis the chart draws
let chartRange = null;   // [from, to] of the length axis
let chartSeries = null;  // what the chart draws: lengths, factors, shade
let checkedLength = null;
let pickLength = () => {};

// The legend's entries, on the page and in the saved image: a curve's line, or a shade.
export function legendEntries(analysis) {
  return [
    ...analysis.colonnes.map((title, column) => ({ text: title, line: columnStyle(column) })),
    { text: 'Toutes les bandes conviennent', shade: SUITED_SHADE },
    { text: analysis.seuilTexte, line: THRESHOLD },
  ];
}

export function chartSize() {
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

// A new analysis over the whole line; drawChart draws it.
export function setChartData(analysis) {
  shown = analysis;
  chartRange = [0, Math.max(analysis.longueurMax, 0.1)];
  chartSeries = seriesOf(analysis.series);
}

export function checkedAt() {
  return checkedLength;
}

// The line checked at that length, null for none, marked on the chart.
export function markChecked(length) {
  checkedLength = length;
  if (chart) chart.redraw(false, false);
}

function drawCurves(u) {
  const ctx = u.ctx;
  clipped(ctx, u.bbox, () => {
    ctx.lineWidth = 1.6 * devicePixelRatio;
    ctx.lineJoin = 'round';
    chartSeries.columns.forEach((curve, column) => {
      const { colour, dash } = columnStyle(column);
      ctx.strokeStyle = colour;
      ctx.setLineDash(dash.map((d) => d * devicePixelRatio));
      strokeCurve(ctx, curve.lengths.length,
        (i) => u.valToPos(curve.lengths[i], 'x', true), (i) => u.valToPos(curve.factors[i], 'y', true));
    });
  });
}

export function destroyChart() {
  if (chart) chart.destroy();
  chart = null;
}

export function drawChart() {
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
    pickLength(chart.posToVal(event.offsetX, 'x'));
  });
  chart.over.addEventListener('mouseleave', () => { $('lecture').textContent = ''; });
  connectTouch(chart.over);
  showRange();
  $('graphique').setAttribute('aria-valuemin', '0');
  $('graphique').setAttribute('aria-valuemax', String(shown.longueurMax));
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
  clipped(ctx, u.bbox, () => {
    ctx.fillStyle = SUITED_SHADE;
    fillRuns(ctx, steps, (length) => u.valToPos(length, 'x', true), top, bottom - top);
  });
}

function markLength(u, length, colour, dash, width) {
  const x = u.valToPos(length, 'x', true);
  if (x < u.bbox.left || x > u.bbox.left + u.bbox.width) return null;
  const ctx = u.ctx;
  ctx.save();
  ctx.strokeStyle = colour;
  ctx.lineWidth = width * devicePixelRatio;
  ctx.setLineDash(dash.map((d) => d * devicePixelRatio));
  lineDown(ctx, u.bbox, x);
  ctx.restore();
  return x;
}

function drawMarks(u) {
  const ctx = u.ctx;
  const y = u.valToPos(shown.seuil, 'y', true);
  ctx.save();
  ctx.strokeStyle = THRESHOLD.colour;
  ctx.lineWidth = THRESHOLD.width * devicePixelRatio;
  ctx.setLineDash(THRESHOLD.dash.map((d) => d * devicePixelRatio));
  lineAcross(ctx, u.bbox, y);
  ctx.restore();
  if (shown.conseillee !== null) {
    const x = markLength(u, shown.conseillee, RECOMMENDED, [6, 4], 2);
    if (x !== null) {
      ctx.save();
      ctx.font = `${13 * devicePixelRatio}px ${FONT_STACK}`;
      ctx.fillStyle = RECOMMENDED;
      ctx.textBaseline = 'top';
      ctx.textAlign = 'left';  // uPlot leaves the axes' alignment behind
      const width = ctx.measureText(shown.conseilleeTexte).width;
      const room = width / 2 + 4 * devicePixelRatio;
      let left = x - width / 2;
      if (x - room < u.bbox.left) left = x + 4 * devicePixelRatio;
      else if (x + room > u.bbox.left + u.bbox.width) left = x - width - 4 * devicePixelRatio;
      ctx.fillText(shown.conseilleeTexte, left, u.bbox.top + 2 * devicePixelRatio);
      ctx.restore();
    }
  }
  if (checkedLength !== null) markLength(u, checkedLength, PICKED, [], 2);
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
  const whole = Math.max(shown.longueurMax, 0.1);
  const span = Math.min(Math.max(to - from, 0.5), whole);
  const start = Math.max(0, Math.min(from, whole - span));
  chartRange = [start, start + span];
  const series = await quietly(
    page.channels.courbes.call('series', [chartRange[0], chartRange[1], chartSize().width], { group: 'series', restart: false }),
    () => {});
  if (series === null || !chart) return;
  chartSeries = seriesOf(series);
  showRange();
  chart.setData([chartRange], false);
  chart.redraw(true, true);
}

function showWholeLine() {
  if (!chart) return;
  setLengthRange(0, Math.max(shown.longueurMax, 0.1));
}

async function showReadout(u) {
  if (u.cursor.left === undefined || u.cursor.left < 0) return;
  const turn = nextReadoutTurn();
  const length = u.posToVal(u.cursor.left, 'x');
  const reading = await quietly(page.channels.courbes.call('lecture', [length]), () => {});
  if (!isLatestReadout(turn) || !reading) return;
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
    pickLength(chart.posToVal(left, 'x'));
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

// The chart as shown, with its title, legend and inputs; null with no chart.
export function chartImage() {
  if (!chart) return null;
  const legend = legendEntries(shown).map(({ text, line, shade }) =>
    ({ text, swatch: line ? lineSwatch(line.colour, line.dash, line.width) : boxSwatch(shade) }));
  const picture = {
    range: chartRange, top: FACTOR_AXIS_TOP, shade: SUITED_SHADE, shadeSteps: chartSeries.shade,
    columns: chartSeries.columns,
    styles: shown.colonnes.map((title, column) => columnStyle(column)),
    threshold: shown.seuil, recommended: shown.conseillee, recommendedColour: RECOMMENDED,
  };
  return composeImage({
    width: chart.width, title: shown.conseil, caption: inputsCaption(shown.inputs, shown.options, page.bandTexts), legend,
    pictureHeight: chart.height, drawPicture: (ctx, w, h) => drawChartPicture(ctx, w, h, picture),
  });
}

// pick(length): a click on the chart, or Entrée, checks a line cut at that length.
export function connectChart(pick) {
  pickLength = pick;
  $('vueEntiere').addEventListener('click', showWholeLine);
  $('graphique').addEventListener('keydown', chartKey);
}
