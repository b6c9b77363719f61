// SPDX-License-Identifier: GPL-3.0-or-later
// The page's measured source under node: a Touchstone file's bytes handed to the core as the
// page's file picker reads them, against `levyline-cli --modele mesure` on the same file: the
// CSV byte for byte and the JSON (its doubles to 1e-12), at the feed point and at the shack end of a line, in
// several of the format's forms; and every bad file refused with the command line's words,
// naming the line.
//   node --test tests/web/measured.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { BAND_TEXTS, loadCore, nativeCli } from './support.mjs';

const core = await loadCore();
const FOLDER = mkdtempSync(join(tmpdir(), 'levyline-mesure-'));
process.on('exit', () => rmSync(FOLDER, { recursive: true, force: true }));

const FIELDS = ['2', '10', '', '', '10', '1500', '1500', '', ''];
const T_PRESET = ['20', '250', '0,2', '25', '100', '1000'];

// A made-up antenna: a series resonance near 3.6 MHz and a parallel one near 7 MHz, as S11
// relative to the file's reference.
function reflection(hz, reference) {
  const mhz = hz / 1e6;
  const r = 30 + 400 / (1 + ((mhz - 7.05) / 0.4) ** 2);
  const x = 120 * (mhz - 3.6) - 900 * (mhz - 7.05) / (1 + ((mhz - 7.05) / 0.4) ** 2);
  const den = (r + reference) ** 2 + x ** 2;
  return [((r * r - reference * reference + x * x) / den), (2 * x * reference) / den];
}

function touchstone({ unit = 'HZ', form = 'RI', reference = 50, header = true, from = 3.4e6, to = 7.4e6, count = 41 }) {
  const scale = { HZ: 1, KHZ: 1e3, MHZ: 1e6, GHZ: 1e9 }[unit];
  const lines = ['! made by the page test'];
  if (header) lines.push(`# ${unit} S ${form} R ${reference}`);
  for (let i = 0; i < count; ++i) {
    const hz = from + ((to - from) * i) / (count - 1);
    const [re, im] = reflection(hz, reference);
    const magnitude = Math.hypot(re, im);
    const degrees = (Math.atan2(im, re) * 180) / Math.PI;
    const pair = form === 'RI' ? [re, im] : form === 'MA' ? [magnitude, degrees] : [20 * Math.log10(magnitude), degrees];
    lines.push(`${hz / scale} ${pair.map((value) => value.toPrecision(9)).join(' ')}`);
  }
  return `${lines.join('\n')}\n`;
}

function native(c, format) {
  const args = ['--modele', 'mesure', `--mesure=${c.nom}`, '--coef-ligne=0.92', `--max=${c.max ?? '25'}`,
    `--format=${format}`, ...c.bandes.map((khz) => `--bande=${khz}`), '--coupleur=t',
    `--mesure-au-bout=${c.auBout ?? '0'}`, `--ecart-mesure=${c.ecart ?? '0.01'}`, `--ecart-impedance-ligne=${c.ecartZ0 ?? '0'}`];
  const run = spawnSync(nativeCli(), args, { cwd: FOLDER, encoding: 'utf8' });
  return { status: run.status, out: run.stdout, err: run.stderr, what: `levyline-cli ${args.join(' ')}` };
}

// The measured model's JSON writes its doubles whole; the browser's mathematics library and
// the native one may part in the last bit of a tangent or a logarithm, so numbers are held
// within 1e-12 of each other, everything else exactly.
function assertSameJson(got, expected, what, path = '') {
  if (typeof expected === 'number' && typeof got === 'number') {
    assert.ok(Math.abs(got - expected) <= 1e-12 * Math.max(1, Math.abs(expected)), `${what}: ${path} ${got} ≠ ${expected}`);
    return;
  }
  if (expected === null || typeof expected !== 'object') {
    assert.equal(got, expected, `${what}: ${path}`);
    return;
  }
  assert.deepEqual(Object.keys(got), Object.keys(expected), `${what}: ${path}`);
  for (const key of Object.keys(expected)) assertSameJson(got[key], expected[key], what, `${path}.${key}`);
}

let id = 0;
function page(c) {
  const bytes = new Uint8Array(Buffer.from(c.texte, 'latin1'));
  const inputs = { bras: '20', coefFil: '0.95', coefLigne: '0.92', max: c.max ?? '25', bandes: c.bandes.map((khz) => BAND_TEXTS.indexOf(khz)), moyenne: false };
  const options = { ecartFil: 0, ecartLigne: 0, frequences: [], bandeEntiere: false, plan: 'france' };
  const comma = (text) => (text ?? '').replace('.', ',');
  const demand = core.completDemande(inputs, options, FIELDS, {
    sol: 'moyen', ligne: 'echelle', balun: '1', coupleur: 't', reseau: T_PRESET, source: 'mesure',
    mesure: { id: ++id, nom: c.nom, octets: bytes }, mesureTextes: [comma(c.auBout ?? '0'), comma(c.ecart ?? '0.01'), comma(c.ecartZ0 ?? '0')],
  });
  if (demand.erreur !== null) return { demand, erreur: demand.erreur };
  assert.deepEqual(demand.cartes, []);
  const view = core.completAnalyse([], 1000, 400);
  if (view.erreur !== null) return { demand, erreur: view.erreur };
  return { demand, view, json: core.completJson(options), csv: core.completCsv() };
}

const CASES = [
  { nom: 'antenne.s1p', texte: touchstone({}), bandes: ['3650', '7100'] },
  { nom: 'au-bout.s1p', texte: touchstone({ unit: 'MHZ', form: 'MA', reference: 75 }), bandes: ['3650', '7100'], auBout: '20', ecartZ0: '10' },
  { nom: 'db.s1p', texte: touchstone({ unit: 'KHZ', form: 'DB' }), bandes: ['3650'], auBout: '7.5', ecart: '0.02' },
  { nom: 'defauts.s1p', texte: touchstone({ header: false, from: 0.0034, to: 0.0074 }), bandes: ['7100'] },
];

test('a measurement read in the page gives what levyline-cli --modele mesure gives on the same file', () => {
  for (const c of CASES) {
    writeFileSync(join(FOLDER, c.nom), c.texte, 'latin1');
    const expected = native(c, 'json');
    assert.equal(expected.status, 0, `${expected.what}: ${expected.err}`);
    const got = page(c);
    assert.equal(got.erreur, undefined, `${expected.what}: ${got.erreur}`);
    assertSameJson(JSON.parse(got.json), JSON.parse(expected.out), expected.what);
    assert.equal(got.csv, native(c, 'csv').out, expected.what);
    assert.equal(got.view.mesure, true);
    assert.ok(got.view.pointsMesures.length >= 2, expected.what);
    assert.match(got.demand.etatMesure, /^Mesure lue : \d+ points de .* kHz, R (50|75) Ω\.$/);
  }
});

test('a bad file is refused in the command line\'s words, naming its line', () => {
  const good = touchstone({ count: 5 }).split('\n');
  const BAD = [
    ['inconnue.s1p', good.map((line) => line.replace('# HZ S RI R 50', '# HZ S XY R 50')).join('\n')],
    ['double.s1p', [...good.slice(0, 4), good[3], ...good.slice(4)].join('\n')],
    ['desordre.s1p', [good[0], good[1], good[3], good[2], ...good.slice(4)].join('\n')],
    ['nan.s1p', [...good.slice(0, 3), '3600000 nan 0.1', ...good.slice(3)].join('\n')],
    ['trop.s1p', [...good.slice(0, 3), '3600000 0.9 0.9', ...good.slice(3)].join('\n')],
    ['coupee.s1p', [...good.slice(0, 3), '3600000 0.1', ...good.slice(3)].join('\n')],
    ['binaire.s1p', '\u0000\u0001\u0002\u00ff\u00fe'],
    ['vide.s1p', ''],
  ];
  for (const [nom, texte] of BAD) {
    writeFileSync(join(FOLDER, nom), texte, 'latin1');
    const expected = native({ nom, bandes: ['3650'] }, 'json');
    assert.equal(expected.status, 2, `${nom}: ${expected.out}`);
    const said = expected.err.split('\n')[0].replace(/^levyline-cli : /, '');
    const sentence = said.charAt(0).toUpperCase() + said.slice(1);
    const got = page({ nom, texte, bandes: ['3650'] });
    assert.equal(got.erreur, sentence.endsWith('.') ? sentence : `${sentence}.`, nom);
    if (!['vide.s1p', 'binaire.s1p'].includes(nom)) assert.match(got.erreur, /, ligne \d+ : /, nom);
  }
  // A frequency outside the measured span is refused, never extrapolated.
  writeFileSync(join(FOLDER, 'court.s1p'), touchstone({}), 'latin1');
  const outside = native({ nom: 'court.s1p', bandes: ['14150'] }, 'json');
  assert.equal(outside.status, 2);
  assert.match(page({ nom: 'court.s1p', texte: touchstone({}), bandes: ['14150'] }).erreur, /14150/);
});

// What a hostile test tried, in the page as on the command line: CR-only line ends read, points
// too far apart warned of in the JSON and under the recommendation, a reference resistance and
// an angle out of reach named as the file's faults.
test('a hostile file is read, warned of or refused in the page as on the command line', () => {
  const oldMac = { nom: 'mac.s1p', texte: touchstone({}).replaceAll('\n', '\r'), bandes: ['3650', '7100'] };
  const sparse = { nom: 'rare.s1p', texte: '# MHz S RI R 50\n1 0.9 0.1\n30 -0.5 0.3\n', bandes: ['7100'], max: '20' };
  for (const c of [oldMac, sparse]) {
    writeFileSync(join(FOLDER, c.nom), c.texte, 'latin1');
    const expected = native(c, 'json');
    assert.equal(expected.status, 0, `${expected.what}: ${expected.err}`);
    const got = page(c);
    assert.equal(got.erreur, undefined, `${expected.what}: ${got.erreur}`);
    assertSameJson(JSON.parse(got.json), JSON.parse(expected.out), expected.what);
  }
  const warned = page(sparse);
  assert.match(JSON.parse(warned.json).antenne[0].points_trop_espaces, /^à 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés/);
  assert.match(warned.view.conseil, /\nÀ 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés pour suivre les résonances de l'antenne \(\|ΔΓ\| = 1,41\) : l'impédance y est incertaine\./);
  assert.match(native(sparse, 'csv').err, /^levyline-cli : attention : à 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz/);

  const REFUSED = [
    ['reference.s1p', '# MHz S RI R 1e300\n7.0 0.1 0.2\n7.2 0.1 0.2\n',
      'Le fichier de mesure « reference.s1p », ligne 1 : la résistance de référence « 1e300 » doit être de 0,001 à 1000000 Ω.'],
    ['angle.s1p', '# MHz S MA R 50\n7.0 0.5 1e308\n7.2 0.5 0\n',
      'Le fichier de mesure « angle.s1p », ligne 2 : l\'angle « 1e308 » de S11 dépasse 1000000° en grandeur : ce n\'est pas un angle mesuré.'],
  ];
  for (const [nom, texte, sentence] of REFUSED) {
    writeFileSync(join(FOLDER, nom), texte, 'latin1');
    const expected = native({ nom, bandes: ['7100'] }, 'json');
    assert.equal(expected.status, 2, `${nom}: ${expected.out}`);
    assert.equal(expected.err.split('\n')[0], `levyline-cli : ${sentence.charAt(0).toLowerCase()}${sentence.slice(1, -1).replace('0,001', '0.001')}`);
    assert.equal(page({ nom, texte, bandes: ['7100'] }).erreur, sentence, nom);
  }
});
