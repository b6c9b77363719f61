// SPDX-License-Identifier: GPL-3.0-or-later
// The three tabs under the fields, by mouse and by keyboard (arrows, Début, Fin).
import { $ } from './dom.js';

export const TAB_ORDER = ['courbes', 'carte', 'impedance'];
const TABS = { courbes: ['ongletCourbes', 'panneauCourbes'], carte: ['ongletCarte', 'panneauCarte'], impedance: ['ongletImpedance', 'panneauImpedance'] };

export function activeTab() {
  return TAB_ORDER.find((name) => $(TABS[name][0]).getAttribute('aria-selected') === 'true') ?? 'courbes';
}

// Whether another tab than the one shown was asked for.
export function showTab(which, focus) {
  const tabs = Object.fromEntries(TAB_ORDER.map((name) => [name, TABS[name].map((id) => $(id))]));
  const changed = activeTab() !== which;
  for (const [name, [tab, panel]] of Object.entries(tabs)) {
    const on = name === which;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    panel.hidden = !on;
    if (on && focus) tab.focus();
  }
  return changed;
}

// onSelect(tab, focus) for a click or a key on a tab.
export function connectTabs(onSelect) {
  const step = (by) => TAB_ORDER[(TAB_ORDER.indexOf(activeTab()) + by + TAB_ORDER.length) % TAB_ORDER.length];
  const tabKeys = {
    ArrowRight: () => step(1),
    ArrowLeft: () => step(-1),
    Home: () => TAB_ORDER[0],
    End: () => TAB_ORDER[TAB_ORDER.length - 1],
  };
  for (const name of TAB_ORDER) {
    const tab = $(TABS[name][0]);
    tab.addEventListener('click', () => onSelect(name, false));
    tab.addEventListener('keydown', (event) => {
      if (!(event.key in tabKeys)) return;
      event.preventDefault();
      onSelect(tabKeys[event.key](), true);
    });
  }
}
