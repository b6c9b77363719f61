// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium: a main box's text that "Calculer" reads only in part is told
// beside the box and in its tooltip, the report staying the command line's; a link's words are
// taken accented as the screens write them. A picture of the hint goes to the screenshots'
// folder (build/web/screenshots/, or the one LEVYLINE_SCREENSHOTS names).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD, nativeCli, requireFromWeb } from './support.mjs';

const { chromium } = requireFromWeb('playwright-core');

const SINGLE_FILE = pathToFileURL(join(WEB_BUILD, 'levyline.html')).href;
const SCREENSHOTS = resolve(ROOT, process.env.LEVYLINE_SCREENSHOTS ?? join(WEB_BUILD, 'screenshots'));

function chromiumOnPath() {
  if (process.env.LEVYLINE_CHROMIUM) return process.env.LEVYLINE_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    try {
      accessSync(join(folder, 'chromium'), constants.X_OK);
      return join(folder, 'chromium');
    } catch {
      // not in this folder
    }
  }
  throw new Error('chromium introuvable dans PATH : lancez tools/setup-debian.sh');
}

let browser;
before(async () => {
  mkdirSync(SCREENSHOTS, { recursive: true });
  browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
});

async function openPage(url) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(url);
  await page.waitForSelector('body.pret');
  return { context, page, problems };
}

const title = (page, selector) => page.evaluate((s) => document.querySelector(s).title, selector);

test('a main box read only in part says what is read and what is left out, and only then', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  const cases = [
    // field, text, hint, the field's tooltip
    ['bras', '67ft', 'Seul le début se lit : « Calculer » lit 67.', '« 67ft » lu comme 67 ; « ft » est ignoré.'],
    ['bras', '67\'', 'Seul le début se lit : « Calculer » lit 67.', '« 67\' » lu comme 67 ; « \' » est ignoré.'],
    ['max', '20 m', 'Seul le début se lit : « Calculer » lit 20.', '« 20 m » lu comme 20 ; « m » est ignoré.'],
    ['coefLigne', '0,9,2', 'Seul le début se lit : « Calculer » lit 0,9.', '« 0,9,2 » lu comme 0,9 ; « ,2 » est ignoré.'],
    ['coefFil', 'abc', 'Ce texte n\'est pas un nombre : « Calculer » le lit 0.', '« abc » n\'est pas un nombre : lu comme 0.'],
    // Read whole, or a number still being written: nothing.
    ['bras', '2 45', '', ''],
    ['bras', '1e', '', ''],
    ['bras', '&H10', '', ''],
    ['bras', '', '', ''],
    ['bras', '10', '', ''],
  ];
  for (const [field, text, hint, tooltip] of cases) {
    await page.fill(`#${field}`, text);
    await page.waitForFunction(([id, words]) => document.getElementById(id).textContent === words,
      [`indice-${field}`, hint]);
    assert.equal(await title(page, `#${field}`), tooltip, `${field} ${text}`);
  }
  // The report is the command line's for the same texts; its standard output knows no hint.
  for (const [field, text] of [['coefFil', '0,95'], ['coefLigne', '0,92'], ['max', '20'], ['bras', '10 m']]) {
    await page.fill(`#${field}`, text);
  }
  await page.check('#bande7100');
  await page.click('#calculer');
  await page.waitForFunction(() => document.getElementById('rapport').textContent !== '');
  const run = spawnSync(nativeCli(), ['--bras', '10 m', '--bande', '7100'], { encoding: 'utf8' });
  assert.equal(await page.textContent('#rapport'), run.stdout);
  assert.equal(run.stderr, 'levyline-cli : attention : --bras : « 10 m » lu comme 10 ; « m » est ignoré\n');
  await page.fill('#bras', '67ft');
  await page.waitForFunction(() => document.getElementById('indice-bras').textContent.endsWith('lit 67.'));
  await page.locator('#bras').hover();
  await page.screenshot({ path: join(SCREENSHOTS, 'page-box-hint.png'), clip: { x: 0, y: 0, width: 1200, height: 260 } });
  assert.deepEqual(problems, []);
  await context.close();
});

test('a link\'s words and names are taken accented as the screens write them', async () => {
  const link = `${SINGLE_FILE}#bras=12&bandes=7100&${new URLSearchParams({
    'impédance': 'moyenne', 'ligne-type': 'ouvérte', sol: 'mér', vue: 'impédance', 'écart-fil': '0,01',
  })}`;
  const { context, page, problems } = await openPage(link);
  assert.equal(await page.inputValue('#bras'), '12');
  assert.ok(await page.isChecked('#moyenne'));
  assert.equal(await page.inputValue('#typeLigne'), 'ouverte');
  assert.equal(await page.inputValue('#sol'), 'mer');
  assert.equal(await page.inputValue('#ecartFil'), '0,01');
  assert.equal(await page.getAttribute('#ongletImpedance', 'aria-selected'), 'true');
  assert.deepEqual(problems, []);
  await context.close();
  // A word that is no key, accents folded or not, leaves the choice as it was.
  const { context: other, page: second } = await openPage(`${SINGLE_FILE}#bras=12&ligne-type=coax&sol=Mer`);
  assert.equal(await second.inputValue('#typeLigne'), 'echelle');
  assert.equal(await second.inputValue('#sol'), 'moyen');
  await other.close();
});
