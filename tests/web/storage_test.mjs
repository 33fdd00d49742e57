// The page's saved progress where a browser makes it hard:
//   --case two-tabs      tabs of one browser profile, with levels 1 to 10
//                        open (SavedLevel=9). Tabs A, B and D open at the
//                        start; A starts level 10 (Level=9 and the unlock
//                        keys), then B, open all the while, starts level 3:
//                        the browser's storage must hold both tabs' changes.
//                        A new tab C resets the progress; D, open since the
//                        start, then shows only level 1 open, and starting it
//                        writes Level=0 alone (nothing of the old store back).
//   --case no-storage    the page with indexedDB removed before any of its
//                        scripts: it reaches the main menu, says there once
//                        that progress will not be kept in this browser, and
//                        plays on (level selection, a level's start).
// Screenshots go to --out. On failure it prints FAIL: and what the pages said.
//
//   node tests/web/storage_test.mjs --case two-tabs --page build-web/page \
//        --modules build-web/webtest [--out DIR] [--chromium PATH] [--timeout S]
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import * as web from './lib/browser.mjs';
import { decodePng, isBlank, pictureSpread } from './lib/png.mjs';
import { serve } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    case: { type: 'string' },
    page: { type: 'string' },
    modules: { type: 'string' },
    out: { type: 'string', default: '.' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
    timeout: { type: 'string', default: '240' },
  },
});
const cases = { 'two-tabs': twoTabs, 'no-storage': noStorage };
if (!opt.page || !opt.modules || !cases[opt.case]) {
  console.error('usage: storage_test.mjs --case two-tabs|no-storage --page DIR --modules DIR ' +
    '[--out DIR] [--chromium PATH] [--timeout S]');
  process.exit(2);
}
const timeoutMs = Number(opt.timeout) * 1000;
mkdirSync(opt.out, { recursive: true });
const logs = {};
const say = (line) => console.log(line);
const fail = (message) => {
  throw new web.TestFailure(message);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function openTab(browser, url, name, prepare = null) {
  logs[name] = [];
  const page = await web.open(browser, url, logs[name], web.PHONE, null, prepare);
  await web.waitFor(page, `tab ${name}: the main menu`, (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
  say(`ok: tab ${name} shows the main menu`);
  return page;
}

async function shot(page, name, what) {
  const file = path.join(opt.out, name);
  await web.screenshot(page, file);
  const spread = pictureSpread(decodePng(readFileSync(file)));
  if (isBlank(spread)) fail(`${what} looks blank (${file})`);
  say(`ok: ${what} (${file})`);
}

// The stored settings.txt's values (an empty map where there is none).
async function stored(page) {
  const files = await web.readStoredSettings(page);
  const file = files.find((f) => f.path === '/data/settings.txt');
  return { values: file ? web.parseSettings(file.text) : new Map(), text: file ? file.text : '(none)' };
}

async function waitForStored(page, what, test, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await stored(page);
    if (test(s.values)) return s;
    if (Date.now() > end) fail(`${what}: the browser's storage holds ${JSON.stringify(s.text)}`);
    await sleep(250);
  }
}

// Writes settings.txt into the origin's storage as the page keeps it
// (IDBFS's layout), from a page of the same origin that is not the game.
async function seedStore(browser, url, text) {
  const page = await browser.newPage();
  await page.goto(url + 'no-game-here', { waitUntil: 'load' });
  await page.evaluate(async (contents) => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('/data', 21);
      r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const now = new Date();
      files.put({ timestamp: now, mode: 16877 }, '/data');
      files.put({ timestamp: now, mode: 33188, contents: new TextEncoder().encode(contents) }, '/data/settings.txt');
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, text);
  await page.close();
}

async function levelSelection(page, name) {
  await page.bringToFront();
  await web.firstTap(page, timeoutMs);
  // The first tap takes the page full screen and the menu moves under the
  // finger: on a busy machine that tap can land on "Play" itself.
  const now = await web.probe(page);
  if (!now || now.scene !== 'LevelSelector') await web.tap(page, 'Play', timeoutMs);
  await web.waitForScene(page, 'LevelSelector', timeoutMs, `tab ${name}: the level selection after "Play"`);
  await web.reach(page, '1', timeoutMs);
  return web.settle(page, 5, timeoutMs);
}

function openLevels(p) {
  return p.buttons.map((b) => b.text.trim()).filter((t) => /^\d+$/.test(t)).map(Number).sort((a, b) => a - b);
}

async function twoTabs(browser, url) {
  await seedStore(browser, url, '# hearth settings 1\nLevel=0\nSavedLevel=9\n');
  const a = await openTab(browser, url, 'A');
  const b = await openTab(browser, url, 'B');
  const d = await openTab(browser, url, 'D');

  // Tab A starts level 10: "Level" and the unlock keys are its changes.
  let p = await levelSelection(a, 'A');
  if (!openLevels(p).includes(10)) fail(`tab A: level 10 is not open (open: ${openLevels(p).join(', ')})`);
  await web.tap(a, '10', timeoutMs);
  await web.tap(a, 'Start', timeoutMs);
  await web.waitForScene(a, 'Gameplay', timeoutMs, 'tab A: the gameplay scene after "Start"');
  await waitForStored(a, 'tab A started level 10', (v) => v.get('Level') === 9 && v.get('Unlocked') === 1);
  say('ok: tab A saved Level=9, Unlocked=1, Unlocked1=1');

  // Tab B, open all the while with the store as it was, starts level 3.
  await levelSelection(b, 'B');
  await web.tap(b, '3', timeoutMs);
  await web.tap(b, 'Start', timeoutMs);
  await web.waitForScene(b, 'Gameplay', timeoutMs, 'tab B: the gameplay scene after "Start"');
  const both = await waitForStored(b, "tab B's level 3 beside tab A's unlock keys",
    (v) => v.get('Level') === 2 && v.get('SavedLevel') === 9 && v.get('Unlocked') === 1 && v.get('Unlocked1') === 1);
  say(`ok: the storage keeps both tabs' changes: ${JSON.stringify(both.text)}`);

  // A new tab resets the progress; tab D, open since the start, learns of it.
  const c = await openTab(browser, url, 'C');
  await c.bringToFront();
  await web.firstTap(c, timeoutMs);
  await web.tap(c, 'Reset progress', timeoutMs);
  await web.tap(c, 'Yes', timeoutMs);
  await waitForStored(c, 'tab C reset the progress', (v) => v.size === 0);
  say('ok: tab C reset the progress');
  p = await levelSelection(d, 'D');
  if (openLevels(p).join() !== '1')
    fail(`tab D's level selection does not show tab C's reset (open: ${openLevels(p).join(', ')})`);
  await shot(d, 'tab-d-levels.png', "tab D's level selection after tab C's reset");
  await web.tap(d, '1', timeoutMs);
  await web.tap(d, 'Start', timeoutMs);
  await web.waitForScene(d, 'Loading', timeoutMs, 'tab D: the loading screen after "Start"');
  const after = await waitForStored(d, "tab D's level 1 after the reset", (v) => v.get('Level') === 0);
  if (after.values.size !== 1) fail(`tab D wrote back more than its own change: ${JSON.stringify(after.text)}`);
  say('PASS: tabs of one profile keep each other\'s progress and see each other\'s saves; a reset stays a reset');
}

async function noStorage(browser, url) {
  const removeStorage = () => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true, writable: false });
  };
  const page = await openTab(browser, url, 'page', removeStorage);
  if (await page.evaluate(() => typeof indexedDB !== 'undefined')) fail('indexedDB was not removed from the page');
  const notice = await page.waitForFunction(() => {
    const box = document.getElementById('hearth-storage-notice');
    return box && box.textContent;
  }, { timeout: 30000 }).then((h) => h.jsonValue(), () => null);
  if (!notice || !/progress will not be kept in this browser/i.test(notice))
    fail(`the main menu does not say that progress will not be kept (notice: ${JSON.stringify(notice)})`);
  say(`ok: the main menu says "${notice}"`);
  await web.waitFrames(page, 10, timeoutMs);
  await shot(page, 'no-storage-menu.png', 'the main menu with the notice');
  const stopped = await page.evaluate(() => !document.getElementById('failed').classList.contains('hidden'));
  if (stopped) fail(`the page stopped: ${await page.evaluate(() => document.getElementById('failed').textContent)}`);

  await levelSelection(page, 'page');
  if (await page.evaluate(() => document.getElementById('hearth-storage-notice') !== null))
    fail('the notice stays after the main menu');
  await web.tap(page, '1', timeoutMs);
  await web.tap(page, 'Start', timeoutMs);
  await web.waitForScene(page, 'Gameplay', timeoutMs, 'the gameplay scene after "Start"');
  await web.waitFrames(page, 20, timeoutMs);
  const said = logs.page.join('\n');
  if (/indexedDB not supported|Aborted|page error/.test(said)) fail('the page aborted or threw on the way');
  say('PASS: without IndexedDB the page plays from a store in memory and says so once on the main menu');
}

async function main() {
  for (const name of ['index.html', 'build.json'])
    if (!existsSync(path.join(opt.page, name))) fail(`the page folder ${opt.page} has no ${name}`);
  const puppeteer = web.loadPuppeteer(opt.modules);
  const server = await serve(path.resolve(opt.page));
  const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-web-storage-'));
  let browser = null;
  try {
    say(`serving ${opt.page} at ${server.url}`);
    browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
    await cases[opt.case](browser, server.url);
    return 0;
  } finally {
    if (browser) await browser.close().catch(() => {});
    await server.close();
    rmSync(profileDir, { recursive: true, force: true });
  }
}

main().then(
  (code) => process.exit(code),
  (e) => {
    console.log(`FAIL: ${e instanceof web.TestFailure ? e.message : e.stack || e}`);
    for (const [name, lines] of Object.entries(logs)) {
      console.log(`--- what ${name === 'page' ? 'the page' : 'tab ' + name} said:`);
      for (const line of lines.slice(-120)) console.log(line);
    }
    process.exit(1);
  });
