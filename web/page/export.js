// SPDX-License-Identifier: GPL-3.0-or-later
// The images the page saves: drawn anew at twice the screen's density, with a title that wraps
// on a narrow screen, a legend laid out in rows that never overlap, and the inputs as a caption.
import { download, whiteCanvas } from './dom.js';
import {
  FONT_STACK, clipped, drawLengthAxes, fillRuns, frenchNumber, lineAcross, lineDown, strokeCurve,
} from './drawing.js';

export function exportRatio() {
  return 2 * (window.devicePixelRatio || 1);
}

// The words of a text in lines no wider than the width.
export function wrapText(ctx, text, width) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    const tried = line === '' ? word : `${line} ${word}`;
    if (line !== '' && ctx.measureText(tried).width > width) {
      lines.push(line);
      line = word;
    } else {
      line = tried;
    }
  }
  if (line !== '') lines.push(line);
  return lines;
}

// Items { text, swatch(ctx, x, y) } in rows, each item as wide as its text needs.
function layoutLegend(ctx, items, width) {
  const swatch = 30;
  const gap = 16;
  const rows = [[]];
  let used = 0;
  // An item wider than the image goes on rows of its own, its text wrapped.
  const fitted = items.flatMap((item) => {
    if (swatch + ctx.measureText(item.text).width <= width) return [item];
    return wrapText(ctx, item.text, width - swatch).map((line, index) =>
      ({ text: line, swatch: index === 0 ? item.swatch : () => {} }));
  });
  for (const item of fitted) {
    const itemWidth = swatch + ctx.measureText(item.text).width;
    if (used > 0 && used + itemWidth > width) {
      rows.push([]);
      used = 0;
    }
    rows[rows.length - 1].push({ ...item, x: used });
    used += itemWidth + gap;
  }
  return rows;
}

// Title, picture, legend and caption stacked in one canvas of the given CSS width.
export function composeImage({ width, title, caption, legend, pictureHeight, drawPicture }) {
  const ratio = exportRatio();
  const measure = document.createElement('canvas').getContext('2d');
  const margin = 10;
  const inner = width - 2 * margin;
  measure.font = `bold 15px ${FONT_STACK}`;
  const titleLines = wrapText(measure, title, inner);
  measure.font = `13px ${FONT_STACK}`;
  const legendRows = layoutLegend(measure, legend, inner);
  measure.font = `12px ${FONT_STACK}`;
  const captionLines = wrapText(measure, caption, inner);
  const titleHeight = titleLines.length * 20 + 8;
  const legendHeight = legendRows.length * 20 + 6;
  const height = titleHeight + pictureHeight + legendHeight + captionLines.length * 16 + 10;

  const canvas = document.createElement('canvas');
  const ctx = whiteCanvas(canvas, width, height, { ratio });
  ctx.fillStyle = '#000';
  ctx.textBaseline = 'middle';
  ctx.font = `bold 15px ${FONT_STACK}`;
  titleLines.forEach((line, index) => ctx.fillText(line, margin, 14 + index * 20));

  ctx.save();
  ctx.translate(0, titleHeight);
  drawPicture(ctx, width, pictureHeight);
  ctx.restore();

  ctx.font = `13px ${FONT_STACK}`;
  legendRows.forEach((row, index) => {
    const y = titleHeight + pictureHeight + 10 + index * 20;
    for (const item of row) {
      item.swatch(ctx, margin + item.x, y);
      ctx.fillStyle = '#000';
      ctx.textAlign = 'left';
      ctx.textBaseline = 'middle';
      ctx.fillText(item.text, margin + item.x + 30, y);
    }
  });
  ctx.font = `12px ${FONT_STACK}`;
  ctx.fillStyle = '#333';
  const captionTop = titleHeight + pictureHeight + legendHeight + 8;
  captionLines.forEach((line, index) => ctx.fillText(line, margin, captionTop + index * 16));
  return canvas;
}

export function lineSwatch(colour, dash, width = 2) {
  return (ctx, x, y) => {
    ctx.save();
    ctx.strokeStyle = colour;
    ctx.lineWidth = width;
    ctx.setLineDash(dash);
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.lineTo(x + 24, y);
    ctx.stroke();
    ctx.restore();
  };
}

export function boxSwatch(colour) {
  return (ctx, x, y) => {
    ctx.fillStyle = colour;
    ctx.fillRect(x, y - 6, 24, 12);
    ctx.strokeStyle = '#666';
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y - 5.5, 23, 11);
  };
}

// The chart's curves over [from, to], as the page shows them, for the saved image.
export function drawChartPicture(ctx, width, height, chart) {
  const margin = { left: 54, right: 12, top: 10, bottom: 44 };
  const plotWidth = width - margin.left - margin.right;
  const plotHeight = height - margin.top - margin.bottom;
  const plot = { left: margin.left, top: margin.top, width: plotWidth, height: plotHeight };
  const [from, to] = chart.range;
  const x = (length) => margin.left + ((length - from) / (to - from || 1)) * plotWidth;
  const y = (factor) => margin.top + plotHeight - (factor / chart.top) * plotHeight;

  clipped(ctx, plot, () => {
    ctx.fillStyle = chart.shade;
    fillRuns(ctx, chart.shadeSteps, x, margin.top, plotHeight);
    chart.columns.forEach((curve, column) => {
      ctx.strokeStyle = chart.styles[column].colour;
      ctx.setLineDash(chart.styles[column].dash);
      ctx.lineWidth = 1.6;
      strokeCurve(ctx, curve.lengths.length, (i) => x(curve.lengths[i]), (i) => y(curve.factors[i]));
    });
    ctx.setLineDash([6, 4]);
    ctx.strokeStyle = '#000';
    ctx.lineWidth = 1.5;
    lineAcross(ctx, plot, y(chart.threshold));
    if (chart.recommended !== null) {
      ctx.strokeStyle = chart.recommendedColour;
      ctx.lineWidth = 2;
      lineDown(ctx, plot, x(chart.recommended));
    }
  });

  drawLengthAxes(ctx, {
    plot,
    from, to, x, y, titleTop: height - 18, yTitle: 'Coefficient',
    yTicks: [0, 0.2, 0.4, 0.6, 0.8, 1].map((factor) => ({ value: factor, text: frenchNumber(factor, 1) })),
  });
}

// The inputs an image was drawn from, in one line under it.
export function inputsCaption(inputs, chosen, bandTexts) {
  const bands = inputs.bandes.map((index) => bandTexts[index]);
  const parts = [
    `Bras ${inputs.bras} m`, `ligne max ${inputs.max} m`, `coef. fil ${inputs.coefFil}`,
    `coef. ligne ${inputs.coefLigne}`, inputs.moyenne ? 'moyenne impédance' : 'basse impédance',
    bands.length ? `bandes ${bands.join(', ')} kHz` : 'aucune bande',
  ];
  if (chosen.frequences.length) parts.push(`autres ${chosen.frequences.map((f) => frenchNumber(f, 1).replace(/,0$/, '')).join(', ')} kHz`);
  if (chosen.bandeEntiere) parts.push(`bande entière (${chosen.plan === 'iaru1' ? 'IARU Région 1' : 'France'})`);
  if (chosen.ecartFil) parts.push(`écart fil ± ${frenchNumber(chosen.ecartFil, 3)}`);
  if (chosen.ecartLigne) parts.push(`écart ligne ± ${frenchNumber(chosen.ecartLigne, 3)}`);
  return `levyline — ${parts.join(' · ')}`;
}

export function savePng(canvas, name) {
  canvas.toBlob((blob) => download(name, blob), 'image/png');
}
