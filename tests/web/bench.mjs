// The web figures (not a test: nothing here passes or fails on a number):
// how long the page takes to its first main-menu frame on a phone's network
// and from its own cache, how many bytes it moves, and what a gameplay
// frame costs the page's main thread, in the system's headless Chromium on a
// phone-sized screen with software WebGL. The page is served by the
// project's web server (tools/web-serve.sh: nginx, precompressed files).
//
//   tools/web-test-deps.sh
//   node tests/web/bench.mjs --page build-web/page --modules build-web/webtest \
//        [--loads 3] [--seconds 8] [--levels 3,13] [--dpr 2] [--out FILE.md]
//
// Network: Chromium's own emulation through the DevTools protocol, the "4G"
// profile: 9 Mbit/s down, 1.5 Mbit/s up, 170 ms latency.
// First visit: a new browser context each load (nothing cached, no service
// worker), timed from the page being asked for to the end of the first
// frame the probe reports in the main menu; bytes are what crossed the
// network (compressed) until then, and all of it once the service worker
// has filled its cache. Repeat visit: the same context loaded again (the
// service worker's cache), still on 4G. Medians of --loads loads.
// Gameplay: a level reached by touch (the level selection opened up to it
// through the saved progress), once the page's drawing resolution has
// settled (unchanged for 5 s), for --seconds: the
// time each animation frame's callbacks run on the main thread (the game's
// work and its WebGL calls), median and 95th percentile, and frames a second.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './lib/browser.mjs';
import { serveWithNginx } from './lib/nginx.mjs';

const opt = web.pageArgs(
  'bench.mjs --page DIR --modules DIR [--loads N] [--seconds S] [--levels 3,13] [--dpr 2] [--out FILE.md]', {
    loads: { type: 'string', default: '3' },
    seconds: { type: 'string', default: '8' },
    levels: { type: 'string', default: '3,13' },
    timeout: { type: 'string', default: '240' },
    dpr: { type: 'string', default: String(web.PHONE.deviceScaleFactor) },
    out: { type: 'string', default: '' },
  });
const timeoutMs = Number(opt.timeout) * 1000;
const screen = { ...web.PHONE, deviceScaleFactor: Number(opt.dpr) };
const pageDir = path.resolve(opt.page);
const FOUR_G = { offline: false, latency: 170, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8) };
const NO_LIMIT = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const n = s.length;
  return n === 0 ? NaN : n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};
const mb = (bytes) => (bytes / 1e6).toFixed(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = [];

// Network emulation and a count of the bytes that crossed it, for one tab.
async function network(page, conditions) {
  const cdp = await page.createCDPSession();
  const counter = { bytes: 0, requests: 0 };
  cdp.on('Network.loadingFinished', (e) => {
    counter.bytes += e.encodedDataLength;
    counter.requests++;
  });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', conditions);
  counter.reset = () => {
    counter.bytes = 0;
    counter.requests = 0;
  };
  return counter;
}

const firstMenuFrame = (page) =>
  web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs)
    .then(() => page.evaluate(() => window.__hearthWatch.firstMenuFrameAt));

async function loads(browser, url) {
  const first = [];
  const repeat = [];
  for (let i = 0; i < Number(opt.loads); i++) {
    const context = await browser.createBrowserContext();
    let counter = null;
    const page = await web.open(context, url, log, screen, async (p) => {
      counter = await network(p, FOUR_G);
    });
    const at = await firstMenuFrame(page);
    const toMenu = counter.bytes;
    // The service worker takes its copies once the menu shows (from the browser's cache).
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: timeoutMs, polling: 200 });
    await sleep(500);
    const all = counter.bytes;
    first.push({ at, toMenu, all });
    counter.reset();
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    const again = await firstMenuFrame(page);
    repeat.push({ at: again, bytes: counter.bytes, requests: counter.requests });
    console.log(`load ${i + 1}: first visit ${at.toFixed(0)} ms (${mb(toMenu)} MB to the menu, ${mb(all)} MB in all); ` +
      `repeat visit ${again.toFixed(0)} ms (${counter.bytes} bytes, ${counter.requests} requests)`);
    await context.close();
  }
  return { first, repeat };
}

async function gameplay(browser, url, level) {
  const context = await browser.createBrowserContext();
  try {
    const page = await web.open(context, url, log, screen);
    await firstMenuFrame(page);
    // Every level open: the saved progress, written while no game runs.
    await page.goto(url + 'manifest.webmanifest', { waitUntil: 'load' });
    if (!(await web.writeStoredSettings(page, '# hearth settings 1\nSavedLevel=19\n')))
      throw new web.TestFailure('the page made no store to open the levels in');
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await firstMenuFrame(page);
    await web.firstTap(page, timeoutMs);
    await web.tap(page, 'Play', timeoutMs);
    await web.waitForScene(page, 'LevelSelector', timeoutMs);
    await web.tap(page, String(level + 1), timeoutMs);
    await web.tap(page, 'Start', timeoutMs);
    await web.waitForScene(page, 'Gameplay', timeoutMs);
    // The page's drawing resolution settles to what the machine draws (kept 5 s; 40 s at most).
    const ratio = () => page.evaluate(() => window.hearthPageState?.().drawnPixelsPerCssPixel ?? 0);
    let held = await ratio();
    for (let since = Date.now(), end = Date.now() + 40000; Date.now() - since < 5000 && Date.now() < end;) {
      await sleep(500);
      const now = await ratio();
      if (now !== held) {
        held = now;
        since = Date.now();
      }
    }
    const start = await page.evaluate(() => {
      window.__hearthWatch.callbacks.length = 0;
      window.__hearthWatch.timing = true;
      return { frame: window.hearthProbe().frame, at: performance.now() };
    });
    await sleep(Number(opt.seconds) * 1000);
    const end = await page.evaluate(() => {
      window.__hearthWatch.timing = false;
      const p = window.hearthProbe();
      const drawn = window.hearthPageState ? window.hearthPageState() : {};
      return { frame: p.frame, scene: p.scene, at: performance.now(), callbacks: window.__hearthWatch.callbacks,
               ratio: drawn.drawnPixelsPerCssPixel, canvas: drawn.canvas, shadowMap: drawn.shadowMap };
    });
    await web.screenshot(page, path.join(os.tmpdir(), `hearth-bench-level${level}.png`));
    // One frame's work: the callbacks run for the same animation-frame time.
    const perFrame = new Map();
    for (const { t, ms } of end.callbacks) perFrame.set(t, (perFrame.get(t) || 0) + ms);
    const work = [...perFrame.values()];
    const fps = ((end.frame - start.frame) * 1000) / (end.at - start.at);
    // (the shadow map's size is known once the page has changed it)
    const shadows = end.shadowMap === 0 ? ', no shadows' : end.shadowMap ? `, shadow map ${end.shadowMap} px` : '';
    const drawn = end.canvas ? `drawn at ${end.canvas.join(' x ')} (${end.ratio.toFixed(2)} px a CSS px${shadows})` : '';
    console.log(`level ${level}: ${work.length} frames, median ${median(work).toFixed(1)} ms, 95th percentile ${quantile(work, 0.95).toFixed(1)} ms, ${fps.toFixed(1)} frames a second (${end.scene}) ${drawn}`);
    return { level, work, fps, scene: end.scene, drawn };
  } finally {
    await context.close();
  }
}

async function main() {
  const { build, files } = JSON.parse(readFileSync(path.join(pageDir, 'build.json'), 'utf8'));
  const puppeteer = web.loadPuppeteer(opt.modules);
  const server = await serveWithNginx(pageDir);
  const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-web-bench-'));
  const browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
  try {
    const head = `${await browser.version()}, page ${build} served by nginx, ${screen.width} x ${screen.height} CSS px at ${screen.deviceScaleFactor} device px, ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(0)}`;
    console.log(head);
    const { first, repeat } = await loads(browser, server.url);
    const levels = [];
    for (const level of opt.levels.split(',').filter(Boolean).map(Number)) levels.push(await gameplay(browser, server.url, level));

    const size = (name) => {
      try {
        return readFileSync(path.join(pageDir, name)).length;
      } catch {
        return NaN;
      }
    };
    const game = Object.values(files);
    const raw = game.reduce((n, f) => n + size(f), 0);
    const br = game.reduce((n, f) => n + size(f + '.br'), 0);
    const ms = (xs) => `${median(xs).toFixed(0)} ms (${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)})`;
    const rows = [
      `| first main-menu frame, first visit on 4G (median of ${first.length}) | ${ms(first.map((l) => l.at))} | ≤ 3000 ms |`,
      `| first main-menu frame, repeat visit from the cache, 4G (median of ${repeat.length}) | ${ms(repeat.map((l) => l.at))} | ≤ 1000 ms |`,
      `| bytes over the network to the first menu frame, first visit | ${mb(median(first.map((l) => l.toMenu)))} MB | ≤ 5 MB |`,
      `| bytes over the network, first visit, the service worker's cache filled | ${mb(median(first.map((l) => l.all)))} MB | |`,
      `| bytes over the network, repeat visit | ${median(repeat.map((l) => l.bytes)).toFixed(0)} B in ${median(repeat.map((l) => l.requests))} requests | |`,
      `| the game's files, uncompressed / brotli | ${mb(raw)} MB / ${mb(br)} MB (${game.join(', ')}) | |`,
      ...levels.map((l) => `| gameplay frame at level ${l.level}, main thread (median / 95th percentile of ${l.work.length}) | ${median(l.work).toFixed(1)} / ${quantile(l.work, 0.95).toFixed(1)} ms, ${l.fps.toFixed(1)} frames a second, ${l.drawn} | ≤ 16.7 ms |`),
    ];
    const table = [head, '', '| figure | measured | goal |', '| --- | --- | --- |', ...rows].join('\n');
    console.log('\n' + table);
    if (opt.out) writeFileSync(opt.out, table + '\n');
    return 0;
  } finally {
    await browser.close().catch(() => {});
    await server.close();
    rmSync(profileDir, { recursive: true, force: true });
  }
}

main().then(
  (code) => process.exit(code),
  (e) => {
    console.error(`bench failed: ${e instanceof web.TestFailure ? e.message : e.stack || e}`);
    for (const line of log.slice(-50)) console.error(line);
    process.exit(1);
  });
