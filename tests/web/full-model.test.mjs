// SPDX-License-Identifier: GPL-3.0-or-later
// The page's full model under node: the decks the core makes, run on the WebAssembly NEC-2
// engine, read back and analysed at the tuner, against `levyline-cli --modele complet`: the
// same JSON (feed points to the printed digit, ranges, recommendation) and the same CSV, on a
// table of cases and random ones; and the refusals in the same words.
//   node --test tests/web/full-model.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD, BAND_TEXTS, RandomSource, loadCore, nativeCli } from './support.mjs';

const core = await loadCore();
const cli = nativeCli();
const ENGINE_FOLDER = join(WEB_BUILD, 'core', 'engine');
const { createNec2cEngine, feedPointPart } = await import(pathToFileURL(join(ENGINE_FOLDER, 'nec2c-engine.mjs')).href);
const engine = await createNec2cEngine({ wasmBinary: readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')) });
const NATIVE_ENGINE = resolve(ROOT, process.env.LEVYLINE_NEC2C || 'build/default/lib/levyline/levyline-nec2c');
if (!existsSync(NATIVE_ENGINE)) throw new Error(`${NATIVE_ENGINE} manque : construisez levyline-nec2c`);

// The tab's fields in the core's order, their defaults, and the command line's options.
const DEFAULTS = { diametre: '2', hauteur: '10', z0: '', pertes: '', rMin: '10', rMax: '1500', xMax: '1500', rosMax: '', pertesMax: '' };
const FIELD_ORDER = ['diametre', 'hauteur', 'z0', 'pertes', 'rMin', 'rMax', 'xMax', 'rosMax', 'pertesMax'];

function argumentsOf(c, format) {
  const args = ['--modele', 'complet', `--bras=${c.bras}`, `--coef-ligne=${c.coefLigne}`, `--max=${c.max}`, `--format=${format}`];
  for (const band of c.bandes) args.push(`--bande=${BAND_TEXTS[band]}`);
  for (const khz of c.frequences ?? []) args.push(`--frequence=${khz}`);
  if (c.bandeEntiere) args.push('--bande-entiere', `--plan=${c.plan}`);
  if (c.ecartLigne) args.push(`--ecart-coef-ligne=${c.ecartLigne}`);
  const f = { ...DEFAULTS, ...c.champs };
  args.push(`--diametre-fil=${f.diametre}`, `--hauteur=${f.hauteur}`, `--sol=${c.sol ?? 'moyen'}`, `--ligne=${c.ligne ?? 'echelle'}`);
  if (f.z0) args.push(`--impedance-ligne=${f.z0}`);
  if (f.pertes) args.push(`--pertes-ligne=${f.pertes}`);
  args.push(`--balun=${c.balun ?? '1'}`, `--coupleur=${f.rMin}:${f.rMax}:${f.xMax}`);
  if (f.rosMax) args.push(`--ros-max=${f.rosMax}`);
  if (f.pertesMax) args.push(`--pertes-max=${f.pertesMax}`);
  return args;
}

function runNative(args) {
  const run = spawnSync(cli, args, { encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, LEVYLINE_NEC2C: NATIVE_ENGINE } });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// As the page does it: the core's decks, each on the engine, then the core's analysis.
async function pageResult(c, keep = (output) => output) {
  const inputs = { bras: c.bras, coefFil: '0.95', coefLigne: c.coefLigne, max: c.max, bandes: c.bandes, moyenne: false };
  const options = {
    ecartFil: 0, ecartLigne: c.ecartLigne ? Number(c.ecartLigne.replace(',', '.')) : 0,
    frequences: (c.frequences ?? []).map(Number), bandeEntiere: Boolean(c.bandeEntiere), plan: c.plan ?? 'france',
  };
  const f = { ...DEFAULTS, ...c.champs };
  const demand = core.completDemande(inputs, options, FIELD_ORDER.map((name) => f[name]),
    { sol: c.sol ?? 'moyen', ligne: c.ligne ?? 'echelle', balun: c.balun ?? '1' });
  if (demand.erreur !== null) return { erreur: demand.erreur };
  const runs = [];
  for (const deck of demand.cartes) {
    const { status, output, stderr } = await engine.run(deck.carte);
    runs.push({ statut: status, sortie: keep(output), erreurs: stderr });
  }
  const view = core.completAnalyse(runs, 1000, 400);
  if (view.erreur !== null) return { erreur: view.erreur };
  return { view, json: core.completJson(options), csv: core.completCsv() };
}

async function expectSame(c, label) {
  const native = runNative(argumentsOf(c, 'json'));
  const page = await pageResult(c);
  const what = `${label}: levyline-cli ${argumentsOf(c, 'json').join(' ')}`;
  if (native.status !== 0) {
    assert.notEqual(page.erreur, undefined, `${what}: the page computed what the command line refused`);
    return;
  }
  assert.equal(page.erreur, undefined, `${what}: ${page.erreur}`);
  assert.equal(page.json, native.out, what);
  const expected = JSON.parse(native.out);
  // The JSON rounds the converged feed point to the milliohm; the view keeps it whole.
  assert.equal(page.view.antenne.length, expected.antenne.length, what);
  page.view.antenne.forEach((z, i) => {
    const shown = expected.antenne[i];
    assert.ok(Math.abs(z.r - shown.r_ohm) <= 0.0005 && Math.abs(z.x - shown.x_ohm) <= 0.0005,
      `${what}: ${z.r} ${z.x} against ${shown.r_ohm} ${shown.x_ohm}`);
  });
  return page;
}

const base = { bras: '20', coefLigne: '0.92', max: '20', bandes: [4] };

const TABLE = [
  ['une bande', base],
  ['deux bandes, virgules', { ...base, bras: '13,5', coefLigne: '0,9', bandes: [4, 6] }],
  ['bande entière', { ...base, bandes: [4], bandeEntiere: true, plan: 'iaru1' }],
  ['autre fréquence et écart', { ...base, frequences: ['5360'], ecartLigne: '0,02' }],
  ['sol parfait, twin, balun 4:1', { ...base, bandes: [1, 4], sol: 'parfait', ligne: 'twin', balun: '4' }],
  ['espace libre, ligne sans pertes', { ...base, sol: 'libre', champs: { pertes: '0', z0: '600' } }],
  ['coupleur automatique', { ...base, bandes: [4, 6, 8], champs: { rosMax: '10', pertesMax: '1,5' } }],
  ['mer, fil épais, bas', { ...base, sol: 'mer', champs: { diametre: '4', hauteur: '6' } }],
];

test('the page\'s full model writes what levyline-cli --modele complet writes, on the table', async () => {
  for (const [label, c] of TABLE) await expectSame(c, label);
  // The CSV too, byte for byte.
  const page = await pageResult(TABLE[1][1]);
  assert.equal(page.csv, runNative(argumentsOf(TABLE[1][1], 'csv')).out);
});

test('the page\'s full model refuses what the command line refuses, in the tab\'s words', async () => {
  const cases = [
    ['arm of 0', { ...base, bras: '0' }, /bras/i],
    ['line factor above 1', { ...base, coefLigne: '1.5' }, /coefficient/i],
    ['max above 10000 m', { ...base, max: '10001' }, /10000/],
    ['no band', { ...base, bandes: [] }, /./],
    ['arm too short for 21 segments of its wire', { ...base, bras: '0,01' },
      /^Le bras de 0,01 m est trop court pour un fil de 2 mm .* un bras de 0,105 m au moins/],
    ['wire too thick for 21 segments on its arm', { ...base, bras: '1', champs: { diametre: '100' } },
      /un fil de 19 mm au plus\.$/],
  ];
  for (const [label, c, words] of cases) {
    const native = runNative(argumentsOf(c, 'json'));
    const page = await pageResult(c);
    if (native.status === 0) {
      assert.equal(page.erreur, undefined, label);
    } else {
      assert.match(page.erreur ?? '', words, `${label}: ${page.erreur}`);
    }
  }
});

// Both ends of the line's spread are lines of their own: each keeps to the factor's span, on
// the page as on the command line, before any deck is made.
test('the page refuses a spread that takes the line\'s factor beyond 0.1 to 1', async () => {
  const cases = [
    [{ ...base, ecartLigne: '0,5' }, '0,92 ± 0,5 : de 0,42 à 1,42'],
    [{ ...base, coefLigne: '0.15', ecartLigne: '0,06' }, '0,15 ± 0,06 : de 0,09 à 0,21'],
  ];
  for (const [c, shown] of cases) {
    assert.equal(runNative(argumentsOf(c, 'json')).status, 2, shown);
    assert.equal((await pageResult(c)).erreur, `Le coefficient de vélocité de la ligne et son écart (${shown}) doivent rester de 0,1 à 1 dans les modèles complet et mesuré.`);
  }
  assert.equal((await pageResult({ ...base, coefLigne: '0.3', ecartLigne: '0,2' })).erreur, undefined);
});

test('the page\'s full model writes what levyline-cli writes, on random cases', async () => {
  const seed = Number(process.env.LEVYLINE_SEED ?? 26);
  const random = new RandomSource(seed);
  const count = Number(process.env.LEVYLINE_RANDOM_FULL_CASES ?? 12);
  for (let i = 0; i < count; ++i) {
    const c = {
      bras: random.pick(['8', '10', '13,5', '15.2', '20', '27', '41']),
      coefLigne: random.pick(['0.8', '0,88', '0.92', '0.97']),
      max: random.pick(['10', '20', '30,5', '45']),
      bandes: BAND_TEXTS.map((_, index) => index).filter(() => random.chance(0.15)).slice(0, 3),
      sol: random.pick(['libre', 'parfait', 'pauvre', 'moyen', 'bon', 'mer']),
      ligne: random.pick(['echelle', 'twin', 'ouverte']),
      balun: random.pick(['1', '4']),
      champs: {
        hauteur: random.pick(['5', '10', '12,5']),
        diametre: random.pick(['1', '2', '2,5']),
        rosMax: random.pick(['', '', '3', '10']),
      },
    };
    if (c.bandes.length === 0) c.bandes = [random.integer(0, 12)];
    if (random.chance(0.2)) c.ecartLigne = '0.01';
    await expectSame(c, `cas ${i} (graine ${seed})`);
  }
});

test('a line already cut is judged at the length typed, beyond the chart too, from the same feed points', async () => {
  const page = await pageResult(base);
  assert.equal(page.erreur, undefined);
  const cases = [
    [5.6, /^À 5,6 m, le coupleur accorde 7100 kHz\.\n5,6 m convient à toutes les fréquences/],
    [25, /^À 25,0 m, le coupleur accorde 7100 kHz\.\n25,0 m convient à toutes les fréquences \(plage de 20,7 m/],
    [10001, /^Au-delà de 10000 m, une ligne n'est pas jugée\.$/],
  ];
  for (const [length, expected] of cases) assert.match(core.completVerifier(length).texte, expected, String(length));
  // Beyond the chart, the same verdict as a chart that reaches that far.
  const wider = await pageResult({ ...base, max: '40' });
  assert.equal(wider.erreur, undefined);
  const far = core.completVerifier(25).texte;
  await pageResult(base);
  assert.equal(core.completVerifier(25).texte, far);
});

// The page's workers hand back only the part of each output that the core reads: the same
// answers, and the same fault where an output is cut anywhere.
test('the part of each output the page keeps gives the whole output\'s answers and faults', async () => {
  const c = { bras: '20', coefLigne: '0.92', max: '30', bandes: [2, 4, 6] };
  assert.deepEqual(await pageResult(c, feedPointPart), await pageResult(c));
  const demand = core.completDemande({ bras: '20', coefFil: '0.95', coefLigne: '0.92', max: '30', bandes: [4], moyenne: false },
    { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' },
    FIELD_ORDER.map((name) => DEFAULTS[name]), { sol: 'moyen', ligne: 'echelle', balun: '1' });
  const outputs = [];
  for (const deck of demand.cartes) outputs.push((await engine.run(deck.carte)).output);
  const analysed = (first) => core.completAnalyse([{ statut: 0, sortie: first, erreurs: '' },
    ...outputs.slice(1).map((output) => ({ statut: 0, sortie: output, erreurs: '' }))], 1000, 400).erreur;
  const whole = outputs[0];
  assert.ok(feedPointPart(whole).length * 20 < whole.length, 'the part kept is small');
  const title = whole.indexOf('ANTENNA INPUT PARAMETERS');
  for (const cut of [0, 1, title - 1, title + 30, title + 200, title + 330, title + 400, whole.length - 5, whole.length - 1]) {
    const output = whole.slice(0, cut);
    assert.equal(analysed(feedPointPart(output)), analysed(output), `cut at ${cut}`);
  }
});
