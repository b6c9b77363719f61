// SPDX-License-Identifier: GPL-3.0-or-later
// A worker of the NEC-2 engine: each deck on a fresh instance of the module the page compiled
// once (nec2c keeps its state in globals that no run resets). The ground grids that its runs
// made, and those the page passes on from the other workers, are kept in the worker's memory
// for the session. Of each output, it gives back only what the core reads of it.
import { feedPointPart, keepGrid, runDeck } from 'levyline-nec2c-engine';

let compiled = null;
const grids = new Map();

self.onmessage = async ({ data }) => {
  for (const [name, bytes] of data.grids ?? []) keepGrid(grids, name, bytes);
  if (data.module) compiled = data.module;
  if (data.deck === undefined) return;
  const { id, deck } = data;
  try {
    const { status, output, stderr, made } = await runDeck(deck, compiled, grids);
    self.postMessage({ id, result: { statut: status, sortie: feedPointPart(output), erreurs: stderr }, grids: made });
  } catch (error) {
    self.postMessage({ id, result: { statut: 1, sortie: '', erreurs: String(error?.message ?? error) } });
  }
};
