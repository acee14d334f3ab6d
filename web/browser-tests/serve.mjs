// A static server for the site on 127.0.0.1, for the tests and for trying the page:
//   node serve.mjs SITE_DIR [PORT] [--gzip]   (PORT 0 or none: any free port) prints the address.
// It can be stopped and started again on the same port to take the network away and give it back.
// With gzip, a response goes out gzipped (level 9) to a browser that accepts it, as a web host
// sends it; each file is compressed once.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

function acceptsGzip(accept) {
  return String(accept || '').split(',').some((p) => p.trim().split(';')[0] === 'gzip');
}

export function serve(root, port = 0, { gzip = false } = {}) {
  const base = path.resolve(root);
  const packed = new Map();
  const pack = (file, data) => {
    if (!packed.has(file)) packed.set(file, zlib.gzipSync(data, { level: 9 }));
    return packed.get(file);
  };
  const server = http.createServer((req, res) => {
    let p;
    try {
      p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(base, path.normalize(p));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found'); return; }
      const headers = {
        'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-cache',
      };
      if (gzip && acceptsGzip(req.headers['accept-encoding'])) {
        headers['content-encoding'] = 'gzip';
        headers.vary = 'Accept-Encoding';
        data = pack(file, data);
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2).filter((a) => a !== '--gzip');
  const server = await serve(args[0] || '.', Number(args[1] || 0), { gzip: process.argv.includes('--gzip') });
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
