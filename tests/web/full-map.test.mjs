// SPDX-License-Identifier: GPL-3.0-or-later
// The page's map of arms and lines by the full model under node: the core's decks for every
// arm and frequency on the WebAssembly engine, judged at the tuner, against
// `levyline-cli --modele complet --carte-bras` (its CSV byte for byte), on a table of sweeps
// and tuners; the recommended pair and the readout; the page's bound on its runs.
//   node --test tests/web/full-map.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD, BAND_TEXTS, loadCore, nativeCli } from './support.mjs';

const core = await loadCore();
const ENGINE_FOLDER = join(WEB_BUILD, 'core', 'engine');
const { createNec2cEngine } = await import(pathToFileURL(join(ENGINE_FOLDER, 'nec2c-engine.mjs')).href);
const engine = await createNec2cEngine({ wasmBinary: readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')) });
const NATIVE_ENGINE = resolve(ROOT, process.env.LEVYLINE_NEC2C || 'build/default/lib/levyline/levyline-nec2c');
const CACHE = mkdtempSync(join(tmpdir(), 'levyline-carte-'));
process.on('exit', () => rmSync(CACHE, { recursive: true, force: true }));

const FIELDS = ['2', '10', '', '', '10', '1500', '1500', '', ''];
const T_PRESET = ['20', '250', '0,2', '25', '100', '1000'];
const L_PRESET = ['0', '1300', '0', '8,5', '100', '1000'];

function native(c) {
  const tuner = c.coupleur === 'rx' ? ['--coupleur=10:1500:1500'] : [`--coupleur=${c.coupleur}`];
  const args = ['--modele', 'complet', `--carte-bras=${c.de}:${c.a}:${c.pas}`, '--bras=20', '--coef-ligne=0.92',
    `--max=${c.max}`, '--format=csv', ...c.bandes.map((khz) => `--bande=${khz}`), ...tuner, ...(c.options ?? [])];
  const run = spawnSync(nativeCli(), args, { encoding: 'utf8', env: { ...process.env, LEVYLINE_NEC2C: NATIVE_ENGINE, LEVYLINE_CACHE_DIR: CACHE } });
  return { status: run.status, out: run.stdout, err: run.stderr, what: `levyline-cli ${args.join(' ')}` };
}

const cm = (text) => Math.round(Number(text) * 100);

async function pageMap(c) {
  const inputs = { bras: '20', coefFil: '0.95', coefLigne: '0.92', max: c.max, bandes: c.bandes.map((khz) => BAND_TEXTS.indexOf(khz)), moyenne: false };
  const options = { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' };
  const reseau = c.coupleur === 'l' ? L_PRESET : T_PRESET;
  const demand = core.carteCompleteDemande(inputs, options, { deCm: cm(c.de), aCm: cm(c.a), pasCm: cm(c.pas) },
    c.champs ?? FIELDS, { sol: 'moyen', ligne: 'echelle', balun: '1', coupleur: c.coupleur, reseau });
  if (demand.erreur !== null) return demand;
  const runs = [];
  for (const deck of demand.cartes) {
    const { status, output, stderr } = await engine.run(deck.carte);
    runs.push({ statut: status, sortie: output, erreurs: stderr });
  }
  return { demand, map: core.carteCompleteAnalyse(runs, 200, 60), csv: core.carteCompleteCsv() };
}

const TABLE = [
  { coupleur: 't', de: '15', a: '17', pas: '0.5', max: '25', bandes: ['7100', '14150'] },
  { coupleur: 'l', de: '10', a: '12', pas: '1', max: '20', bandes: ['3650', '7100', '28500'] },
  { coupleur: 'rx', de: '8', a: '9', pas: '0.25', max: '15', bandes: ['14150'] },
  { coupleur: 't', de: '19', a: '21', pas: '1', max: '30', bandes: ['3650', '7100'], options: ['--pertes-max=1'], champs: [...FIELDS.slice(0, 8), '1'] },
];

test('each arm\'s row of the page\'s full-model map is the command line\'s, byte for byte', async () => {
  for (const c of TABLE) {
    const expected = native(c);
    assert.equal(expected.status, 0, `${expected.what}: ${expected.err}`);
    const page = await pageMap(c);
    assert.equal(page.map.erreur, null, `${expected.what}: ${page.map.erreur}`);
    assert.equal(page.csv, expected.out, expected.what);
    // Two engine runs per arm and band, for the extrapolation.
    assert.equal(page.demand.cartes.length, 2 * page.demand.bras * c.bandes.length);
    // The recommended arm is the one whose range is the widest, the first on a tie.
    const rows = expected.out.trim().split('\n').slice(1).map((line) => line.split(','))
      .filter((row) => row[1] !== '');
    const widest = rows.reduce((best, row) => (best === null || Number(row[2]) > Number(best[2]) ? row : best), null);
    if (widest === null) {
      assert.equal(page.map.conseilBras, null, expected.what);
      continue;
    }
    assert.equal(page.map.conseilBras.toFixed(2), widest[0], expected.what);
    assert.equal(page.map.conseilLigne.toFixed(1), widest[1], expected.what);
    const reading = core.lectureCarteComplete(page.map.conseilBras, page.map.conseilLigne);
    assert.match(reading, /^Bras .* m, ligne .* m\nLe coupleur accorde toutes les fréquences\nFréquence la plus faible : \d+ kHz, pertes \d+,\d\d dB$/, expected.what);
  }
});

test('a map beyond what the page keeps is refused in words that name its size', async () => {
  const big = await pageMap({ coupleur: 't', de: '1', a: '40', pas: '0.05', max: '20', bandes: ['3650', '7100', '14150'] });
  assert.match(big.erreur, /^Carte trop grande pour la page : 781 bras × 3 fréquences, soit 2343 calculs NEC-2 \(2000 au plus\)/);
});
