// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs kept in the page's address and in the browser, put back from a shared link or a
// last visit, and the link copied for the user.
import { $ } from './dom.js';
import { FIELDS, readState, stateToHash, linkFault } from './state.js';
import { bandBoxes, keepFieldText } from './fields.js';
import { IMPEDANCE_CHOICES } from './impedance.js';
import { TAB_ORDER, activeTab } from './tabs.js';

const STORAGE_KEY = 'levyline';

function currentState() {
  return readState(document, bandBoxes(), activeTab());
}

export function keepState() {
  const state = currentState();
  const hash = stateToHash(state);
  history.replaceState(null, '', `#${hash}`);
  $('lien').href = `#${hash}`;
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
  } catch {
    // A browser that keeps nothing (private mode, file://) still has the address.
  }
}

// Inputs from a link or from storage go through the fields' own checks: a text longer than its
// field takes refuses the whole state, which is then never computed. The tab to show, or null
// for inputs refused.
export function applyState(state) {
  if (!state || typeof state !== 'object') return null;
  const fault = linkFault(state);
  if (fault !== null) {
    $('erreur').hidden = false;
    $('erreur').textContent = fault;
    return null;
  }
  for (const field of FIELDS) {
    if (typeof state[field] === 'string') {
      $(field).value = state[field];
      keepFieldText[field](state[field]);
    }
  }
  if (Array.isArray(state.bandes)) {
    for (const box of bandBoxes()) box.checked = state.bandes.includes(box.dataset.khz);
  }
  if (state.impedance === 'moyenne' || state.impedance === 'basse') {
    $(state.impedance).checked = true;
  }
  if (typeof state.bandeEntiere === 'boolean') $('bandeEntiere').checked = state.bandeEntiere;
  if (state.plan === 'france' || state.plan === 'iaru1') $('plan').value = state.plan;
  for (const choice of [...IMPEDANCE_CHOICES, 'modeleCarte']) {
    const select = $(choice);
    if (typeof state[choice] === 'string' && [...select.options].some((option) => option.value === state[choice])) {
      select.value = state[choice];
    }
  }
  $('erreur').hidden = true;
  return TAB_ORDER.includes(state.onglet) ? state.onglet : 'courbes';
}

export function storedState() {
  try {
    return JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch {
    return null;
  }
}

// Said beside the button, and read by a screen reader.
export async function copyLink() {
  keepState();
  const address = location.href;
  let copied = false;
  try {
    await navigator.clipboard.writeText(address);
    copied = true;
  } catch {
    const field = document.createElement('textarea');
    field.value = address;
    document.body.append(field);
    field.select();
    copied = document.execCommand('copy');
    field.remove();
  }
  $('lienCopie').textContent = copied ? 'Lien copié.' : 'Le lien n\'a pas pu être copié : copiez l\'adresse de la page.';
}
