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
import { gzipSync } from 'node:zlib';
import * as PALETTE from '../../web/page/palette.js';
import { BAND_TEXTS, ROOT, RandomSource, WEB_BUILD, nativeCli, requireFromWeb } from './support.mjs';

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
// Every main-thread task over 50 ms is kept in window.longTasks, from the first.
async function openPage(url, viewport = { width: 1200, height: 900 }, { javaScript = true, permissions = [] } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, javaScriptEnabled: javaScript, permissions });
  await context.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url);
  if (javaScript) await page.waitForSelector('body.pret');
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
  await page.waitForFunction(() => document.getElementById('verification').textContent.startsWith('À '));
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
  // The report comes from its worker: wait for its answer rather than read before it.
  await page.waitForFunction(() => document.getElementById('erreur').textContent !== '');
  assert.equal(await page.textContent('#erreur'), message);
  assert.ok((await page.textContent('#rapport')).endsWith(message));
  await page.waitForFunction(() => document.getElementById('erreurCourbes').textContent !== '');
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

// --- The page's faults, each with the case that showed it -------------------------------------


// Waits until the views have caught up with the fields: no pause pending, nothing computing.
async function settle(page) {
  await page.waitForTimeout(400);
  await page.waitForFunction(() => ['progresRapport', 'progresCourbes', 'progresCarte']
    .every((id) => document.getElementById(id).hidden));
  await page.waitForTimeout(100);
}

async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

function pngSize(bytes) {
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

test('a field refuses a text beyond its limit whole, and says what a main box reads', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  const NOT_A_NUMBER = 'Ce texte n\'est pas un nombre : « Calculer » le lit 0.';
  const tooLong = (limit) => `Une case prend au plus ${limit} caractères : ce texte n'a pas été pris.`;
  const cases = [
    // field, text, hint's element, hint, the field's value after
    ['#autres', '7150 ; '.repeat(29) + '7150 2', '#indiceAutres', tooLong(200), ''],
    ['#brasPas', '0,'.padEnd(21, '5'), '#indiceBrasPas', tooLong(20), '0,05'],
    ['#bras', '1'.repeat(40001), '#indice-bras', tooLong(40000), '10'],
    ['#bras', 'abc', '#indice-bras', NOT_A_NUMBER, 'abc'],
    ['#bras', 'NaN', '#indice-bras', NOT_A_NUMBER, 'NaN'],
    ['#bras', '١٠', '#indice-bras', NOT_A_NUMBER, '١٠'],
    ['#max', '10,5,3', '#indice-max', 'Seul le début se lit : « Calculer » lit 10,5.', '10,5,3'],
    ['#max', '20', '#indice-max', '', '20'],
  ];
  for (const [field, text, hint, expected, value] of cases) {
    await page.click(field.startsWith('#brasPas') ? '#ongletCarte' : '#ongletCourbes');
    await page.fill(field, text);
    await page.waitForFunction(([id, words]) => document.querySelector(id).textContent === words, [hint, expected]);
    assert.equal(await page.inputValue(field), value, `${field} ${text.slice(0, 20)}`);
    if (field === '#bras') await page.fill('#bras', '10');
  }
  // The report stays the command line's, whatever the box holds.
  await page.check('#bande7100');
  await page.fill('#bras', '10,5,3');
  await page.click('#calculer');
  await settle(page);
  assert.equal(await page.textContent('#rapport'),
    native(['--bras', '10,5,3', '--bande', '7100']).out);
  // The example of "Autres fréquences" is taken in every mode.
  const example = await page.getAttribute('#autres', 'placeholder');
  for (const whole of [false, true]) {
    await page.setChecked('#bandeEntiere', whole);
    await page.fill('#autres', example);
    await settle(page);
    assert.equal(await page.textContent('#indiceAutres'), '', `bande entière ${whole}`);
    assert.ok(await page.isHidden('#erreurCourbes'), await page.textContent('#erreurCourbes'));
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('a line already cut is judged at the length typed, and a text that is no length says so', async () => {
  const { context, page } = await openPage(SINGLE_FILE);
  await page.check('#bande7100');
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  const cases = [
    ['17,7', /^À 17,7 m, seuil 0,80 atteint par 7100 kHz/],
    ['25', /^À 25,0 m, seuil 0,80 /],
    ['abc', /^« abc » n'est pas une longueur/],
    ['-3', /^« -3 » n'est pas une longueur : une longueur n'est pas négative\.$/],
    ['', /^Tapez la longueur de la ligne déjà coupée/],
  ];
  for (const [text, expected] of cases) {
    await page.fill('#longueurVerifiee', '10');
    await page.click('#verifier');
    await page.waitForFunction(() => document.getElementById('verification').textContent.startsWith('À 10,0 m'));
    await page.fill('#longueurVerifiee', text);
    await page.press('#longueurVerifiee', 'Enter');
    await page.waitForFunction(() => !document.getElementById('verification').textContent.startsWith('À 10,0 m'));
    assert.match(await page.textContent('#verification'), expected, JSON.stringify(text));
  }
  await context.close();
});

test('the report, its file and the CSV follow the inputs on screen', async () => {
  const { context, page } = await openPage(SINGLE_FILE);
  await typeTheExample(page);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  await page.fill('#bras', '12,5');
  const csv = await download(page, '#exporterCsv');  // within the typing pause
  const args = ['--bras', '12,5', ...EXAMPLE_ARGS.slice(2)];
  assert.equal(csv.bytes.toString('utf8'), native([...args, '--format', 'csv']).out);
  assert.equal(await page.textContent('#rapport'), native(args).out);
  const report = await download(page, '#enregistrerRapport');
  assert.equal(report.bytes.toString('utf8'), native(args).out);
  await context.close();
});

test('before the page is ready, "Calculer" is disabled, says why, and never submits', async () => {
  const { context, page } = await openPage(SINGLE_FILE, undefined, { javaScript: false });
  assert.ok(await page.isDisabled('#calculer'));
  assert.equal(await page.textContent('#etatPage'), 'Préparation du calcul…');
  const address = page.url();
  await page.press('#bras', 'Enter');
  await page.waitForTimeout(300);
  assert.equal(page.url(), address);
  await context.close();
});

test('an address without inputs is ignored, and a link beyond the limits is refused, never computed', async () => {
  for (const hash of ['#', '#x=1']) {
    const { context, page, problems } = await openPage(`${SINGLE_FILE}${hash}`);
    await page.evaluate(() => { location.hash = 'x=2'; });
    await page.evaluate(() => { location.hash = ''; });
    await page.waitForTimeout(200);
    assert.deepEqual(problems, [], hash);
    await context.close();
  }
  const many = Array.from({ length: 1400 }, (_, i) => String(5000 + i)).join(' ');
  const { context, page, problems } = await openPage(`${SINGLE_FILE}#bras=12&bandes=7100&autres=${encodeURIComponent(many)}`);
  assert.equal(await page.textContent('#erreur'),
    'Ce lien n\'a pas été pris : la case « Autres fréquences (kHz) » prend au plus 200 caractères.');
  assert.equal(await page.inputValue('#bras'), '10');
  assert.equal(await page.inputValue('#autres'), '');
  assert.ok(await page.isVisible('#attente'), 'nothing computed');
  assert.deepEqual(problems, []);
  await context.close();
});

test('no band ticked says so rather than recommend a length', async () => {
  const { context, page } = await openPage(SINGLE_FILE);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  assert.equal(await page.textContent('#conseil'), 'Aucune bande choisie : cochez au moins une bande.');
  await context.close();
});

test('curves are told apart by more than colour, and the focus ring stands out', async () => {
  for (const colour of PALETTE.COLUMN_COLOURS) {
    assert.ok(PALETTE.contrast(colour, '#ffffff') >= 3, `${colour} on white`);
  }
  const { context, page } = await openPage(SINGLE_FILE);
  await page.click('#toutesBandes');
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  const cues = await page.$$eval('#legende li svg line', (lines) => lines.map((line) =>
    `${line.getAttribute('stroke')} ${line.getAttribute('stroke-dasharray')}`));
  assert.equal(new Set(cues.slice(0, 13)).size, 13);
  const dashes = cues.slice(0, 13).map((cue) => cue.split(' ').slice(1).join(' '));
  for (let i = 1; i < dashes.length; ++i) assert.notEqual(dashes[i], dashes[i - 1], `curves ${i - 1} and ${i}`);
  for (const target of ['#bras', '#calculer', '#graphique', '#ongletCourbes']) {
    await page.focus(target);
    await page.keyboard.press('Shift');  // a keyboard user's focus
    const ring = await page.$eval(target, (element) => getComputedStyle(element).outlineColor);
    const hex = `#${ring.match(/\d+/g).slice(0, 3).map((c) => Number(c).toString(16).padStart(2, '0')).join('')}`;
    for (const background of ['#ffffff', '#f4f4f2']) {
      assert.ok(PALETTE.contrast(hex, background) >= 3, `${target}: ${hex} on ${background}`);
    }
  }
  await context.close();
});

test('the chart and the map work by keyboard and touch, their readout read aloud', async () => {
  const { context, page } = await openPage(SINGLE_FILE, { width: 390, height: 844 });
  await typeTheExample(page);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  assert.equal(await page.getAttribute('#lecture', 'aria-hidden'), null);
  assert.equal(await page.getAttribute('#lecture', 'aria-live'), 'polite');
  await page.focus('#graphique');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.getElementById('lecture').textContent.includes('kHz'));
  assert.match(await page.getAttribute('#graphique', 'aria-valuetext'), /^\d+,\d m ; 3650 kHz : /);
  const span = async () => Number(await page.getAttribute('#graphique', 'data-a')) - Number(await page.getAttribute('#graphique', 'data-de'));
  assert.ok(Math.abs(await span() - 20) < 1e-9);
  await page.keyboard.press('+');
  await page.waitForFunction(() => Number(document.getElementById('graphique').dataset.a) < 20);
  assert.ok(Math.abs(await span() - 10) < 1e-9);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Number(document.getElementById('graphique').dataset.a) > 19.99);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('verification').textContent.startsWith('À '));

  // Two fingers spread apart zoom in.
  const over = await page.locator('#graphique .u-over').boundingBox();
  const client = await context.newCDPSession(page);
  const y = over.y + over.height / 2;
  const fingers = (spread) => [{ x: over.x + over.width / 2 - spread, y, id: 1 }, { x: over.x + over.width / 2 + spread, y, id: 2 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
  for (const spread of [40, 60, 80]) await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(spread) });
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForFunction(() => Number(document.getElementById('graphique').dataset.a) - Number(document.getElementById('graphique').dataset.de) < 10);

  await page.click('#ongletCarte');
  await page.waitForSelector('#resultatCarte:not([hidden])');
  await page.focus('#carte');
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => document.getElementById('lectureCarte').textContent !== '');
  assert.equal(await page.getAttribute('#lectureCarte', 'aria-live'), 'polite');
  await context.close();
});

test('saved images are drawn at twice the density, with their legend and the inputs, on a phone too', async () => {
  for (const viewport of [{ width: 1200, height: 900 }, { width: 390, height: 844 }]) {
    const { context, page } = await openPage(SINGLE_FILE, viewport);
    await typeTheExample(page);
    await page.click('#calculer');
    await page.waitForSelector('#graphique canvas');
    const shown = await page.$eval('#graphique canvas', (canvas) => ({ width: canvas.clientWidth, height: canvas.clientHeight }));
    const chart = pngSize((await download(page, '#enregistrerImage')).bytes);
    assert.equal(chart.width, 2 * shown.width, `${viewport.width}`);
    // Title, legend rows and the caption below the chart itself.
    assert.ok(chart.height >= 2 * (shown.height + 20 + 20 + 16), `${viewport.width}: ${chart.height}`);
    await page.click('#ongletCarte');
    await page.waitForSelector('#resultatCarte:not([hidden])');
    const mapShown = await page.$eval('#carte', (canvas) => ({ width: canvas.clientWidth, height: canvas.clientHeight }));
    const mapImage = pngSize((await download(page, '#enregistrerCarte')).bytes);
    assert.equal(mapImage.width, 2 * mapShown.width);
    assert.ok(mapImage.height >= 2 * (mapShown.height + 3 * 20), `${viewport.width}: ${mapImage.height}`);
    await context.close();
  }
});

test('the small things: band names, the link copied, the report\'s convention, tabs by Home and End, the font', async () => {
  const { context, page } = await openPage(SINGLE_FILE, undefined, { permissions: ['clipboard-read', 'clipboard-write'] });
  const labels = await page.$$eval('#bandes label', (items) => items.map((label) => label.textContent.trim()));
  assert.deepEqual([labels[0], labels[4], labels[12]], ['1840 160 m', '7100 40 m', '29200 10 m']);
  await page.check('#bande7100');
  await page.click('#copierLien');
  await page.waitForFunction(() => document.getElementById('lienCopie').textContent === 'Lien copié.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
  assert.match(await page.textContent('.rapport .aide'), /première\s+qui ne convient plus : la fin imprimée est exclue/);
  await page.focus('#ongletCourbes');
  await page.keyboard.press('End');
  assert.equal(await page.getAttribute('#ongletImpedance', 'aria-selected'), 'true');
  await page.keyboard.press('Home');
  assert.equal(await page.getAttribute('#ongletCourbes', 'aria-selected'), 'true');
  assert.ok(await page.evaluate(() => document.activeElement.id === 'ongletCourbes'));
  // The face the text is drawn in, as Chromium resolves it on this machine.
  const client = await context.newCDPSession(page);
  await client.send('DOM.enable');
  await client.send('CSS.enable');
  const { root } = await client.send('DOM.getDocument');
  for (const selector of ['h1', '.entete p', 'label[for="bras"]']) {
    const { nodeId } = await client.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { fonts } = await client.send('CSS.getPlatformFontsForNode', { nodeId });
    for (const font of fonts) assert.doesNotMatch(font.familyName, /Mono/, selector);
  }
  await context.close();
});

test('inputs restored from storage show their result, as a link does', async () => {
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  const page = await context.newPage();
  await page.goto(SINGLE_FILE);
  await page.waitForSelector('body.pret');
  await typeTheExample(page);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  const again = await context.newPage();
  await again.goto(SINGLE_FILE);
  await again.waitForSelector('body.affiche');
  assert.equal(await again.textContent('#rapport'), native(EXAMPLE_ARGS).out);
  assert.ok(await again.isVisible('#graphique canvas'));
  await context.close();
});

// The largest request the fields admit: every band, 10 000 m of line and of arm, the longest
// list of other frequencies, both uncertainties, then the map.
test('no main-thread task over 50 ms at the largest admitted request, typing, drawing and changing tabs', async () => {
  const { context, page, requests } = await openPage(SINGLE_FILE);
  const loaded = requests.filter((url) => !url.startsWith('blob:')).length;
  await page.click('#toutesBandes');
  await page.fill('#max', '10000');
  await page.fill('#bras', '10000');
  await page.fill('#ecartFil', '0,02');
  await page.fill('#ecartLigne', '0,02');
  await page.fill('#autres', Array.from({ length: 33 }, (_, i) => String(5000 + 100 * i)).join(' ').slice(0, 200));
  await page.evaluate(() => { window.longTasks = []; });
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  await settle(page);
  for (const key of ['Backspace', '5', 'Backspace', '0']) await page.press('#max', key);
  await settle(page);
  await page.click('#ongletCarte');
  await page.waitForSelector('#resultatCarte:not([hidden]), #erreurCarte:not([hidden])');
  await page.type('#bras', '1', { delay: 30 });
  await settle(page);
  await page.keyboard.press('Home');
  await page.click('#ongletCourbes');
  await page.focus('#graphique');
  for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowRight');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.longTasks), []);
  assert.deepEqual(requests.filter((url) => !url.startsWith('blob:')).slice(loaded), [], 'no request after loading');
  await context.close();
});

// The sizes docs/dev/web.md gives, measured on this build. Another node's zlib or another
// emscripten packs a few bytes otherwise, so a documented size holds to within its tolerance.
const documentedSize = (notes, name) => {
  const row = notes.match(new RegExp(`^\\| ${name.replace(/[.]/g, '\\.')} \\| (\\d+) KiB \\| (\\d+) KiB \\|$`, 'm'));
  assert.ok(row, `docs/dev/web.md should give the sizes of ${name}`);
  return { size: Number(row[1]), packed: Number(row[2]) };
};
const nearDocumented = (measuredKiB, documentedKiB) =>
  Math.abs(measuredKiB - documentedKiB) <= Math.max(2, 0.05 * documentedKiB);

test('the one-file page stays under 400 KiB compressed, and the notes give the build\'s sizes', async () => {
  const notes = readFileSync(join(ROOT, 'docs', 'dev', 'web.md'), 'utf8');
  const files = ['index.html', 'levyline.js', 'levyline-worker.js', 'levyline-nec2c-worker.js', 'levyline.css',
    'levyline-core.js', 'levyline-core.wasm', 'levyline-nec2c.wasm']
    .map((name) => [name, join(SITE, name)]).concat([['levyline.html', join(WEB_BUILD, 'levyline.html')]]);
  for (const [name, path] of files) {
    const bytes = readFileSync(path);
    const packed = gzipSync(bytes, { level: 9 }).length;
    if (name === 'levyline.html') assert.ok(packed < 400 * 1024, `${packed} bytes compressed`);
    const documented = documentedSize(notes, name);
    const measured = { size: bytes.length / 1024, packed: packed / 1024 };
    for (const key of ['size', 'packed']) {
      assert.ok(nearDocumented(measured[key], documented[key]),
        `${name}: ${measured[key].toFixed(1)} KiB measured (${key}), docs/dev/web.md gives ${documented[key]} KiB`);
    }
  }
});

// --- The full model ---------------------------------------------------------------------------

const FULL_ENGINE = resolve(ROOT, process.env.LEVYLINE_NEC2C || 'build/default/lib/levyline/levyline-nec2c');

function nativeFull(args) {
  const run = spawnSync(nativeCli(), ['--modele', 'complet', ...args], {
    encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, LEVYLINE_NEC2C: FULL_ENGINE },
  });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

const comma = (value, decimals) => value.toFixed(decimals).replace('.', ',');

// Typed as a person types it, then the tab's answer once it has come.
async function typeFullModel(page, c) {
  for (const [field, text] of [['#bras', c.bras], ['#coefLigne', c.coefLigne], ['#max', c.max]]) await page.fill(field, text);
  for (const khz of c.bandes) await page.check(`#bande${khz}`);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
  await page.click('#ongletImpedance');
  for (const [field, text] of Object.entries(c.champs ?? {})) {
    await page.fill(`#${field}`, '');
    await page.type(`#${field}`, text);
  }
  for (const [choice, value] of Object.entries(c.choix ?? {})) await page.selectOption(`#${choice}`, value);
  await page.waitForTimeout(400);
  await page.waitForFunction(() => ['affiche', 'erreur'].includes(document.getElementById('panneauImpedance').dataset.etat));
}

function fullArgs(c) {
  const args = [`--bras=${c.bras}`, `--coef-ligne=${c.coefLigne}`, `--max=${c.max}`, ...c.bandes.map((khz) => `--bande=${khz}`)];
  const f = c.champs ?? {};
  const options = { diametre: '--diametre-fil', hauteur: '--hauteur', z0: '--impedance-ligne', pertesLigne: '--pertes-ligne', rosMax: '--ros-max', pertesMax: '--pertes-max' };
  for (const [field, option] of Object.entries(options)) if (f[field]) args.push(`${option}=${f[field]}`);
  if (f.rMin || f.rMax || f.xMax) args.push(`--coupleur=${f.rMin ?? '10'}:${f.rMax ?? '1500'}:${f.xMax ?? '1500'}`);
  const choices = c.choix ?? {};
  if (choices.sol) args.push(`--sol=${choices.sol}`);
  if (choices.typeLigne) args.push(`--ligne=${choices.typeLigne}`);
  if (choices.balun) args.push(`--balun=${choices.balun}`);
  return args;
}

test('the full model in the file from disk gives levyline-cli --modele complet\'s ranges, advice and CSV', async () => {
  const random = new RandomSource(Number(process.env.LEVYLINE_SEED ?? 26));
  const cases = [
    { bras: '20', coefLigne: '0,92', max: '20', bandes: ['7100', '14150'] },
    { bras: '13,5', coefLigne: '0,9', max: '25', bandes: ['3650', '7100'], champs: { hauteur: '12,5', diametre: '1,5' }, choix: { sol: 'bon', typeLigne: 'twin' } },
    { bras: '41', coefLigne: '0,95', max: '30', bandes: ['1840', '3650'], champs: { rosMax: '10', pertesLigne: '0,5' }, choix: { balun: '4' } },
  ];
  for (let i = 0; i < 2; ++i) {
    cases.push({
      bras: random.pick(['8', '10,5', '15,2', '27']), coefLigne: random.pick(['0,8', '0,88', '0,97']),
      max: random.pick(['15', '20', '32,5']), bandes: [random.pick(BAND_TEXTS)],
      champs: { hauteur: random.pick(['6', '10', '14,5']) },
      choix: { sol: random.pick(['libre', 'parfait', 'pauvre', 'mer']), typeLigne: random.pick(['echelle', 'ouverte']) },
    });
  }
  for (const c of cases) {
    const { context, page, problems } = await openPage(SINGLE_FILE);
    const what = `levyline-cli --modele complet ${fullArgs(c).join(' ')}`;
    await typeFullModel(page, c);
    const expected = nativeFull([...fullArgs(c), '--format', 'json']);
    if (expected.status === 2) {
      // A T network that matches nothing at all is refused, by the page too.
      assert.equal(await page.getAttribute('#panneauImpedance', 'data-etat'), 'erreur', what);
      await context.close();
      continue;
    }
    assert.equal(expected.status, 0, `${what}: ${expected.err}`);
    const json = JSON.parse(expected.out);
    const rows = await page.$$eval('#plagesImpedance tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
    assert.deepEqual(rows, json.plages.map((range) => [comma(range.debut, 1), comma(range.fin, 1), comma(range.centre, 1),
      comma(range.tolerance, 1), `${range.bande_faible} kHz`, comma(range.marge_faible ?? range.pertes_max_db, 2)]), what);
    if (json.recommandation !== null) {
      assert.match(await page.textContent('#conseilImpedance'), new RegExp(`^Longueur conseillée : ${comma(json.recommandation, 1)} m`), what);
    }
    assert.match(await page.textContent('#progresImpedanceTexte'), /^Calcul de l'antenne… (\d+)\/\1$/);
    const csv = await download(page, '#exporterCsvImpedance');
    assert.equal(csv.bytes.toString('utf8'), nativeFull([...fullArgs(c), '--format', 'csv']).out, what);
    assert.deepEqual(problems, [], what);
    await context.close();
  }
});

test('the full model keeps each answer for the page\'s life, and a newer input drops an older calculation', async () => {
  const { context, page, requests } = await openPage(SINGLE_FILE);
  const loaded = requests.filter((url) => !url.startsWith('blob:')).length;
  await typeFullModel(page, { bras: '20', coefLigne: '0,92', max: '20', bandes: ['7100', '14150'] });
  // Two engine runs per band.
  assert.equal(await page.textContent('#progresImpedanceTexte'), 'Calcul de l\'antenne… 4/4');
  // Typing on: only the last height is shown, and going back asks the engine nothing.
  for (const height of ['11', '12', '10']) await page.fill('#hauteur', height);
  await page.waitForTimeout(400);
  await page.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  assert.equal(await page.textContent('#progresImpedanceTexte'), 'Calcul de l\'antenne… 0/0');
  const expected = JSON.parse(nativeFull(['--bras=20', '--bande=7100', '--bande=14150', '--format=json']).out);
  assert.match(await page.textContent('#conseilImpedance'), new RegExp(`^Longueur conseillée : ${comma(expected.recommandation, 1)} m`));
  // A text the tab cannot read says so, as the desktop's hint does.
  await page.fill('#hauteur', 'abc');
  await page.waitForFunction(() => document.getElementById('indicesComplet').textContent.startsWith('Hauteur : '));
  assert.deepEqual(requests.filter((url) => !url.startsWith('blob:')).slice(loaded), []);
  await context.close();
});

// --- The tuner networks, the full model's map and the measurement, as a person types them ----

test('the T network by default: its parts typed, its setting and losses read, its CSV the command line\'s', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  const c = { bras: '20', coefLigne: '0,92', max: '20', bandes: ['7100', '14150'],
    champs: { reseauCMax: '200', reseauLMax: '20', qSelf: '80' } };
  await page.evaluate(() => { window.longTasks = []; });
  await typeFullModel(page, c);
  assert.equal(await page.inputValue('#coupleur'), 't');
  const args = [...fullArgs(c), '--coupleur=t', '--condensateurs=20:200', '--self=0.2:20', '--q-self=80', '--q-condensateurs=1000'];
  const json = JSON.parse(nativeFull([...args, '--format', 'json']).out);
  assert.match(await page.textContent('#conseilImpedance'), new RegExp(`^Longueur conseillée : ${comma(json.recommandation, 1)} m .*plus fortes pertes`));
  const rows = await page.$$eval('#plagesImpedance tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
  assert.deepEqual(rows, json.plages.map((range) => [comma(range.debut, 1), comma(range.fin, 1), comma(range.centre, 1),
    comma(range.tolerance, 1), `${range.bande_faible} kHz`, comma(range.pertes_max_db, 2)]));
  assert.equal(await page.textContent('#titreMarge'), 'Pertes (dB)');
  // The readout rests at the recommended length: the JSON's settings there.
  const readout = await page.$$eval('#pointsImpedance tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
  json.verification_recommandation.frequences.forEach((f, index) => {
    // After the line's loss, the balun's (hidden with the ideal one) and the network's.
    assert.equal(readout[index][4], '');
    assert.equal(readout[index][6], f.accordable ? comma(f.pertes_db, 2) : '—');
    if (f.accordable) assert.match(readout[index][7], new RegExp(`^C1 .* pF · L .* µH · C2 .* pF · ${Math.round(f.reglage.tension_c2_v)} V$`));
  });
  assert.match(await page.textContent('#regionAbaque'), /ce que le réseau accorde à 7100 kHz/);
  const csv = await download(page, '#exporterCsvImpedance');
  assert.equal(csv.bytes.toString('utf8'), nativeFull([...args, '--format', 'csv']).out);
  // The box is one choice away, with its own fields; the L writes its preset.
  await page.selectOption('#coupleur', 'l');
  assert.equal(await page.inputValue('#reseauLMax'), '8,5');
  assert.equal(await page.isDisabled('#reseauCMin'), true);
  await page.selectOption('#coupleur', 'rx');
  assert.equal(await page.isVisible('#rMin'), true);
  assert.equal(await page.isVisible('#reseauCMax'), false);
  await page.waitForFunction(() => document.getElementById('titreMarge').textContent === 'Marge');
  assert.deepEqual(await page.evaluate(() => window.longTasks), []);
  assert.deepEqual(problems, []);
  await context.close();
});

// The choices the command line's --balun-modele and --tenues are: the preset writes its fields,
// the balun's own loss is read beside the line's as the command line's JSON gives it, and the
// address keeps both.
test('a real balun and a ratings preset: the fields written, the balun\'s loss the command line\'s, the link keeps them', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  const c = { bras: '20', coefLigne: '0,92', max: '20', bandes: ['3650', '7100'], choix: { balun: 'tension-4-1' } };
  await typeFullModel(page, c);
  assert.equal(await page.inputValue('#tenues'), '');
  assert.equal(await page.isVisible('#pointsImpedance th.balun'), true);
  await page.selectOption('#tenues', 't-air');
  await page.waitForTimeout(400);
  await page.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  assert.deepEqual(await Promise.all(['#tenueCondensateurs', '#tenueSelf', '#courantSelf'].map((field) => page.inputValue(field))), ['1000', '', '']);
  const args = [...fullArgs({ ...c, choix: {} }), '--coupleur=t', '--tenues=t-air', '--balun-modele=tension-4-1', '--format', 'json'];
  const json = JSON.parse(nativeFull(args).out);
  const readout = await page.$$eval('#pointsImpedance tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
  json.verification_recommandation.frequences.forEach((f, index) => {
    assert.equal(readout[index][3], comma(f.pertes_ligne_db, 2));
    assert.equal(readout[index][4], comma(f.pertes_balun_db, 2));
    assert.equal(readout[index][6], f.accordable ? comma(f.pertes_db, 2) : '—');
  });
  assert.ok(json.verification_recommandation.frequences.some((f) => f.pertes_balun_db > 0.1));
  await page.screenshot({ path: join(SCREENSHOTS, 'web-balun-reel.png'), fullPage: true });
  // A ratings' field typed otherwise is the user's own.
  await page.fill('#tenueCondensateurs', '900');
  await page.waitForFunction(() => document.getElementById('tenues').value === '');
  await page.fill('#tenueCondensateurs', '1000');
  await page.waitForTimeout(400);
  const address = await page.evaluate(() => location.hash);
  assert.match(address, /balun=tension-4-1/);
  assert.match(address, /tension-max-condensateurs=1000/);
  const again = await context.newPage();
  await again.goto(`${SINGLE_FILE}${address}`);
  await again.click('#ongletImpedance');
  await again.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  assert.equal(await again.inputValue('#balun'), 'tension-4-1');
  assert.equal(await again.inputValue('#tenues'), 't-air');
  assert.deepEqual(problems, []);
  await context.close();
});

// A 2 × 20 m doublet on 20 m of line, typed as a person types it, calculated on these bands.
async function calculate2x20(page, bands) {
  for (const [field, text] of [['#bras', '20'], ['#coefLigne', '0,92'], ['#max', '20']]) await page.fill(field, text);
  for (const khz of bands) await page.check(`#bande${khz}`);
  await page.click('#calculer');
  await page.waitForSelector('#graphique canvas');
}

test('the full model\'s map: its progress in arms, the command line\'s recommended pair, another tuner without the engine', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  await calculate2x20(page, ['7100', '14150']);
  await page.click('#ongletCarte');
  for (const [field, text] of [['#brasDe', '15'], ['#brasA', '17'], ['#brasPas', '0,5']]) {
    await page.fill(field, '');
    await page.type(field, text);
  }
  await page.waitForTimeout(400);
  await page.evaluate(() => { window.longTasks = []; });
  await page.selectOption('#modeleCarte', 'complet');
  await page.waitForFunction(() => document.getElementById('resumeCarte').textContent.startsWith('Conseil : bras'));
  assert.match(await page.textContent('#progresCarteTexte'), /^Carte : (\d+)\/5 bras$/);
  const csv = nativeFull(['--bras=20', '--coef-ligne=0.92', '--max=20', '--bande=7100', '--bande=14150', '--carte-bras=15:17:0.5', '--format=csv']).out;
  const rows = csv.trim().split('\n').slice(1).map((line) => line.split(',')).filter((row) => row[1] !== '');
  const widest = rows.reduce((best, row) => (best === null || Number(row[2]) > Number(best[2]) ? row : best), null);
  assert.match(await page.textContent('#resumeCarte'), new RegExp(`^Conseil : bras ${widest[0].replace('.', ',')} m, ligne ${widest[1].replace('.', ',')} m`));
  assert.equal(await page.isVisible('#legendeCarteComplet'), true);
  // Hover and keyboard read the arm, the line and the weakest frequency.
  await page.hover('#carte', { position: { x: 300, y: 120 } });
  await page.waitForFunction(() => /Fréquence la plus faible : \d+ kHz, pertes/.test(document.getElementById('lectureCarte').textContent));
  await page.focus('#carte');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.getElementById('lectureCarte').textContent.startsWith('Bras '));
  // Another tuner redraws from the answers kept: no arm is run again.
  await page.click('#ongletImpedance');
  await page.selectOption('#coupleur', 'l');
  await page.click('#ongletCarte');
  await page.waitForFunction(() => document.getElementById('progresCarteTexte').textContent === 'Carte : 5/5 bras'
    && document.getElementById('resumeCarte').textContent.startsWith('Conseil'));
  assert.deepEqual(await page.evaluate(() => window.longTasks), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a measurement file picked in the page is read there: its summary, its points, a bad one told with its line', async () => {
  const { context, page, requests, problems } = await openPage(SINGLE_FILE);
  const loaded = requests.filter((url) => !url.startsWith('blob:')).length;
  await calculate2x20(page, ['3650']);
  await page.click('#ongletImpedance');
  await page.selectOption('#sourceAntenne', 'mesure');
  await page.waitForFunction(() => document.getElementById('etatMesure').textContent.startsWith('Choisissez le fichier'));
  const lines = ['# HZ S RI R 50', ...Array.from({ length: 11 }, (_, i) => `${3.5e6 + i * 20000} ${(0.2 + i * 0.01).toFixed(3)} ${(0.1 - i * 0.02).toFixed(3)}`)];
  await page.setInputFiles('#fichierMesure', { name: 'antenne.s1p', mimeType: 'text/plain', buffer: Buffer.from(`${lines.join('\n')}\n`) });
  await page.waitForFunction(() => document.getElementById('etatMesure').textContent.startsWith('Mesure lue : 11 points de 3500 à 3700 kHz'));
  await page.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  assert.match(await page.textContent('#legendeImpedance'), /Points mesurés/);
  await page.setInputFiles('#fichierMesure', { name: 'mauvais.s1p', mimeType: 'text/plain', buffer: Buffer.from('# HZ S RI R 50\n3500000 0.1\n') });
  await page.waitForFunction(() => /^Le fichier de mesure « mauvais\.s1p », ligne 2 : /.test(document.getElementById('erreurImpedance').textContent));
  assert.deepEqual(requests.filter((url) => !url.startsWith('blob:')).slice(loaded), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a newer sweep overtakes a full-model map still running: only the newer one is drawn', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  await calculate2x20(page, ['7100']);
  await page.click('#ongletCarte');
  await page.selectOption('#modeleCarte', 'complet');
  for (const [field, text] of [['#brasDe', '5'], ['#brasA', '45'], ['#brasPas', '0,25']]) await page.fill(field, text);
  await page.waitForFunction(() => /^Carte : \d+\/161 bras$/.test(document.getElementById('progresCarteTexte').textContent));
  for (const [field, text] of [['#brasDe', '18'], ['#brasA', '19'], ['#brasPas', '0,5']]) await page.fill(field, text);
  await page.waitForFunction(() => document.getElementById('progresCarteTexte').textContent === 'Carte : 3/3 bras'
    && document.getElementById('resumeCarte').textContent.startsWith('Conseil'));
  const csv = nativeFull(['--bras=20', '--coef-ligne=0.92', '--max=20', '--bande=7100', '--carte-bras=18:19:0.5', '--format=csv']).out;
  const rows = csv.trim().split('\n').slice(1).map((line) => line.split(',')).filter((row) => row[1] !== '');
  const widest = rows.reduce((best, row) => (best === null || Number(row[2]) > Number(best[2]) ? row : best), null);
  assert.match(await page.textContent('#resumeCarte'), new RegExp(`^Conseil : bras ${widest[0].replace('.', ',')} m`));
  assert.equal(await page.isVisible('#erreurCarte'), false);
  assert.deepEqual(problems, []);
  await context.close();
});

// --- The manual, from the site and from the one-file page ---------------------------------------

const { existsSync, readdirSync } = await import('node:fs');

// The sections of the manual that the full model's tab names, with their titles.
const MANUAL_SECTIONS = [['ce-qu-il-calcule', 'Ce qu\'il calcule'], ['limites', 'Ses limites']];

test('on a host, the page\'s links lead to the manual\'s sections they name, and every link and picture of the manual and the reference is there', async () => {
  const server = await serveSite();
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    const { context, page, problems } = await openPage(`${origin}/`);
    assert.equal(await page.$('#manuelModeleComplet'), null, 'the site links to its pages, it holds no copy');
    await page.click('#ongletImpedance');
    const named = await page.$$eval('#panneauImpedance a[href^="manuel/"]', (links) => links.map((link) => link.getAttribute('href')));
    assert.deepEqual(named, MANUAL_SECTIONS.map(([anchor]) => `manuel/modele-complet.html#${anchor}`));
    await Promise.all([page.waitForURL(/\/manuel\/modele-complet\.html#ce-qu-il-calcule$/), page.click(`#panneauImpedance a[href="${named[0]}"]`)]);
    assert.equal(await page.textContent('h1'), 'Le modèle complet');
    for (const [anchor, title] of MANUAL_SECTIONS) {
      assert.equal(await page.evaluate((id) => document.getElementById(id)?.nextElementSibling?.textContent, anchor), title);
    }

    const idsOf = new Map();
    const ids = async (path) => {
      if (!idsOf.has(path)) {
        await page.goto(`${origin}${path}`);
        idsOf.set(path, await page.evaluate(() => [...document.querySelectorAll('[id]')].map((element) => element.id)));
      }
      return idsOf.get(path);
    };
    const pages = ['manuel', 'reference'].flatMap((folder) => readdirSync(join(SITE, folder))
      .filter((name) => name.endsWith('.html')).map((name) => `/${folder}/${name}`));
    assert.ok(pages.includes('/manuel/index.html') && pages.includes('/manuel/exemples.html') && pages.includes('/reference/options.html'));
    const broken = [];
    for (const path of pages) {
      await page.goto(`${origin}${path}`);
      await page.waitForLoadState('load');
      const { links, pictures } = await page.evaluate(() => ({
        links: [...document.links].map((link) => link.href),
        pictures: [...document.images].map((image) => ({ src: image.getAttribute('src'), shown: image.complete && image.naturalWidth > 0 })),
      }));
      for (const picture of pictures.filter((each) => !each.shown)) broken.push(`${path}: picture ${picture.src}`);
      for (const link of links) {
        const target = new URL(link);
        if (target.origin !== origin) {
          broken.push(`${path}: ${link} leaves the site`);
        } else if (!existsSync(join(SITE, target.pathname))) {
          broken.push(`${path}: ${link} has no page`);
        } else if (target.hash && !(await ids(target.pathname)).includes(decodeURIComponent(target.hash.slice(1)))) {
          broken.push(`${path}: ${link} names no place of its page`);
        }
      }
    }
    assert.deepEqual(broken, []);
    assert.ok(idsOf.size > 3, 'links between pages were followed');
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    server.close();
  }
});

test('in one file, the links open the manual\'s sections the page holds, and the address keeps the inputs', async () => {
  const { context, page, requests, problems } = await openPage(SINGLE_FILE);
  const loaded = requests.filter((url) => !url.startsWith('blob:')).length;
  await page.click('#ongletImpedance');
  const address = await page.evaluate(() => location.hash);
  assert.equal(await page.getAttribute('#manuelModeleComplet', 'open'), null);
  for (const [anchor] of MANUAL_SECTIONS) {
    await page.evaluate(() => { document.getElementById('manuelModeleComplet').open = false; window.scrollTo(0, 0); });
    await page.click(`#panneauImpedance p a[href="#manuel-${anchor}"]`);
    await page.waitForFunction((id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return document.getElementById('manuelModeleComplet').open && box.top > -2 && box.top < window.innerHeight;
    }, `manuel-${anchor}`);
  }
  const part = await page.evaluate(() => {
    const details = document.getElementById('manuelModeleComplet');
    return {
      headings: [...details.querySelectorAll('h2')].map((heading) => heading.textContent),
      text: details.textContent.replace(/\s+/g, ' '),
      links: [...details.querySelectorAll('a[href]')].map((link) => link.getAttribute('href')),
    };
  });
  assert.deepEqual(part.headings, MANUAL_SECTIONS.map(([, title]) => title));
  // The limits' first paragraph, word for word as the manual has it.
  const markdown = readFileSync(join(ROOT, 'docs', 'manuel', 'modele-complet.md'), 'utf8');
  // The page shows the manual's code and bold without their marks.
  const limits = /## Ses limites\n\n([\s\S]*?)\n\n/.exec(markdown)[1].replace(/\s+/g, ' ')
    .replace(/`([^`]*)`/g, '$1').replace(/\*\*([^*]*)\*\*/g, '$1');
  assert.ok(part.text.includes(limits), 'the limits are there in full');
  for (const href of part.links) {
    assert.match(href, /^#manuel-/);
    assert.ok(await page.$(href), `${href} names a place the page holds`);
  }
  assert.equal(await page.evaluate(() => location.hash), address);
  assert.deepEqual(requests.filter((url) => !url.startsWith('blob:')).slice(loaded), []);
  assert.deepEqual(problems, []);
  await context.close();
});

// A file picked while another's result is shown: the reading is said at once and the result
// before is marked as being replaced, until the new one is drawn.
test('a measurement file picked says at once that it is read, over the result it replaces', async () => {
  const { context, page, problems } = await openPage(SINGLE_FILE);
  await calculate2x20(page, ['3650']);
  await page.click('#ongletImpedance');
  await page.selectOption('#sourceAntenne', 'mesure');
  const file = (name, count) => {
    const lines = ['# HZ S RI R 50', ...Array.from({ length: count }, (_, i) => `${3.5e6 + i * 20000} ${(0.2 + i * 0.01).toFixed(3)} ${(0.1 - i * 0.02).toFixed(3)}`)];
    return { name, mimeType: 'text/plain', buffer: Buffer.from(`${lines.join('\n')}\n`) };
  };
  await page.setInputFiles('#fichierMesure', file('premier.s1p', 11));
  await page.waitForFunction(() => document.getElementById('etatMesure').textContent.startsWith('Mesure lue : 11 points'));
  await page.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  await page.evaluate(() => {
    window.seen = [];
    const note = () => window.seen.push([document.getElementById('etatMesure').textContent, document.getElementById('panneauImpedance').dataset.remplace ?? '']);
    new MutationObserver(note).observe(document.getElementById('etatMesure'), { childList: true, characterData: true, subtree: true });
  });
  await page.setInputFiles('#fichierMesure', file('second.s1p', 9));
  await page.waitForFunction(() => document.getElementById('etatMesure').textContent.startsWith('Mesure lue : 9 points'));
  await page.waitForFunction(() => document.getElementById('panneauImpedance').dataset.etat === 'affiche');
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen[0], ['Lecture du fichier « second.s1p »…', 'oui']);
  assert.equal(await page.evaluate(() => document.getElementById('panneauImpedance').dataset.remplace), undefined);
  assert.deepEqual(problems, []);
  await context.close();
});
