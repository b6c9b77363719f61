// SPDX-License-Identifier: GPL-3.0-or-later
// The map of arms and lines: by the quick model from the map's worker, or by the full model on
// the engine's workers (full-map.js); its legend, a readout under the pointer or the keyboard's
// cursor, and the image it saves.
import { $, showOutcome, whiteCanvas } from './dom.js';
import { FONT_STACK, drawLengthAxes, frenchNumber, lineAcross, mapColour, niceTicks } from './drawing.js';
import { boxSwatch, composeImage, inputsCaption, lineSwatch } from './export.js';
import { armSweep, mainInputs, options } from './fields.js';
import { fullMap, fullMapProgressText } from './full-map.js';
import { PICKED, RECOMMENDED } from './palette.js';
import { isLatestReadout, nextReadoutTurn, page, quietly } from './session.js';

const MAP_MARGIN = { left: 56, right: 12, top: 10, bottom: 44 };
const PANEL = { waiting: 'attenteCarte', result: 'resultatCarte', fault: 'erreurCarte' };

let map = null;
let mapCursor = null;
let mapTurn = 0;

export async function showMap() {
  const inputs = mainInputs();
  const chosen = options();
  const sweep = armSweep();
  // The panel's width: the map's own frame is hidden until a first map is drawn.
  const width = Math.max($('panneauCarte').clientWidth, 280);
  const height = Math.round(Math.min(Math.max(width * 0.55, 240), 460));
  const plotWidth = width - MAP_MARGIN.left - MAP_MARGIN.right;
  const plotHeight = height - MAP_MARGIN.top - MAP_MARGIN.bottom;
  const complete = $('modeleCarte').value === 'complet';
  const mine = ++mapTurn;
  $('progresCarteTexte').textContent = 'Calcul de la carte…';
  const { channels, impedance } = page;
  const result = await quietly(complete
    ? fullMap({
      channel: channels.complet, pool: page.pool, inputs, options: chosen, sweep,
      texts: impedance.texts(), chosen: impedance.chosen(), columns: plotWidth, rows: plotHeight,
      onProgress: (done, total) => showFullMapProgress(mine, done, total),
    })
    : channels.carte.call('carte', [inputs, chosen, sweep, plotWidth, plotHeight], { group: 'carte' }),
  showMapFault);
  if (mine === mapTurn) $('progresCarte').hidden = true;
  if (result === null || mine !== mapTurn) return;
  showMapLegend(result);
  showOutcome(PANEL, result.erreur);
  if (result.erreur !== null) {
    map = null;
    return;
  }
  map = { ...result, sweep, size: { width, height, plotWidth, plotHeight }, cells: mapCells(result) };
  $('resumeCarte').textContent = map.resume;
  mapCursor = null;
  drawMapOn($('carte'));
}

// A map no longer follows the fields once its tab is left.
export function forgetMap() {
  map = null;
}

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
  showOutcome(PANEL, message);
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

function drawMapOn(canvas) {
  const { width, height } = map.size;
  drawMapPicture(whiteCanvas(canvas, width, height), width, height);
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
  const plot = { left: MAP_MARGIN.left, top: MAP_MARGIN.top, width: plotWidth, height: plotHeight };
  drawLengthAxes(ctx, {
    plot, from: x0, to: x1, x: toX, y: toY, titleTop: height - 16, yTitle: 'Longueur du bras (m)',
    yTicks: niceTicks(y0, y1, Math.max(2, Math.floor(plotHeight / 40)))
      .map((tick) => ({ value: tick.value, text: frenchNumber(tick.value, tick.decimals) })),
  });
  const arm = map.brasPrincipal;
  if (arm >= y0 && arm <= y1) drawMainArm(ctx, plot, toY(arm));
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
    ctx.strokeStyle = PICKED;
    ctx.lineWidth = 1.5;
    ctx.strokeRect(MAP_MARGIN.left + mapCursor.x - 5, MAP_MARGIN.top + mapCursor.y - 5, 10, 10);
  }
}

// The arm typed in the main box, across the map at y with its length.
function drawMainArm(ctx, plot, y) {
  ctx.save();
  ctx.strokeStyle = RECOMMENDED;
  ctx.lineWidth = 2;
  ctx.setLineDash([6, 4]);
  lineAcross(ctx, plot, y);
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
  const turn = nextReadoutTurn();
  const text = await quietly(map.complet
    ? page.channels.complet.call('lectureCarteComplete', [arm, length], { group: 'lectureCarte', restart: false })
    : page.channels.carte.call('lectureCarte', [arm, length]), () => {});
  if (isLatestReadout(turn)) $('lectureCarte').textContent = text ?? '';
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
  drawMapOn($('carte'));
  showMapReadoutAt(mapCursor.x, mapCursor.y);
}

// The map as shown, with its title, legend and inputs; null with no map.
export function mapImage() {
  if (!map) return null;
  const legend = [
    { text: 'Toutes les bandes conviennent', swatch: boxSwatch('rgb(199, 233, 192)') },
    { text: 'La plus faible est plus forte', swatch: boxSwatch('rgb(0, 90, 36)') },
    { text: 'Au moins une bande ne convient pas', swatch: boxSwatch('rgb(154, 154, 154)') },
    { text: 'Bras saisi', swatch: lineSwatch(RECOMMENDED, [6, 4]) },
  ];
  return composeImage({
    width: map.size.width, title: `Carte bras × ligne — ${map.resume}`,
    caption: inputsCaption(mainInputs(), options(), page.bandTexts), legend,
    pictureHeight: map.size.height, drawPicture: (ctx, w, h) => drawMapPicture(ctx, w, h),
  });
}

export function connectMap() {
  $('carte').addEventListener('mousemove', showMapReadout);
  $('carte').addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') showMapReadout(event); });
  $('carte').addEventListener('pointermove', (event) => { if (event.pointerType === 'touch') showMapReadout(event); });
  $('carte').addEventListener('keydown', mapKey);
  $('carte').addEventListener('mouseleave', () => { $('lectureCarte').textContent = ''; });
}
