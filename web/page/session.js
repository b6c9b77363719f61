// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's parts share once it has started: the workers' channels, the engine's pool,
// the full model's tab, the bands the core offers, and whose turn it is to show a readout.
import { Overtaken } from './engine.js';

export const page = {
  channels: {},
  pool: null,
  impedance: null,
  bandTexts: [],
  bandNames: [],
};

// The chart's readout and the map's take turns: only the latest asked is shown.
let readoutTurn = 0;

export function nextReadoutTurn() {
  return ++readoutTurn;
}

export function isLatestReadout(turn) {
  return turn === readoutTurn;
}

// A calculation overtaken by a newer one says nothing; anything else is a fault to show.
export function quietly(promise, onFault) {
  return promise.catch((error) => {
    if (!(error instanceof Overtaken)) onFault(`Le calcul s'est arrêté : ${error.message}`);
    return null;
  });
}
