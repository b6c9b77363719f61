// SPDX-License-Identifier: GPL-3.0-or-later
// The core compiled to WebAssembly against the native levyline-cli: for a table of cases and
// a few hundred random ones, the same report, CSV, JSON and map to the byte, and the same
// error. Also the press of "Calculer" as the page makes it against the command line's report.
//   LEVYLINE_CLI=build/default/cli/levyline-cli node --test tests/web/core.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { loadCore, nativeCli, BAND_TEXTS, RandomSource } from './support.mjs';

const core = await loadCore();
const cli = nativeCli();

// One request, as the page's module takes it and as levyline-cli's arguments.
function argumentsOf(request) {
  const args = [
    `--bras=${request.bras}`, `--coef-fil=${request.coefFil}`,
    `--coef-ligne=${request.coefLigne}`, `--max=${request.max}`,
    `--impedance=${request.moyenne ? 'moyenne' : 'basse'}`, `--format=${request.format}`,
  ];
  for (const band of request.bandes) args.push(`--bande=${BAND_TEXTS[band]}`);
  for (const khz of request.frequencesTextes ?? []) args.push(`--frequence=${khz}`);
  if (request.bandeEntiere) args.push('--bande-entiere', `--plan=${request.plan}`);
  if (request.ecartFilTexte !== undefined) args.push(`--ecart-coef-fil=${request.ecartFilTexte}`);
  if (request.ecartLigneTexte !== undefined) args.push(`--ecart-coef-ligne=${request.ecartLigneTexte}`);
  if (request.carteTexte) args.push(`--carte-bras=${request.carteTexte}`);
  if (request.crlf) args.push('--crlf');
  return args;
}

// The option values read as the command line reads them, by the module's own reading.
function moduleRequest(request) {
  const strict = (text) => {
    const value = core.lireNombreStrict(text);
    assert.notEqual(value, null, `« ${text} » devrait se lire`);
    return value;
  };
  const sent = { ...request };
  sent.frequences = (request.frequencesTextes ?? []).map(strict);
  sent.ecartFil = request.ecartFilTexte === undefined ? 0 : strict(request.ecartFilTexte);
  sent.ecartLigne = request.ecartLigneTexte === undefined ? 0 : strict(request.ecartLigneTexte);
  if (request.carteTexte) {
    const [from, to, step] = request.carteTexte.split(':');
    const sweep = core.lireBras(from, to, step).bras;
    assert.notEqual(sweep, null, `« ${request.carteTexte} » devrait se lire`);
    sent.carteBras = sweep;
  }
  return sent;
}

function runNative(args) {
  const run = spawnSync(cli, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// Before a run, standard error names each box the reading takes only in part: those the page's
// hint speaks of. Arguments refused (status 2) may leave before any run. What follows them.
function withoutBoxNotes(request, native, what) {
  const notes = [['--bras', request.bras], ['--coef-fil', request.coefFil],
    ['--coef-ligne', request.coefLigne], ['--max', request.max]]
    .filter(([, text]) => core.indiceCase(text) !== '').map(([option]) => option);
  const noteLines = native.err.match(/^levyline-cli : attention : --[a-z-]+ : .*\n/gm) ?? [];
  const told = noteLines.map((line) => line.split(' : ')[2]);
  if (native.status !== 2 || told.length > 0) assert.deepEqual(told, notes, what);
  return native.err.slice(noteLines.join('').length);
}

function expectSameOutput(request, label) {
  const args = argumentsOf(request);
  const native = runNative(args);
  const web = core.sortie(moduleRequest(request));
  const what = `${label}: levyline-cli ${args.map((a) => JSON.stringify(a)).join(' ')}`;
  assert.equal(web.statut, native.status, `${what}\n${native.err}`);
  assert.ok(web.sortie === native.out, `${what}: different output`);
  let expectedErr = '';
  if (web.statut === 1) expectedErr = `${web.erreur}\n`;
  if (web.statut === 2) expectedErr = `levyline-cli : ${web.erreur}\nPour l'aide : levyline-cli --help\n`;
  assert.equal(withoutBoxNotes(request, native, what), expectedErr, what);
}

// The page's "Calculer" against the command line's report of the same box texts.
function expectSameReport(request, label) {
  const args = argumentsOf({ ...request, format: 'rapport' }).filter((a) => !a.startsWith('--format'));
  const native = runNative(args);
  const page = core.calculer(request);
  const what = `${label}: levyline-cli ${args.map((a) => JSON.stringify(a)).join(' ')}`;
  if (native.status === 0) {
    assert.equal(page.erreur, null, what);
    assert.equal(page.rapport, native.out, what);
  } else {
    assert.equal(`${page.erreur}\n`, withoutBoxNotes(request, native, what), what);
    assert.ok(page.rapport.endsWith(page.erreur), what);
  }
}

const base = { bras: '10', coefFil: '0.95', coefLigne: '0.92', max: '20', bandes: [], moyenne: false, format: 'rapport' };
const three = { ...base, bandes: [2, 4, 6], moyenne: true };
const allBands = BAND_TEXTS.map((_, index) => index);

const TABLE = [
  ['défauts', base],
  ['trois bandes', three],
  ['virgules décimales', { ...three, coefFil: '0,95', coefLigne: '0,92', bras: '10,5' }],
  ['blancs et unité', { ...three, bras: ' 1 0 m', max: '2 0' }],
  ['hexadécimal et octal', { ...three, bras: '&HA', max: '&O24' }],
  ['textes vides', { ...three, bras: '', max: '', coefFil: '' }],
  ['exposants', { ...three, bras: '1e1', max: '2E+1', coefLigne: '92e-2' }],
  ['max négatif', { ...three, max: '-0.5' }],
  ['max nul', { ...three, max: '0' }],
  ['coef fil nul', { ...three, coefFil: '0' }],
  ['coef ligne nul', { ...three, coefLigne: '0,0' }],
  ['coef nul sans bande', { ...base, coefFil: '0' }],
  ['dépassement', { ...three, bras: '1e400' }],
  ['max trop grand', { ...three, max: '10000.1' }],
  ['toutes les bandes', { ...base, bandes: allBands }],
  ['toutes les bandes, moyenne', { ...base, bandes: allBands, moyenne: true, max: '200' }],
  ['pas de solution', { ...base, bandes: [0, 4, 12], max: '3' }],
  ['crlf', { ...three, crlf: true }],
  ['csv', { ...three, format: 'csv' }],
  ['json', { ...three, format: 'json' }],
  ['json sans bande', { ...base, format: 'json' }],
  ['csv, coef nul', { ...three, format: 'csv', coefFil: '0' }],
  ['autre fréquence', { ...base, bandes: [4], format: 'json', frequencesTextes: ['5360'] }],
  ['fréquence minuscule', { ...base, format: 'csv', frequencesTextes: ['0.0001', '1e-7'] }],
  ['bande entière', { ...base, bandes: [4], format: 'json', bandeEntiere: true, plan: 'france' }],
  ['bande entière, rapport', { ...base, bandes: [0], max: '100', bandeEntiere: true, plan: 'iaru1' }],
  ['bande entière, hors bande', { ...base, bandes: [4], format: 'json', bandeEntiere: true, plan: 'france', frequencesTextes: ['50150'] }],
  ['écarts', { ...base, bandes: [4], format: 'json', ecartFilTexte: '0.02', ecartLigneTexte: '0,02' }],
  ['écart trop grand', { ...base, bandes: [4], format: 'csv', ecartFilTexte: '0.95' }],
  ['carte', { ...three, format: 'rapport', carteTexte: '5:15:0.5' }],
  ['carte en json', { ...three, format: 'json', carteTexte: '5:15:0.5' }],
  ['carte, un bras', { ...three, format: 'csv', carteTexte: '10:10:1' }],
  ['la plus grande analyse', { ...base, bandes: allBands, max: '10000', format: 'csv' }],
  ['le plus grand json', { ...base, bandes: allBands, max: '10000', format: 'json', moyenne: true }],
];

test('the compiled core writes what levyline-cli writes, on the table of cases', () => {
  for (const [label, request] of TABLE) expectSameOutput(request, label);
});

test('the page\'s "Calculer" gives the command line\'s report, on the table of cases', () => {
  for (const [label, request] of TABLE) {
    if (request.format === 'rapport' && !request.frequencesTextes && !request.bandeEntiere &&
        request.ecartFilTexte === undefined && !request.carteTexte && !request.crlf) {
      expectSameReport(request, label);
    }
  }
});

// Box texts as people type them and as they go wrong.
function randomBoxText(random, kind) {
  const typical = {
    bras: ['10', '5', '20,5', '13.7', '7.25', '41'],
    coefFil: ['0.95', '0,97', '1', '0.9'],
    coefLigne: ['0.92', '0,66', '0.8', '0.97'],
    max: ['20', '30', '50,5', '100', '5'],
  }[kind];
  const odd = ['', '0', '-3', ' 1 2 ', '12m', '1e1', '&H10', '1.2.3', 'abc', '1e400', '-0', ',5', '1e-3'];
  if (random.chance(0.75)) return random.pick(typical);
  if (kind === 'max' && random.chance(0.3)) return random.pick(['10000', '10001', '500', '0.05', '2000']);
  return random.pick(odd);
}

function randomRequest(random) {
  const request = {
    bras: randomBoxText(random, 'bras'),
    coefFil: randomBoxText(random, 'coefFil'),
    coefLigne: randomBoxText(random, 'coefLigne'),
    max: randomBoxText(random, 'max'),
    bandes: allBands.filter(() => random.chance(0.25)),
    moyenne: random.chance(0.5),
    format: random.pick(['rapport', 'rapport', 'csv', 'json']),
    crlf: random.chance(0.1),
  };
  if (random.chance(0.2)) {
    request.frequencesTextes = Array.from({ length: random.integer(1, 2) }, () =>
      random.pick(['5360', '50150', '7150', '1810', '2000,5', String(random.integer(100, 60000))]));
  }
  if (random.chance(0.2)) {
    request.bandeEntiere = true;
    request.plan = random.pick(['france', 'iaru1']);
  }
  if (random.chance(0.15)) request.ecartFilTexte = random.pick(['0', '0.01', '0,02', '0.5', '2']);
  if (random.chance(0.15)) request.ecartLigneTexte = random.pick(['0', '0.01', '0,03', '0.9']);
  if (random.chance(0.1)) {
    request.carteTexte = random.pick(['5:15:0.5', '1:40:1', '9.95:10.05:0.05', '3:3:1']);
  }
  return request;
}

test('the compiled core writes what levyline-cli writes, on random cases', () => {
  const seed = Number(process.env.LEVYLINE_SEED ?? 19);
  const random = new RandomSource(seed);
  const count = Number(process.env.LEVYLINE_RANDOM_CASES ?? 300);
  for (let i = 0; i < count; ++i) {
    const request = randomRequest(random);
    expectSameOutput(request, `cas ${i} (graine ${seed})`);
    if (request.format === 'rapport' && !request.crlf) {
      expectSameReport({ ...request, frequencesTextes: undefined, bandeEntiere: false,
        ecartFilTexte: undefined, ecartLigneTexte: undefined, carteTexte: undefined }, `cas ${i} (graine ${seed})`);
    }
  }
});

// What the page says beside a main box, and that the report stays the command line's for it.
test('a main box that is not wholly a number says what "Calculer" reads from it', () => {
  const NOT_A_NUMBER = 'Ce texte n\'est pas un nombre : « Calculer » le lit 0.';
  const cases = [
    ['10', ''], ['10,5', ''], [' 1 0 ', ''], ['&HA', ''], ['&o17', ''], ['1e1', ''], ['', ''],
    ['-0.5', ''], ['1e400', ''],
    ['abc', NOT_A_NUMBER], ['NaN', NOT_A_NUMBER], ['١٠', NOT_A_NUMBER], ['m12', NOT_A_NUMBER],
    ['10,5,3', 'Seul le début se lit : « Calculer » lit 10,5.'],
    ['12m', 'Seul le début se lit : « Calculer » lit 12.'],
    ['&H1G', 'Seul le début se lit : « Calculer » lit 1.'],
  ];
  for (const [text, hint] of cases) {
    assert.equal(core.indiceCase(text), hint, JSON.stringify(text));
    expectSameReport({ ...three, bras: text }, `bras ${JSON.stringify(text)}`);
  }
});

test('the bands carry the names of the Region\'s plan', () => {
  assert.deepEqual(Array.from(core.nomsBandes()), ['160 m', '80 m', '80 m', '80 m', '40 m', '30 m',
    '20 m', '17 m', '15 m', '12 m', '10 m', '10 m', '10 m']);
});

test('a line is judged at the length given, beyond the chart too, and no band is no advice', () => {
  const inputs = { ...base, bandes: [4] };
  const options = { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' };
  assert.equal(core.courbes({ ...base }, options).conseil, 'Aucune bande choisie : cochez au moins une bande.');
  assert.equal(core.courbes({ ...base }, options).conseillee, null);
  core.courbes(inputs, options);
  const cases = [
    [17.7, /^À 17,7 m, seuil 0,80 /],
    [25, /^À 25,0 m, seuil 0,80 /],
    [250, /^À 250,0 m, seuil 0,80 /],
    [10001, /^Au-delà de 10000 m, une ligne n'est pas jugée\.$/],
  ];
  for (const [length, expected] of cases) {
    assert.match(core.verifier(length, inputs, options).texte, expected, String(length));
  }
  // The wider analysis agrees with one whose chart reaches that far.
  const far = core.verifier(25, inputs, options).texte;
  core.courbes({ ...inputs, max: '40' }, options);
  assert.equal(core.verifier(25, inputs, options).texte, far);
});
