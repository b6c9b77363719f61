// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the drawings: numbers with the decimal comma, axis ticks and axes, a plot's
// clip, its lines, a curve's path and the runs where it is shaded, the map's colours.

export const FONT_STACK = '"Segoe UI", Roboto, "Helvetica Neue", Arial, "Liberation Sans", "DejaVu Sans", sans-serif';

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

// A plot's frame, the line's length along the bottom and the plot's own scale on the left, as
// every chart of the page draws them. yTicks are { value, text }; x and y place a value.
export function drawLengthAxes(ctx, { plot, from, to, x, y, yTicks, yTitle, titleTop }) {
  ctx.strokeStyle = '#444';
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  ctx.strokeRect(plot.left + 0.5, plot.top + 0.5, plot.width, plot.height);
  ctx.fillStyle = '#222';
  ctx.font = `12px ${FONT_STACK}`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (const tick of niceTicks(from, to, Math.max(2, Math.floor(plot.width / 70)))) {
    ctx.fillText(frenchNumber(tick.value, tick.decimals), x(tick.value), plot.top + plot.height + 4);
  }
  ctx.fillText('Longueur de ligne (m)', plot.left + plot.width / 2, titleTop);
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (const tick of yTicks) ctx.fillText(tick.text, plot.left - 6, y(tick.value));
  ctx.save();
  ctx.translate(12, plot.top + plot.height / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textAlign = 'center';
  ctx.fillText(yTitle, 0, 0);
  ctx.restore();
}

// paint() inside the rectangle only; the context as it was afterwards.
export function clipped(ctx, { left, top, width, height }, paint) {
  ctx.save();
  ctx.beginPath();
  ctx.rect(left, top, width, height);
  ctx.clip();
  paint();
  ctx.restore();
}

// A line across the plot at that height, and one from its top to its bottom at that abscissa.
export function lineAcross(ctx, plot, y) {
  ctx.beginPath();
  ctx.moveTo(plot.left, y);
  ctx.lineTo(plot.left + plot.width, y);
  ctx.stroke();
}

export function lineDown(ctx, plot, x) {
  ctx.beginPath();
  ctx.moveTo(x, plot.top);
  ctx.lineTo(x, plot.top + plot.height);
  ctx.stroke();
}

// A curve through count points, xAt(i) and yAt(i) on the canvas, stroked as the context stands.
export function strokeCurve(ctx, count, xAt, yAt) {
  ctx.beginPath();
  for (let i = 0; i < count; ++i) {
    if (i === 0) ctx.moveTo(xAt(i), yAt(i));
    else ctx.lineTo(xAt(i), yAt(i));
  }
  ctx.stroke();
}

// Bands over the plot's height from runs [from, to, from, to, …], at least a pixel wide.
export function fillRuns(ctx, runs, x, top, height) {
  for (let i = 0; i + 1 < runs.length; i += 2) {
    const left = x(runs[i]);
    ctx.fillRect(left, top, Math.max(x(runs[i + 1]) - left, 1), height);
  }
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
