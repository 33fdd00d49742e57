// The browser test: serves a page folder on 127.0.0.1, opens it in headless
// Chromium as a phone held sideways, and plays the game's first steps by touch:
//   1. the main menu appears and its screenshot is not blank;
//   2. after a first tap (which takes the page full screen), tapping "Play"
//      shows the level selection (an ad on the way is closed);
//   3. tapping the first level ("1") and "Start" shows the loading screen,
//      then the gameplay scene;
//   4. the level's start record (Level in settings.txt) is in the browser's
//      storage, and is still there after a reload and after the browser is
//      closed and opened again on the same profile.
// Screenshots go to --out. On failure it prints FAIL: and what the page said.
//
//   node tests/web/page_test.mjs --page build-web/page --modules build-web/webtest \
//        [--out DIR] [--chromium /usr/bin/chromium] [--timeout SECONDS] \
//        [--files hearth.js,hearth.wasm] [--query ?a=b]
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './lib/browser.mjs';
import { decodePng, isBlank, pictureSpread } from './lib/png.mjs';
import { serve } from './lib/server.mjs';

const opt = web.pageArgs(
  'page_test.mjs --page DIR --modules DIR [--out DIR] [--chromium PATH] [--timeout S] [--files A,B] [--query Q]', {
    files: { type: 'string', default: '' },
    query: { type: 'string', default: '' },
  });
const timeoutMs = Number(opt.timeout) * 1000;
const pageDir = path.resolve(opt.page);
mkdirSync(opt.out, { recursive: true });

const fail = (message) => {
  throw new web.TestFailure(message);
};
const log = [];
const say = (line) => console.log(line);

function checkShows(file, what) {
  const spread = pictureSpread(decodePng(readFileSync(file)));
  const figures = `luminance deviation ${spread.deviation.toFixed(1)}, ` +
    `commonest colour ${(spread.commonest * 100).toFixed(1)}% of pixels, ${spread.colours} colours`;
  if (isBlank(spread)) fail(`${what} looks blank (${figures}; ${file})`);
  say(`ok: ${what} shows something (${figures})`);
}

async function storedLevel(page) {
  const files = await web.readStoredSettings(page);
  for (const f of files) {
    const values = web.parseSettings(f.text);
    if (values.has('Level')) return { path: f.path, level: values.get('Level'), files };
  }
  return { path: null, level: null, files };
}

function storeText(files) {
  return files.length === 0
    ? 'no settings.txt in IndexedDB'
    : files.map((f) => `${f.path}: ${JSON.stringify(f.text)}`).join('; ');
}

async function waitForStoredLevel(page, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await storedLevel(page);
    if (s.level !== null || Date.now() > end) return s;
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function menuOnOpen(page, when) {
  await web.waitForScene(page, 'MainMenu', timeoutMs, `the main menu ${when}`);
  const s = await storedLevel(page);
  if (s.level !== 0)
    fail(`the level's start record was not kept ${when} (${storeText(s.files)})`);
  say(`ok: ${s.path} still holds Level=0 ${when}`);
}

async function main() {
  for (const name of ['index.html', ...opt.files.split(',').filter(Boolean)]) {
    if (!existsSync(path.join(pageDir, name))) fail(`the page folder ${pageDir} has no ${name}`);
  }
  const puppeteer = web.loadPuppeteer(opt.modules);
  const server = await serve(pageDir);
  const url = server.url + opt.query;
  const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-web-profile-'));
  let browser = null;
  try {
    say(`serving ${pageDir} at ${server.url}`);
    browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
    say(`browser: ${await browser.version()}`);
    let page = await web.open(browser, url, log);

    await web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
    const firstMenu = await page.evaluate(() => window.__hearthWatch.firstMenuFrameAt);
    say(`ok: main menu (first frame ${firstMenu === null ? '?' : Math.round(firstMenu) + ' ms'} after the page was asked for)`);
    await web.waitFrames(page, 10, timeoutMs);
    const menuShot = path.join(opt.out, 'menu.png');
    await web.screenshot(page, menuShot);
    checkShows(menuShot, 'the main menu');

    const before = await storedLevel(page);
    if (before.level !== null)
      fail(`a new browser profile already holds a level record (${storeText(before.files)})`);

    await web.firstTap(page, timeoutMs);
    await web.tap(page, 'Play', timeoutMs);
    await web.waitForScene(page, 'LevelSelector', timeoutMs, 'the level selection after tapping "Play"');
    await web.reach(page, '1', timeoutMs);
    await web.waitFrames(page, 10, timeoutMs);
    const levelsShot = path.join(opt.out, 'levels.png');
    await web.screenshot(page, levelsShot);
    checkShows(levelsShot, 'the level selection');

    await web.tap(page, '1', timeoutMs);
    await web.tap(page, 'Start', timeoutMs);
    await web.waitForScene(page, 'Gameplay', timeoutMs, 'the gameplay scene after tapping "Start"');
    const scenes = (await page.evaluate(() => window.__hearthWatch.scenes)).map((s) => s.scene);
    const i = scenes.lastIndexOf('LevelSelector');
    if (i < 0 || scenes[i + 1] !== 'Loading' || scenes[i + 2] !== 'Gameplay')
      fail(`the level did not start through the loading screen (scenes seen: ${scenes.join(' > ')})`);
    say(`ok: scenes ${scenes.join(' > ')}`);
    await web.waitFrames(page, 20, timeoutMs);
    const playShot = path.join(opt.out, 'gameplay.png');
    await web.screenshot(page, playShot);
    checkShows(playShot, 'the gameplay scene');

    // The store is written to IndexedDB after each change, a little later.
    const started = await waitForStoredLevel(page, 30000);
    if (started.level !== 0)
      fail(`the level's start was not written to the browser's storage (${storeText(started.files)})`);
    say(`ok: ${started.path} holds Level=0 after the level started`);

    await page.reload({ waitUntil: 'load', timeout: 120000 });
    await menuOnOpen(page, 'after a reload');

    await browser.close();
    browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
    page = await web.open(browser, url, log);
    await menuOnOpen(page, 'after the browser was closed and opened again');
    say('PASS: menu, level selection, level start by touch; progress kept over a reload and a new browser');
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
    if (log.length) {
      console.log('--- what the page said:');
      for (const line of log.slice(-200)) console.log(line);
    } else {
      console.log('--- the page said nothing');
    }
    process.exit(1);
  });
