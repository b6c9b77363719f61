// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's figures in docs/dev/web.md: at the largest request the fields admit, how
// long each view takes to come from its worker and the main thread's tasks over 50 ms, in
// headless Chromium, the one-file page opened from disk.
//   node tools/measure-web.mjs   (after tools/build-web.sh)
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD } from '../tests/web/support.mjs';

const { chromium } = createRequire(join(ROOT, 'web', 'package.json'))('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.LEVYLINE_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--disable-gpu'],
});
const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
await page.addInitScript(() => {
  window.longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
  }).observe({ type: 'longtask', buffered: true });
});
const opened = Date.now();
await page.goto(pathToFileURL(join(WEB_BUILD, 'levyline.html')).href);
await page.waitForSelector('body.pret');
console.log(`page prête (modules compilés, travailleurs démarrés) : ${Date.now() - opened} ms`);

const idle = () => page.waitForFunction(() => ['progresRapport', 'progresCourbes', 'progresCarte']
  .every((id) => document.getElementById(id).hidden) && !document.getElementById('graphique').hidden);
async function timed(label, action, done) {
  await page.evaluate(() => { window.longTasks = []; });
  const start = Date.now();
  await action();
  await done();
  const elapsed = Date.now() - start;
  console.log(`${label} : ${elapsed} ms ; tâches de plus de 50 ms : ${JSON.stringify(await page.evaluate(() => window.longTasks))}`);
}

await page.click('#toutesBandes');
for (const [field, text] of [['#max', '10000'], ['#bras', '10000'], ['#ecartFil', '0,02'], ['#ecartLigne', '0,02'],
  ['#autres', Array.from({ length: 33 }, (_, i) => String(5000 + 100 * i)).join(' ').slice(0, 200)]]) {
  await page.fill(field, text);
}
await timed('« Calculer » jusqu\'au graphique', () => page.click('#calculer'),
  () => page.waitForSelector('#graphique canvas'));
await page.waitForTimeout(2000);
await timed('une touche dans « Longueur ligne max » jusqu\'aux vues à jour', () => page.press('#max', 'Backspace'),
  async () => { await page.waitForTimeout(350); await idle(); });
await timed('l\'onglet de la carte jusqu\'à la carte', () => page.click('#ongletCarte'),
  () => page.waitForSelector('#resultatCarte:not([hidden]), #erreurCarte:not([hidden])'));
// The full model at every band over 10 000 m (a 20 m arm: the NEC-2 decks stay within bounds).
await page.fill('#autres', '');
await page.fill('#bras', '20');
await page.fill('#ecartFil', '');
await page.fill('#ecartLigne', '');
await page.waitForTimeout(2000);
await timed('l\'onglet du modèle complet (13 fréquences sur 10 000 m) jusqu\'aux abaques', () => page.click('#ongletImpedance'),
  () => page.waitForFunction(() => ['affiche', 'erreur'].includes(document.getElementById('panneauImpedance').dataset.etat)));
console.log(`  ${await page.textContent('#progresImpedanceTexte')} ; ${await page.textContent('#conseilImpedance')}`);
await timed('une touche dans « Hauteur » (13 fréquences de nouveau) jusqu\'aux abaques', () => page.press('#hauteur', '5'),
  async () => {
    await page.waitForTimeout(350);
    await page.waitForFunction(() => ['affiche', 'erreur'].includes(document.getElementById('panneauImpedance').dataset.etat));
  });
await timed('un autre coupleur (L) jusqu\'aux abaques', () => page.selectOption('#coupleur', 'l'),
  async () => {
    await page.waitForTimeout(50);
    await page.waitForFunction(() => ['affiche', 'erreur'].includes(document.getElementById('panneauImpedance').dataset.etat));
  });
await page.selectOption('#coupleur', 't');
await page.waitForFunction(() => ['affiche', 'erreur'].includes(document.getElementById('panneauImpedance').dataset.etat));
// The full model's map of 81 arms (2 × 5 … 2 × 45 m by 0,5 m) at the 13 bands, on 20 m of line.
await page.fill('#max', '20');
await page.click('#ongletCarte');
for (const [field, text] of [['#brasDe', '5'], ['#brasA', '45'], ['#brasPas', '0,5']]) await page.fill(field, text);
await page.waitForTimeout(2000);
const mapDone = () => page.waitForFunction(() => document.getElementById('resumeCarte').textContent.startsWith('Conseil')
  || !document.getElementById('erreurCarte').hidden, null, { timeout: 240000 });
await timed('la carte du modèle complet (81 bras × 13 bandes, 2106 calculs NEC-2)', () => page.selectOption('#modeleCarte', 'complet'), mapDone);
console.log(`  ${await page.textContent('#progresCarteTexte')} ; ${await page.textContent('#resumeCarte')}`);
await page.click('#ongletImpedance');
await page.selectOption('#coupleur', 'l');
await page.waitForTimeout(500);
await page.evaluate(() => { document.getElementById('resumeCarte').textContent = ''; });
await timed('la même carte avec la boîte en L (sans moteur)', () => page.click('#ongletCarte'), mapDone);
await browser.close();
