// The page in a browser whose language is German: the game starts in German
// (the main menu's buttons read as po/de.po has them) and the page's own
// texts come from the same catalogue.
//   node page_lang_test.mjs --page DIR --modules DIR --po po/de.po [--lang de-DE]
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import * as web from './lib/browser.mjs';
import { serve } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    page: { type: 'string' },
    modules: { type: 'string' },
    po: { type: 'string' },
    lang: { type: 'string', default: 'de-DE' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
    timeout: { type: 'string', default: '240' },
  },
});
if (!opt.page || !opt.modules || !opt.po) {
  console.error('usage: page_lang_test.mjs --page DIR --modules DIR --po LANG.po [--lang de-DE] [--chromium PATH] [--timeout S]');
  process.exit(2);
}
const timeoutMs = Number(opt.timeout) * 1000;
const fail = (message) => {
  throw new web.TestFailure(message);
};

// The translation of one English text in a .po file (single-line entries).
function translationOf(po, english) {
  const quoted = JSON.stringify(english);
  const at = po.indexOf(`\nmsgid ${quoted}\nmsgstr `);
  if (at < 0) fail(`${opt.po} has no entry for ${quoted}`);
  const line = po.slice(at + 1).split('\n')[1];
  return JSON.parse(line.slice('msgstr '.length));
}

const po = readFileSync(opt.po, 'utf8');
const play = translationOf(po, 'Play');
const goodbye = translationOf(po, 'Goodbye! Reload the page to play again.');
const server = await serve(path.resolve(opt.page));
const profileDir = mkdtempSync(path.join(os.tmpdir(), 'hearth-web-lang-'));
let browser = null;
let status = 0;
try {
  const puppeteer = web.loadPuppeteer(opt.modules);
  browser = await web.launch(puppeteer, {
    chromium: opt.chromium,
    profileDir,
    args: [`--lang=${opt.lang}`, `--accept-lang=${opt.lang},${opt.lang.split('-')[0]}`],
  });
  const page = await web.open(browser, server.url, []);
  const languages = await page.evaluate(() => navigator.languages.join(','));
  console.log(`browser languages: ${languages}`);
  await web.waitFor(page, 'the main menu', (p) => p.scene === 'MainMenu' && p.frame >= 1, timeoutMs);
  const menu = await web.reach(page, play, timeoutMs);
  console.log(`ok: the main menu's play button reads "${menu.text}"`);
  const p = await web.probe(page);
  if (web.findButton(p, 'Play')) fail('the main menu still shows the English "Play"');
  const pageText = await page.evaluate(() => t('Goodbye! Reload the page to play again.'));
  if (pageText !== goodbye) fail(`the page's own text reads "${pageText}", not "${goodbye}"`);
  console.log(`ok: the page's own texts are German ("${pageText}")`);
  console.log('PASS: the page and the game speak the browser\'s language');
} catch (e) {
  status = 1;
  console.log(`FAIL: ${e instanceof web.TestFailure ? e.message : e.stack}`);
} finally {
  if (browser) await browser.close();
  await server.close();
  rmSync(profileDir, { recursive: true, force: true });
}
process.exit(status);
