// SPDX-License-Identifier: GPL-3.0-or-later
// What every tab does with the document: its elements by id, a turn for the browser, files to
// save, the legends' samples, the tables of ranges, a panel's outcome and a canvas to draw on.

export const $ = (id) => document.getElementById(id);

export function nextTask() {
  return new Promise((resolve) => { setTimeout(resolve, 0); });
}

export function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// A curve's colour and dash, as a legend shows them.
export function lineSample(colour, dash) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('width', '28');
  svg.setAttribute('height', '8');
  svg.setAttribute('aria-hidden', 'true');
  const line = document.createElementNS('http://www.w3.org/2000/svg', 'line');
  for (const [name, value] of [['x1', 0], ['y1', 4], ['x2', 28], ['y2', 4], ['stroke', colour],
    ['stroke-width', 2], ['stroke-dasharray', dash.join(' ')]]) line.setAttribute(name, value);
  svg.append(line);
  return svg;
}

export function shadeSample(colour) {
  const shade = document.createElement('span');
  shade.className = 'echantillon aplat';
  shade.style.setProperty('--couleur', colour);
  return shade;
}

export function legendItem(sample, text) {
  const item = document.createElement('li');
  item.append(sample, text);
  return item;
}

// One row per range, the recommended one marked. The first cell is a button, so that the
// keyboard reaches each row: it picks the range's centre, and so does a click on the row when
// the whole row is to answer.
export function fillRangeTable(table, rows, { cells, label, pick, wholeRow = false }) {
  const body = table.tBodies[0];
  body.replaceChildren();
  rows.forEach((row, index) => {
    const tr = document.createElement('tr');
    if (row.conseillee) {
      tr.className = 'conseillee';
      tr.setAttribute('aria-current', 'true');
    }
    cells(row).forEach((text, column) => {
      const td = document.createElement('td');
      if (column === 0) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'ligne';
        button.textContent = text;
        button.setAttribute('aria-label', label(row));
        button.addEventListener('click', () => pick(index));
        td.append(button);
      } else {
        td.textContent = text;
      }
      // The weakest frequency's column is a name, not a number.
      if (column !== 4) td.className = 'nombre';
      tr.append(td);
    });
    if (wholeRow) {
      tr.addEventListener('click', (event) => {
        if (!(event.target instanceof HTMLButtonElement)) pick(index);
      });
    }
    body.append(tr);
  });
}

// A panel's waiting line gone, then its result or, when there is a message, its fault.
export function showOutcome({ waiting, result, fault }, message) {
  $(waiting).hidden = true;
  $(result).hidden = message !== null;
  $(fault).hidden = message === null;
  if (message !== null) $(fault).textContent = message;
}

// A white canvas of that size in CSS pixels, drawn on at the ratio's density.
export function whiteCanvas(canvas, width, height, { ratio = window.devicePixelRatio || 1, context } = {}) {
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const ctx = canvas.getContext('2d', context);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, width, height);
  return ctx;
}
