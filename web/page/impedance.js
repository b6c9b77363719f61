// SPDX-License-Identifier: GPL-3.0-or-later
// The "Impédance au coupleur" tab: the desktop tab's fields and views, the full model computed
// by the core's worker from the feed points the NEC-2 engine's workers give.
import {
  $, download, fillRangeTable, legendItem, lineSample, nextTask, shadeSample, showOutcome, whiteCanvas,
} from './dom.js';
import {
  FONT_STACK, clipped, drawLengthAxes, fillRuns, frenchNumber, lineAcross, lineDown, strokeCurve,
} from './drawing.js';
import { PICKED, RECOMMENDED, SUITED_SHADE, columnStyle } from './palette.js';
import { Overtaken } from './engine.js';

// The tab's number fields in the core's order (window/courbes/impedance_model.h).
export const IMPEDANCE_FIELDS = ['diametre', 'hauteur', 'z0', 'pertesLigne', 'rMin', 'rMax', 'xMax', 'rosMax', 'pertesMax'];
const FIELD_NAMES = ['Diamètre du fil', 'Hauteur', 'Z0', 'Pertes de la ligne', 'R min', 'R max', '|X| max', 'ROS max', 'Pertes max'];
export const IMPEDANCE_CHOICES = ['sol', 'typeLigne', 'balun', 'coupleur', 'sourceAntenne'];
// Where and how well the measurement was taken, in the core's order (MeasuredTexts).
export const MEASURED_FIELDS = ['mesureAuBout', 'ecartMesure', 'ecartZ0'];
const MEASURED_DEFAULTS = ['0', '0,01', '0'];
// As the desktop reads it whole: room for a million points of a two-port file.
const LARGEST_MEASUREMENT_BYTES = 256 * 1024 * 1024;
const UNCERTAIN_SHADE = 'rgba(60, 180, 75, 0.11)';
const MEASURED_DOT = 'rgba(40, 40, 40, 0.55)';
// The network's fields in the core's order (NetworkField), and their hints' names.
export const NETWORK_FIELDS = ['reseauCMin', 'reseauCMax', 'reseauLMin', 'reseauLMax', 'qSelf', 'qCondensateurs', 'puissance',
  'tenueCondensateurs', 'tenueSelf', 'courantSelf'];
const NETWORK_NAMES = ['C min', 'C max', 'L min', 'L max', 'Q de la self', 'Q des condensateurs', 'Puissance',
  'Tenue des condensateurs', 'Tenue de la self', 'Courant de la self'];
const RATING_FIELDS = ['tenueCondensateurs', 'tenueSelf', 'courantSelf'];
const LOSS_LIMIT_TITLES = {
  reseau: 'Les pertes de la ligne et du réseau ensemble, admises sur chaque fréquence. Vide : aucune limite.',
  plage: 'Les pertes de la ligne admises sur chaque fréquence. Vide : aucune limite.',
};

const MARGIN = { left: 58, right: 12, top: 12, bottom: 44 };
const PANEL = { waiting: 'attenteImpedance', result: 'resultatImpedance', fault: 'erreurImpedance' };
// A whole band's edges as the desktop draws them: dashed below, dotted above its centre.
const ROLE_DASH = [null, [7, 4], null, [2, 3]];

export function createImpedancePart({ channels, pool, mainInputs, courbesOptions, onFault }) {
  let choices = null;
  let view = null;
  let cursorLength = null;
  let turn = 0;
  // The file picked, read in the page and never sent: { id, nom, octets }, or its fault.
  let measured = null;
  let measuredFault = null;
  let measuredCount = 0;
  let readings = 0;

  async function prepare() {
    choices = await channels.complet.call('completChoix');
    IMPEDANCE_FIELDS.forEach((field, index) => {
      if ($(field).value === '') $(field).value = choices.defauts[index];
    });
    for (const ground of choices.sols) $('sol').append(new Option(ground.titre, ground.cle, ground.cle === 'moyen', ground.cle === 'moyen'));
    for (const line of choices.lignes) $('typeLigne').append(new Option(line.titre, line.cle));
    if (NETWORK_FIELDS.every((field) => $(field).value === '')) writeNetworkPreset();
    MEASURED_FIELDS.forEach((field, index) => {
      if ($(field).value === '') $(field).value = MEASURED_DEFAULTS[index];
    });
    showPresetPlaceholders();
    showTunerFields();
    showRatingsPreset();
  }

  // Another network: its preset's parts written out in its fields, as the desktop does.
  function writeNetworkPreset() {
    const preset = choices.reseaux[$('coupleur').value];
    if (preset) NETWORK_FIELDS.forEach((field, index) => { $(field).value = preset[index]; });
  }

  // The box's fields for the box, the network's for a network; an L's minima stand at 0.
  // A preset's ratings written out in their three fields, as the desktop's choice does.
  function writeRatingsPreset() {
    const preset = choices.tenues.find((item) => item.cle === $('tenues').value);
    if (preset) RATING_FIELDS.forEach((field, index) => { $(field).value = preset.textes[index]; });
  }

  // The preset the three fields hold, however written ("1000", "1000,0"), or « vos valeurs ».
  function showRatingsPreset() {
    const number = (text) => Number(text.trim().replace(',', '.'));
    const same = (preset, typed) => (preset === '' ? typed.trim() === '' : typed.trim() !== '' && number(typed) === number(preset));
    const found = choices.tenues.find((item) => item.textes.every((text, index) => same(text, $(RATING_FIELDS[index]).value)));
    $('tenues').value = found?.cle ?? '';
  }

  function showTunerFields() {
    const kind = $('coupleur').value;
    $('champsComplet').dataset.coupleur = kind;
    $('champsComplet').dataset.source = $('sourceAntenne').value;
    $('reseauCMin').disabled = kind === 'l';
    $('reseauLMin').disabled = kind === 'l';
    $('pertesMax').title = LOSS_LIMIT_TITLES[kind === 'rx' ? 'plage' : 'reseau'];
  }

  function showPresetPlaceholders() {
    const line = choices.lignes.find((item) => item.cle === $('typeLigne').value) ?? choices.lignes[0];
    $('z0').placeholder = line.z0;
    $('pertesLigne').placeholder = line.pertes;
  }

  function texts() {
    return IMPEDANCE_FIELDS.map((field) => $(field).value);
  }

  function chosen() {
    return {
      sol: $('sol').value, ligne: $('typeLigne').value, balun: $('balun').value,
      coupleur: $('coupleur').value, reseau: NETWORK_FIELDS.map((field) => $(field).value),
      source: $('sourceAntenne').value, mesure: measured, mesureTextes: MEASURED_FIELDS.map((field) => $(field).value),
    };
  }

  function showHints(hints, networkHints, measuredHints) {
    const named = (names) => (hint, index) => (hint ? `${names[index]} : ${hint}` : '');
    $('indicesComplet').textContent = [...hints.map(named(FIELD_NAMES)), ...networkHints.map(named(NETWORK_NAMES)), ...measuredHints]
      .filter((text) => text !== '').join(' ');
  }

  // The picked file's bytes, read here; beyond the desktop's limit it is not read at all. A
  // reading that a newer pick overtook changes nothing: false.
  async function readMeasurementFile() {
    const file = $('fichierMesure').files[0];
    const mine = ++readings;
    measured = null;
    measuredFault = null;
    if (!file) return true;
    if (file.size > LARGEST_MEASUREMENT_BYTES) {
      measuredFault = `Le fichier de mesure « ${file.name} » : plus de 256 Mio, il n'a pas été lu.`;
      return true;
    }
    try {
      const octets = new Uint8Array(await file.arrayBuffer());
      if (mine !== readings) return false;
      measured = { id: ++measuredCount, nom: file.name, octets };
    } catch (error) {
      if (mine !== readings) return false;
      measuredFault = `Le fichier de mesure « ${file.name} » n'a pas pu être lu : ${error?.message ?? error}.`;
    }
    return true;
  }

  // At once, while the file is read and then parsed by the core: what it reads, and the result
  // shown marked as being replaced until the new one is drawn.
  function showReading() {
    const file = $('fichierMesure').files[0];
    if (!file) return;
    $('etatMesure').textContent = `Lecture du fichier « ${file.name} »…`;
    $('panneauImpedance').dataset.remplace = 'oui';
    setState('calcul');
  }

  function showFault(message) {
    delete $('panneauImpedance').dataset.remplace;
    setState('erreur');
    showOutcome(PANEL, message);
    view = null;
  }

  function showProgress(done, total) {
    $('progresImpedance').hidden = total === 0 || done >= total;
    $('progresImpedanceTexte').textContent = `Calcul de l'antenne… ${done}/${total}`;
  }

  // A newer input drops an overtaken calculation: its engines end, its answers are not shown.
  // The panel's state for what reads the page (its tests): calculating, shown, or failed.
  function setState(state) {
    $('panneauImpedance').dataset.etat = state;
  }

  async function show() {
    const mine = ++turn;
    pool.cancel();
    setState('calcul');
    const options = courbesOptions();
    showTunerFields();
    showRatingsPreset();
    $('noteEcartFil').hidden = !options.ecartFil;
    try {
      const demand = await channels.complet.call('completDemande', [mainInputs(), options, texts(), chosen()], { group: 'complet' });
      if (mine !== turn) return;
      showHints(demand.indices, demand.indicesReseau, demand.indicesMesure);
      $('etatMesure').textContent = measuredFault ?? demand.etatMesure ?? '';
      if (measuredFault !== null && $('sourceAntenne').value === 'mesure') {
        showFault(measuredFault);
        return;
      }
      if (demand.erreur !== null) {
        showFault(demand.erreur);
        return;
      }
      const runs = await pool.run(demand.cartes, showProgress);
      if (mine !== turn) return;
      $('progresImpedance').hidden = true;
      const width = chartWidth();
      const result = await channels.complet.call('completAnalyse', [runs, width - MARGIN.left - MARGIN.right, smithSize()], { group: 'complet' });
      if (mine !== turn) return;
      if (result.erreur !== null) {
        showFault(result.erreur);
        return;
      }
      view = result;
      ++viewNumber;
      regions = new Map();
      regionFrequency = 0;
      await draw();
      if (mine !== turn) return;
      await nextTask();
      await readAt(cursorLength ?? view.conseillee ?? view.longueurMax / 2);
      if (mine === turn) setState('affiche');
    } catch (error) {
      if (error instanceof Overtaken || mine !== turn) return;
      $('progresImpedance').hidden = true;
      showFault(`Le calcul s'est arrêté : ${error.message}`);
      onFault?.(error);
    }
  }

  function chartWidth() {
    return Math.max(Math.min($('panneauImpedance').clientWidth, 1100) - (wide() ? 330 : 0), 280);
  }

  function wide() {
    return $('panneauImpedance').clientWidth >= 760;
  }

  function smithSize() {
    return wide() ? 310 : Math.max(Math.min($('panneauImpedance').clientWidth, 420), 260);
  }

  // The tables, the chart and the Smith chart each in a task of its own, each short.
  async function draw() {
    delete $('panneauImpedance').dataset.remplace;
    showOutcome(PANEL, null);
    $('conseilImpedance').textContent = view.conseil;
    fillRanges();
    fillLegend();
    await nextTask();
    if (view) await drawChart();
    await nextTask();
    if (view) await drawSmith();
  }

  function fillRanges() {
    // A network's weakest frequency is the one that loses most.
    $('titrePlusJuste').textContent = view.reseau ? 'Pire' : 'Plus juste';
    $('titreMarge').textContent = view.reseau ? 'Pertes (dB)' : 'Marge';
    fillRangeTable($('plagesImpedance'), view.lignes, {
      cells: (row) => [row.debut, row.fin, row.centre, row.tolerance, row.plusJuste, row.marge],
      label: (row) => `Lire le centre de la plage ${row.debut} à ${row.fin} m`,
      pick: (index) => readAt(view.centres[index]),
    });
  }

  function styleOf(index) {
    const column = view.titres.indexOf(view.titres[index]) === index ? index : index;
    const { colour, dash } = columnStyle(column);
    return { colour, dash: ROLE_DASH[view.roles[index]] ?? dash };
  }

  function fillLegend() {
    const legend = $('legendeImpedance');
    legend.replaceChildren();
    view.titres.forEach((title, index) => {
      const { colour, dash } = styleOf(index);
      legend.append(legendItem(lineSample(colour, dash), title));
    });
    legend.append(legendItem(shadeSample(SUITED_SHADE), 'Toutes accordées'));
    if (view.mesure) {
      legend.append(legendItem(shadeSample(UNCERTAIN_SHADE), 'Incertaines (écart de la mesure)'),
        legendItem(shadeSample(MEASURED_DOT), 'Points mesurés (abaque)'));
    }
  }

  function chartGeometry() {
    const width = chartWidth();
    const height = Math.round(Math.min(Math.max(width * 0.55, 240), 380));
    const quantity = $('axeImpedance').value;
    const span = quantity === 'ros' ? view.rosEtendue : view.moduleEtendue;
    const limits = view.coupleur;
    let low = span[0];
    let high = span[1];
    if (quantity === 'ros') {
      low = 1;
      if (limits.rosMax !== null) high = Math.max(high, limits.rosMax);
    } else if (!view.reseau) {
      low = Math.min(low, limits.rMin);
      high = Math.max(high, Math.hypot(limits.rMax, limits.xMax));
    }
    const logLow = Math.floor(Math.log10(Math.max(low, 1e-3)));
    const logHigh = Math.max(Math.ceil(Math.log10(Math.max(high, 1e-3))), logLow + 1);
    const plot = { left: MARGIN.left, top: MARGIN.top, width: width - MARGIN.left - MARGIN.right, height: height - MARGIN.top - MARGIN.bottom };
    const end = Math.max(view.longueurMax, 0.1);
    return {
      width, height, plot, quantity, end,
      x: (length) => plot.left + (length / end) * plot.width,
      y: (value) => plot.top + plot.height - ((Math.log10(Math.max(value, 1e-3)) - logLow) / (logHigh - logLow)) * plot.height,
      valueAt: (py) => 10 ** (logLow + ((plot.top + plot.height - py) / plot.height) * (logHigh - logLow)),
      lengthAt: (px) => ((px - plot.left) / plot.width) * end,
      logLow, logHigh,
    };
  }

  // What changes with the result, drawn once into a layer of its own; the cursor and the
  // Smith chart's points only blit it again, so that reading a length stays quick.
  let viewNumber = 0;

  function layerCanvas(width, height) {
    const canvas = document.createElement('canvas');
    return { canvas, ctx: whiteCanvas(canvas, width, height, { context: { willReadFrequently: true } }) };
  }

  // Steps painted in turn, a new task whenever one has run 20 ms: each step's painting is
  // forced at once (a one-pixel read), so that it falls in its own task.
  async function paintInTasks(ctx, steps) {
    let start = performance.now();
    for (const step of steps) {
      step();
      ctx.getImageData(0, 0, 1, 1);
      if (performance.now() - start > 20) {
        await nextTask();
        start = performance.now();
      }
    }
  }

  async function layerFor(cache, key, size, stepsOf) {
    if (cache.current && cache.current.key === key) return cache.current;
    if (cache.pending && cache.pending.key === key) return cache.pending.promise;
    const promise = (async () => {
      const layer = layerCanvas(size.width, size.height);
      await paintInTasks(layer.ctx, stepsOf(layer.ctx));
      return { ...layer, key };
    })();
    cache.pending = { key, promise };
    const layer = await promise;
    if (cache.pending?.key === key) {
      cache.current = layer;
      cache.pending = null;
    }
    return layer;
  }

  const chartLayers = {};
  const smithLayers = {};

  async function drawChart() {
    const g = chartGeometry();
    const shownView = view;
    const layer = await layerFor(chartLayers, `${viewNumber}:${g.quantity}:${g.width}`, g,
      (ctx) => chartLayerSteps(ctx, g));
    if (view !== shownView) return;
    const ctx = whiteCanvas($('graphiqueImpedance'), g.width, g.height);
    ctx.drawImage(layer.canvas, 0, 0, g.width, g.height);
    if (cursorLength !== null) {
      const { plot } = g;
      ctx.strokeStyle = PICKED;
      ctx.lineWidth = 1.5;
      lineDown(ctx, plot, g.x(cursorLength));
    }
  }

  function drawChartBackground(ctx, g) {
    const { plot } = g;
    for (const [shade, runs] of [[SUITED_SHADE, view.plages], [UNCERTAIN_SHADE, view.incertaines]]) {
      ctx.fillStyle = shade;
      fillRuns(ctx, runs, g.x, plot.top, plot.height);
    }
    // The tuner's range: between its bounds on |Z|, below its SWR limit. What a network
    // matches depends on the phase as much as on |Z|: the Smith chart shows it.
    const limits = view.coupleur;
    let bounds = [];
    if (g.quantity === 'ros') bounds = limits.rosMax !== null ? [limits.rosMax] : [];
    else if (!view.reseau) bounds = [limits.rMin, Math.hypot(limits.rMax, limits.xMax)];
    ctx.strokeStyle = '#555';
    ctx.setLineDash([4, 3]);
    ctx.lineWidth = 1.2;
    for (const bound of bounds) lineAcross(ctx, plot, g.y(bound));
  }

  function chartLayerSteps(ctx, g) {
    const { plot } = g;
    const curves = g.quantity === 'ros' ? view.ros : view.modules;
    const inPlot = (paint) => () => clipped(ctx, plot, paint);
    return [
      inPlot(() => drawChartBackground(ctx, g)),
      ...curves.map((curve, index) => inPlot(() => drawCurve(ctx, g, curve, index))),
      inPlot(() => drawRecommended(ctx, g)),
      () => drawChartAxes(ctx, g),
    ];
  }

  function drawCurve(ctx, g, curve, index) {
    const { colour, dash } = styleOf(index);
    ctx.strokeStyle = colour;
    ctx.setLineDash(dash);
    ctx.lineWidth = 1.6;
    strokeCurve(ctx, curve.longueurs.length, (i) => g.x(curve.longueurs[i]), (i) => g.y(curve.valeurs[i]));
  }

  function drawRecommended(ctx, g) {
    const { plot } = g;
    ctx.setLineDash([6, 4]);
    if (view.conseillee !== null) {
      ctx.strokeStyle = RECOMMENDED;
      ctx.lineWidth = 2;
      lineDown(ctx, plot, g.x(view.conseillee));
    }
  }

  function drawChartAxes(ctx, g) {
    const { plot } = g;
    const yTicks = [];
    for (let power = g.logLow; power <= g.logHigh; ++power) {
      const value = 10 ** power;
      yTicks.push({ value, text: value >= 1 ? String(value) : frenchNumber(value, -power) });
    }
    drawLengthAxes(ctx, {
      plot, from: 0, to: g.end, x: g.x, y: g.y, yTicks, titleTop: g.height - 16,
      yTitle: g.quantity === 'ros' ? 'ROS (50 Ω)' : '|Z| au coupleur (Ω)',
    });
    if (view.conseillee !== null) {
      ctx.fillStyle = RECOMMENDED;
      ctx.textAlign = 'left';
      ctx.textBaseline = 'top';
      const x = Math.min(g.x(view.conseillee) + 4, plot.left + plot.width - ctx.measureText(view.conseilleeTexte).width - 2);
      ctx.fillText(view.conseilleeTexte, x, plot.top + 2);
    }
  }

  // The box's region comes with the result; a network's, at the frequency read last, is asked
  // for once per frequency and result.
  let regions = new Map();
  let regionFrequency = 0;

  async function regionShown() {
    if (!view.reseau) {
      $('regionAbaque').textContent = '';
      return { key: 'plage', cote: view.regionCote, cellules: view.region };
    }
    const frequency = regionFrequency;
    if (!regions.has(frequency)) {
      const shownView = view;
      const asked = channels.complet.call('completRegion', [frequency], { group: 'region', restart: false })
        .catch(() => null);
      regions.set(frequency, asked);
      const region = await asked;
      if (view !== shownView) return null;
      if (!region) regions.delete(frequency);
    }
    const region = await regions.get(frequency);
    if (!region) return null;
    $('regionAbaque').textContent = `Vert sur l'abaque : ${region.titre.charAt(0).toLowerCase()}${region.titre.slice(1)}.`;
    return { key: `reseau${frequency}`, ...region };
  }

  // The frequency whose curve passes nearest the pointer's height at that length, on the
  // chart's logarithmic axis.
  function frequencyNear(event) {
    const g = chartGeometry();
    const length = pointerLength(event);
    const wanted = Math.log(g.valueAt(event.offsetY));
    const curves = g.quantity === 'ros' ? view.ros : view.modules;
    let nearest = regionFrequency;
    let closest = Infinity;
    curves.forEach((curve, index) => {
      const at = nearestIndex(curve.longueurs, length);
      if (at < 0 || !(curve.valeurs[at] > 0)) return;
      const distance = Math.abs(Math.log(curve.valeurs[at]) - wanted);
      if (distance < closest) {
        closest = distance;
        nearest = index;
      }
    });
    return nearest;
  }

  function nearestIndex(values, wanted) {
    if (values.length === 0) return -1;
    let low = 0;
    let high = values.length - 1;
    while (high - low > 1) {
      const middle = (low + high) >> 1;
      if (values[middle] <= wanted) low = middle;
      else high = middle;
    }
    return Math.abs(values[high] - wanted) < Math.abs(values[low] - wanted) ? high : low;
  }

  function readUnderPointer(event) {
    if (view.reseau) regionFrequency = frequencyNear(event);
    readAt(pointerLength(event));
  }

  function smithGeometry() {
    const size = smithSize();
    const radius = size / 2 - 8;
    const cx = size / 2;
    const cy = size / 2 + 20;
    return { size, radius, cx, cy, toX: (x) => cx + x * radius, toY: (y) => cy - y * radius };
  }

  async function drawSmith(points = []) {
    const s = smithGeometry();
    const shownView = view;
    const region = await regionShown();
    if (view !== shownView || !region) return;
    const layer = await layerFor(smithLayers, `${viewNumber}:${s.size}:${region.key}`, { width: s.size, height: s.size + 24 },
      (ctx) => smithLayerSteps(ctx, s, region));
    if (view !== shownView) return;
    const ctx = whiteCanvas($('abaque'), s.size, s.size + 24);
    ctx.drawImage(layer.canvas, 0, 0, s.size, s.size + 24);
    points.forEach((point, index) => {
      ctx.fillStyle = styleOf(index).colour;
      ctx.strokeStyle = '#000';
      ctx.beginPath();
      ctx.arc(s.toX(point.x), s.toY(point.y), 4, 0, 2 * Math.PI);
      ctx.fill();
      ctx.stroke();
    });
  }

  // The Smith chart's layer as steps: its grid, then its traces a few at a time.
  function smithLayerSteps(ctx, { radius, cx, cy, toX, toY }, shownRegion) {
    const inDisc = (paint) => () => {
      ctx.save();
      ctx.beginPath();
      ctx.arc(cx, cy, radius, 0, 2 * Math.PI);
      ctx.clip();
      paint();
      ctx.restore();
    };
    const grid = () => {
      ctx.fillStyle = '#222';
      ctx.font = `bold 13px ${FONT_STACK}`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'top';
      ctx.fillText('Abaque de Smith (50 Ω)', cx, 2);
      // What the tuner matches, cell by cell, put as one image.
      const cells = shownRegion.cote;
      const region = document.createElement('canvas');
      region.width = cells;
      region.height = cells;
      const image = region.getContext('2d').createImageData(cells, cells);
      // Its rows go up from Γ = −j; the image's go down.
      for (let row = 0; row < cells; ++row) {
        for (let column = 0; column < cells; ++column) {
          if (shownRegion.cellules[row * cells + column] > 0) image.data.set([60, 180, 75, 56], ((cells - 1 - row) * cells + column) * 4);
        }
      }
      region.getContext('2d').putImageData(image, 0, 0);
      ctx.drawImage(region, cx - radius, cy - radius, 2 * radius, 2 * radius);
      ctx.strokeStyle = '#bbb';
      ctx.lineWidth = 1;
      for (const r of [0.2, 0.5, 1, 2, 5]) {
        // Constant resistance: centre r/(r+1), radius 1/(r+1).
        ctx.beginPath();
        ctx.arc(toX(r / (r + 1)), cy, radius / (r + 1), 0, 2 * Math.PI);
        ctx.stroke();
      }
    };
    const arcs = inDisc(() => {
      ctx.strokeStyle = '#bbb';
      ctx.lineWidth = 1;
      for (const x of [0.2, 0.5, 1, 2, 5]) {
        for (const sign of [1, -1]) {
          ctx.beginPath();
          ctx.arc(toX(1), toY(sign / x), radius / x, 0, 2 * Math.PI);
          ctx.stroke();
        }
      }
      ctx.beginPath();
      ctx.moveTo(cx - radius, cy);
      ctx.lineTo(cx + radius, cy);
      ctx.stroke();
    });
    const traces = view.smith.map((trace, index) => inDisc(() => {
      const { colour, dash } = styleOf(index);
      ctx.strokeStyle = colour;
      ctx.setLineDash(dash);
      ctx.lineWidth = 1.3;
      strokeCurve(ctx, Math.floor(trace.length / 2), (i) => toX(trace[2 * i]), (i) => toY(trace[2 * i + 1]));
    }));
    const dots = inDisc(() => {
      ctx.fillStyle = MEASURED_DOT;
      const points = view.pointsMesures;
      for (let i = 0; i + 1 < points.length; i += 2) ctx.fillRect(toX(points[i]) - 1.5, toY(points[i + 1]) - 1.5, 3, 3);
    });
    const rim = () => {
      ctx.setLineDash([]);
      ctx.strokeStyle = '#444';
      ctx.beginPath();
      ctx.arc(cx, cy, radius, 0, 2 * Math.PI);
      ctx.stroke();
    };
    return [grid, arcs, dots, ...traces, rim];
  }


  // Every frequency at that length: the table, the Smith chart's points, the cursor.
  async function readAt(length) {
    if (!view) return;
    const reading = await channels.complet.call('completLecture', [length], { group: 'lecture', restart: false }).catch(() => null);
    if (!reading || !view) return;
    cursorLength = reading.longueur;
    $('longueurLue').textContent = reading.longueurTexte;
    const table = $('pointsImpedance');
    table.toggleAttribute('data-reseau', view.reseau);
    table.toggleAttribute('data-balun', reading.lignes.some((row) => row.pertesBalun !== ''));
    const body = table.tBodies[0];
    body.replaceChildren();
    for (const row of reading.lignes) {
      const tr = document.createElement('tr');
      const cells = [[row.frequence, ''], [row.impedance, 'nombre'], [row.ros, 'nombre'], [row.pertes, 'nombre'], [row.pertesBalun, 'nombre balun'],
        [row.pertesReseau, 'nombre reseau'], [row.pertesTotales, 'nombre total'], [row.reglage, 'reseau reglage'], [row.accordable, ''],
        [row.cretes, 'reseau reglage']];
      for (const [text, kind] of cells) {
        const td = document.createElement('td');
        td.textContent = text;
        if (kind) td.className = kind;
        tr.append(td);
      }
      body.append(tr);
    }
    await drawChart();
    await nextTask();
    if (view) await drawSmith(reading.lignes);
  }

  async function check() {
    const text = $('longueurVerifieeImpedance').value.trim();
    const length = Number(text.replace(',', '.'));
    if (text === '' || !/^[0-9]*[.,]?[0-9]+$|^[0-9]+[.,]$/.test(text) || !Number.isFinite(length)) {
      $('verificationImpedance').textContent = text === ''
        ? 'Tapez la longueur de la ligne déjà coupée, en mètres.'
        : `« ${text} » n'est pas une longueur : tapez un nombre de mètres, 12,5 par exemple.`;
      return;
    }
    const result = await channels.complet.call('completVerifier', [length], { group: 'verifier', restart: false }).catch(() => null);
    if (!result) return;
    $('verificationImpedance').textContent = result.texte;
    if (result.longueur !== null) await readAt(result.longueur);
  }

  function pointerLength(event) {
    const g = chartGeometry();
    return Math.min(Math.max(g.lengthAt(event.offsetX), 0), g.end);
  }

  function connect(onChange) {
    for (const field of [...IMPEDANCE_FIELDS, ...NETWORK_FIELDS, ...MEASURED_FIELDS]) $(field).addEventListener('input', () => onChange(true));
    $('fichierMesure').addEventListener('change', async () => {
      showReading();
      if (await readMeasurementFile()) onChange(false);
    });
    for (const choice of IMPEDANCE_CHOICES) {
      $(choice).addEventListener('change', () => {
        if (choice === 'typeLigne') showPresetPlaceholders();
        if (choice === 'sourceAntenne') showTunerFields();
        if (choice === 'coupleur') {
          if ($('coupleur').value !== 'rx') writeNetworkPreset();
          showTunerFields();
        }
        onChange(false);
      });
    }
    $('tenues').addEventListener('change', () => {
      writeRatingsPreset();
      onChange(false);
    });
    $('axeImpedance').addEventListener('change', () => { if (view) drawChart(); });
    $('graphiqueImpedance').addEventListener('click', (event) => { if (view) readUnderPointer(event); });
    $('graphiqueImpedance').addEventListener('pointermove', (event) => {
      if (view && (event.pointerType === 'touch' || event.buttons === 1)) readUnderPointer(event);
    });
    $('graphiqueImpedance').addEventListener('keydown', (event) => {
      if (!view) return;
      const step = (event.shiftKey ? 1 : 0.1) * (event.key === 'ArrowLeft' || event.key === 'ArrowDown' ? -1 : 1);
      if (!['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(event.key)) return;
      event.preventDefault();
      readAt(Math.min(Math.max((cursorLength ?? 0) + step, 0), view.longueurMax));
    });
    $('verifierImpedance').addEventListener('click', check);
    $('longueurVerifieeImpedance').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        check();
      }
    });
    $('exporterCsvImpedance').addEventListener('click', async () => {
      const csv = await channels.complet.call('completCsv').catch(() => null);
      if (csv) download('impedance-coupleur.csv', new Blob([csv], { type: 'text/csv;charset=utf-8' }));
    });
  }

  return { prepare, show, connect, texts, chosen, redraw: () => { if (view) draw(); }, hasView: () => view !== null };
}
