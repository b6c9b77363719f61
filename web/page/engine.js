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

// The self-contained page carries its worker's code in a text script: Chromium refuses a
// worker script on file://, and takes one from a Blob URL. A web host serves it as a file.
let workerUrl = null;
function workerSource() {
  if (workerUrl) return workerUrl;
  const inline = document.getElementById('sourceTravailleur');
  if (inline) {
    workerUrl = URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }));
    inline.remove();  // its text is in the Blob now, the page needs it no more
  } else {
    workerUrl = 'levyline-worker.js';
  }
  return workerUrl;
}

export class Channel {
  // onBusy(true) when an answer has been awaited for longer than busyAfterMs, onBusy(false)
  // when nothing is awaited any more.
  constructor({ onBusy = () => {}, busyAfterMs = 200 } = {}) {
    this.onBusy = onBusy;
    this.busyAfterMs = busyAfterMs;
    this.nextId = 1;
    this.pending = new Map();
    this.busyTimer = null;
    this.start();
  }

  start() {
    this.worker = new Worker(workerSource());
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
