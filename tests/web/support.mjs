// SPDX-License-Identifier: GPL-3.0-or-later
// What the web edition's tests share: where the builds are, the compiled core under node, the
// npm packages of web/, a seeded random source.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const WEB_BUILD = resolve(ROOT, process.env.LEVYLINE_WEB_BUILD ?? 'build/web');

// The packages web/package-lock.json pins, from web/node_modules.
export const requireFromWeb = createRequire(join(ROOT, 'web', 'package.json'));

export const BAND_TEXTS = ['1840', '3550', '3650', '3750', '7100', '10120', '14150', '18110',
  '21200', '24930', '28050', '28500', '29200'];

export function nativeCli() {
  const cli = resolve(ROOT, process.env.LEVYLINE_CLI ?? 'build/default/cli/levyline-cli');
  if (!existsSync(cli)) throw new Error(`${cli} manque : construisez d'abord le preset default`);
  return cli;
}

// The module's glue finds its .wasm by itself in a browser; under node it is handed over, so
// that the glue never tries node's fetch on a file path.
export async function loadCore() {
  const folder = join(WEB_BUILD, 'core');
  const glue = join(folder, 'levyline-core.js');
  if (!existsSync(glue)) throw new Error(`${glue} manque : lancez tools/build-web.sh`);
  const createLevylineCore = createRequire(import.meta.url)(glue);
  return createLevylineCore({ wasmBinary: readFileSync(join(folder, 'levyline-core.wasm')) });
}

// mulberry32: the same cases for the same seed, on any machine.
export class RandomSource {
  constructor(seed) {
    this.state = seed >>> 0;
  }
  next() {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }
  chance(p) {
    return this.next() < p;
  }
  integer(low, high) {
    return low + Math.floor(this.next() * (high - low + 1));
  }
  pick(items) {
    return items[Math.floor(this.next() * items.length)];
  }
}
