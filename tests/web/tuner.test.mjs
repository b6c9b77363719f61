// SPDX-License-Identifier: GPL-3.0-or-later
// The page's tuner networks under node: the core's decks on the WebAssembly engine, analysed
// at the tuner the tab chose (T, L or the R/X box, with the parts typed), against
// `levyline-cli --modele complet` with the same tuner options: the JSON byte for byte (feed
// points, ranges, recommendation and its rule, the settings at the recommended length), the
// CSV's bytes, the readout's setting and the refusals of bad parts.
//   node --test tests/web/tuner.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD, BAND_TEXTS, loadCore, nativeCli } from './support.mjs';

const core = await loadCore();
const ENGINE_FOLDER = join(WEB_BUILD, 'core', 'engine');
const { createNec2cEngine } = await import(pathToFileURL(join(ENGINE_FOLDER, 'nec2c-engine.mjs')).href);
const engine = await createNec2cEngine({ wasmBinary: readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')) });
const NATIVE_ENGINE = resolve(ROOT, process.env.LEVYLINE_NEC2C || 'build/default/lib/levyline/levyline-nec2c');

const BOX = ['2', '10', '', '', '10', '1500', '1500', '', ''];
const T_PRESET = ['20', '250', '0,2', '25', '100', '1000'];
const L_PRESET = ['0', '1300', '0', '8,5', '100', '1000'];

// The command line's tuner options for the tab's choice and parts.
function tunerArgs({ coupleur, reseau, champs, balun, tenues }) {
  // The page's ideal baluns are the command line's default; its real ones, its presets.
  const balunArgs = balun === 'courant-1-1' || balun === 'tension-4-1' ? [`--balun-modele=${balun}`] : [];
  if (coupleur === 'rx') return [`--coupleur=${champs[4]}:${champs[5]}:${champs[6]}`, ...balunArgs];
  const dot = (text) => text.replace(',', '.');
  const args = [`--coupleur=${coupleur}`, `--condensateurs=${dot(reseau[0])}:${dot(reseau[1])}`,
    `--self=${dot(reseau[2])}:${dot(reseau[3])}`, `--q-self=${dot(reseau[4])}`, `--q-condensateurs=${dot(reseau[5])}`];
  if (reseau[6]) args.push(`--puissance=${dot(reseau[6])}`);
  if (tenues) {
    args.push(`--tenues=${tenues}`);
  } else {
    if (reseau[7]) args.push(`--tension-max-condensateurs=${dot(reseau[7])}`);
    if (reseau[8]) args.push(`--tension-max-self=${dot(reseau[8])}`);
    if (reseau[9]) args.push(`--courant-max-self=${dot(reseau[9])}`);
  }
  if (champs[7]) args.push(`--ros-max=${dot(champs[7])}`);
  if (champs[8]) args.push(`--pertes-max=${dot(champs[8])}`);
  return [...args, ...balunArgs];
}

function argumentsOf(c, format) {
  return ['--modele', 'complet', `--bras=${c.bras}`, '--coef-ligne=0.92', `--max=${c.max}`, `--format=${format}`,
    ...c.bandes.map((khz) => `--bande=${khz}`), ...tunerArgs(c), ...(c.ligneCoupee ? [`--ligne-coupee=${c.ligneCoupee}`] : [])];
}

function runNative(args) {
  const run = spawnSync(nativeCli(), args, { encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, LEVYLINE_NEC2C: NATIVE_ENGINE } });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

async function pageResult(c) {
  const inputs = { bras: c.bras, coefFil: '0.95', coefLigne: '0.92', max: c.max, bandes: c.bandIndices, moyenne: false };
  const options = { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' };
  const demand = core.completDemande(inputs, options, c.champs, { sol: 'moyen', ligne: 'echelle', balun: c.balun ?? '1', coupleur: c.coupleur, reseau: c.reseau });
  if (demand.erreur !== null) return { erreur: demand.erreur, demand };
  const runs = [];
  for (const deck of demand.cartes) {
    const { status, output, stderr } = await engine.run(deck.carte);
    runs.push({ statut: status, sortie: output, erreurs: stderr });
  }
  const view = core.completAnalyse(runs, 1000, 400);
  if (view.erreur !== null) return { erreur: view.erreur, demand };
  return { view, demand, json: core.completJson(options), csv: core.completCsv() };
}

const kase = (coupleur, reseau, extra = {}) => {
  const bandes = extra.bandes ?? ['7100', '14150'];
  return { bras: '20', max: '25', coupleur, reseau, champs: BOX, ...extra, bandes, bandIndices: bandes.map((khz) => BAND_TEXTS.indexOf(khz)) };
};

// A ratings' preset as the page's choice writes it in the three fields.
const RATINGS = Object.fromEntries(core.completChoix().tenues.map((preset) => [preset.cle, preset.textes]));

const TABLE = [
  ['T within t-air behind a 4:1 voltage balun', kase('t', [...T_PRESET, '400', ...RATINGS['t-air']],
    { bandes: ['3650', '7100'], balun: 'tension-4-1', tenues: 't-air' })],
  ['L within l-relais behind a 1:1 current balun', kase('l', [...L_PRESET, '100', ...RATINGS['l-relais']],
    { bandes: ['3650', '7100'], balun: 'courant-1-1', tenues: 'l-relais' })],
  ['the R/X box behind a 4:1 voltage balun', kase('rx', T_PRESET, { balun: 'tension-4-1' })],
  ['T, its preset', kase('t', T_PRESET)],
  ['T at 400 W', kase('t', [...T_PRESET, '400'], { bandes: ['3650', '7100'] })],
  ['T at 400 W within ratings', kase('t', [...T_PRESET, '400', '1200', '', '6'], { bandes: ['7100', '14150'] })],
  ['T, narrow capacitors and a lossy coil', kase('t', ['30', '150', '1', '20', '50', '500'], { bandes: ['3650', '28500'] })],
  ['T with an SWR and a loss limit', kase('t', T_PRESET, { champs: [...BOX.slice(0, 7), '3', '1,5'] })],
  ['L, its preset', kase('l', L_PRESET)],
  ['L, a smaller coil', kase('l', ['0', '800', '0', '4', '120', '800'], { bras: '13,5', bandes: ['3650', '7100', '28500'] })],
  ['the R/X box', kase('rx', T_PRESET, { champs: ['2', '10', '', '', '20', '1000', '800', '', ''] })],
];

test('each tuner gives what levyline-cli --modele complet gives with the same tuner options', async () => {
  for (const [label, c] of TABLE) {
    const what = `${label}: levyline-cli ${argumentsOf(c, 'json').join(' ')}`;
    const native = runNative(argumentsOf(c, 'json'));
    assert.equal(native.status, 0, `${what}: ${native.err}`);
    const page = await pageResult(c);
    assert.equal(page.erreur, undefined, `${what}: ${page.erreur}`);
    assert.equal(page.json, native.out, what);
    assert.equal(page.csv, runNative(argumentsOf(c, 'csv')).out, what);
    assert.equal(page.view.reseau, c.coupleur !== 'rx', what);
    assert.deepEqual(page.demand.indicesReseau, c.coupleur === 'rx' ? [] : ['', '', '', '', '', '', '', '', '', ''], what);
  }
});

test('the readout at the recommended length shows the network\'s setting and losses as the JSON does', async () => {
  let read = 0;
  for (const [label, c] of TABLE.filter(([, item]) => item.coupleur !== 'rx')) {
    const page = await pageResult(c);
    const expected = JSON.parse(page.json).verification_recommandation;
    if (expected === null) continue;
    ++read;
    const reading = core.completLecture(page.view.conseillee);
    const comma = (value, decimals) => value.toFixed(decimals).replace('.', ',');
    expected.frequences.forEach((f, index) => {
      const row = reading.lignes[index];
      assert.equal(row.pertesReseau, f.accordable ? comma(f.pertes_coupleur_db, 2) : '—', label);
      assert.equal(row.pertesTotales, f.accordable ? comma(f.pertes_db, 2) : '—', label);
      assert.equal(row.pertesLigne ?? row.pertes, comma(f.pertes_ligne_db, 2), label);
      // A real balun's own loss beside the line's, as the JSON's; none for the ideal one.
      assert.equal(row.pertesBalun, f.pertes_balun_db === undefined ? '' : comma(f.pertes_balun_db, 2), label);
      const parts = c.coupleur === 't' ? /^C1 .* pF · L .* µH · C2 .* pF · \d+ V$/ : /^L .* µH · C .* pF/;
      if (f.accordable) assert.match(row.reglage, parts, label);
      // The parts' peaks at the network's power, the JSON's own figures.
      const r = f.reglage;
      const watts = JSON.parse(page.json).entrees.puissance_w;
      const peaks = c.coupleur === 't'
        ? `^crête à ${watts} W : C1 ${r?.tension_c1_v} V .* · self ${r?.tension_self_v} V .* · C2 ${r?.tension_c2_v} V .* · ligne ${r?.tension_ligne_v} V$`
        : `^crête à ${watts} W : self ${r?.tension_self_v} V .* · C ${r?.tension_c_v} V .* · ligne ${r?.tension_ligne_v} V$`;
      if (f.accordable) assert.match(row.cretes, new RegExp(peaks), label);
      else assert.equal(row.cretes, '', label);
    });
    // The region the Smith chart shades is the network's, at the frequency asked for.
    const region = core.completRegion(1);
    assert.equal(region.cellules.length, region.cote * region.cote);
    assert.ok(region.cellules.some((cell) => cell > 0) && region.cellules.some((cell) => cell === 0), label);
    assert.equal(region.titre, `Ce que le réseau accorde à ${c.bandes[1]} kHz`, label);
  }
  assert.ok(read >= 3, `${read} cases with a recommendation`);
});

test('parts that do not read say why in the hints, and a range that matches nothing is refused in words', async () => {
  const hints = [
    [['250', '20', '0,2', '25', '100', '1000'], 1, /C max doit atteindre C min/],
    [['20', '250', '30', '25', '100', '1000'], 3, /L max doit atteindre L min/],
    [['20', '250', '0,2', '25', 'abc', '1000'], 4, /./],
    [['20', '250', '0,2', '25', '100', '-5'], 5, /./],
  ];
  for (const [reseau, field, pattern] of hints) {
    const page = await pageResult(kase('t', reseau));
    assert.match(page.demand.indicesReseau[field], pattern, reseau.join(' '));
  }
  const fault = runNative(argumentsOf(kase('t', ['20', '250', '0,2', '25', '0', '1000']), 'json'));
  assert.equal(fault.status, 2);
  const page = await pageResult(kase('t', ['1', '2', '0,001', '0,002', '100', '1000']));
  const native = runNative(argumentsOf(kase('t', ['1', '2', '0,001', '0,002', '100', '1000']), 'json'));
  assert.equal(native.status, 2, native.out);
  assert.match(page.erreur, /^[A-ZÀ-Ý].*\.$/u);
});
