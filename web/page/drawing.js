// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the drawings: numbers with the decimal comma, axis ticks, the map's colours.

// "0,6", "12,5": a fixed count of decimals, the decimal comma, no thousands separator.
export function frenchNumber(value, decimals) {
  const text = (Math.abs(value) < 1e-12 ? 0 : value).toFixed(decimals);
  return text.replace('.', ',');
}

// Round values between two ends, about that many of them, each with the decimals it needs.
export function niceTicks(from, to, count) {
  const span = to - from;
  if (!(span > 0)) return [{ value: from, decimals: 2 }];
  const raw = span / Math.max(count, 1);
  const magnitude = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * magnitude).find((s) => s >= raw);
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const ticks = [];
  for (let value = Math.ceil(from / step) * step; value <= to + step * 1e-9; value += step) {
    ticks.push({ value, decimals });
  }
  return ticks;
}

// As the desktop's map: grey where a band falls short, green where every band suits, darker
// where the weakest band is stronger. A cell is 1 + the weakest factor where it suits, the
// weakest factor alone where it does not.
const UNSUITED_TOP = 0.9;
const SUITED_BOTTOM = 1.1;
const DRAWN_TOP = 2.0;
const STOPS = [
  [0.0, [0xfa, 0xfa, 0xfa]],
  [UNSUITED_TOP / DRAWN_TOP, [0x9a, 0x9a, 0x9a]],
  [SUITED_BOTTOM / DRAWN_TOP, [0xc7, 0xe9, 0xc0]],
  [0.8, [0x5a, 0xb7, 0x64]],
  [1.0, [0x00, 0x5a, 0x24]],
];

export function mapColour(cell) {
  const drawn = cell >= 1 ? SUITED_BOTTOM + (cell - 1) * (DRAWN_TOP - SUITED_BOTTOM) : cell * UNSUITED_TOP;
  const at = Math.min(Math.max(drawn / DRAWN_TOP, 0), 1);
  for (let i = 1; i < STOPS.length; ++i) {
    const [end, high] = STOPS[i];
    if (at <= end) {
      const [start, low] = STOPS[i - 1];
      const t = (at - start) / (end - start);
      return low.map((c, k) => Math.round(c + (high[k] - c) * t));
    }
  }
  return STOPS[STOPS.length - 1][1];
}
