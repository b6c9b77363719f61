// SPDX-License-Identifier: GPL-3.0-or-later
// The NEC-2 engine in WebAssembly under node: every known answer of the original NEC-2
// within 0.5 %, the same impedance as the native levyline-nec2c to the last printed digit,
// each deck on a fresh instance, and a refused deck told by its status and standard error.
//   LEVYLINE_NEC2C=build/default/lib/levyline/levyline-nec2c node --test tests/web/engine.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD } from './support.mjs';

const ENGINE_FOLDER = join(WEB_BUILD, 'core', 'engine');
const WRAPPER = join(ENGINE_FOLDER, 'nec2c-engine.mjs');
if (!existsSync(WRAPPER)) throw new Error(`${WRAPPER} manque : lancez tools/build-web.sh`);
const { createNec2cEngine } = await import(pathToFileURL(WRAPPER).href);
const engine = await createNec2cEngine({
  wasmBinary: readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')),
});

const NATIVE = resolve(ROOT, process.env.LEVYLINE_NEC2C || 'build/default/lib/levyline/levyline-nec2c');
const GROUND_CARDS = {
  libre: ['GE 0'],
  parfait: ['GE 1', 'GN 1'],
  pauvre: ['GE 1', 'GN 2 0 0 0 5 0.001'],
  moyen: ['GE 1', 'GN 2 0 0 0 13 0.005'],
  bon: ['GE 1', 'GN 2 0 0 0 20 0.03'],
  mer: ['GE 1', 'GN 2 0 0 0 80 5'],
};

function knownAnswers() {
  const lines = readFileSync(join(ROOT, 'tests/antenna/fixtures/known-answers.csv'), 'utf8')
    .trim().split('\n');
  assert.equal(lines[0], 'bras_m,diametre_mm,hauteur_m,sol,segments,frequence_khz,r_ohm,x_ohm');
  return lines.slice(1).map((line) => {
    const [arm, diameter, height, ground, segments, khz, r, x] = line.split(',');
    const radius = Number(diameter) / 2000;
    const deck = [
      'CM known answer', 'CE',
      `GW 1 ${segments} -${arm} 0 ${height} ${arm} 0 ${height} ${radius}`,
      ...GROUND_CARDS[ground],
      'LD 5 1 0 0 5.8E7',
      `EX 0 1 ${(Number(segments) - 1) / 2 + 1} 0 1 0`,
      `FR 0 1 0 0 ${Number(khz) / 1000} 0`,
      'XQ', 'EN', '',
    ].join('\n');
    return { line, deck, r: Number(r), x: Number(x) };
  });
}

// The row of the feed point, as the engine printed it.
function feedRow(output) {
  const lines = output.split('\n');
  const header = lines.findIndex((line) => line.includes('ANTENNA INPUT PARAMETERS'));
  assert.notEqual(header, -1, 'no feed-point block');
  return lines[header + 3].trim();
}

function impedanceOf(row) {
  const fields = row.split(/\s+/);
  return { r: Number(fields[6]), x: Number(fields[7]) };
}

function runNative(deck) {
  const folder = mkdtempSync(join(tmpdir(), 'levyline-engine-'));
  try {
    writeFileSync(join(folder, 'deck.nec'), deck);
    const run = spawnSync(NATIVE, ['-i', join(folder, 'deck.nec'), '-o', join(folder, 'deck.out')],
      { encoding: 'utf8', timeout: 60_000 });
    assert.equal(run.status, 0, `${NATIVE}: ${run.error ?? run.stderr}`);
    return readFileSync(join(folder, 'deck.out'), 'utf8');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('every known answer within 0.5 %, and the same digits as the native engine', async () => {
  for (const answer of knownAnswers()) {
    const { status, output, stderr } = await engine.run(answer.deck);
    assert.equal(status, 0, `${answer.line}: ${stderr}`);
    const row = feedRow(output);
    const { r, x } = impedanceOf(row);
    const miss = Math.hypot(r - answer.r, x - answer.x) / Math.hypot(answer.r, answer.x);
    assert.ok(miss <= 0.005, `${answer.line}: ${r} ${x} is ${(miss * 100).toFixed(2)} % off`);
    assert.equal(row, feedRow(runNative(answer.deck)), answer.line);
  }
});

test('a deck run twice gives the same output but for the run times', async () => {
  const { deck } = knownAnswers().find((answer) => answer.line.includes(',pauvre,'));
  const withoutTimes = (output) => output.replace(/TIME.*$/gm, '');
  const first = await engine.run(deck);
  const second = await engine.run(deck);
  assert.equal(first.status, 0);
  assert.equal(withoutTimes(second.output), withoutTimes(first.output));
});

test('a deck nec2c refuses, or a trap: the status and the reason, as natively', async () => {
  const cases = [
    { name: 'an unknown card', deck: 'CM x\nCE\nZZ 1 2 3\nEN\n', status: 255,
      reason: (run) => run.output.includes('GEOMETRY DATA CARD ERROR') },
    { name: 'a wire of no segment', deck: 'CM x\nCE\nGW 1 0 0 0 0 0 0 1 0.001\nGE 0\nEN\n',
      status: 1, reason: (run) => run.stderr.includes('divide by zero') },
  ];
  for (const { name, deck, status, reason } of cases) {
    const run = await engine.run(deck);
    assert.equal(run.status, status, name);
    assert.ok(reason(run), `${name}: ${JSON.stringify(run)}`);
  }
  // Each instance leaves no handler on the process.
  assert.ok(process.listeners('uncaughtException').length < 3);
});
