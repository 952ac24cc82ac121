// The links that carry the game as it stands (#share to go on with it,
// #watchlink to watch it). Pressed, a link goes to the device's share sheet
// where there is one, else it is copied, and the page says so, beside the
// links and to a screen reader. The address stays the link's href, so a
// long press or a right click offers it as any link's, and a click with a
// modifier opens it as the browser does.

export const COPIED = 'Link copied';
export const NOT_COPIED = 'The link could not be copied: press and hold it, or right-click it, to copy it.';

// `speak(text)` says it to a screen reader.
export function shareLinks(doc, speak) {
  const told = doc.getElementById('copied');
  let timer = 0;
  const tell = (text) => {
    told.textContent = text;
    speak(text);
    clearTimeout(timer);
    timer = setTimeout(() => { told.textContent = ''; }, 5000);
  };
  for (const a of [doc.getElementById('share'), doc.getElementById('watchlink')]) {
    a.addEventListener('click', async (e) => {
      if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey || !a.href) return;
      // Followed, the link would only change this page's address.
      e.preventDefault();
      a.blur();
      const url = a.href;
      if (typeof navigator.share === 'function') {
        try {
          await navigator.share({ title: doc.title, url });
          return;
        } catch (err) {
          // Closed by the player: nothing more to do. Refused: copied instead.
          if (err?.name === 'AbortError') return;
        }
      }
      try {
        await navigator.clipboard.writeText(url);
        tell(COPIED);
      } catch {
        tell(NOT_COPIED);
      }
    });
  }
}
