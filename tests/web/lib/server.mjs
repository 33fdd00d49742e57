// A static file server for one page folder, on 127.0.0.1 at a port the system
// chooses, or the first free one of HEARTH_WEB_PORTS ("8200-8299") where the
// machine's ports are shared out. Only files inside the folder are served;
// nothing is listed.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Resolves a request's path inside root, or null for anything outside it.
export function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return file;
}

// Starts serving; resolves to {url, close()}. requests counts what was asked.
export async function serve(folder) {
  const root = path.resolve(folder);
  const stats = { requests: 0 };
  const server = createServer((req, res) => {
    stats.requests++;
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let file = fileFor(root, req.url || '/');
    let info = null;
    try {
      if (file) {
        info = statSync(file);
        if (info.isDirectory()) {
          file = path.join(file, 'index.html');
          info = statSync(file);
        }
      }
    } catch {
      info = null;
    }
    if (!file || !info || !info.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-store',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(file).pipe(res);
  });
  const range = /^(\d+)-(\d+)$/.exec(process.env.HEARTH_WEB_PORTS || '');
  const ports = [];
  if (range) for (let p = Number(range[1]); p <= Number(range[2]); p++) ports.push(p);
  for (const p of ports.length ? ports : [0]) {
    const listening = await new Promise((resolve, reject) => {
      const failed = (e) => (e.code === 'EADDRINUSE' && p !== 0 ? resolve(false) : reject(e));
      server.once('error', failed);
      server.listen(p, '127.0.0.1', () => {
        server.off('error', failed);
        resolve(true);
      });
    });
    if (listening) break;
    if (p === ports[ports.length - 1]) throw new Error(`no free port in ${process.env.HEARTH_WEB_PORTS}`);
  }
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    stats,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}
