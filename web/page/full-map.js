// SPDX-License-Identifier: GPL-3.0-or-later
// The map of arms and lines by the full model: the core makes one deck per arm and frequency
// with the impedance tab's antenna, the engine's workers run those the page has not kept, and
// the core judges every arm at the tab's line, balun and tuner. Kept answers make a change of
// the line, the balun or the tuner redraw without the engine.

// "Carte : 37/81 bras": the arms whose every deck has its answer.
function armProgress(decks, arms, pool, onProgress) {
  const left = new Array(arms).fill(0);
  const armsOf = new Map();
  for (const deck of decks) {
    if (pool.answers.has(deck.carte)) continue;
    left[deck.bras] += 1;
    if (!armsOf.has(deck.carte)) armsOf.set(deck.carte, []);
    armsOf.get(deck.carte).push(deck.bras);
  }
  let done = left.filter((count) => count === 0).length;
  onProgress(done, arms);
  return (_done, _total, text) => {
    for (const arm of armsOf.get(text) ?? []) {
      left[arm] -= 1;
      if (left[arm] === 0) done += 1;
    }
    armsOf.delete(text);
    onProgress(done, arms);
  };
}

// The map as the core's map worker gives it, or { erreur }; throws Overtaken when a newer
// input took the engine.
export async function fullMap({ channel, pool, inputs, options, sweep, texts, chosen, columns, rows, onProgress }) {
  pool.cancel();
  const demand = await channel.call('carteCompleteDemande', [inputs, options, sweep, texts, chosen], { group: 'carteComplete', restart: false });
  if (demand.erreur !== null) return demand;
  const runs = await pool.run(demand.cartes, armProgress(demand.cartes, demand.bras, pool, onProgress));
  return channel.call('carteCompleteAnalyse', [runs, columns, rows], { group: 'carteComplete', restart: false });
}

export function fullMapProgressText(done, total) {
  return `Carte : ${done}/${total} bras`;
}
