// SPDX-License-Identifier: GPL-3.0-or-later
// The page: its workers started, its fields and tabs connected, the inputs of a shared link or
// of the last visit put back. Every calculation runs in a worker (engine.js); this thread only
// reads the fields and draws.
import 'uplot/dist/uPlot.min.css';
import './style.css';

// The chart first, and with it uPlot: the bundle compresses best with the library ahead.
import { connectChart } from './chart.js';
import { $ } from './dom.js';
import { FIELDS, hashToState } from './state.js';
import { Channel, EnginePool, compileModules } from './engine.js';
import { createImpedancePart } from './impedance.js';
import { bandBoxes, createBandBoxes, guardLength, MAIN_BOXES, mainInputs, options, readFields } from './fields.js';
import { check, checkTypedLength } from './courbes.js';
import { connectManualLinks } from './manual.js';
import { connectMap } from './map.js';
import { applyState, copyLink, keepState, storedState } from './links.js';
import { connectTabs } from './tabs.js';
import {
  calculer, followArms, followFields, followImpedance, followMapModel, followWidth, selectTab,
} from './views.js';
import { exportCsv, saveChartImage, saveMapImage, saveReport } from './files.js';
import { page } from './session.js';

// Inputs put back: their tab shown, then whether there is anything to compute.
function restore(state) {
  const tab = applyState(state);
  if (tab === null) return false;
  selectTab(tab, false);
  return true;
}

function connectFields() {
  for (const field of MAIN_BOXES) $(field).addEventListener('input', () => followFields(true));
  for (const box of bandBoxes()) box.addEventListener('change', () => followFields(false));
  for (const radio of ['basse', 'moyenne']) $(radio).addEventListener('change', () => followFields(false));
  $('toutesBandes').addEventListener('click', () => {
    for (const box of bandBoxes()) box.checked = true;
    followFields(false);
  });
  $('aucuneBande').addEventListener('click', () => {
    for (const box of bandBoxes()) box.checked = false;
    followFields(false);
  });
  $('bandeEntiere').addEventListener('change', () => { options(); followFields(false); });
  $('plan').addEventListener('change', () => followFields(false));
  for (const field of ['ecartFil', 'ecartLigne', 'autres']) {
    $(field).addEventListener('input', () => followFields(true));
  }
  $('modeleCarte').addEventListener('change', followMapModel);
  for (const field of ['brasDe', 'brasA', 'brasPas']) $(field).addEventListener('input', followArms);
}

function connectCheck() {
  $('verifier').addEventListener('click', checkTypedLength);
  $('longueurVerifiee').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      checkTypedLength();
    }
  });
}

function connect() {
  $('formulaire').addEventListener('submit', (event) => {
    event.preventDefault();
    calculer();
  });
  // First among each field's listeners: a text refused reaches none of the others.
  for (const field of [...FIELDS, 'longueurVerifiee', 'longueurVerifieeImpedance']) guardLength(field);
  connectFields();
  $('enregistrerRapport').addEventListener('click', saveReport);
  $('exporterCsv').addEventListener('click', exportCsv);
  $('enregistrerImage').addEventListener('click', saveChartImage);
  $('enregistrerCarte').addEventListener('click', saveMapImage);
  $('copierLien').addEventListener('click', copyLink);
  connectCheck();
  connectChart(check);
  connectMap();
  connectTabs((which, focus) => {
    selectTab(which, focus);
    keepState();
  });
  page.impedance.connect(followImpedance);
  let width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth === width) return;
    width = window.innerWidth;
    followWidth();
  });
  window.addEventListener('hashchange', () => {
    if (restore(hashToState(location.hash.slice(1)))) calculer();
  });
}

function showBusy(id) {
  return (busy) => { $(id).hidden = !busy; };
}

async function startChannels() {
  const modules = await compileModules();
  const { channels } = page;
  channels.lecteur = new Channel(modules.core);
  channels.rapport = new Channel(modules.core, { onBusy: showBusy('progresRapport') });
  channels.courbes = new Channel(modules.core, { onBusy: showBusy('progresCourbes') });
  channels.carte = new Channel(modules.core, { onBusy: showBusy('progresCarte') });
  channels.complet = new Channel(modules.core);
  page.pool = new EnginePool(modules.engine);
  page.impedance = createImpedancePart({
    channels,
    pool: page.pool,
    mainInputs,
    courbesOptions: options,
  });
}

async function start() {
  await startChannels();
  const depart = await page.channels.lecteur.call('depart');
  await page.impedance.prepare();
  page.bandTexts = depart.bandes;
  page.bandNames = depart.noms;
  $('version').textContent = depart.version;
  createBandBoxes();
  connect();
  // A shared link, or the inputs of the last visit, show their result at once.
  const fromLink = hashToState(location.hash.slice(1));
  const restored = fromLink ? restore(fromLink) : restore(storedState());
  await readFields();
  keepState();
  $('calculer').disabled = false;
  $('etatPage').textContent = '';
  document.body.classList.add('pret');
  if (restored) await calculer();
  document.body.classList.add('affiche');
}

connectManualLinks();
start().catch((error) => {
  $('erreur').hidden = false;
  $('erreur').textContent = `La page n'a pas pu démarrer le calcul : ${error?.message ?? error}`;
  $('etatPage').textContent = 'Le calcul n\'a pas pu démarrer.';
});
