// The page as a phone's home: served by the project's web server (nginx, see
// tools/web-serve.sh) from a copy of the page folder, opened in headless
// Chromium as a phone held sideways, it is checked that
//   1. the web app manifest parses, names the game, full screen and
//      landscape, and icons that exist at the sizes it gives (192 and 512 px
//      and a maskable one), with an apple-touch-icon in the page; Chromium
//      finds nothing against installing it;
//   2. the service worker is active after the first load, its cache named
//      by this build and holding the page's files;
//   3. with the server stopped and the network cut (DevTools offline), a
//      reload reaches the main menu and a level starts by touch;
//   4. the page hidden mid-level stops the game's frames and clock (and its
//      sound), and on return the game goes on from the frame it showed;
//   5. a new build on the server is fetched in the background while a level
//      is played without a word, the running page stays on its build until
//      its next start, which takes the new one and removes the old cache;
//      a newer one found on the main menu says "A new version is ready";
//      a new worker that never answers the call to take over does not hang
//      the page: it plays the build it has.
// Screenshots go to --out. On failure it prints FAIL: and what the page said.
//
//   node tests/web/phone_test.mjs --page build-web/page --modules build-web/webtest \
//        [--out DIR] [--chromium /usr/bin/chromium] [--timeout SECONDS]
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './lib/browser.mjs';
import { serveWithNginx } from './lib/nginx.mjs';
import { decodePng } from './lib/png.mjs';

const opt = web.pageArgs('phone_test.mjs --page DIR --modules DIR [--out DIR] [--chromium PATH] [--timeout S]');
const timeoutMs = Number(opt.timeout) * 1000;
mkdirSync(opt.out, { recursive: true });
const fail = (message) => {
  throw new web.TestFailure(message);
};
const say = (line) => console.log(line);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
const stamp = () => `${((Date.now() - started) / 1000).toFixed(2)} s`;
// What the page said, each line with the test's time.
const log = [];
const keep = log.push.bind(log);
log.push = (line) => keep(`${stamp()} ${line}`);

// Every change of the origin's service workers (DevTools' view of them),
// stamped, for the output of a failure.
async function watchWorkers(page) {
  const cdp = await page.createCDPSession();
  cdp.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
    for (const v of versions)
      log.push(`worker ${v.versionId} (${v.scriptURL.replace(/^.*\//, '')}): ${v.status}, ${v.runningStatus}` +
        `${v.controlledClients?.length ? `, ${v.controlledClients.length} client(s)` : ''}`);
  });
  await cdp.send('ServiceWorker.enable');
}

async function fetchBytes(url) {
  const res = await fetch(url);
  if (!res.ok) fail(`${url}: HTTP ${res.status}`);
  return Buffer.from(await res.arrayBuffer());
}

async function checkManifest(page, base) {
  const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.getAttribute('href'));
  if (!href) fail('the page names no web app manifest (<link rel="manifest">)');
  const url = new URL(href, base).href;
  let manifest;
  try {
    manifest = JSON.parse((await fetchBytes(url)).toString('utf8'));
  } catch (e) {
    fail(`the manifest ${url} does not parse: ${e.message}`);
  }
  for (const [key, want] of [['display', 'fullscreen'], ['orientation', 'landscape']])
    if (manifest[key] !== want) fail(`the manifest's ${key} is ${JSON.stringify(manifest[key])}, not "${want}"`);
  for (const key of ['name', 'short_name', 'start_url', 'theme_color', 'background_color'])
    if (typeof manifest[key] !== 'string' || !manifest[key]) fail(`the manifest has no ${key}`);
  const icons = Array.isArray(manifest.icons) ? manifest.icons : [];
  const seen = [];
  for (const icon of icons) {
    const m = /^(\d+)x(\d+)$/.exec(icon.sizes || '');
    if (!m) fail(`the manifest's icon ${icon.src} has sizes ${JSON.stringify(icon.sizes)}`);
    const png = decodePng(await fetchBytes(new URL(icon.src, url).href));
    if (png.width !== Number(m[1]) || png.height !== Number(m[2]))
      fail(`the icon ${icon.src} is ${png.width}x${png.height}, the manifest says ${icon.sizes}`);
    seen.push(`${icon.sizes}${icon.purpose && icon.purpose !== 'any' ? ' ' + icon.purpose : ''}`);
  }
  for (const want of ['192x192', '512x512', '512x512 maskable'])
    if (!seen.includes(want)) fail(`the manifest has no ${want} icon (it has: ${seen.join(', ') || 'none'})`);
  const touch = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'));
  if (!touch) fail('the page has no apple-touch-icon');
  const touchPng = decodePng(await fetchBytes(new URL(touch, base).href));
  if (touchPng.width !== 180 || touchPng.height !== 180)
    fail(`the apple-touch-icon is ${touchPng.width}x${touchPng.height}, not 180x180`);
  say(`ok: the manifest parses: "${manifest.name}", ${manifest.display}, ${manifest.orientation}, icons ${seen.join(', ')}; apple-touch-icon 180x180`);
}

async function checkInstallable(page) {
  const cdp = await page.createCDPSession();
  const parsed = await cdp.send('Page.getAppManifest');
  if (parsed.errors?.length) fail(`Chromium finds faults in the manifest: ${JSON.stringify(parsed.errors)}`);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length)
    fail(`Chromium would not install the page: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
  await cdp.detach();
  say('ok: Chromium finds the page installable (no installability errors, the manifest without faults)');
}

// The page's service worker: its state and build, and the caches there are.
// Asking the worker in control its build (ask) is a message that keeps it
// at work, and a new worker takes over only from an idle one: a wait for a
// hand-over does not ask.
function workerState(page, { ask: asking = true } = {}) {
  return page.evaluate(async (asking) => {
    const sw = navigator.serviceWorker;
    const registration = await sw.getRegistration();
    const ask = (worker) => new Promise((resolve) => {
      if (!worker) return resolve(null);
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data);
      worker.postMessage('build', [channel.port2]);
      setTimeout(() => resolve('(no answer)'), 3000);
    });
    const caches_ = await caches.keys();
    const cached = {};
    for (const name of caches_) {
      const keys = await (await caches.open(name)).keys();
      cached[name] = keys.map((r) => new URL(r.url).pathname);
    }
    return {
      active: registration?.active?.state ?? null,
      waiting: registration?.waiting ? registration.waiting.state : null,
      controller: asking ? await ask(sw.controller) : '(not asked)',
      caches: caches_,
      cached,
      page: window.hearthPageState ? window.hearthPageState() : null,
    };
  }, asking);
}

async function waitForWorker(page, what, test, options = {}) {
  const end = Date.now() + timeoutMs;
  let s = null;
  for (;;) {
    s = await workerState(page, options);
    if (test(s)) return s;
    if (Date.now() > end) fail(`${what}: not seen in ${timeoutMs / 1000} s (last: ${JSON.stringify(s)})`);
    await sleep(250);
  }
}

// Waits for the main menu while the page may still load itself again.
async function menuAcrossReloads(page, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await web.waitFor(page, what, (p) => p.scene === 'MainMenu' && p.frame >= 1, end - Date.now());
    } catch (e) {
      if (!/context was destroyed|navigation/i.test(e.message) || Date.now() > end) throw e;
      await sleep(200);
    }
  }
}

async function playLevel(page, why) {
  await web.firstTap(page, timeoutMs);
  await web.tap(page, 'Play', timeoutMs);
  await web.waitForScene(page, 'LevelSelector', timeoutMs, `the level selection ${why}`);
  await web.tap(page, '1', timeoutMs);
  await web.tap(page, 'Start', timeoutMs);
  await web.waitForScene(page, 'Gameplay', timeoutMs, `the gameplay scene ${why}`);
  await web.waitFrames(page, 5, timeoutMs);
}

// A new build on the server: the page and its worker name another build.
// (Their precompressed copies are removed, so the server sends the new text.)
// A deaf build's worker does not answer the page's call to take over.
const TAKE_OVER = "if (event.data === 'take-over')";
function newBuild(folder, from, to, { deaf = false } = {}) {
  for (const [name, pattern] of [['sw.js', `const BUILD = '${from}';`], ['index.html', `var BUILD = '${from}';`]]) {
    const file = path.join(folder, name);
    let text = readFileSync(file, 'utf8');
    if (!text.includes(pattern)) fail(`${name} does not name its build as "${pattern}"`);
    text = text.replace(pattern, pattern.replace(from, to));
    if (deaf && name === 'sw.js') {
      if (!text.includes(TAKE_OVER)) fail(`sw.js has no "${TAKE_OVER}"`);
      text = text.replace(TAKE_OVER, "if (event.data === 'no one says this')");
    }
    writeFileSync(file, text);
    rmSync(file + '.gz', { force: true });
    rmSync(file + '.br', { force: true });
  }
}

async function checkHidden(page, browser) {
  await web.screenshot(page, path.join(opt.out, 'before-hidden.png'));
  const other = await browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  const state = await page.evaluate(() => document.visibilityState);
  if (state !== 'hidden') fail(`the page did not go hidden behind another tab (visibilityState ${state})`);
  // (the browser may finish a frame it had begun)
  await sleep(500);
  const before = await web.probe(page);
  await sleep(3000);
  const hidden = await page.evaluate(() => ({
    p: window.hearthProbe(),
    audio: window.Module?.SDL2?.audioContext?.state ?? null,
  }));
  if (hidden.p.time !== before.time)
    fail(`the game clock ran on while the page was hidden (${before.time} s, then ${hidden.p.time} s 3 s later)`);
  if (hidden.p.frame !== before.frame)
    fail(`the game drew ${hidden.p.frame - before.frame} frames while the page was hidden`);
  if (hidden.audio !== null && hidden.audio !== 'suspended')
    fail(`the sound went on while the page was hidden (audio context ${hidden.audio})`);
  await page.bringToFront();
  await other.close();
  // The first frame back follows the last one shown by one ordinary frame.
  const stopped = hidden.p;
  const end = Date.now() + timeoutMs;
  let back = null;
  for (;;) {
    back = await web.probe(page);
    if (back && back.frame > stopped.frame) break;
    if (Date.now() > end) fail('the game did not draw again after the page showed again');
    await sleep(10);
  }
  const frames = back.frame - stopped.frame;
  const allowed = 1 / 60 + (frames - 1) / 3 + 0.002;
  if (back.time - stopped.time > allowed)
    fail(`the game took the time away as played: ${(back.time - stopped.time).toFixed(3)} s in ${frames} frame(s) after the page showed again (at most ${allowed.toFixed(3)} s)`);
  if (back.scene !== stopped.scene) fail(`the page came back to "${back.scene}", not "${stopped.scene}"`);
  say(`ok: hidden 3 s in ${stopped.scene}: the clock stood at ${stopped.time.toFixed(3)} s, frame ${stopped.frame}, sound ${hidden.audio ?? '(no audio context)'}; back, ${frames} frame(s) later it is ${back.time.toFixed(3)} s`);
}

async function main() {
  const source = path.resolve(opt.page);
  const { build } = JSON.parse(readFileSync(path.join(source, 'build.json'), 'utf8'));
  const top = mkdtempSync(path.join(os.tmpdir(), 'hearth-phone-test-'));
  chmodSync(top, 0o755);  // (nginx started by root reads as nobody)
  const folder = path.join(top, 'page');
  cpSync(source, folder, { recursive: true });
  const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-phone-profile-'));
  const puppeteer = web.loadPuppeteer(opt.modules);
  let server = await serveWithNginx(folder);
  const port = server.port;
  let browser = null;
  try {
    say(`serving a copy of ${source} (build ${build}) with nginx at ${server.url}`);
    browser = await web.launch(puppeteer, { chromium: opt.chromium, profileDir });
    const page = await web.open(browser, server.url, log);
    await watchWorkers(page);
    await web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);

    await checkManifest(page, server.url);
    let s = await waitForWorker(page, 'an active service worker in control of the page',
      (w) => w.active === 'activated' && w.controller === build);
    const cache = `hearth-${build}`;
    if (!s.caches.includes(cache)) fail(`no cache ${cache} (caches: ${s.caches.join(', ')})`);
    const files = Object.values(JSON.parse(readFileSync(path.join(source, 'build.json'), 'utf8')).files);
    for (const f of ['/', '/manifest.webmanifest', ...files.map((f) => '/' + f)])
      if (!s.cached[cache].includes(f)) fail(`the cache ${cache} has no ${f} (it has ${s.cached[cache].join(', ')})`);
    say(`ok: the service worker is active after the first load; ${cache} holds ${s.cached[cache].length} files`);
    await checkInstallable(page);

    // No network: the server stopped and the page cut off.
    await server.close();
    server = null;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    await web.waitFor(page, 'the main menu without a network', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
    say('ok: without a network (server stopped, DevTools offline) a reload reaches the main menu');
    await playLevel(page, 'without a network');
    await web.screenshot(page, path.join(opt.out, 'offline-gameplay.png'));
    say('ok: without a network a level starts by touch');

    await checkHidden(page, browser);

    // A new build on the server, found while the level is played.
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    server = await serveWithNginx(folder, { port });
    const second = 'b2' + build.slice(2);
    newBuild(folder, build, second);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    s = await waitForWorker(page, 'the new build fetched in the background', (w) => w.page?.updateReady);
    await sleep(600);  // (the page looks around four times a second)
    s = await workerState(page);
    if (s.page.updateShown) fail('"A new version is ready" shows in the middle of a level');
    if (s.page.build !== build || s.controller !== build)
      fail(`the new build took over at once (page ${s.page.build}, worker ${s.controller}), not at the next start`);
    if (s.waiting !== 'installed') fail(`the new build's worker is not waiting (${JSON.stringify(s)})`);
    say(`ok: build ${second} fetched in the background during the level, waiting; the page plays on with ${build} and says nothing`);

    // (the page loads itself again once the new worker has taken over)
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    await menuAcrossReloads(page, 'the main menu of the new build');
    await waitForWorker(page, 'the new build in control', (w) => !w.waiting && w.caches.length === 1, { ask: false });
    await menuAcrossReloads(page, 'the main menu of the new build');
    s = await workerState(page);
    if (s.controller !== second) fail(`after the next start the worker in control is ${s.controller}, not ${second}`);
    if (s.page.build !== second) fail(`after the next start the page runs ${s.page.build}, not ${second}`);
    if (s.caches[0] !== `hearth-${second}`) fail(`the caches after the new build took over: ${s.caches.join(', ')}`);
    say(`ok: at the next start the page runs ${second}; the only cache is hearth-${second}`);

    // Another build found while the main menu shows: the page says so.
    // (Its worker will not answer the call to take over: below.)
    const third = 'c3' + build.slice(2);
    newBuild(folder, second, third, { deaf: true });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    s = await waitForWorker(page, '"A new version is ready" on the main menu', (w) => w.page?.updateShown);
    const note = await page.evaluate(() => document.getElementById('update').textContent);
    if (note !== 'A new version is ready') fail(`the note says "${note}"`);
    if (s.page.build !== second) fail(`the page runs ${s.page.build}, not ${second}, before its next start`);
    await web.screenshot(page, path.join(opt.out, 'update-ready.png'));
    say('ok: a build found on the main menu: "A new version is ready" shows; the page stays on its build');

    // A new worker that does not answer: the next start waits for it a
    // while, then plays the build it has, and the new one goes on waiting.
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    const waitedFrom = Date.now();
    await menuAcrossReloads(page, 'the main menu while the new build does not take over');
    s = await workerState(page);
    if (s.page.build !== second || s.controller !== second)
      fail(`with a new worker that does not answer the page runs ${s.page.build} under ${s.controller}, not ${second}`);
    if (s.waiting !== 'installed') fail(`the new build's worker is no longer waiting (${JSON.stringify(s)})`);
    say(`ok: a new build whose worker does not answer: the page plays ${second} after ${((Date.now() - waitedFrom) / 1000).toFixed(1)} s, and ${third} waits`);
    say('PASS: installable, active worker, offline start and play, paused while hidden, new builds at the next start, no hang when one does not answer');
    return 0;
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) await server.close();
    rmSync(profileDir, { recursive: true, force: true });
    rmSync(top, { recursive: true, force: true });
  }
}

main().then(
  (code) => process.exit(code),
  (e) => {
    console.log(`FAIL: ${e instanceof web.TestFailure ? e.message : e.stack || e}`);
    console.log(log.length ? '--- what the page said:' : '--- the page said nothing');
    for (const line of log.slice(-200)) console.log(line);
    process.exit(1);
  });
