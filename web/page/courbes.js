// SPDX-License-Identifier: GPL-3.0-or-later
// The Courbes tab's results: the analysis of the fields from its worker, the advice, the table
// of ranges, the legend, the chart, and a line already cut checked at its length.
import { $, fillRangeTable, legendItem, lineSample, nextTask, shadeSample, showOutcome } from './dom.js';
import { chartSize, checkedAt, destroyChart, drawChart, legendEntries, markChecked, setChartData } from './chart.js';
import { mainInputs, options, readFields } from './fields.js';
import { page, quietly } from './session.js';

const CHECK_INVITE = 'Un clic sur le graphique, ou Entrée quand il a le focus, vérifie une ligne déjà coupée à cette longueur.';
const PANEL = { waiting: 'attente', result: 'resultatCourbes', fault: 'erreurCourbes' };

let courbes = null;  // the last analysis shown, with the inputs it was made of

export function courbesShown() {
  return courbes !== null && courbes.erreur === null;
}

export async function showCourbes() {
  const inputs = mainInputs();
  const chosen = options();
  const result = await quietly(
    page.channels.courbes.call('courbes', [inputs, chosen, 0, chartSize().width], { group: 'courbes' }),
    showCourbesFault);
  if (result === null) return;
  courbes = { ...result, inputs, options: chosen };
  showOutcome(PANEL, courbes.erreur);
  if (courbes.erreur !== null) {
    destroyChart();
    return;
  }
  $('conseil').textContent = courbes.conseil;
  fillRangeTable($('plages'), courbes.lignes, {
    cells: (row) => [row.debut, row.fin, row.centre, row.tolerance, row.bandeFaible, row.coefficient],
    label: (row) => `Vérifier le centre de la plage ${row.debut} à ${row.fin} m`,
    pick: (index) => check(courbes.centres[index]),
    wholeRow: true,
  });
  fillLegend();
  setChartData(courbes);
  // The table's layout and the chart's drawing in tasks of their own, each short.
  await nextTask();
  drawChart();
  if (checkedAt() !== null) await check(checkedAt());
  else $('verification').textContent = CHECK_INVITE;
}

export function showCourbesFault(message) {
  showOutcome(PANEL, message);
}

function fillLegend() {
  const legend = $('legende');
  legend.replaceChildren();
  for (const { text, line, shade } of legendEntries(courbes)) {
    legend.append(legendItem(line ? lineSample(line.colour, line.dash) : shadeSample(shade), text));
  }
}

export async function check(length) {
  if (!courbes || courbes.erreur !== null || !Number.isFinite(length)) return;
  const result = await quietly(
    page.channels.courbes.call('verifier', [length, courbes.inputs, courbes.options], { group: 'verifier', restart: false }),
    () => {});
  if (result === null) return;
  $('verification').textContent = result.texte;
  markChecked(result.longueur);
}

// The length typed is judged as typed, beyond the chart too; a text that is no length says so.
export async function checkTypedLength() {
  const text = $('longueurVerifiee').value;
  const reading = await quietly(readFields(), () => {});
  if (reading === null) return;
  const length = reading.verifiee;
  let fault = null;
  if (text.trim() === '') fault = 'Tapez la longueur de la ligne déjà coupée, en mètres.';
  else if (length === null) fault = `« ${text.trim()} » n'est pas une longueur : tapez un nombre de mètres, 12,5 par exemple.`;
  else if (length < 0) fault = `« ${text.trim()} » n'est pas une longueur : une longueur n'est pas négative.`;
  if (fault !== null) {
    $('verification').textContent = fault;
    markChecked(null);
    return;
  }
  await check(length);
}
