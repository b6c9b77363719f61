// SPDX-License-Identifier: GPL-3.0-or-later
// The page's inputs as a plain object, for the address (a link that shows the same result)
// and for local storage (the same inputs when the page opens again).

// Text fields, by element id, with their name in the address.
const KEYS = {
  bras: 'bras', coefFil: 'fil', coefLigne: 'ligne', max: 'max',
  ecartFil: 'ecart-fil', ecartLigne: 'ecart-ligne', autres: 'autres',
  brasDe: 'carte-de', brasA: 'carte-a', brasPas: 'carte-pas',
  diametre: 'diametre-fil', hauteur: 'hauteur', z0: 'impedance-ligne', pertesLigne: 'pertes-ligne',
  rMin: 'r-min', rMax: 'r-max', xMax: 'x-max', rosMax: 'ros-max', pertesMax: 'pertes-max',
  reseauCMin: 'reseau-c-min', reseauCMax: 'reseau-c-max', reseauLMin: 'reseau-l-min', reseauLMax: 'reseau-l-max',
  qSelf: 'q-self', qCondensateurs: 'q-condensateurs', puissance: 'puissance',
  tenueCondensateurs: 'tension-max-condensateurs', tenueSelf: 'tension-max-self', courantSelf: 'courant-max-self',
  mesureAuBout: 'mesure-au-bout', ecartMesure: 'ecart-mesure', ecartZ0: 'ecart-impedance-ligne',
};
// The full model's choices, by element id, with their name in the address.
const CHOICE_KEYS = { sol: 'sol', typeLigne: 'ligne-type', balun: 'balun', coupleur: 'coupleur', modeleCarte: 'carte-modele', sourceAntenne: 'source' };
export const FIELDS = Object.keys(KEYS);

// The longest text each field takes: the desktop's boxes and option fields, the map's fields.
export const FIELD_LIMITS = {
  bras: 40000, coefFil: 40000, coefLigne: 40000, max: 40000,
  ecartFil: 200, ecartLigne: 200, autres: 200,
  brasDe: 20, brasA: 20, brasPas: 20, longueurVerifiee: 20, longueurVerifieeImpedance: 20,
  diametre: 20, hauteur: 20, z0: 20, pertesLigne: 20, rMin: 20, rMax: 20, xMax: 20, rosMax: 20, pertesMax: 20,
  reseauCMin: 20, reseauCMax: 20, reseauLMin: 20, reseauLMax: 20, qSelf: 20, qCondensateurs: 20,
  puissance: 20, tenueCondensateurs: 20, tenueSelf: 20, courantSelf: 20, mesureAuBout: 20, ecartMesure: 20, ecartZ0: 20,
};

const LABELS = {
  bras: 'Longueur du bras (m)', coefFil: 'Coef vélocité fil antenne', coefLigne: 'Coef vélocité ligne',
  max: 'Longueur ligne max (m)', ecartFil: 'Écart du coefficient du fil (±)',
  ecartLigne: 'Écart du coefficient de la ligne (±)', autres: 'Autres fréquences (kHz)',
  brasDe: 'Bras de (m)', brasA: 'Bras à (m)', brasPas: 'Pas des bras (m)',
  diametre: 'Diamètre du fil (mm)', hauteur: 'Hauteur (m)', z0: 'Z0 (Ω)', pertesLigne: 'Pertes à 10 MHz (dB/100 m)',
  rMin: 'Coupleur : R de', rMax: 'R maximale du coupleur (Ω)', xMax: '|X| jusqu\'à', rosMax: 'ROS max',
  pertesMax: 'Pertes max (dB)', reseauCMin: 'Réseau : C de', reseauCMax: 'C maximale du réseau (pF)',
  reseauLMin: 'L de', reseauLMax: 'L maximale du réseau (µH)', qSelf: 'Q self', qCondensateurs: 'Q des condensateurs',
  puissance: 'Puissance', tenueCondensateurs: 'Tension crête maximale des condensateurs (V)',
  tenueSelf: 'Tension crête maximale de la self (V)', courantSelf: 'Courant crête maximal de la self (A)',
  mesureAuBout: 'mesurée au bout de', ecartMesure: 'Écart de la mesure |ΔS11|', ecartZ0: 'Écart de Z0 (Ω)',
};

// Beyond every field's limit together, an address is not even read.
const LONGEST_HASH = 4 * Object.values(FIELD_LIMITS).reduce((sum, limit) => sum + limit, 0);

export function readState(document, bandBoxes, tab) {
  const state = {};
  for (const field of FIELDS) state[field] = document.getElementById(field).value;
  state.bandes = bandBoxes.filter((box) => box.checked).map((box) => box.dataset.khz);
  state.impedance = document.getElementById('moyenne').checked ? 'moyenne' : 'basse';
  state.bandeEntiere = document.getElementById('bandeEntiere').checked;
  state.plan = document.getElementById('plan').value;
  for (const choice of Object.keys(CHOICE_KEYS)) state[choice] = document.getElementById(choice).value;
  state.onglet = tab;
  return state;
}

export function stateToHash(state) {
  const params = new URLSearchParams();
  for (const field of FIELDS) params.set(KEYS[field], state[field]);
  params.set('bandes', state.bandes.join(' '));
  params.set('impedance', state.impedance);
  if (state.bandeEntiere) params.set('bande-entiere', '1');
  params.set('plan', state.plan);
  for (const [choice, key] of Object.entries(CHOICE_KEYS)) params.set(key, state[choice]);
  if (state.onglet !== 'courbes') params.set('vue', state.onglet);
  return params.toString();
}

// A choice's word or a name from a link, accented as the screens write it ("échelle",
// "impédance") or plain as the page's keys are.
export function plainWord(text) {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/œ/g, 'oe');
}

// Null for an address that holds no input of the page.
export function hashToState(hash) {
  if (hash.length > LONGEST_HASH) return { tropLong: true };
  // A name may be accented too ("écart-fil"); a text field's value is taken as typed.
  const params = new URLSearchParams();
  for (const [name, value] of new URLSearchParams(hash)) params.append(plainWord(name), value);
  const state = {};
  let found = false;
  for (const field of FIELDS) {
    if (params.has(KEYS[field])) {
      state[field] = params.get(KEYS[field]);
      found = true;
    }
  }
  if (params.has('bandes')) {
    state.bandes = params.get('bandes').split(/[\s,;]+/).filter((text) => text !== '');
    found = true;
  }
  if (params.has('impedance')) state.impedance = plainWord(params.get('impedance'));
  if (params.has('plan')) state.plan = plainWord(params.get('plan'));
  for (const [choice, key] of Object.entries(CHOICE_KEYS)) {
    if (params.has(key)) state[choice] = plainWord(params.get(key));
  }
  state.bandeEntiere = params.get('bande-entiere') === '1';
  const view = plainWord(params.get('vue') ?? '');
  state.onglet = ['carte', 'impedance'].includes(view) ? view : 'courbes';
  return found || params.has('impedance') ? state : null;
}

// Why inputs from a link or from storage are refused, in the words the fields use; null when
// every text fits its field.
export function linkFault(state) {
  if (state.tropLong) return 'Ce lien n\'a pas été pris : il est plus long que toutes les cases réunies.';
  for (const field of FIELDS) {
    const text = state[field];
    if (typeof text === 'string' && text.length > FIELD_LIMITS[field]) {
      return `Ce lien n'a pas été pris : la case « ${LABELS[field]} » prend au plus ${FIELD_LIMITS[field]} caractères.`;
    }
  }
  return null;
}
