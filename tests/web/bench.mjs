// The web figures, run by hand (not a test): how long the page takes to its
// first main-menu frame, how big its files are, and how long a gameplay frame
// takes, in the system's headless Chromium on a phone-sized screen with
// software WebGL.
//
//   tools/web-test-deps.sh
//   node tests/web/bench.mjs --page build-web/page --modules build-web/webtest \
//        [--loads 7] [--seconds 10] [--dpr 2] [--chromium /usr/bin/chromium]
//
// Load: each load is in a new browser context (nothing cached, nothing
// stored), timed from the page being asked for to the end of the first frame
// the probe reports in the main menu; the median of --loads loads.
// Gameplay: after Play, "1" and Start and a settling second, for --seconds:
// the time each frame's animation-frame callbacks run (the game's own work on
// the main thread, WebGL calls included) and the frames drawn per second.
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import * as web from './lib/browser.mjs';
import { serve } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    page: { type: 'string' },
    modules: { type: 'string' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
    loads: { type: 'string', default: '7' },
    seconds: { type: 'string', default: '10' },
    timeout: { type: 'string', default: '240' },
    query: { type: 'string', default: '' },
    dpr: { type: 'string', default: String(web.PHONE.deviceScaleFactor) },
  },
});
if (!opt.page || !opt.modules) {
  console.error('usage: bench.mjs --page DIR --modules DIR [--loads N] [--seconds S] [--chromium PATH]');
  process.exit(2);
}
const timeoutMs = Number(opt.timeout) * 1000;
// The phone's screen; --dpr 1 draws a quarter of the pixels (how much of a
// frame is the software rasteriser's).
const screen = { ...web.PHONE, deviceScaleFactor: Number(opt.dpr) };
const pageDir = path.resolve(opt.page);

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

function sizes() {
  const rows = [];
  let total = 0;
  for (const name of ['hearth.wasm', 'hearth.data', 'hearth.js', 'index.html']) {
    let size = null;
    try {
      size = statSync(path.join(pageDir, name)).size;
    } catch {
      // not in this page folder
    }
    rows.push({ name, size });
    if (size !== null && (name === 'hearth.wasm' || name === 'hearth.data')) total += size;
  }
  return { rows, total };
}

async function main() {
  const log = [];
  const puppeteer = web.loadPuppeteer(opt.modules);
  const server = await serve(pageDir);
  const url = server.url + opt.query;
  const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-web-bench-'));
  const browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
  try {
    console.log(`${await browser.version()}, page ${pageDir}, ${screen.width} x ${screen.height} CSS px at ${screen.deviceScaleFactor} device px`);
    const loads = [];
    for (let i = 0; i < Number(opt.loads); i++) {
      const context = await browser.createBrowserContext();
      const page = await web.open(context, url, log, screen);
      await web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
      const at = await page.evaluate(() => window.__hearthWatch.firstMenuFrameAt);
      loads.push(at);
      console.log(`load ${i + 1}: first main-menu frame at ${at.toFixed(0)} ms`);
      await context.close();
    }

    const context = await browser.createBrowserContext();
    const page = await web.open(context, url, log, screen);
    await web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
    await web.firstTap(page, timeoutMs);
    await web.tap(page, 'Play', timeoutMs);
    await web.waitForScene(page, 'LevelSelector', timeoutMs);
    await web.tap(page, '1', timeoutMs);
    await web.tap(page, 'Start', timeoutMs);
    await web.waitForScene(page, 'Gameplay', timeoutMs);
    await new Promise((r) => setTimeout(r, 1000));
    const start = await page.evaluate(() => {
      window.__hearthWatch.callbacks.length = 0;
      window.__hearthWatch.timing = true;
      return { frame: window.hearthProbe().frame, at: performance.now() };
    });
    await new Promise((r) => setTimeout(r, Number(opt.seconds) * 1000));
    const end = await page.evaluate(() => {
      window.__hearthWatch.timing = false;
      const p = window.hearthProbe();
      return { frame: p.frame, scene: p.scene, at: performance.now(), callbacks: window.__hearthWatch.callbacks };
    });
    await context.close();
    // One frame's work: the callbacks run for the same animation-frame time.
    const perFrame = new Map();
    for (const { t, ms } of end.callbacks) perFrame.set(t, (perFrame.get(t) || 0) + ms);
    const work = [...perFrame.values()];
    const fps = ((end.frame - start.frame) * 1000) / (end.at - start.at);

    const { rows, total } = sizes();
    console.log('');
    console.log('| figure | value | goal |');
    console.log('| --- | --- | --- |');
    console.log(`| page load to the first main-menu frame (median of ${loads.length}) | ${median(loads).toFixed(0)} ms (${Math.min(...loads).toFixed(0)}–${Math.max(...loads).toFixed(0)}) | ≤ 2000 ms |`);
    for (const r of rows)
      if (r.size !== null) console.log(`| ${r.name} | ${mb(r.size)} MB | |`);
    console.log(`| hearth.wasm + hearth.data | ${mb(total)} MB | ≤ 20 MB |`);
    console.log(`| gameplay frame, main-thread work (median / 95th percentile of ${work.length}) | ${median(work).toFixed(2)} / ${quantile(work, 0.95).toFixed(2)} ms | |`);
    console.log(`| gameplay frames drawn per second (${opt.seconds} s, scene ${end.scene}) | ${fps.toFixed(1)} | |`);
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
    process.exit(1);
  });
