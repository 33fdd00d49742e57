// Drives the game's page in the system's headless Chromium through
// puppeteer-core: a phone held sideways with a touch screen, software WebGL,
// and what the page says kept for when something goes wrong.
import { createRequire } from 'node:module';
import path from 'node:path';
import { parseArgs } from 'node:util';

// A check of the test that did not hold: printed without a stack.
export class TestFailure extends Error {}

// The command line the page's tests and benchmark share (--page, --modules,
// --out, --chromium, --timeout) with their own options added; prints the
// usage and leaves when --page or --modules is missing.
export function pageArgs(usage, extra = {}) {
  const { values } = parseArgs({
    options: {
      page: { type: 'string' },
      modules: { type: 'string' },
      out: { type: 'string', default: '.' },
      chromium: { type: 'string', default: '/usr/bin/chromium' },
      timeout: { type: 'string', default: '180' },
      ...extra,
    },
  });
  if (!values.page || !values.modules) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  return values;
}

// Puppeteer-core from the folder tools/web-test-deps.sh installs it in.
export function loadPuppeteer(modulesDir) {
  const require = createRequire(path.join(path.resolve(modulesDir), 'package.json'));
  try {
    return require('puppeteer-core');
  } catch (e) {
    throw new Error(`no puppeteer-core under ${modulesDir}/node_modules (run tools/web-test-deps.sh): ${e.message}`);
  }
}

// A phone-sized screen held in landscape (CSS pixels), as most phones the game is for.
export const PHONE = {
  width: 844,
  height: 390,
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
  isLandscape: true,
};

const CHROMIUM_ARGS = [
  // Root (as CI runs) cannot use Chromium's sandbox.
  '--no-sandbox',
  // WebGL 2 on the CPU: no GPU on the machines the test runs on.
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--disable-dev-shm-usage',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-extensions',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  // Frames keep coming when the machine is busy and the page is not focused.
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
  '--mute-audio',
  '--autoplay-policy=no-user-gesture-required',
];

export async function launch(puppeteer, { chromium, profileDir, args = [] }) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profileDir,
    args: [...CHROMIUM_ARGS, `--window-size=${PHONE.width},${PHONE.height}`, ...args],
    defaultViewport: PHONE,
    protocolTimeout: 180000,
    timeout: 60000,
    // The test's own output stays readable: Chromium's stderr is not passed on.
    dumpio: false,
  });
}

// Installed in the page before any of its scripts: records each scene the
// probe reports (with the frame and time it was first seen), the time of the
// first main-menu frame, and how long each animation-frame callback runs.
function watchFrames() {
  const watch = { scenes: [], firstMenuFrameAt: null, timing: false, callbacks: [] };
  Object.defineProperty(window, '__hearthWatch', { value: watch });
  let last = null;
  const look = () => {
    let p = null;
    try {
      p = typeof window.hearthProbe === 'function' ? window.hearthProbe() : null;
    } catch (e) {
      return;
    }
    if (!p || !p.scene) return;
    if (p.scene !== last) {
      last = p.scene;
      watch.scenes.push({ scene: p.scene, frame: p.frame, at: performance.now() });
    }
    if (watch.firstMenuFrameAt === null && p.scene === 'MainMenu' && p.frame >= 1)
      watch.firstMenuFrameAt = performance.now();
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((t) => {
      const start = performance.now();
      try {
        callback(t);
      } finally {
        if (watch.timing) watch.callbacks.push({ t, ms: performance.now() - start });
        look();
      }
    });
  // Also on a loop of its own, should the page draw without animation frames.
  const own = () => {
    look();
    raf(own);
  };
  raf(own);
}

// Opens url in a new tab of browser (or of a browser context); log collects
// what the page prints and every failed request. before(page), when given,
// runs just before the page is asked for (network emulation, counters);
// prepare, when given, runs in the page before any of its scripts.
export async function open(browser, url, log, screen = PHONE, before = null, prepare = null) {
  const page = await browser.newPage();
  await page.setViewport(screen);
  page.on('console', (m) => log.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => log.push(`request failed: ${r.url()} ${r.failure()?.errorText ?? ''}`));
  page.on('response', (r) => {
    if (r.status() >= 400) log.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.evaluateOnNewDocument(watchFrames);
  if (prepare) await page.evaluateOnNewDocument(prepare);
  if (before) await before(page);
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  return page;
}

// What window.hearthProbe() returns, checked for its shape; null before the page defines it.
// A probe that throws (a page still loading its game) counts as not there yet;
// its error is kept for the message of a wait that runs out.
export async function probe(page) {
  const answer = await page.evaluate(() => {
    if (typeof window.hearthProbe !== 'function') return null;
    try {
      return { seen: window.hearthProbe() };
    } catch (e) {
      return { error: String(e && e.message ? e.message : e) };
    }
  });
  if (answer === null) return null;
  if ('error' in answer) {
    lastProbeError.set(page, answer.error);
    return null;
  }
  lastProbeError.delete(page);
  const p = answer.seen;
  const ok = p && typeof p.scene === 'string' && Number.isFinite(p.frame) && Array.isArray(p.buttons) &&
    p.buttons.every((b) => b && typeof b.text === 'string' &&
      ['x', 'y', 'w', 'h'].every((k) => Number.isFinite(b[k])));
  if (!ok) throw new TestFailure(`hearthProbe() returned something else than {scene, frame, buttons}: ${JSON.stringify(p)}`);
  return p;
}

const lastProbeError = new WeakMap();

function describe(page, p) {
  if (!p && lastProbeError.has(page)) return `hearthProbe() threw: ${lastProbeError.get(page)}`;
  if (!p) return 'the page has no hearthProbe()';
  const texts = p.buttons.map((b) => JSON.stringify(b.text || b.name)).join(', ');
  return `scene "${p.scene}", frame ${p.frame}, buttons [${texts}]`;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until test(probe) holds; the error says what was last seen.
export async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let p = null;
  for (;;) {
    p = await probe(page);
    if (p && test(p)) return p;
    if (Date.now() > end) throw new TestFailure(`${what}: not seen in ${timeoutMs / 1000} s (last: ${describe(page, p)})`);
    await sleep(100);
  }
}

export function waitForScene(page, scene, timeoutMs, why = `the ${scene} scene`) {
  return waitFor(page, why, (p) => p.scene === scene, timeoutMs);
}

// Waits until the page has drawn n more frames.
export async function waitFrames(page, n, timeoutMs) {
  const start = (await probe(page))?.frame ?? 0;
  return waitFor(page, `${n} more frames`, (p) => p.frame >= start + n, timeoutMs);
}

export function findButton(p, text) {
  return p.buttons.find((b) => b.text.trim() === text) ?? null;
}

export const CLOSE_AD = 'Close ad';

// Waits for the button labelled text to take taps and returns it. A
// full-screen ad that shows on the way is closed ("Close ad"), as a player would.
export async function reach(page, text, timeoutMs) {
  for (let ads = 0; ads <= 5; ads++) {
    const p = await waitFor(page, `a "${text}" button`,
      (q) => findButton(q, text) !== null || findButton(q, CLOSE_AD) !== null, timeoutMs);
    const b = findButton(p, text);
    if (b) return { ...b, ...freePoint(b, p.buttons) };
    const ad = findButton(p, CLOSE_AD);
    await press(page, { ...ad, ...freePoint(ad, p.buttons) }, timeoutMs);
    await waitFrames(page, 2, timeoutMs);
  }
  throw new TestFailure(`a "${text}" button: still an ad over it after closing five`);
}

// Taps the button labelled text (see reach).
export async function tap(page, text, timeoutMs) {
  const b = await reach(page, text, timeoutMs);
  await press(page, b, timeoutMs);
  return b;
}

// Where a finger taps b: its centre, or where another button's rectangle
// covers that, the point nearest the centre that no other button covers (on
// a 9 x 9 grid over b); the centre when b is covered whole.
export function freePoint(b, buttons) {
  return freeSpot(b, buttons.filter((o) => o !== b));
}

// The point of rect nearest its centre that none of others covers.
function freeSpot(b, others) {
  const covered = (x, y) => others.some((o) => x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h);
  const cx = b.x + b.w / 2;
  const cy = b.y + b.h / 2;
  const points = [];
  for (let i = 1; i <= 9; i++)
    for (let j = 1; j <= 9; j++) points.push({ tapX: b.x + (b.w * i) / 10, tapY: b.y + (b.h * j) / 10 });
  points.sort((p, q) => Math.hypot(p.tapX - cx, p.tapY - cy) - Math.hypot(q.tapX - cx, q.tapY - cy));
  return points.find((pt) => !covered(pt.tapX, pt.tapY)) ?? { tapX: cx, tapY: cy };
}

// Waits until the buttons have kept their places over n drawn frames.
export async function settle(page, n, timeoutMs) {
  const end = Date.now() + timeoutMs;
  const key = (p) => JSON.stringify(p.buttons.map((b) => [b.text, b.x, b.y, b.w, b.h]));
  let last = null;
  let since = 0;
  let frame = -1;
  for (;;) {
    const p = await probe(page);
    if (p && p.frame !== frame) {
      frame = p.frame;
      const k = key(p);
      since = k === last ? since + 1 : 0;
      last = k;
      if (since >= n) return p;
    }
    if (Date.now() > end) throw new TestFailure(`the buttons did not keep their places for ${n} frames in ${timeoutMs / 1000} s`);
    await sleep(50);
  }
}

// The page's first tap takes it full screen, and the layout moves under the
// finger while it is down: that tap goes on a spot without a button, in the
// lower part of the screen (the ad banner is at the top), and the test waits
// for the buttons to stop moving.
export async function firstTap(page, timeoutMs) {
  const p = await probe(page);
  const screen = { x: 0, y: PHONE.height * 0.3, w: PHONE.width, h: PHONE.height * 0.7 };
  await press(page, { ...screen, ...freeSpot(screen, p ? p.buttons : []) }, timeoutMs);
  return settle(page, 10, timeoutMs);
}

// A finger on the button at its free point, held over a few drawn frames
// (the game reads input once a frame), then lifted.
async function press(page, b, timeoutMs) {
  const x = b.tapX;
  const y = b.tapY;
  const handle = await page.touchscreen.touchStart(x, y);
  await waitFrames(page, 3, timeoutMs);
  if (handle && typeof handle.end === 'function') await handle.end();
  else await page.touchscreen.touchEnd();
}

// The settings files the page keeps in IndexedDB the way Emscripten's IDBFS
// does (object store FILE_DATA, keyed by path): [{path, text}] of every file
// named settings.txt.
export function readStoredSettings(page) {
  return page.evaluate(async () => {
    const request = (r) => new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const found = [];
    for (const { name } of await indexedDB.databases()) {
      const db = await request(indexedDB.open(name));
      try {
        if (!db.objectStoreNames.contains('FILE_DATA')) continue;
        const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
        const keys = await request(store.getAllKeys());
        for (const key of keys) {
          if (typeof key !== 'string' || !key.endsWith('/settings.txt')) continue;
          const entry = await request(store.get(key));
          const bytes = entry && entry.contents;
          found.push({ path: key, text: bytes ? new TextDecoder().decode(bytes) : '' });
        }
      } finally {
        db.close();
      }
    }
    return found;
  });
}

// Writes text as the page's settings.txt where its IDBFS store keeps it
// (the store the page made on an earlier load); false when there is none.
export function writeStoredSettings(page, text) {
  return page.evaluate(async (text) => {
    const request = (r) => new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    for (const { name } of await indexedDB.databases()) {
      const db = await request(indexedDB.open(name));
      try {
        if (!db.objectStoreNames.contains('FILE_DATA')) continue;
        const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
        await request(store.put({ timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text) },
          `${name}/settings.txt`));
        return true;
      } finally {
        db.close();
      }
    }
    return false;
  }, text);
}

// KEY=INT lines of a settings file.
export function parseSettings(text) {
  const values = new Map();
  for (const line of text.split('\n')) {
    const m = /^([^#=\s][^=]*)=(-?\d+)\s*$/.exec(line);
    if (!m) continue;
    let key = m[1];
    try {
      key = decodeURIComponent(key);
    } catch {
      // kept as written
    }
    values.set(key, Number(m[2]));
  }
  return values;
}

export async function screenshot(page, file) {
  await page.screenshot({ path: file, type: 'png' });
}
