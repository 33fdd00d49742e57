// The page's web server (tools/web-serve.sh, Debian's nginx under the
// project's configuration) on a small page folder of its own:
//   1. each kind of file comes with its MIME type, compressed as the
//      browser accepts (brotli, gzip or not at all) with the same bytes
//      inside, and with its cache rule (hashed names kept a year, the rest
//      revalidated);
//   2. nothing outside the folder is served: not by "..", encoded or not,
//      nor through a link; nor the precompressed copies by name, nor other
//      methods than GET and HEAD;
//   3. 140 connections that send half a request and wait, with the server
//      held to 128 file descriptors, do not stop it: their time runs out and
//      a whole request is answered.
// Prints PASS: or FAIL: with what differed.
//
//   node tests/web/server_test.mjs
import { chmodSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serveWithNginx } from './lib/nginx.mjs';

class Failure extends Error {}
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  return ok;
};

const HASH = '0123456789ab';
// name: [bytes, precompressed]
const FILES = {
  'index.html': ['<!doctype html><title>Hearth</title>' + 'x'.repeat(2000), true],
  [`hearth.${HASH}.js`]: ['var Module = {};\n'.repeat(300), true],
  [`hearth.${HASH}.wasm`]: [Buffer.concat([Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]), Buffer.alloc(4000, 7)]), true],
  [`hearth.${HASH}.data`]: [Buffer.alloc(5000, 3), true],
  'sw.js': ["self.addEventListener('fetch', () => {});\n".repeat(40), true],
  'manifest.webmanifest': [JSON.stringify({ name: 'Hearth', pad: 'y'.repeat(1500) }), true],
  'icons/icon-192.png': [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10, 1, 2, 3]), false],
};
const SECRET = 'NOT-THE-PAGE-' + Math.random().toString(36).slice(2);

function makePage() {
  const top = mkdtempSync(path.join(os.tmpdir(), 'hearth-server-test-'));
  // Started by root, nginx reads files as the user nobody.
  chmodSync(top, 0o755);
  const root = path.join(top, 'page');
  mkdirSync(path.join(root, 'icons'), { recursive: true });
  for (const [name, [bytes, packed]] of Object.entries(FILES)) {
    const file = path.join(root, name);
    writeFileSync(file, bytes);
    if (packed) {
      writeFileSync(file + '.gz', zlib.gzipSync(Buffer.from(bytes)));
      writeFileSync(file + '.br', zlib.brotliCompressSync(Buffer.from(bytes)));
    }
  }
  // Beside the folder, and linked from inside it: neither may be served.
  writeFileSync(path.join(top, 'secret.txt'), SECRET);
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'linked.txt'));
  symlinkSync(top, path.join(root, 'icons', 'up'));
  return { top, root };
}

function request(port, { method = 'GET', url, encoding = null }) {
  return new Promise((resolve, reject) => {
    const headers = { Host: '127.0.0.1' };
    if (encoding !== null) headers['Accept-Encoding'] = encoding;
    const req = http.request({ host: '127.0.0.1', port, method, path: url, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.setTimeout(10000, () => req.destroy(new Error(`${url}: no answer in 10 s`)));
    req.end();
  });
}

function decoded(res) {
  const e = res.headers['content-encoding'];
  if (e === 'br') return zlib.brotliDecompressSync(res.body);
  if (e === 'gzip') return zlib.gunzipSync(res.body);
  return res.body;
}

const YEAR = 'public, max-age=31536000, immutable';
const FRESH = 'no-cache';
//   path                         Accept-Encoding      file                     type                                      encoding  cache
const TABLE = [
  ['/', 'gzip, deflate, br', 'index.html', 'text/html; charset=utf-8', 'br', FRESH],
  ['/index.html', 'gzip', 'index.html', 'text/html; charset=utf-8', 'gzip', FRESH],
  ['/index.html', null, 'index.html', 'text/html; charset=utf-8', null, FRESH],
  ['/index.html?fault=x', 'br', 'index.html', 'text/html; charset=utf-8', 'br', FRESH],
  [`/hearth.${HASH}.wasm`, 'br', `hearth.${HASH}.wasm`, 'application/wasm', 'br', YEAR],
  [`/hearth.${HASH}.wasm`, 'identity', `hearth.${HASH}.wasm`, 'application/wasm', null, YEAR],
  [`/hearth.${HASH}.data`, 'gzip, br', `hearth.${HASH}.data`, 'application/octet-stream', 'br', YEAR],
  [`/hearth.${HASH}.js`, 'gzip', `hearth.${HASH}.js`, 'text/javascript; charset=utf-8', 'gzip', YEAR],
  ['/sw.js', 'br;q=1.0, gzip;q=0.5', 'sw.js', 'text/javascript; charset=utf-8', 'br', FRESH],
  ['/manifest.webmanifest', 'gzip', 'manifest.webmanifest', 'application/manifest+json; charset=utf-8', 'gzip', FRESH],
  ['/icons/icon-192.png', 'gzip, br', 'icons/icon-192.png', 'image/png', null, FRESH],
];

// Requests that must not be answered with anything but a refusal.
const REFUSED = [
  ['GET', '/../secret.txt'],
  ['GET', '/%2e%2e/secret.txt'],
  ['GET', '/%2E%2E%2Fsecret.txt'],
  ['GET', '/icons/..%2f..%2fsecret.txt'],
  ['GET', '/icons/%2e%2e/%2e%2e/secret.txt'],
  ['GET', '/..%5csecret.txt'],
  ['GET', '/%252e%252e/secret.txt'],
  ['GET', '/linked.txt'],
  ['GET', '/icons/up/secret.txt'],
  ['GET', '/index.html%00.png'],
  ['GET', `/hearth.${HASH}.wasm.gz`],
  ['GET', '/index.html.br'],
  ['GET', '/no-such-file.js'],
  ['POST', '/index.html'],
  ['PUT', '/index.html'],
  ['DELETE', '/index.html'],
];

async function checkTable(port) {
  for (const [url, encoding, file, type, wantEncoding, cache] of TABLE) {
    const what = `${url} (Accept-Encoding: ${encoding ?? 'none'})`;
    const res = await request(port, { url, encoding });
    if (!check(res.status === 200, `${what}: HTTP ${res.status}, not 200`)) continue;
    check(res.headers['content-type'] === type, `${what}: Content-Type ${res.headers['content-type']}, not ${type}`);
    check((res.headers['content-encoding'] ?? null) === wantEncoding,
      `${what}: Content-Encoding ${res.headers['content-encoding'] ?? 'none'}, not ${wantEncoding ?? 'none'}`);
    check(res.headers['cache-control'] === cache, `${what}: Cache-Control ${res.headers['cache-control']}, not ${cache}`);
    if (FILES[file][1])
      check(/accept-encoding/i.test(res.headers.vary ?? ''), `${what}: no Vary: Accept-Encoding`);
    check(res.headers['x-content-type-options'] === 'nosniff', `${what}: no X-Content-Type-Options: nosniff`);
    let body = null;
    try {
      body = decoded(res);
    } catch (e) {
      check(false, `${what}: the ${wantEncoding} body does not decode: ${e.message}`);
      continue;
    }
    check(body.equals(Buffer.from(FILES[file][0])), `${what}: the bytes are not ${file}'s`);
    console.log(`ok: ${what}: ${type}, ${wantEncoding ?? 'uncompressed'}, ${cache}`);
  }
}

async function checkRefused(port) {
  for (const [method, url] of REFUSED) {
    const res = await request(port, { method, url, encoding: 'gzip, br' });
    const leaked = decoded(res).includes(SECRET);
    check(res.status >= 400 && !leaked,
      `${method} ${url}: HTTP ${res.status}${leaked ? ' with the file from outside the folder' : ''}, not refused`);
    if (method !== 'GET')
      check(res.status === 405, `${method} ${url}: HTTP ${res.status}, not 405`);
    console.log(`ok: ${method} ${url}: refused (HTTP ${res.status})`);
  }
}

// Half a request: the request line and one header, never the blank line that ends it.
function halfRequest(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write('GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n');
      resolve(socket);
    });
    socket.on('error', () => {});
    socket.setTimeout(0);
  });
}

async function checkHalfRequests(root) {
  const server = await serveWithNginx(root, { fileLimit: 128 });
  const sockets = [];
  try {
    for (let i = 0; i < 140; i++) sockets.push(await halfRequest(server.port));
    let closed = 0;
    for (const s of sockets) s.once('close', () => closed++);
    const start = Date.now();
    const res = await new Promise((resolve, reject) => {
      const req = http.get({ host: '127.0.0.1', port: server.port, path: '/index.html', agent: false }, (r) => {
        r.resume();
        r.on('end', () => resolve(r));
      });
      req.on('error', reject);
      req.setTimeout(30000, () => req.destroy(new Error('no answer in 30 s')));
    }).catch((e) => ({ statusCode: 0, error: e.message }));
    const seconds = (Date.now() - start) / 1000;
    check(res.statusCode === 200,
      `with 140 half requests held open and 128 descriptors: ${res.error ?? 'HTTP ' + res.statusCode} (${server.output().trim().split('\n').slice(-3).join(' | ')})`);
    check(closed > 0, 'the server kept every half request open');
    console.log(`ok: 140 half requests held open, 128 descriptors: a whole request answered after ${seconds.toFixed(1)} s; the server closed ${closed} of them`);
  } finally {
    for (const s of sockets) s.destroy();
    await server.close();
  }
}

async function main() {
  const { top, root } = makePage();
  let server = null;
  try {
    server = await serveWithNginx(root);
    console.log(`serving ${root} at ${server.url}`);
    await checkTable(server.port);
    await checkRefused(server.port);
    await server.close();
    server = null;
    await checkHalfRequests(root);
  } finally {
    if (server) await server.close();
    rmSync(top, { recursive: true, force: true });
  }
  if (failures.length) throw new Failure(failures.join('\nFAIL: '));
  console.log('PASS: types, compression and cache rules by request; nothing outside the folder; half requests time out');
}

main().then(
  () => process.exit(0),
  (e) => {
    console.log(`FAIL: ${e instanceof Failure ? e.message : e.stack || e}`);
    process.exit(1);
  });
