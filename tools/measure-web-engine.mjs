// SPDX-License-Identifier: GPL-3.0-or-later
// The page's full-model map as the engine alone sees it, under node: the core's 1053 decks
// (81 arms, 2 × 5 … 2 × 45 m by 0,5 m, 13 bands, average ground) run one after the other on
// the WebAssembly engine, each making its ground grid, then with one store of grids, as a
// worker keeps them. The first, divided by the page's workers, is the reference of the page's
// map in docs/dev/performance.md.
//   node tools/measure-web-engine.mjs   (after tools/build-web.sh)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { WEB_BUILD, BAND_TEXTS, loadCore } from '../tests/web/support.mjs';
const core = await loadCore();
const ENGINE_FOLDER = join(WEB_BUILD, 'core', 'engine');
const { runDeck } = await import(pathToFileURL(join(ENGINE_FOLDER, 'nec2c-engine.mjs')).href);
const compiled = await WebAssembly.compile(readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')));
const inputs = { bras: '20', coefFil: '0.95', coefLigne: '0.92', max: '20', bandes: BAND_TEXTS.map((_, i) => i), moyenne: false };
const options = { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' };
const demand = core.carteCompleteDemande(inputs, options, { deCm: 500, aCm: 4500, pasCm: 50 },
  ['2', '10', '', '', '10', '1500', '1500', '', ''], { sol: 'moyen', ligne: 'echelle', balun: '1', coupleur: 't', reseau: ['20', '250', '0,2', '25', '100', '1000'] });
if (demand.erreur !== null) throw new Error(demand.erreur);
const decks = demand.cartes.map((deck) => deck.carte);
console.log(`${decks.length} decks`);
for (const [label, grids] of [['serial, each deck making its grid', undefined], ['serial, one store', new Map()]]) {
  const start = performance.now();
  for (const deck of decks) if ((await runDeck(deck, compiled, grids)).status !== 0) throw new Error('failed');
  console.log(`${label}: ${((performance.now() - start) / 1000).toFixed(2)} s`);
}
