import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

// The policy the native program sends with the document.
export const CONTENT_SECURITY_POLICY = "default-src 'self'; style-src 'self' 'unsafe-inline'";

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
};

/** Serves the built page on loopback the way the desktop web view receives it. */
export function serveDist(distDir) {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url ?? '/', 'http://localhost').pathname;
    const relative = path === '/' ? 'index.html' : normalize(path).replace(/^[/\\]+/, '');
    // Chromium asks for a favicon by itself; the page has none.
    if (relative === 'favicon.ico') {
      response.writeHead(204).end();
      return;
    }
    if (relative.startsWith('..')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(distDir, relative));
      const headers = { 'Content-Type': CONTENT_TYPES[extname(relative)] ?? 'application/octet-stream' };
      if (relative === 'index.html') headers['Content-Security-Policy'] = CONTENT_SECURITY_POLICY;
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ origin: `http://127.0.0.1:${port}`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}
