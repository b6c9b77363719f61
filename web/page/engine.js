// SPDX-License-Identifier: GPL-3.0-or-later
// The page's workers, each holding its own instance of the core. A request that a newer one
// overtakes is dropped: if its worker is still at it, that worker ends and a fresh one starts,
// so that the page never waits for an answer nobody wants.

// Thrown to the caller of an overtaken request; the page ignores it.
export class Overtaken extends Error {
  constructor() {
    super('overtaken');
    this.name = 'Overtaken';
  }
}

// The self-contained page carries its workers' code in text scripts: Chromium refuses a
// worker script on file://, and takes one from a Blob URL. A web host serves them as files.
const workerUrls = new Map();
function workerSource(id, file) {
  if (workerUrls.has(id)) return workerUrls.get(id);
  const inline = document.getElementById(id);
  let url = file;
  if (inline) {
    url = URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }));
    inline.remove();  // its text is in the Blob now, the page needs it no more
  }
  workerUrls.set(id, url);
  return url;
}

async function gunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer();
}

// A WebAssembly module compiled once for every worker: from the one-file page's text script
// (gzipped, in base64), or from the file beside the page, while the page loads.
async function compileModule(id, file) {
  const inline = document.getElementById(id);
  let bytes;
  if (inline) {
    const text = atob(inline.textContent);
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    inline.remove();
    bytes = await gunzip(packed);
  } else {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file} : ${response.status}`);
    bytes = await response.arrayBuffer();
  }
  return WebAssembly.compile(bytes);
}

export async function compileModules() {
  const [core, engine] = await Promise.all([
    compileModule('moduleCoeur', 'levyline-core.wasm'),
    compileModule('moduleMoteur', 'levyline-nec2c.wasm'),
  ]);
  return { core, engine };
}

export class Channel {
  // onBusy(true) when an answer has been awaited for longer than busyAfterMs, onBusy(false)
  // when nothing is awaited any more.
  constructor(module, { onBusy = () => {}, busyAfterMs = 200 } = {}) {
    this.module = module;
    this.onBusy = onBusy;
    this.busyAfterMs = busyAfterMs;
    this.nextId = 1;
    this.pending = new Map();
    this.busyTimer = null;
    this.start();
  }

  start() {
    this.worker = new Worker(workerSource('sourceTravailleur', 'levyline-worker.js'));
    this.worker.postMessage({ module: this.module });
    this.worker.onmessage = ({ data }) => this.answer(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failAll(event.message || 'le calcul s\'est arrêté');
    };
  }

  answer({ id, result, error }) {
    const waiting = this.pending.get(id);
    if (!waiting) return;
    this.pending.delete(id);
    if (error !== undefined) waiting.reject(new Error(error));
    else waiting.resolve(result);
    this.updateBusy();
  }

  failAll(message) {
    for (const waiting of this.pending.values()) waiting.reject(new Error(message));
    this.pending.clear();
    this.updateBusy();
  }

  // A request of a group ("courbes", "carte"…) overtakes every older one of the same group:
  // with restart, the worker drops it at once (and what waits behind it); without, its answer
  // is only ignored, for the worker holds what later requests read.
  call(kind, args = [], { group = null, restart = true } = {}) {
    if (group !== null) {
      if (restart) this.dropGroup(group);
      else this.forgetGroup(group);
    }
    const id = this.nextId++;
    const promise = new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, group });
    });
    this.worker.postMessage({ id, kind, args });
    this.updateBusy();
    return promise;
  }

  forgetGroup(group) {
    for (const [id, waiting] of this.pending) {
      if (waiting.group !== group) continue;
      waiting.reject(new Overtaken());
      this.pending.delete(id);
    }
  }

  dropGroup(group) {
    const overtaken = [...this.pending].filter(([, waiting]) => waiting.group === group);
    if (overtaken.length === 0) return;
    // The worker answers in order: what still waits behind an overtaken request waits on it.
    const others = [...this.pending].filter(([, waiting]) => waiting.group !== group);
    for (const [, waiting] of overtaken) waiting.reject(new Overtaken());
    for (const [, waiting] of others) waiting.reject(new Overtaken());
    this.pending.clear();
    this.worker.terminate();
    this.start();
  }

  updateBusy() {
    if (this.pending.size === 0) {
      clearTimeout(this.busyTimer);
      this.busyTimer = null;
      this.onBusy(false);
    } else if (this.busyTimer === null) {
      this.busyTimer = setTimeout(() => {
        this.busyTimer = null;
        if (this.pending.size > 0) this.onBusy(true);
      }, this.busyAfterMs);
    }
  }
}

// The NEC-2 engine's workers: up to one per processor, one deck each at a time, each deck on a
// fresh instance. Every answer is kept for the page's life, by the deck's text: the same deck
// gives the same feed point. A newer calculation ends the workers still at an older one. The
// ground grids that a worker's engine made (one per ground and frequency) go to every other
// worker, and to each new one, so that each is made once for the page's life.
// As many grids as a worker keeps (MOST_GRIDS of web/engine/nec2c-engine.mjs).
const MOST_GRIDS = 130;

export class EnginePool {
  constructor(module, { size = navigator.hardwareConcurrency || 2, timeLimitMs = 60000 } = {}) {
    this.module = module;
    this.size = Math.max(1, Math.min(size, 16));
    this.timeLimitMs = timeLimitMs;
    this.idle = [];
    this.answers = new Map();
    this.turn = 0;
    this.busy = new Set();
    this.grids = new Map();
  }

  newWorker() {
    const worker = new Worker(workerSource('sourceMoteur', 'levyline-nec2c-worker.js'));
    worker.postMessage({ module: this.module, grids: [...this.grids] });
    return worker;
  }

  // New grids, from the worker that made them to the others; the page keeps as many as a
  // worker does, the oldest going first.
  shareGrids(grids, from) {
    const fresh = grids.filter(([name]) => !this.grids.has(name));
    if (fresh.length === 0) return;
    for (const [name, bytes] of fresh) {
      if (this.grids.size >= MOST_GRIDS) this.grids.delete(this.grids.keys().next().value);
      this.grids.set(name, bytes);
    }
    const others = [...this.idle, ...[...this.busy].map((entry) => entry.worker)];
    for (const worker of others) if (worker !== from) worker.postMessage({ grids: fresh });
  }

  // The decks' runs, in order; onProgress(done, total, deck) as they end, over those not kept.
  async run(decks, onProgress = () => {}) {
    const turn = ++this.turn;
    this.stopBusy();
    const missing = [...new Set(decks.map((deck) => deck.carte))].filter((text) => !this.answers.has(text));
    let done = 0;
    onProgress(done, missing.length);
    const subjectOf = new Map(decks.map((deck) => [deck.carte, deck.sujet]));
    const queue = [...missing];
    const runOne = async () => {
      while (queue.length > 0) {
        if (turn !== this.turn) throw new Overtaken();
        const text = queue.shift();
        const result = await this.runDeck(text, subjectOf.get(text), turn);
        if (result.statut === 0) this.answers.set(text, result);
        else return result;  // a failure ends the batch, as the native runs do
        onProgress(++done, missing.length, text);
      }
      return null;
    };
    const failures = await Promise.all(Array.from({ length: Math.min(this.size, missing.length) }, runOne));
    if (turn !== this.turn) throw new Overtaken();
    const failure = failures.find((result) => result !== null);
    return decks.map((deck) => this.answers.get(deck.carte) ?? failure);
  }

  runDeck(deck, subject, turn) {
    const worker = this.idle.pop() ?? this.newWorker();
    return new Promise((resolve, reject) => {
      const entry = { worker, reject };
      this.busy.add(entry);
      const limit = setTimeout(() => {
        this.busy.delete(entry);
        worker.terminate();
        const seconds = String(this.timeLimitMs / 1000);
        resolve({ statut: 1, sortie: '', erreurs: `nec2c n'a pas fini en ${seconds} s pour ${subject} : calcul abandonné` });
      }, this.timeLimitMs);
      worker.onmessage = ({ data }) => {
        clearTimeout(limit);
        this.busy.delete(entry);
        if (turn === this.turn) this.idle.push(worker);
        else worker.terminate();
        this.shareGrids(data.grids ?? [], worker);
        resolve(data.result);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        clearTimeout(limit);
        this.busy.delete(entry);
        worker.terminate();
        resolve({ statut: 1, sortie: '', erreurs: event.message || 'le moteur s\'est arrêté' });
      };
      entry.limit = limit;
      worker.postMessage({ id: 1, deck });
    });
  }

  // Ends every worker still at a deck: their answers would come for nothing.
  stopBusy() {
    for (const entry of this.busy) {
      clearTimeout(entry.limit);
      entry.worker.terminate();
      entry.reject(new Overtaken());
    }
    this.busy.clear();
  }

  cancel() {
    ++this.turn;
    this.stopBusy();
  }
}
