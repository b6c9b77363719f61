// SPDX-License-Identifier: GPL-3.0-or-later
// One worker of the page: its own instance of the compiled core, which answers the page's
// requests in the order they come. The page never waits on it: a request it no longer wants
// ends the worker, and another starts in its place.
import { mapColour } from './drawing.js';

/* global createLevylineCore, importScripts */
if (typeof createLevylineCore === 'undefined') {
  // Served by a web host: the core's glue stands beside this script and finds its .wasm there.
  importScripts('levyline-core.js');
}

// The page compiles the core's module once and hands it over first.
let receiveModule;
const compiled = new Promise((resolve) => { receiveModule = resolve; });
const ready = compiled.then((module) => createLevylineCore({
  instantiateWasm: (imports, receive) => {
    WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
    return {};
  },
}));
let core = null;

// The map's cells as pixels, the first arm at the bottom, so that the page only puts them; the
// full model's cells where no length suits are white.
function mapPixels(map) {
  const pixels = new Uint8ClampedArray(map.colonnes * map.rangees * 4);
  for (let row = 0; row < map.rangees; ++row) {
    const y = map.rangees - 1 - row;
    for (let column = 0; column < map.colonnes; ++column) {
      const cell = map.cellules[row * map.colonnes + column];
      const [r, g, b] = map.complet && cell === 0 ? [255, 255, 255] : mapColour(cell);
      const at = (y * map.colonnes + column) * 4;
      pixels[at] = r;
      pixels[at + 1] = g;
      pixels[at + 2] = b;
      pixels[at + 3] = 255;
    }
  }
  return pixels;
}

// A map's answer with its pixels in place of its cells.
function withPixels(map) {
  if (map.erreur === null) {
    map.pixels = mapPixels(map);
    delete map.cellules;
  }
  return map;
}

const HANDLERS = {
  depart: () => ({
    bandes: Array.from(core.textesBandes()),
    noms: Array.from(core.nomsBandes()),
    version: core.version(),
  }),
  lire: (fields) => ({
    ecartFil: core.lireEcart(fields.ecartFil),
    ecartLigne: core.lireEcart(fields.ecartLigne),
    autres: core.lireFrequences(fields.autres),
    bras: core.lireBras(fields.brasDe, fields.brasA, fields.brasPas),
    cases: Object.fromEntries(['bras', 'coefFil', 'coefLigne', 'max']
      .map((name) => [name, core.indiceCase(fields[name])])),
    titres: Object.fromEntries(['bras', 'coefFil', 'coefLigne', 'max']
      .map((name) => [name, core.titreCase(fields[name])])),
    verifiee: core.lireNombreStrict(fields.longueurVerifiee.trim()),
  }),
  calculer: (inputs) => core.calculer(inputs),
  courbes: (inputs, options, from, width) => {
    const courbes = core.courbes(inputs, options);
    if (courbes.erreur === null) courbes.series = core.series(from, courbes.longueurMax, width);
    return courbes;
  },
  series: (from, to, width) => core.series(from, to, width),
  lecture: (length) => core.lecture(length),
  verifier: (length, inputs, options) => core.verifier(length, inputs, options),
  csv: () => core.courbesCsv(),
  carte: (inputs, options, sweep, width, height) => withPixels(core.carte(inputs, options, sweep, width, height)),
  lectureCarte: (arm, length) => core.lectureCarte(arm, length),
  carteCompleteDemande: (inputs, options, sweep, texts, chosen) => core.carteCompleteDemande(inputs, options, sweep, texts, chosen),
  carteCompleteAnalyse: (runs, width, height) => withPixels(core.carteCompleteAnalyse(runs, width, height)),
  lectureCarteComplete: (arm, length) => core.lectureCarteComplete(arm, length),
  completChoix: () => core.completChoix(),
  completDemande: (inputs, options, texts, chosen) => core.completDemande(inputs, options, texts, chosen),
  completAnalyse: (runs, buckets, smithPixels) => core.completAnalyse(runs, buckets, smithPixels),
  completLecture: (length) => core.completLecture(length),
  completVerifier: (length) => core.completVerifier(length),
  completRegion: (frequency) => core.completRegion(frequency),
  completCsv: () => core.completCsv(),
  completJson: (options) => core.completJson(options),
};

// Typed arrays go back without a copy.
function transfers(result) {
  if (!result || typeof result !== 'object') return [];
  const buffers = [];
  for (const value of Object.values(result)) {
    if (ArrayBuffer.isView(value)) buffers.push(value.buffer);
    else if (value && typeof value === 'object') buffers.push(...transfers(value));
  }
  return [...new Set(buffers)];
}

self.onmessage = async ({ data }) => {
  if (data.module) {
    receiveModule(data.module);
    return;
  }
  const { id, kind, args } = data;
  try {
    core = await ready;
    const result = HANDLERS[kind](...args);
    self.postMessage({ id, result }, transfers(result));
  } catch (error) {
    self.postMessage({ id, error: String(error?.message ?? error) });
  }
};
