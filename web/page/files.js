// SPDX-License-Identifier: GPL-3.0-or-later
// The files the Courbes and map tabs save, each of the inputs on screen once they are shown.
import { $, download } from './dom.js';
import { chartImage } from './chart.js';
import { showCourbesFault } from './courbes.js';
import { savePng } from './export.js';
import { mapImage } from './map.js';
import { page, quietly } from './session.js';
import { settled } from './views.js';

export async function saveReport() {
  await settled();
  download('rapport.txt', new Blob([$('rapport').textContent], { type: 'text/plain;charset=utf-8' }));
}

export async function exportCsv() {
  await settled();
  const csv = await quietly(page.channels.courbes.call('csv'), showCourbesFault);
  if (csv !== null) download('courbes.csv', new Blob([csv], { type: 'text/csv;charset=utf-8' }));
}

export async function saveChartImage() {
  await settled();
  const image = chartImage();
  if (image) savePng(image, 'courbes.png');
}

export async function saveMapImage() {
  await settled();
  const image = mapImage();
  if (image) savePng(image, 'carte-bras-ligne.png');
}
