// SPDX-License-Identifier: GPL-3.0-or-later
// The manual and the reference as HTML, for the site and for the one-file page. Their Markdown
// is the small set the project writes: headings, paragraphs, lists of single level, tables,
// fenced code, pictures on a line of their own, links, **bold**, *italic*, `code`, and the
// <a id="…"></a> anchors that links name.
import { copyFileSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, join, posix } from 'node:path';

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/"/g, '&quot;');

// Backslash escapes and code spans are cut out first, so that nothing inside them is read as
// emphasis or a link.
function inline(text, refer) {
  const kept = [];
  const keep = (html) => `\u0000${kept.push(html) - 1}\u0000`;
  let html = text
    .replace(/`([^`]+)`/g, (_, code) => keep(`<code>${escapeHtml(code)}</code>`))
    .replace(/\\([\\`*_[\]()#|<>!-])/g, (_, character) => keep(escapeHtml(character)));
  html = escapeHtml(html)
    .replace(/!\[([^\]]*)\]\(([^)\s]+)\)/g, (_, alt, src) => {
      const target = refer.image(src);
      return target ? keep(`<img src="${escapeHtml(target)}" alt="${alt}">`) : '';
    })
    .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (_, label, href) => {
      const target = refer.link(href);
      return target === null ? label : `<a href="${escapeHtml(target)}">${label}</a>`;
    })
    .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
    .replace(/(^|[^\w*])\*([^*\s][^*]*)\*(?=$|[^\w*])/g, '$1<em>$2</em>');
  return html.replace(/\u0000(\d+)\u0000/g, (_, index) => kept[Number(index)]).replace(/\u0001/g, '|');
}

// A table's cells: "\|" is a bar inside a cell, even in code, kept aside until the end.
function cells(line) {
  return line.trim().replace(/^\|/, '').replace(/\|$/, '').split(/(?<!\\)\|/)
    .map((cell) => cell.trim().replace(/\\\|/g, '\u0001'));
}

const ANCHOR = /^<a id="([\w-]+)"><\/a>$/;
const FENCE = /^```/;
const ITEM = /^(?:-|\d+\.) /;

// refer.link(href) gives the address to write, or null for text without a link; refer.image(src)
// the picture's address, or null to leave it out; refer.id(name) an anchor's id.
export function markdownToHtml(markdown, refer) {
  const lines = markdown.replace(/\r\n/g, '\n').split('\n');
  const out = [];
  let i = 0;
  const blank = (line) => line.trim() === '';
  while (i < lines.length) {
    const line = lines[i];
    if (blank(line)) {
      i += 1;
    } else if (FENCE.test(line)) {
      const code = [];
      for (i += 1; i < lines.length && !FENCE.test(lines[i]); i += 1) code.push(lines[i]);
      i += 1;
      out.push(`<pre><code>${escapeHtml(code.join('\n'))}</code></pre>`);
    } else if (ANCHOR.test(line.trim())) {
      out.push(`<a id="${refer.id(ANCHOR.exec(line.trim())[1])}"></a>`);
      i += 1;
    } else if (/^#{1,6} /.test(line)) {
      const level = Math.min(6, line.indexOf(' ') + refer.headingShift);
      out.push(`<h${level}>${inline(line.slice(line.indexOf(' ') + 1).trim(), refer)}</h${level}>`);
      i += 1;
    } else if (line.startsWith('|') && i + 1 < lines.length && /^\|[\s:|-]+\|$/.test(lines[i + 1].trim())) {
      const aligns = cells(lines[i + 1]).map((cell) => (cell.endsWith(':') ? ' style="text-align:right"' : ''));
      const row = (text, tag) => `<tr>${cells(text).map((cell, k) => `<${tag}${aligns[k] ?? ''}>${inline(cell, refer)}</${tag}>`).join('')}</tr>`;
      const body = [];
      for (i += 2; i < lines.length && lines[i].startsWith('|'); i += 1) body.push(row(lines[i], 'td'));
      out.push(`<table><thead>${row(lines[i - body.length - 2], 'th')}</thead><tbody>${body.join('')}</tbody></table>`);
    } else if (ITEM.test(line)) {
      const ordered = /^\d/.test(line);
      const items = [];
      while (i < lines.length && (ITEM.test(lines[i]) || (/^\s+\S/.test(lines[i]) && items.length))) {
        if (ITEM.test(lines[i])) items.push(lines[i].replace(ITEM, ''));
        else items[items.length - 1] += ` ${lines[i].trim()}`;
        i += 1;
      }
      const tag = ordered ? 'ol' : 'ul';
      out.push(`<${tag}>${items.map((item) => `<li>${inline(item, refer)}</li>`).join('')}</${tag}>`);
    } else if (/^!\[[^\]]*\]\([^)]+\)$/.test(line.trim())) {
      const [, alt] = /^!\[([^\]]*)\]/.exec(line.trim());
      const picture = inline(line.trim(), refer);
      if (picture) out.push(`<figure>${picture}<figcaption>${inline(alt, refer)}</figcaption></figure>`);
      i += 1;
    } else {
      const text = [];
      // As in CommonMark, a list that starts with "-" or "1." ends a paragraph.
      while (i < lines.length && !blank(lines[i]) && !FENCE.test(lines[i]) && !/^#{1,6} /.test(lines[i])
        && !(text.length > 0 && /^(?:-|1\.) /.test(lines[i])) && !ANCHOR.test(lines[i].trim())) {
        text.push(lines[i].trim());
        i += 1;
      }
      const paragraph = text.join(' ');
      if (!refer.skipParagraph(paragraph)) out.push(`<p>${inline(paragraph, refer)}</p>`);
    }
  }
  return out.join('\n');
}

const STYLE = `body{font:16px/1.5 system-ui,sans-serif;margin:0 auto;max-width:52em;padding:1em;color:#1b1b1b}
img{max-width:100%;height:auto}figure{margin:1em 0}figcaption{font-size:.9em;color:#555}
table{border-collapse:collapse;display:block;overflow-x:auto}th,td{border:1px solid #ccc;padding:.2em .5em;vertical-align:top}
pre{background:#f4f4f4;padding:.6em;overflow-x:auto}code{font-family:ui-monospace,monospace;font-size:.92em}
nav.page{font-size:.9em;margin-bottom:1em}`;

// The pages a reader of the site reaches: the manual and the reference; the developers' notes
// stay in the source tree.
const FOLDERS = ['manuel', 'reference'];
const pageName = (file) => (file === 'README.md' ? 'index.html' : file.replace(/\.md$/, '.html'));

// From a page in docs/FOLDER/, the address of another page of the site, or null.
function siteLink(folder, href) {
  if (/^[a-z]+:/i.test(href) || href.startsWith('#')) return href;
  const [path, fragment] = href.split('#');
  const target = posix.normalize(posix.join(folder, path));
  const [targetFolder, file] = target.split('/');
  if (!FOLDERS.includes(targetFolder) || !file?.endsWith('.md')) return null;
  const page = targetFolder === folder ? pageName(file) : `../${targetFolder}/${pageName(file)}`;
  return fragment ? `${page}#${fragment}` : page;
}

// Writes site/manuel/ and site/reference/, the pictures the pages show in site/manuel/images/;
// the names of the files written, from site/.
export function writeManualSite(docsDir, siteDir) {
  const written = [];
  const pictures = new Map();
  for (const folder of FOLDERS) {
    mkdirSync(join(siteDir, folder), { recursive: true });
    for (const file of readdirSync(join(docsDir, folder)).filter((name) => name.endsWith('.md')).sort()) {
      const markdown = readFileSync(join(docsDir, folder, file), 'utf8');
      const refer = {
        headingShift: 0,
        id: (name) => name,
        skipParagraph: () => false,
        link: (href) => siteLink(folder, href),
        image: (src) => {
          const source = join(docsDir, folder, src);
          pictures.set(basename(source), source);
          return `${folder === 'manuel' ? '' : '../manuel/'}images/${basename(source)}`;
        },
      };
      const title = /^# (.+)$/m.exec(markdown)?.[1] ?? 'levyline';
      const html = `<!DOCTYPE html>\n<html lang="fr">\n<head>\n<meta charset="utf-8">\n`
        + '<meta name="viewport" content="width=device-width, initial-scale=1">\n<link rel="icon" href="data:,">\n'
        + `<title>${escapeHtml(title.replace(/[`*]/g, ''))} — levyline</title>\n<style>${STYLE}</style>\n</head>\n<body>\n`
        + '<nav class="page"><a href="../index.html">La page de calcul de levyline</a></nav>\n<main>\n'
        + `${markdownToHtml(markdown, refer)}\n</main>\n</body>\n</html>\n`;
      writeFileSync(join(siteDir, folder, pageName(file)), html);
      written.push(`${folder}/${pageName(file)}`);
    }
  }
  mkdirSync(join(siteDir, 'manuel', 'images'), { recursive: true });
  for (const [name, source] of [...pictures].sort()) {
    copyFileSync(source, join(siteDir, 'manuel', 'images', name));
    written.push(`manuel/images/${name}`);
  }
  return written;
}

// The sections of a chapter that the anchors name, each from its anchor to the next "## ".
function sectionsOf(markdown, anchors) {
  const lines = markdown.split('\n');
  const startsSection = (k) => /^## /.test(lines[k]) || (ANCHOR.test(lines[k].trim()) && /^## /.test(lines[k + 1] ?? ''));
  return anchors.map((anchor) => {
    const first = lines.findIndex((line) => line.trim() === `<a id="${anchor}"></a>`);
    if (first < 0) throw new Error(`pas d'ancre « ${anchor} » dans le manuel`);
    let end = first + 2;
    while (end < lines.length && !startsSection(end)) end += 1;
    return lines.slice(first, end).join('\n');
  }).join('\n\n');
}

// Sections of a chapter of the manual as a part of the one-file page: their anchors as ids of
// their own in the page, their links to each other kept, the others and the pictures left out.
export function manualSection(docsDir, file, anchors, prefix) {
  const markdown = sectionsOf(readFileSync(join(docsDir, 'manuel', file), 'utf8'), anchors);
  const own = new Set([...markdown.matchAll(/<a id="([\w-]+)"><\/a>/g)].map((match) => match[1]));
  const refer = {
    headingShift: 0,
    id: (name) => `${prefix}${name}`,
    skipParagraph: () => false,
    link: (href) => {
      const [path, fragment] = href.split('#');
      const here = path === '' || path === file;
      return here && own.has(fragment) ? `#${prefix}${fragment}` : null;
    },
    image: () => null,
  };
  return markdownToHtml(markdown, refer);
}
