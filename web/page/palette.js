// SPDX-License-Identifier: GPL-3.0-or-later
// The curves' colours and dashes: every colour at least 3:1 against white, and each curve a
// dash of its own among its neighbours, so that no curve is told apart by colour alone. Then
// the colours of the marks every chart shares.
export const COLUMN_COLOURS = [
  '#1f5fa8', '#c0392b', '#2e7d32', '#a65300', '#6a3d9a', '#8c564b', '#c2185b',
  '#00796b', '#6b6b00', '#4d4d4d', '#000080', '#800000', '#005f73',
];
export const COLUMN_DASHES = [[], [8, 4], [2, 3], [10, 3, 2, 3], [5, 5], [1, 3], [12, 4, 4, 4]];

// Where every band suits, the recommended length, and a length picked (checked, or read).
export const SUITED_SHADE = 'rgba(60, 180, 75, 0.27)';
export const RECOMMENDED = 'rgb(178, 72, 0)';
export const PICKED = 'rgb(0, 0, 160)';

export function columnStyle(column) {
  return {
    colour: COLUMN_COLOURS[column % COLUMN_COLOURS.length],
    dash: COLUMN_DASHES[column % COLUMN_DASHES.length],
  };
}

// WCAG's relative luminance and contrast ratio, for the page's own checks of its colours.
function luminance(hex) {
  const channels = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255);
  const [r, g, b] = channels.map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(first, second) {
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}
