// The page's own web server (tools/web-serve.sh: Debian's nginx under the
// project's configuration) started for a test on 127.0.0.1, at a free port
// of HEARTH_WEB_PORTS (a range "FIRST-LAST", 8100-8199 unless set), and
// stopped with it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const SERVE_SCRIPT = path.join(REPO, 'tools/web-serve.sh');

function portRange() {
  const m = /^(\d+)-(\d+)$/.exec(process.env.HEARTH_WEB_PORTS || '8100-8199');
  if (!m || Number(m[1]) > Number(m[2])) throw new Error(`HEARTH_WEB_PORTS must be FIRST-LAST, not ${process.env.HEARTH_WEB_PORTS}`);
  return [Number(m[1]), Number(m[2])];
}

function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function answers(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.end();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

// Serves folder; resolves to {url, port, output(), close()}. options:
// headerTimeout (seconds), connections (the cap), fileLimit (the server's
// descriptor limit, as `ulimit -n` sets it), port (this one only: a page's
// service worker belongs to its origin, port included).
export async function serveWithNginx(folder, options = {}) {
  const [first, last] = portRange();
  const state = mkdtempSync(path.join(os.tmpdir(), 'hearth-nginx-'));
  const tried = new Set();
  for (let attempt = 0; attempt < 20; attempt++) {
    if (options.port && attempt > 4) break;
    const port = options.port || first + Math.floor(Math.random() * (last - first + 1));
    if (tried.has(port) && !options.port) continue;
    tried.add(port);
    if (!(await portIsFree(port))) {
      if (options.port) await sleep(500);  // (the last server's port, just let go)
      continue;
    }
    const args = [SERVE_SCRIPT, '--root', folder, '--port', String(port), '--state', state];
    if (options.headerTimeout) args.push('--header-timeout', String(options.headerTimeout));
    if (options.connections) args.push('--connections', String(options.connections));
    const command = options.fileLimit
      ? ['bash', ['-c', `ulimit -n ${Number(options.fileLimit)} && exec "$@"`, 'serve', ...args]]
      : ['bash', args];
    const child = spawn(command[0], command[1], { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    child.stdout.on('data', (d) => (text += d));
    child.stderr.on('data', (d) => (text += d));
    let exited = null;
    child.once('exit', (code) => (exited = code));
    const end = Date.now() + 10000;
    while (exited === null && Date.now() < end && !(await answers(port))) await sleep(50);
    if (exited !== null) {
      if (/Address already in use/.test(text)) continue;  // taken in the meantime: another port
      rmSync(state, { recursive: true, force: true });
      throw new Error(`the web server did not start (exit ${exited}): ${text.trim()}`);
    }
    if (!(await answers(port))) {
      child.kill('SIGKILL');
      rmSync(state, { recursive: true, force: true });
      throw new Error(`the web server did not answer on port ${port} in 10 s: ${text.trim()}`);
    }
    return {
      url: `http://127.0.0.1:${port}/`,
      port,
      output: () => text,
      close: async () => {
        if (exited === null) {
          const gone = new Promise((r) => child.once('exit', r));
          child.kill('SIGTERM');
          await Promise.race([gone, sleep(5000)]);
          if (exited === null) child.kill('SIGKILL');
        }
        rmSync(state, { recursive: true, force: true });
      },
    };
  }
  rmSync(state, { recursive: true, force: true });
  throw new Error(options.port ? `port ${options.port} is not free for the web server`
    : `no free port in ${first}-${last} for the web server`);
}
