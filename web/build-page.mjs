// SPDX-License-Identifier: GPL-3.0-or-later
// Bundles the page with esbuild, then lays out, from the compiled core in CORE_DIR:
//   OUT_DIR/site/          static files for any web host (index.html, the scripts, the .wasm,
//                          the manual and the reference in manuel/ and reference/)
//   OUT_DIR/levyline.html  the same page in one file, the core inside it and the manual's
//                          chapter that the page names, that opens from disk
//   node web/build-page.mjs CORE_DIR OUT_DIR
import { spawnSync } from 'node:child_process';
import { build, transform } from 'esbuild';
import { copyFileSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { manualSection, writeManualSite } from './manual-pages.mjs';

const [coreDir, outDir] = process.argv.slice(2);
if (!coreDir || !outDir) {
  console.error('usage : node web/build-page.mjs DOSSIER_DU_CŒUR DOSSIER_DE_SORTIE');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const site = join(outDir, 'site');
const bundleDir = join(outDir, 'bundle');
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });

const common = { bundle: true, format: 'iife', minify: !process.env.LEVYLINE_UNMINIFIED, target: ['es2020'], legalComments: 'none', logLevel: 'warning' };
await build({ ...common, entryPoints: [join(here, 'page', 'worker.js')], outfile: join(bundleDir, 'levyline-worker.js') });
// The NEC-2 engine's worker, with the engine's glue and wrapper that the web build made.
await build({
  ...common,
  entryPoints: [join(here, 'page', 'nec-worker.js')],
  outfile: join(bundleDir, 'levyline-nec2c-worker.js'),
  alias: { 'levyline-nec2c-engine': resolve(coreDir, 'engine', 'nec2c-engine.mjs') },
  // The glue names node's modules on a path the browser never takes.
  external: ['fs', 'path', 'crypto'],
});
await build({ ...common, entryPoints: [join(here, 'page', 'main.js')], outfile: join(bundleDir, 'levyline.js') });

const template = readFileSync(join(here, 'page', 'index.html'), 'utf8');
// Replaced by functions: a replacement string would read "$'" or "$&" in the code as patterns.
const page = (styles, scripts, manual = '') =>
  template.replace('<!--levyline:styles-->', () => styles).replace('<!--levyline:scripts-->', () => scripts)
    .replace('<!--levyline:manuel-->', () => manual);

const bundle = readFileSync(join(bundleDir, 'levyline.js'), 'utf8');
const workerBundle = readFileSync(join(bundleDir, 'levyline-worker.js'), 'utf8');
const necWorkerBundle = readFileSync(join(bundleDir, 'levyline-nec2c-worker.js'), 'utf8');
const styles = readFileSync(join(bundleDir, 'levyline.css'), 'utf8');
const SITE_FILES = ['index.html', 'levyline.js', 'levyline-worker.js', 'levyline-nec2c-worker.js', 'levyline.css',
  'levyline-core.js', 'levyline-core.wasm', 'levyline-nec2c.wasm'];
for (const name of ['levyline.js', 'levyline-worker.js', 'levyline-nec2c-worker.js', 'levyline.css']) {
  copyFileSync(join(bundleDir, name), join(site, name));
}
for (const name of ['levyline-core.js', 'levyline-core.wasm']) copyFileSync(join(coreDir, name), join(site, name));
copyFileSync(join(coreDir, 'engine', 'levyline-nec2c.wasm'), join(site, 'levyline-nec2c.wasm'));
writeFileSync(join(site, 'index.html'), page(
  '<link rel="stylesheet" href="levyline.css">',
  '<script src="levyline.js"></script>'));
const docs = join(here, '..', 'docs');
const manualFiles = writeManualSite(docs, site);

// The page's links to the manual, in one file: the sections they name, inside the page, which
// a click opens (manual.js) without touching the address that holds the inputs.
const MANUAL_SECTIONS = ['ce-qu-il-calcule', 'limites'];
const manualLink = (anchor) => `href="manuel/modele-complet.html#${anchor}"`;
for (const anchor of MANUAL_SECTIONS) {
  if (!template.includes(manualLink(anchor))) throw new Error(`index.html n'a plus le lien ${manualLink(anchor)}`);
}
const SECTION_STYLE = '.manuel-texte{max-width:52em}.manuel-texte table{border-collapse:collapse;display:block;overflow-x:auto}'
  + '.manuel-texte th,.manuel-texte td{border:1px solid #ccc;padding:.2em .5em;vertical-align:top}'
  + '.manuel-texte pre{overflow-x:auto}';
const manualPart = '<details id="manuelModeleComplet" class="manuel">'
  + '<summary>Le manuel : ce que calcule le modèle complet, et ses limites</summary>'
  + `<style>${SECTION_STYLE}</style><div class="manuel-texte">`
  + `${manualSection(docs, 'modele-complet.md', MANUAL_SECTIONS, 'manuel-')}</div></details>`;

// Inside a <script> element, only "</script" can end it early.
const inline = (code) => code.replace(/<\/(script)/gi, '<\\/$1');
// Minified here, where every kilobyte counts: the site keeps emscripten's own file.
const coreGlue = (await transform(readFileSync(join(coreDir, 'levyline-core.js'), 'utf8'),
  { minify: true, target: ['es2020'], legalComments: 'none' })).code;
// Each WebAssembly module gzipped, then in base64: a third smaller than base64 alone, and
// the browser's DecompressionStream opens it. Debian's zopfli packs it 5 % tighter than zlib
// at -9, and the same bytes whatever node runs the build.
const fail = (message) => {
  console.error(`build-page : ${message}`);
  process.exit(1);
};
function zopfli(path) {
  const run = spawnSync('zopfli', ['--gzip', '-c', path], { maxBuffer: 64 << 20, timeout: 120000 });
  if (run.error?.code === 'ENOENT') fail('zopfli manque : lancez d\'abord tools/setup-debian.sh');
  if (run.error || run.status !== 0) fail(`zopfli a échoué sur ${path} : ${run.error?.message ?? run.stderr}`);
  // A gzip member begins with 1f 8b; anything else is not what the page can open.
  if (run.stdout.length < 18 || run.stdout[0] !== 0x1f || run.stdout[1] !== 0x8b) fail(`zopfli n'a pas écrit de gzip pour ${path}`);
  return run.stdout;
}
const packedModule = (path) => zopfli(path).toString('base64');
const single = join(outDir, 'levyline.html');
writeFileSync(single, page(
  `<style>${styles.replace(/<\/(style)/gi, '<\\/$1')}</style>`,
  // The workers' code as text that the page turns into Blob URLs, and their modules.
  `<script type="text/plain" id="sourceTravailleur">${inline(`${coreGlue}\n${workerBundle}`)}</script>\n` +
  `<script type="text/plain" id="sourceMoteur">${inline(necWorkerBundle)}</script>\n` +
  `<script type="text/plain" id="moduleCoeur">${packedModule(join(coreDir, 'levyline-core.wasm'))}</script>\n` +
  `<script type="text/plain" id="moduleMoteur">${packedModule(join(coreDir, 'engine', 'levyline-nec2c.wasm'))}</script>\n` +
  `<script>${inline(bundle)}</script>`,
  manualPart).replace(/href="manuel\/modele-complet\.html#([\w-]+)"/g, 'href="#manuel-$1"'));

const size = (path) => {
  const bytes = statSync(path).size;
  const packed = gzipSync(readFileSync(path), { level: 9 }).length;
  return `${(bytes / 1024).toFixed(0)} Kio (${(packed / 1024).toFixed(0)} Kio compressé)`;
};
console.log(`${site}/`);
for (const name of SITE_FILES) {
  console.log(`  ${name.padEnd(20)} ${size(join(site, name))}`);
}
const manualBytes = manualFiles.reduce((sum, name) => sum + statSync(join(site, name)).size, 0);
console.log(`  manuel/, reference/   ${manualFiles.length} fichiers, ${(manualBytes / 1024).toFixed(0)} Kio`);
console.log(`${single}  ${size(single)}`);
