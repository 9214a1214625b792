// A tiny loopback server for working on the print page and testing it: web/ at the root, with
// /data/views/ answered from the test fixture instead of the shipped data. It can be told to fail
// chosen requests a number of times (to see the page's retries) and remembers every request.
//
//   node tests/page/serve.mjs [--port N] [--views DIR] [--fail /data/views/rim/b.webp=2 ...]
//
// prints the page's address and serves until stopped. Tests import `serve` instead.

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
// PAGE_WEB serves another copy of web/ (for trying the tests against a changed page).
export const WEB = process.env.PAGE_WEB || join(HERE, '..', '..', 'web');
export const FIXTURE = join(HERE, 'fixture');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.json': 'application/json',
  '.js': 'text/javascript; charset=utf-8',
  '.webp': 'image/webp',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.css': 'text/css; charset=utf-8',
};

// The file a request path stands for, or null when it would leave its root.
function fileFor(path, web, views) {
  const [root, rest] = path.startsWith('/data/views/')
    ? [views, path.slice('/data/views/'.length)]
    : [web, path.slice(1)];
  const file = normalize(join(root, rest));
  return file === root || file.startsWith(root + sep) ? file : null;
}

export function serve({ web = WEB, views = FIXTURE, port = 0 } = {}) {
  const failing = new Map(); // path -> failures still to give
  const requests = [];       // { path, query, status, at } in arrival order

  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let path;
    try { path = decodeURIComponent(url.pathname); } catch { path = null; }
    const record = { path: path ?? url.pathname, query: url.search, status: 0, at: Date.now() };
    requests.push(record);
    const answer = (status, headers = {}) => {
      record.status = status;
      res.writeHead(status, { 'Cache-Control': 'no-store', ...headers });
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') { answer(405); res.end(); return; }
    if (path && failing.get(path) > 0) {
      failing.set(path, failing.get(path) - 1);
      answer(503, { 'Content-Type': 'text/plain' });
      res.end('failing on purpose\n');
      return;
    }
    const file = path && fileFor(path, web, views);
    let size = -1;
    try { if (file && statSync(file).isFile()) size = statSync(file).size; } catch { /* absent */ }
    if (size < 0) { answer(404, { 'Content-Type': 'text/plain' }); res.end('not found\n'); return; }
    answer(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Content-Length': size,
    });
    if (req.method === 'HEAD') res.end(); else createReadStream(file).pipe(res);
  });

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}`;
      resolve({
        base,
        page: (query = '') => `${base}/woodblock-series.html${query ? '?' + query : ''}`,
        requests,
        // The next n requests for this path fail with 503.
        fail(path, n) { failing.set(path, n); },
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 0, views = FIXTURE;
  const fails = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--views') views = args[++i];
    else if (args[i] === '--fail') fails.push(args[++i].split('='));
    else { console.error(`usage: node serve.mjs [--port N] [--views DIR] [--fail PATH=N ...]`); process.exit(2); }
  }
  const s = await serve({ port, views: resolve(views) });
  for (const [path, n] of fails) s.fail(path, Number(n));
  console.log(s.page());
}
