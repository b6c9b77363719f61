// SPDX-License-Identifier: GPL-3.0-or-later
// The manual's chapter inside the one-file page: a link to it, or within it, opens the chapter
// and shows the place it names, without going through the address, which holds the inputs.
export function connectManualLinks() {
  document.addEventListener('click', (event) => {
    const link = event.target.closest?.('a[href^="#manuel-"]');
    if (!link || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target = document.getElementById(link.getAttribute('href').slice(1));
    if (!target) return;
    event.preventDefault();
    const chapter = target.closest('details');
    if (chapter) chapter.open = true;
    target.scrollIntoView({ block: 'start' });
  });
}
