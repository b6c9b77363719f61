// SPDX-License-Identifier: GPL-3.0-or-later
// A worker of the NEC-2 engine: each deck on a fresh instance of the module the page compiled
// once (nec2c keeps its state in globals that no run resets), the ground grids its runs made
// kept in the worker's memory for the session.
import { runDeck } from 'levyline-nec2c-engine';

let compiled = null;
const grids = new Map();

self.onmessage = async ({ data }) => {
  if (data.module) {
    compiled = data.module;
    return;
  }
  const { id, deck } = data;
  try {
    const { status, output, stderr } = await runDeck(deck, compiled, grids);
    self.postMessage({ id, result: { statut: status, sortie: output, erreurs: stderr } });
  } catch (error) {
    self.postMessage({ id, result: { statut: 1, sortie: '', erreurs: String(error?.message ?? error) } });
  }
};
