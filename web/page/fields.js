// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own fields: the bands' boxes, the main boxes as "Calculer" reads them, every
// field's reading and hint from the reader's worker, and the limit on what a field takes.
import { $ } from './dom.js';
import { FIELDS, FIELD_LIMITS } from './state.js';
import { page } from './session.js';

export const MAIN_BOXES = ['bras', 'coefFil', 'coefLigne', 'max'];

const lastOptions = { ecartFil: 0, ecartLigne: 0, frequences: [] };
let lastSweep = { deCm: 100, aCm: 4000, pasCm: 5 };

export function createBandBoxes() {
  const list = $('bandes');
  page.bandTexts.forEach((text, index) => {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = `bande${text}`;
    box.value = String(index);
    box.dataset.khz = text;
    const name = document.createElement('span');
    name.className = 'nom-bande';
    name.textContent = page.bandNames[index];
    label.append(box, ` ${text} `, name);
    list.append(label);
  });
}

export function bandBoxes() {
  return Array.from(document.querySelectorAll('#bandes input'));
}

export function mainInputs() {
  return {
    bras: $('bras').value,
    coefFil: $('coefFil').value,
    coefLigne: $('coefLigne').value,
    max: $('max').value,
    bandes: bandBoxes().filter((box) => box.checked).map((box) => Number(box.value)),
    moyenne: $('moyenne').checked,
  };
}

// Beside a main box, what "Calculer" reads of a text it takes only in part; the box's tooltip
// says what is left out. Nothing for a text read whole.
function showBoxReading(box, hint, title) {
  $(`indice-${box}`).textContent = hint;
  $(box).title = title;
}

// Every field's reading and hint, from a worker. A text that does not read keeps the value
// read before, and says why beside its field.
export async function readFields() {
  const texts = {};
  for (const field of [...FIELDS, 'longueurVerifiee']) texts[field] = $(field).value;
  const reading = await page.channels.lecteur.call('lire', [texts], { group: 'lire', restart: false });
  $('indiceEcartFil').textContent = reading.ecartFil.indice;
  $('indiceEcartLigne').textContent = reading.ecartLigne.indice;
  $('indiceAutres').textContent = reading.autres.indice;
  $('indiceBrasDe').textContent = reading.bras.indiceDe;
  $('indiceBrasA').textContent = reading.bras.indiceA;
  $('indiceBrasPas').textContent = reading.bras.indicePas;
  for (const box of MAIN_BOXES) showBoxReading(box, reading.cases[box], reading.titres[box]);
  if (reading.ecartFil.valeur !== null) lastOptions.ecartFil = reading.ecartFil.valeur;
  if (reading.ecartLigne.valeur !== null) lastOptions.ecartLigne = reading.ecartLigne.valeur;
  if (reading.autres.khz !== null) lastOptions.frequences = Array.from(reading.autres.khz);
  if (reading.bras.bras !== null) lastSweep = reading.bras.bras;
  return reading;
}

export function options() {
  $('plan').disabled = !$('bandeEntiere').checked;
  return { ...lastOptions, bandeEntiere: $('bandeEntiere').checked, plan: $('plan').value };
}

// The map's arms as last read.
export function armSweep() {
  return lastSweep;
}

// What each field keeps when it refuses a text: a text set by the page (a link, what was read)
// goes here too.
export const keepFieldText = {};

// A text longer than its field takes is refused whole, as the desktop refuses it, never cut.
// The guard comes first among the field's listeners, so that a refused text reaches no other.
export function guardLength(field) {
  const limit = FIELD_LIMITS[field];
  let kept = $(field).value;
  $(field).addEventListener('input', (event) => {
    if ($(field).value.length <= limit) {
      kept = $(field).value;
      return;
    }
    $(field).value = kept;
    event.stopImmediatePropagation();
    const hint = $(field).getAttribute('aria-describedby');
    if (hint) $(hint).textContent = `Une case prend au plus ${limit} caractères : ce texte n'a pas été pris.`;
  });
  keepFieldText[field] = (text) => { kept = text; };
}
