// The page's controls beside the screen: the links to the game copied or
// shared and said so, Mute (only the output is silenced; remembered for the
// next visit), Full screen (Esc stays the game's where the browser lets a
// page keep it), and the screen kept lit on a touch screen while a game is
// in play.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { pageUrl } from './lib/lockstep.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const NOT_COPIED = 'The link could not be copied: press and hold it, or right-click it, to copy it.';
const TOUCH = { viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true };
const DESK = { viewport: { width: 1024, height: 720 } };

function unlink(href) {
  const code = new URL(href).hash.slice(3);
  return zlib.gunzipSync(Buffer.from(code, 'base64url')).toString('latin1');
}

// Polls `f(arg)` in the page until it is true.
async function until(page, f, arg, what, timeoutMs = HANG_GUARD_MS) {
  try {
    await page.waitForFunction(f, arg, { polling: 20, timeout: timeoutMs });
  } catch (e) {
    assert.fail(`timed out waiting until ${what}: ${e.message}`);
  }
}

// The link as it stands once it carries the journal of the last key (it is
// made a moment after the key).
async function linkOf(page, id) {
  for (const deadline = Date.now() + HANG_GUARD_MS; ;) {
    const { href, journal } = await page.evaluate((i) => ({ href: document.getElementById(i).href, journal: window.gameJournal() }), id);
    if (href.includes('#') && journal !== '' && unlink(href) === journal) return href;
    assert.ok(Date.now() < deadline, `#${id} never carried the journal: ${href}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

describe('the links to a game, copied or shared', { concurrency: 1 }, () => {
  const site = siteFixture();

  // The one clipboard is the browser's, so these go one at a time.
  const SHARES = [
    { what: 'copied where there is no share sheet', link: 'share', mark: 'j', said: 'Link copied', copied: true, shares: 0 },
    { what: 'the watcher\'s link copied too', link: 'watchlink', mark: 'w', said: 'Link copied', copied: true, shares: 0 },
    { what: 'handed to the share sheet where there is one', link: 'share', mark: 'j', share: 'ok', said: '', copied: false, shares: 1 },
    { what: 'the share sheet closed by the player: nothing more', link: 'watchlink', mark: 'w', share: 'AbortError', said: '', copied: false, shares: 1 },
    { what: 'the share sheet refused: copied instead', link: 'share', mark: 'j', share: 'NotAllowedError', said: 'Link copied', copied: true, shares: 1 },
    { what: 'the clipboard refused: the page says how to copy it', link: 'share', mark: 'j', clipboard: 'refused', said: NOT_COPIED, copied: false, shares: 0 },
  ];
  for (const [i, c] of SHARES.entries()) {
    it(`cardelo: pressed, a link is ${c.what}`, async () => {
      const context = await site.context();
      try {
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        await context.addInitScript((cfg) => {
          window.__shares = [];
          if (cfg.share) {
            navigator.share = (data) => {
              window.__shares.push(data);
              return cfg.share === 'ok' ? Promise.resolve() : Promise.reject(new DOMException('no', cfg.share));
            };
          }
          if (cfg.clipboard === 'refused') Clipboard.prototype.writeText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
        }, { share: c.share, clipboard: c.clipboard });
        const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 20 + i));
        for (const k of ['n', 'n', '2', '5']) await g.press(k);
        const href = await linkOf(g.page, c.link);
        assert.ok(href.startsWith(`${site.server.url}cardelo.html#${c.mark}=`), href);
        if (!c.clipboard) await g.page.evaluate(() => navigator.clipboard.writeText('nothing yet'));
        const address = g.page.url();

        await g.page.click(`#${c.link}`);
        if (c.shares) await until(g.page, () => window.__shares.length > 0, null, 'the share sheet is asked');
        if (c.said) await until(g.page, (t) => document.querySelector('#copied').textContent === t, c.said, `"${c.said}" shows`);
        const after = await g.page.evaluate(() => ({
          shares: window.__shares,
          told: document.querySelector('#copied').textContent,
          spoken: document.querySelector('#spoken').textContent,
          href: document.activeElement?.id,
        }));
        assert.deepEqual(after.shares, c.shares ? [{ title: await g.page.title(), url: href }] : []);
        assert.equal(after.told, c.said);
        if (c.said) assert.equal(after.spoken, c.said, 'a screen reader hears it');
        if (!c.clipboard) {
          assert.equal(await g.page.evaluate(() => navigator.clipboard.readText()), c.copied ? href : 'nothing yet');
        }
        assert.equal(g.page.url(), address, 'the page\'s address is left alone');
        assert.equal(await g.page.evaluate((id) => document.getElementById(id).getAttribute('href'), c.link), href,
          'the link keeps its address, for a long press or a right click');
        assert.notEqual(after.href, c.link, 'the link keeps no focus, so the game\'s keys never press it');
        assert.equal((await g.press('Enter')).taken, 1, 'the game plays on');
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the page\'s sound and screen under the player\'s hand', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  // A tap on the page's output: an analyser after each gain the page
  // makes (to the speakers too, or nothing pulls it), the loudest sample of
  // the last few blocks.
  function tapOutput() {
    const Real = window.GainNode;
    window.__taps = [];
    window.GainNode = class extends Real {
      constructor(ctx, options) {
        super(ctx, options);
        const a = new AnalyserNode(ctx, { fftSize: 2048 });
        this.connect(a);
        a.connect(ctx.destination);
        window.__taps.push(a);
      }
    };
    window.__loudest = () => {
      let peak = 0;
      const buf = new Float32Array(2048);
      for (const a of window.__taps) {
        a.getFloatTimeDomainData(buf);
        for (const v of buf) peak = Math.max(peak, Math.abs(v));
      }
      return peak;
    };
  }

  // Sound on (N, Y): the opening tune plays until the game waits with
  // nothing left to play. The loudest output heard meanwhile, and the
  // samples the worklet played.
  async function hearTheTune(g) {
    await g.press('n');
    // Listened to while it plays: the game takes no key until it is over.
    await g.page.keyboard.press('y');
    let loudest = 0;
    for (const deadline = Date.now() + HANG_GUARD_MS; ;) {
      const now = await g.page.evaluate(() => ({ peak: window.__loudest(), stats: window.speakerStats(), waits: window.gameWaiting() }));
      loudest = Math.max(loudest, now.peak);
      if (now.waits && now.stats.state === 'suspended' && now.stats.played > 0) return { loudest, played: now.stats.played, muted: now.stats.muted };
      assert.ok(Date.now() < deadline, 'the tune never ended');
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  const pressed = (page) => page.evaluate(() => document.querySelector('#mute').getAttribute('aria-pressed'));

  it('voyzen: Mute silences only the output, the game plays its tones on, and the next visit is muted too', async () => {
    const context = await site.context();
    try {
      await context.addInitScript(tapOutput);
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      assert.equal(await pressed(g.page), 'false');
      assert.equal((await g.page.evaluate(() => window.speakerStats())).muted, false);
      await g.page.click('#mute');
      assert.equal(await pressed(g.page), 'true');
      assert.equal((await g.page.evaluate(() => window.speakerStats())).muted, true, 'speakerStats() tells it');
      const silent = await hearTheTune(g);
      assert.ok(silent.played > 48000, `the worklet played the tune (${silent.played} samples)`);
      assert.equal(silent.loudest, 0, 'nothing reached the output');
      assert.equal(silent.muted, true);
      assert.match(await g.page.evaluate(() => window.gameJournal()), /^voyzen journal 1\nversion \S+\nseed 1\nkeys\nny$/,
        'the journal holds the keys only');
      await g.close();

      // The next visit: still muted; unmuted, the tune is heard.
      const again = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      assert.equal(await pressed(again.page), 'true', 'remembered');
      assert.equal((await again.page.evaluate(() => window.speakerStats())).muted, true);
      await again.page.click('#mute');
      assert.equal(await pressed(again.page), 'false');
      const heard = await hearTheTune(again);
      assert.ok(heard.loudest > 0.01, `the tune reached the output (${heard.loudest})`);
      assert.equal(heard.muted, false);
      // Same game, same sound: only the output differed.
      assert.ok(Math.abs(heard.played - silent.played) < 48000, `${heard.played} against ${silent.played} samples`);
      const third = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      assert.equal(await pressed(third.page), 'false', 'unmuting is remembered too');
      assert.deepEqual([...g.errors, ...again.errors, ...third.errors], []);
    } finally {
      await context.close();
    }
  });

  it('voyzen: Full screen holds the screen and its keys; Esc stays the game\'s where the browser lets a page keep it', async () => {
    const context = await site.context();
    try {
      await context.addInitScript(() => {
        window.__keyboard = { locks: [], unlocks: 0 };
        Object.defineProperty(navigator, 'keyboard', {
          value: {
            lock: (keys) => { window.__keyboard.locks.push(keys); return Promise.resolve(); },
            unlock: () => { window.__keyboard.unlocks++; },
          },
        });
      });
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      for (const k of ['n', 'n', 'b']) await g.press(k);
      assert.equal(await g.page.textContent('#fullscreen'), 'Full screen');
      await g.page.click('#fullscreen');
      await until(g.page, () => document.fullscreenElement === document.documentElement, null, 'the page is in full screen');
      await until(g.page, () => document.querySelector('#fullscreen').textContent === 'Leave full screen', null, 'the button says how to leave');
      assert.deepEqual(await g.page.evaluate(() => window.__keyboard.locks), [['Escape']], 'Esc is asked for, for the game');
      assert.ok(await g.page.locator('#screen').isVisible());
      const asked = await g.press('Escape');
      assert.equal(asked.taken, 1, 'the game takes Esc');
      assert.match(asked.screen, /quit/i);
      assert.equal((await g.press('n')).taken, 1);
      // Full screen may be smaller than the window was: the controls that no
      // longer fit are in the menu, as a player finds them.
      if (!(await g.page.locator('#fullscreen').isVisible())) await g.page.click('#menu');
      await g.page.click('#fullscreen');
      await until(g.page, () => document.fullscreenElement === null, null, 'the page has left full screen');
      await until(g.page, () => document.querySelector('#fullscreen').textContent === 'Full screen', null, 'the button offers full screen again');
      assert.equal(await g.page.evaluate(() => window.__keyboard.unlocks), 1);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  // A stubbed wake lock that counts its requests and releases, and a tab
  // the test hides and shows.
  function stubWakeLock() {
    const w = { requests: 0, releases: 0, held: 0 };
    window.__wake = w;
    Object.defineProperty(navigator, 'wakeLock', {
      value: {
        request: (type) => {
          w.requests++;
          if (type !== 'screen') return Promise.reject(new TypeError(type));
          const lock = new EventTarget();
          let released = false;
          lock.release = () => {
            if (!released) {
              released = true;
              w.releases++;
              w.held--;
              lock.dispatchEvent(new Event('release'));
            }
            return Promise.resolve();
          };
          w.held++;
          return Promise.resolve(lock);
        },
      },
    });
    let hidden = false;
    Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { get: () => hidden });
    window.__hide = (h) => {
      hidden = h;
      document.dispatchEvent(new Event('visibilitychange'));
    };
  }

  const AWAKE = [
    { what: 'on a touch screen the screen is kept lit while a game is in play', options: TOUCH, touch: true },
    { what: 'at a desk no wake lock is asked for', options: DESK, touch: false },
  ];
  for (const c of AWAKE) {
    it(`voyzen: ${c.what}`, async () => {
      const context = await site.browser.newContext(c.options);
      try {
        await context.addInitScript(stubWakeLock);
        const wake = (g) => g.page.evaluate(() => ({ ...window.__wake }));
        const expect = async (g, want, what) => {
          if (!c.touch) want = { requests: 0, releases: 0, held: 0 };
          await until(g.page, (w) => JSON.stringify(window.__wake) === JSON.stringify(w), want, `${what}: ${JSON.stringify(want)}`)
            .catch(async (e) => assert.fail(`${e.message}, got ${JSON.stringify(await wake(g))}`));
        };
        // Seed 55's launch crashes at once: the game ends after three keys.
        const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 55));
        await expect(g, { requests: 1, releases: 0, held: 1 }, 'playing');
        await g.page.evaluate(() => window.__hide(true));
        await expect(g, { requests: 1, releases: 1, held: 0 }, 'the tab hidden');
        await g.page.evaluate(() => window.__hide(false));
        await expect(g, { requests: 2, releases: 1, held: 1 }, 'the tab shown again');
        for (const k of ['n', 'n', 'b']) await g.press(k);
        assert.equal((await g.snapshot()).state, 'ended');
        await expect(g, { requests: 2, releases: 2, held: 0 }, 'the game has ended');
        await g.page.click('#again');
        await g.settled(-1);
        await expect(g, { requests: 3, releases: 2, held: 1 }, 'the next game plays');
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
