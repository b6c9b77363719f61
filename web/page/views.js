// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculer" and what follows the fields: the report, then the views of the tab shown, each
// after a pause in the typing as the Courbes window does, so that what is shown and saved is
// always of the inputs on screen.
import { $ } from './dom.js';
import { MAIN_BOXES, keepFieldText, mainInputs, readFields } from './fields.js';
import { drawChart } from './chart.js';
import { courbesShown, showCourbes } from './courbes.js';
import { keepState } from './links.js';
import { forgetMap, showMap } from './map.js';
import { page, quietly } from './session.js';
import { activeTab, showTab } from './tabs.js';

const TYPING_PAUSE_MS = 300;
const RESIZE_PAUSE_MS = 150;

let calculated = false;  // the views follow the fields once "Calculer" was pressed
let pause = null;
let shownViews = Promise.resolve();  // settles when the views show the fields

// The last action asked for after a pause runs, once the pause is over.
function afterPause(ms, action) {
  clearTimeout(pause);
  pause = setTimeout(() => {
    pause = null;
    action();
  }, ms);
}

export async function calculer() {
  calculated = true;
  clearTimeout(pause);
  pause = null;
  const inputs = mainInputs();
  const result = await quietly(page.channels.rapport.call('calculer', [inputs], { group: 'rapport' }), showReportFault);
  if (result === null) return;
  // As in the window, each box shows what was read, commas turned into points.
  for (const field of MAIN_BOXES) {
    $(field).value = result.textes[field];
    keepFieldText[field](result.textes[field]);
  }
  showReport(result);
  keepState();
  shownViews = showViews();
  await shownViews;
}

function showReport(result) {
  $('rapport').textContent = result.rapport;
  $('erreur').hidden = result.erreur === null;
  $('erreur').textContent = result.erreur ?? '';
  $('enregistrerRapport').disabled = false;
}

function showReportFault(message) {
  $('erreur').hidden = false;
  $('erreur').textContent = message;
}

async function refreshReport() {
  const result = await quietly(page.channels.rapport.call('calculer', [mainInputs()], { group: 'rapport' }), showReportFault);
  if (result !== null) showReport(result);
}

// The main fields and the options: the report and every view follow them.
export function followFields(typing) {
  keepState();
  if (!calculated) {
    readFields().catch(() => {});
    return;
  }
  afterPause(typing ? TYPING_PAUSE_MS : 0, () => {
    shownViews = Promise.all([refreshReport(), showViews()]);
  });
}

// The map's arms: read again, then the map follows them.
export function followArms() {
  keepState();
  afterPause(TYPING_PAUSE_MS, async () => {
    await quietly(readFields(), () => {});
    if (calculated) shownViews = showMap();
  });
}

export function followMapModel() {
  keepState();
  if (calculated) shownViews = showMap();
}

// The full model's fields: its tab follows them when shown.
export function followImpedance(typing) {
  keepState();
  if (!calculated) return;
  afterPause(typing ? TYPING_PAUSE_MS : 0, () => {
    if (activeTab() === 'impedance') shownViews = page.impedance.show();
  });
}

// Another width: every view is drawn again to fit it.
export function followWidth() {
  afterPause(RESIZE_PAUSE_MS, () => {
    if (calculated) shownViews = showViews();
  });
}

// What is on screen once any pending pause has run: saved files hold the inputs shown.
export async function settled() {
  if (pause !== null) {
    clearTimeout(pause);
    pause = null;
    shownViews = Promise.all([refreshReport(), showViews()]);
  }
  await shownViews;
}

async function showViews() {
  const reading = await quietly(readFields(), () => {});
  if (reading === null) return;
  const shown = [showCourbes()];
  if (activeTab() === 'carte') shown.push(showMap());
  else forgetMap();
  if (activeTab() === 'impedance') shown.push(page.impedance.show());
  await Promise.all(shown);
}

export function selectTab(which, focus) {
  const changed = showTab(which, focus);
  if (!calculated || !changed) return;
  if (which === 'carte') shownViews = showMap();
  if (which === 'impedance') shownViews = page.impedance.show();
  if (which === 'courbes' && courbesShown()) drawChart();
}
