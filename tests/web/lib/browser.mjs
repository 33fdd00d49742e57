// Drives the game's page in the system's headless Chromium through
// puppeteer-core: a phone held sideways with a touch screen, software WebGL,
// and what the page says kept for when something goes wrong.
import { createRequire } from 'node:module';
import path from 'node:path';

// A check of the test that did not hold: printed without a stack.
export class TestFailure extends Error {}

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

export async function launch(puppeteer, { chromium, profileDir }) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profileDir,
    args: [...CHROMIUM_ARGS, `--window-size=${PHONE.width},${PHONE.height}`],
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

// Opens url in a new tab of browser (or of a browser context); log collects what the page prints and every failed request.
export async function open(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.on('console', (m) => log.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => log.push(`request failed: ${r.url()} ${r.failure()?.errorText ?? ''}`));
  page.on('response', (r) => {
    if (r.status() >= 400) log.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.evaluateOnNewDocument(watchFrames);
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  return page;
}

// What window.hearthProbe() returns, checked for its shape; null before the page defines it.
export async function probe(page) {
  const p = await page.evaluate(() =>
    typeof window.hearthProbe === 'function' ? window.hearthProbe() : null);
  if (p === null) return null;
  const ok = p && typeof p.scene === 'string' && Number.isFinite(p.frame) && Array.isArray(p.buttons) &&
    p.buttons.every((b) => b && typeof b.text === 'string' &&
      ['x', 'y', 'w', 'h'].every((k) => Number.isFinite(b[k])));
  if (!ok) throw new TestFailure(`hearthProbe() returned something else than {scene, frame, buttons}: ${JSON.stringify(p)}`);
  return p;
}

function describe(p) {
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
    if (Date.now() > end) throw new TestFailure(`${what}: not seen in ${timeoutMs / 1000} s (last: ${describe(p)})`);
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

// Taps the button labelled text with a finger: down at its centre, held over
// a few drawn frames (the game reads input once a frame), then lifted.
export async function tap(page, text, timeoutMs) {
  const p = await waitFor(page, `a "${text}" button`, (q) => findButton(q, text) !== null, timeoutMs);
  const b = findButton(p, text);
  const x = b.x + b.w / 2;
  const y = b.y + b.h / 2;
  const handle = await page.touchscreen.touchStart(x, y);
  await waitFrames(page, 3, timeoutMs);
  if (handle && typeof handle.end === 'function') await handle.end();
  else await page.touchscreen.touchEnd();
  return b;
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
