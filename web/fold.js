// The page's controls, folded behind one "Menu" button where they would not
// fit in the room the screen leaves them: zoomed in, in a small window, on
// a phone lying sideways while its keys are shown. The screen's size never
// depends on them (the style sizes it from the viewport alone). Whatever
// controls #tools holds, the page is laid out with them in a row first;
// only if something then overflows (the page, or a box of the controls or
// the keys) do they fold, into a popover the button opens. Looked at again
// whenever the window, the controls or the game's state change.
export function foldControls(doc) {
  const body = doc.body;
  const panel = doc.getElementById('tools');
  const boxes = ['side', 'below', 'touchkeys'].map((id) => doc.getElementById(id));
  const overflows = (el) => el.scrollHeight > el.clientHeight + 1 || el.scrollWidth > el.clientWidth + 1;
  const crowded = () => [doc.documentElement, ...boxes].some((el) => el && overflows(el));

  const fold = (on) => {
    body.classList.toggle('folded', on);
    if (on) panel.popover = 'auto';
    else panel.removeAttribute('popover');
  };
  const update = () => {
    // An open menu stays as it is; it is looked at again once closed.
    if (panel.matches(':popover-open')) return;
    fold(false);
    if (crowded()) fold(true);
  };

  panel.addEventListener('toggle', (e) => { if (e.newState === 'closed') update(); });
  // A button pressed in the menu has done its work: the menu closes. A
  // link stays, to show what it says once pressed ("Link copied").
  panel.addEventListener('click', (e) => {
    if (panel.matches(':popover-open') && e.target.closest('button')) panel.hidePopover();
  });
  // Escape closes an open menu, before the game could take it.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !panel.matches(':popover-open')) return;
    e.stopImmediatePropagation();
    e.preventDefault();
    panel.hidePopover();
  }, true);
  window.addEventListener('resize', update);
  const watch = new MutationObserver(update);
  watch.observe(doc.getElementById('side'), { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['hidden'] });
  watch.observe(doc.getElementById('screen'), { attributes: true, attributeFilter: ['data-state'] });
  doc.fonts?.ready.then(update);
  update();
  return { update };
}
