// SPDX-License-Identifier: GPL-3.0-or-later
// The NEC-2 engine in WebAssembly, for the page's full model: one deck on one fresh instance,
// because nec2c keeps its state in globals that no run resets. The module is compiled once;
// each deck gets an instance of its own, with the deck and its output in memory only.
// The ground grids that the engine makes (its fourth patch: one per ground and frequency,
// the same bits whoever made it) outlive the instance in a store of the engine's, a Map of
// file name to bytes, copied into each instance's in-memory folder before its run and taken
// back after it: a second deck over the same ground and frequency reads the grid.
//   const engine = await createNec2cEngine({ wasmBinary });
//   const { status, output, stderr } = await engine.run(deckText);
import createNec2c from './levyline-nec2c.cjs';

const DECK = '/deck.nec';
const OUTPUT = '/deck.out';
const GRIDS = '/grids';
const GRID_VARIABLE = 'LEVYLINE_NEC2C_GRIDS';
// As the engine names its files: g1-<engine>-<epr>-<sig>-<fmhz>.grid, in hex.
const GRID_NAME = /^g1(-[0-9a-f]{16}){4}\.grid$/;
// A bound on the store, ten grounds × the 13 bands, 17 KB each, all of it copied into each
// instance.
export const MOST_GRIDS = 130;

// wasmBinary: the bytes of levyline-nec2c.wasm (under node, where the glue would try fetch()
// on a file path) or wasmModule, already compiled; with neither the glue fetches the .wasm
// beside itself, once per deck.
export async function createNec2cEngine({ wasmBinary, wasmModule } = {}) {
  const compiled = wasmModule ?? (wasmBinary ? await WebAssembly.compile(wasmBinary) : undefined);
  const grids = new Map();
  return { run: (deck) => runDeck(deck, compiled, grids), grids };
}

// status: nec2c's exit status as a process's, 0 to 255 (0 when it ended well, 1 when the
// instance stopped on a trap); output: its output file, empty when it wrote none (nec2c
// writes its card errors there); stderr: what it printed there, or the trap; made: the grids
// it added to the store, as [name, bytes]. grids: the store of ground grids to read from and
// add to, or none.
export async function runDeck(deck, compiled, grids) {
  let status = null;
  const stderr = [];
  const options = {
    noInitialRun: true,
    print: () => {},
    printErr: (line) => stderr.push(line),
    // The glue would end node's process; the status is kept, as a process's (exit(-1) is
    // 255), and the run unwinds instead.
    quit: (code, reason) => {
      status = code & 0xff;
      throw reason;
    },
  };
  if (grids) {
    // Before the instance reads its environment.
    options.preRun = [(module) => { module.ENV[GRID_VARIABLE] = GRIDS; }];
  }
  if (compiled) {
    options.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    };
  }
  const engine = await withoutGlueListeners(() => createNec2c(options));
  engine.FS.writeFile(DECK, deck);
  const lent = grids ? lendGrids(engine.FS, grids) : null;
  try {
    const returned = engine.callMain([`-i${DECK}`, `-o${OUTPUT}`]);
    status ??= returned & 0xff;
  } catch (error) {
    status ??= 1;
    stderr.push(String(error?.message ?? error));
  }
  const output = engine.FS.analyzePath(OUTPUT).exists
    ? engine.FS.readFile(OUTPUT, { encoding: 'utf8' })
    : '';
  const made = grids && status === 0 ? keepGrids(engine.FS, grids, lent) : [];
  return { status, output, stderr: stderr.join('\n'), made };
}

// The file of each grid lent, to tell it from one the engine wrote in its place.
function lendGrids(fs, grids) {
  fs.mkdir(GRIDS);
  const lent = new Map();
  for (const [name, bytes] of grids) {
    fs.writeFile(`${GRIDS}/${name}`, bytes);
    lent.set(name, fs.lookupPath(`${GRIDS}/${name}`).node);
  }
  return lent;
}

// The grids this run wrote: new ones, and any it made again because the one lent did not
// pass its checks (the engine checks each grid it reads, so a store gone wrong costs a grid
// made again, never a wrong answer).
function keepGrids(fs, grids, lent) {
  const made = [];
  for (const name of fs.readdir(GRIDS)) {
    const path = `${GRIDS}/${name}`;
    if (!GRID_NAME.test(name) || fs.lookupPath(path).node === lent.get(name)) continue;
    const bytes = fs.readFile(path).slice();
    keepGrid(grids, name, bytes);
    made.push([name, bytes]);
  }
  return made;
}

// Into a store, the oldest going beyond the bound; a name not the engine's is not kept.
export function keepGrid(grids, name, bytes) {
  if (!GRID_NAME.test(name)) return;
  grids.delete(name);
  if (grids.size >= MOST_GRIDS) grids.delete(grids.keys().next().value);
  grids.set(name, bytes);
}

// Under node the glue hangs two handlers on the process for each instance, which would keep
// every finished instance alive; they are added as the factory is called, so those are
// taken off at once.
const GLUE_EVENTS = ['uncaughtException', 'unhandledRejection'];
function withoutGlueListeners(create) {
  const node = typeof process === 'object' && typeof process.versions?.node === 'string';
  if (!node) return create();
  const before = new Map(GLUE_EVENTS.map((event) => [event, process.listeners(event)]));
  const created = create();
  for (const event of GLUE_EVENTS) {
    for (const listener of process.listeners(event)) {
      if (!before.get(event).includes(listener)) process.removeListener(event, listener);
    }
  }
  return created;
}

// What the core reads of an output, and nothing more: each "ANTENNA INPUT PARAMETERS" block,
// its title to the line that ends its rows as the reader ends them, then the output's last
// line, the proof that nothing was cut. The rest (the geometry, every segment's current) is
// most of an output, 200 KB at 1001 segments, that the page would otherwise keep and pass
// between its threads; the reader gives the same answer, or the same fault, from this.
export function feedPointPart(output) {
  if (output === '') return output;
  const lines = output.split('\n');
  const kept = new Set();
  const fields = (line) => line.split(/[ \t\r]+/).filter((field) => field !== '');
  const isDataRow = (words) => words.length > 0 && /^[0-9]+$/.test(words[0]);
  for (let i = 0; i < lines.length; ++i) {
    if (!lines[i].includes('ANTENNA INPUT PARAMETERS')) continue;
    kept.add(i);
    let rows = 0;
    for (++i; i < lines.length; ++i) {
      kept.add(i);
      const words = fields(lines[i]);
      if (isDataRow(words)) ++rows;
      else if (rows > 0 || words.length === 0) break;
    }
  }
  // The last line with more than blanks, and the blanks after it.
  let last = lines.length - 1;
  while (last > 0 && /^[ \t\r]*$/.test(lines[last])) --last;
  for (let i = last; i < lines.length; ++i) kept.add(i);
  return [...kept].sort((a, b) => a - b).map((i) => lines[i]).join('\n');
}
