// SPDX-License-Identifier: GPL-3.0-or-later
// The NEC-2 engine in WebAssembly under node: every known answer of the original NEC-2
// within 0.5 %, the same impedance as the native levyline-nec2c to the last printed digit,
// each deck on a fresh instance, and a refused deck told by its status and standard error;
// the ground grid that one deck makes read by the next over the same ground and frequency.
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
const { createNec2cEngine, runDeck } = await import(pathToFileURL(WRAPPER).href);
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

// As natively: every known answer gives the same bytes with no grid store, with a store that
// each grid is written to, and with that store read back, but for the run times.
test('every known answer gives the same output with no grid, its grid made, and its grid read', async () => {
  const withoutTimes = (output) => output.replace(/[0-9]+ msec/g, 'msec');
  const compiled = await WebAssembly.compile(readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')));
  const store = new Map();
  for (const { line, deck } of knownAnswers()) {
    const alone = await runDeck(deck, compiled);
    const made = await runDeck(deck, compiled, store);
    const read = await runDeck(deck, compiled, store);
    assert.equal(alone.status, 0, line);
    assert.equal(withoutTimes(made.output), withoutTimes(alone.output), `${line}: grid made`);
    assert.equal(withoutTimes(read.output), withoutTimes(alone.output), `${line}: grid read`);
    assert.deepEqual(read.made ?? [], [], `${line}: a grid kept is not made again`);
  }
  assert.ok(store.size > 0, 'the grounds over real soil made their grids');
});

// The grid's values start after its 128-byte header; its checksum, FNV-1a of the values, is
// the header's last 8 bytes.
function withValuesAltered(grid) {
  const altered = grid.slice();
  // Each double's high mantissa bits, so that the change shows in the printed digits.
  for (let at = 128 + 6; at < altered.length; at += 8) altered[at] ^= 0x08;
  let hash = 0xcbf29ce484222325n;
  for (const byte of altered.subarray(128)) {
    hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  new DataView(altered.buffer, altered.byteOffset).setBigUint64(120, hash, true);
  return altered;
}

test('a second deck over the same ground and frequency reads the first one\'s grid', async () => {
  const withoutTimes = (output) => output.replace(/[0-9]+ msec/g, 'msec');
  const { deck } = knownAnswers().find((answer) => answer.line.includes(',moyen,'));
  const higher = deck.replace(/^GW .*$/m, (line) => {
    const fields = line.split(' ');
    fields[5] = fields[8] = String(Number(fields[5]) + 2);
    return fields.join(' ');
  });
  const decks = [deck, higher];
  const compiled = await WebAssembly.compile(readFileSync(join(ENGINE_FOLDER, 'levyline-nec2c.wasm')));
  const fresh = await createNec2cEngine({ wasmModule: compiled });
  const alone = await Promise.all(decks.map((one) => runDeck(one, compiled)));
  const first = await fresh.run(decks[0]);
  assert.equal(fresh.grids.size, 1);
  const [name, grid] = [...fresh.grids][0];
  assert.match(name, /^g1(-[0-9a-f]{16}){4}\.grid$/);
  assert.equal(grid.length, 128 + 1069 * 16);
  const second = await fresh.run(decks[1]);
  assert.equal(fresh.grids.size, 1, 'the same ground and frequency made a second grid');
  assert.equal(first.status, 0);
  assert.equal(second.status, 0);
  assert.notEqual(withoutTimes(second.output), withoutTimes(first.output), 'another height');
  assert.equal(withoutTimes(first.output), withoutTimes(alone[0].output));
  assert.equal(withoutTimes(second.output), withoutTimes(alone[1].output));

  // Read it is: a grid of other values, whole and checked, moves the answer; a damaged one
  // is made again, and the answer is the engine's own.
  fresh.grids.set(name, withValuesAltered(grid));
  assert.notEqual(withoutTimes((await fresh.run(decks[1])).output), withoutTimes(alone[1].output));
  const damaged = grid.slice();
  damaged[128 + 16 * 500] ^= 0x10;
  fresh.grids.set(name, damaged);
  assert.equal(withoutTimes((await fresh.run(decks[1])).output), withoutTimes(alone[1].output));
  assert.deepEqual(fresh.grids.get(name), grid, 'the damaged grid stays in the store');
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
