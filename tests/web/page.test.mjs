// SPDX-License-Identifier: GPL-3.0-or-later
// The page in Debian's Chromium, headless, driven by playwright-core: typed as a person types
// it (decimal commas), its report against the native levyline-cli, its chart, table, map and
// downloads, a shared link, and no request after loading. Pictures of it go to
// build/web/screenshots/, or to the folder LEVYLINE_SCREENSHOTS names (docs/ for the README).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { delimiter, extname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, WEB_BUILD, nativeCli, requireFromWeb } from './support.mjs';

const { chromium } = requireFromWeb('playwright-core');

const SINGLE_FILE = pathToFileURL(join(WEB_BUILD, 'levyline.html')).href;
const SITE = join(WEB_BUILD, 'site');
const SCREENSHOTS = resolve(ROOT, process.env.LEVYLINE_SCREENSHOTS ?? join(WEB_BUILD, 'screenshots'));

function chromiumOnPath() {
  if (process.env.LEVYLINE_CHROMIUM) return process.env.LEVYLINE_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('chromium introuvable dans PATH : lancez tools/setup-debian.sh');
}

function native(args) {
  const run = spawnSync(nativeCli(), args, { encoding: 'utf8', maxBuffer: 64 << 20 });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

let browser;
before(async () => {
  mkdirSync(SCREENSHOTS, { recursive: true });
  browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
});

// A fresh profile for each page, so that nothing stored by another run leaks in; every
// request it makes is kept.
async function openPage(url, viewport = { width: 1200, height: 900 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url);
  await page.waitForSelector('body.pret');
  return { context, page, requests, problems };
}

async function typeTheExample(page) {
  for (const [field, text] of [['#bras', '10'], ['#coefFil', '0,95'], ['#coefLigne', '0,92'], ['#max', '20']]) {
    await page.fill(field, '');
    await page.type(field, text);
  }
  for (const khz of ['3650', '7100', '14150']) await page.check(`#bande${khz}`);
  await page.check('#moyenne');
}

const EXAMPLE_ARGS = ['--bras', '10', '--coef-fil', '0,95', '--coef-ligne', '0,92', '--max', '20',
  '--bande', '3650', '--bande', '7100', '--bande', '14150', '--impedance', 'moyenne'];

test('the file opened from disk shows, after "Calculer", the window\'s report and the chart', async () => {
  const { context, page, requests, problems } = await openPage(SINGLE_FILE);
  await typeTheExample(page);
  const loaded = requests.length;
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');

  const expected = native(EXAMPLE_ARGS);
  assert.equal(expected.status, 0);
  assert.equal(await page.textContent('#rapport'), expected.out);
  assert.equal(await page.inputValue('#coefFil'), '0.95', 'the box shows what was read');

  assert.equal(await page.textContent('#conseil'),
    'Longueur conseillée : 15,6 m (± 1,8 m) — bande la plus faible : 7100 kHz (0,81)');
  const rows = await page.$$eval('#plages tbody tr', (trs) => trs.map((tr) =>
    [tr.className, ...Array.from(tr.cells, (td) => td.textContent)]));
  assert.deepEqual(rows, [
    ['', '2,1', '5,7', '3,9', '1,8', '7100 kHz', '0,81'],
    ['conseillee', '13,8', '17,5', '15,6', '1,8', '7100 kHz', '0,81'],
  ]);
  assert.deepEqual(await page.$$eval('#legende li', (items) => items.map((li) => li.textContent)),
    ['3650 kHz', '7100 kHz', '14150 kHz', 'Toutes les bandes conviennent', 'Seuil 0,60']);
  // Curves were drawn: the chart's canvas holds many colours, not a blank.
  const colours = await page.$eval('#graphique canvas', (canvas) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const seen = new Set();
    for (let i = 0; i < data.length; i += 16) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  });
  assert.ok(colours > 20, `only ${colours} colours on the chart`);

  // A click on the chart checks a line cut at that length.
  const over = page.locator('#graphique .u-over');
  const box = await over.boundingBox();
  await over.click({ position: { x: box.width * 0.75, y: box.height / 2 } });
  assert.match(await page.textContent('#verification'), /^À 15,\d m, seuil 0,60 /);

  await page.screenshot({ path: join(SCREENSHOTS, 'web-page.png'), fullPage: true });
  assert.deepEqual(requests.slice(loaded), [], 'no request after loading');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the downloads hold the command line\'s CSV and a PNG image', async () => {
  const { context, page } = await openPage(SINGLE_FILE);
  await typeTheExample(page);
  await page.fill('#autres', '5360 ; 50150,5');
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#exporterCsv')]);
  assert.equal(csv.suggestedFilename(), 'courbes.csv');
  const expected = native([...EXAMPLE_ARGS, '--frequence', '5360', '--frequence', '50150,5', '--format', 'csv']);
  assert.equal(readFileSync(await csv.path(), 'utf8'), expected.out);
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#enregistrerImage')]);
  assert.equal(png.suggestedFilename(), 'courbes.png');
  assert.deepEqual([...readFileSync(await png.path()).subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  await context.close();
});

test('a shared link restores the inputs and shows their result', async () => {
  const first = await openPage(SINGLE_FILE);
  await typeTheExample(first.page);
  await first.page.check('#bandeEntiere');
  await first.page.selectOption('#plan', 'iaru1');
  await first.page.fill('#ecartFil', '0,02');
  await first.page.click('#calculer');
  await first.page.waitForSelector('#graphique canvas');
  const link = new URL(await first.page.getAttribute('#lien', 'href'), first.page.url()).href;
  const report = await first.page.textContent('#rapport');
  const advice = await first.page.textContent('#conseil');
  await first.context.close();

  const second = await openPage(link);
  await second.page.waitForSelector('#graphique canvas');
  for (const [field, value] of [['#bras', '10'], ['#coefFil', '0.95'], ['#coefLigne', '0.92'], ['#max', '20'], ['#ecartFil', '0,02']]) {
    assert.equal(await second.page.inputValue(field), value, field);
  }
  const checked = await second.page.$$eval('#bandes input:checked', (boxes) => boxes.map((b) => b.dataset.khz));
  assert.deepEqual(checked, ['3650', '7100', '14150']);
  assert.ok(await second.page.isChecked('#moyenne'));
  assert.ok(await second.page.isChecked('#bandeEntiere'));
  assert.equal(await second.page.inputValue('#plan'), 'iaru1');
  assert.equal(await second.page.textContent('#rapport'), report);
  assert.equal(await second.page.textContent('#conseil'), advice);
  await second.context.close();
});

test('a calculation that fails says why, in the report and in place of the chart', async () => {
  const { context, page } = await openPage(SINGLE_FILE);
  await typeTheExample(page);
  await page.fill('#coefLigne', '0');
  await page.press('#coefLigne', 'Enter');  // the keyboard presses "Calculer" too
  const expected = native([...EXAMPLE_ARGS.slice(0, 5), '0', ...EXAMPLE_ARGS.slice(6)]);
  assert.equal(expected.status, 1);
  const message = expected.err.trimEnd();
  assert.equal(await page.textContent('#erreur'), message);
  assert.ok((await page.textContent('#rapport')).endsWith(message));
  assert.equal(await page.textContent('#erreurCourbes'), message);
  assert.ok(await page.isHidden('#resultatCourbes'));
  await context.close();
});

// The folder as a host serves it: its module fetches its .wasm beside it.
function serveSite() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/$/, '/index.html');
    try {
      const body = readFileSync(join(SITE, name.replace(/\.\./g, '')));
      response.writeHead(200, { 'content-type': types[extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

test('the folder served by a web host shows the same, and its map on a phone\'s width', async () => {
  const server = await serveSite();
  try {
    const { context, page, problems } = await openPage(`http://127.0.0.1:${server.address().port}/`,
      { width: 390, height: 844 });
    await typeTheExample(page);
    await page.click('#calculer');
    await page.waitForSelector('#graphique canvas');
    assert.equal(await page.textContent('#rapport'), native(EXAMPLE_ARGS).out);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the page is ${width} px wide on a 390 px screen`);

    await page.click('#ongletCarte');
    await page.waitForSelector('#resultatCarte:not([hidden])');
    const map = native([...EXAMPLE_ARGS, '--carte-bras', '1:40:0.05']).out.trim().split('\n').slice(1);
    const suited = map.filter((row) => Number(row.split(',')[3]) > 0).length;
    assert.equal(await page.textContent('#resumeCarte'),
      `${suited} bras sur ${map.length} (de 1,00 à 40,00 m) trouvent une longueur de ligne qui convient à toutes les bandes.`);
    await page.locator('.courbes').screenshot({ path: join(SCREENSHOTS, 'web-map-phone.png') });
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    server.close();
  }
});
