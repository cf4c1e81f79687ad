// A stand-in for the update service: HTTPS on loopback with a certificate from a throwaway
// authority made at test time, answering each check with whatever the test last chose.
import { execFile } from 'node:child_process';
import { rmSync } from 'node:fs';
import { mkdtemp, readFile } from 'node:fs/promises';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
export const API_KEY = 'a1'.repeat(24);

async function makeCertificates(folder) {
  const file = (name) => join(folder, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '1'];
  await run('openssl', ['req', '-x509', ...ec, '-keyout', file('ca.key'), '-out', file('ca.pem'),
    '-subj', '/CN=Pelko test authority',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
  await run('openssl', ['req', '-x509', ...ec, '-keyout', file('server.key'), '-out', file('server.pem'),
    '-subj', '/CN=127.0.0.1', '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-addext', 'subjectAltName=IP:127.0.0.1', '-addext', 'basicConstraints=critical,CA:FALSE',
    '-addext', 'extendedKeyUsage=serverAuth']);
  return { caFile: file('ca.pem'), key: await readFile(file('server.key')), cert: await readFile(file('server.pem')) };
}

/** The service's answer offering a build; `latest` fields override the defaults. */
export function offering(latest, updateUrl) {
  return { data: { ok: true, latest: { version_code: 9, ...latest }, extra: { update_url: updateUrl } } };
}

/**
 * Starts the service. `env` is what the development server needs to reach it (pass `caFile`
 * with --update-ca); `answerWith(body)` sets the next answers; `requests` records each check.
 */
export async function startUpdateService() {
  const folder = await mkdtemp(join(tmpdir(), 'pelko-e2e-update-'));
  process.once('exit', () => rmSync(folder, { recursive: true, force: true }));
  const { caFile, key, cert } = await makeCertificates(folder);
  const requests = [];
  let answer = { data: { ok: true } };
  const server = createServer({ key, cert }, (request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      requests.push({ path: request.url, apiKey: request.headers['x-api-key'], body: JSON.parse(body) });
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(JSON.stringify(answer));
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const host = `127.0.0.1:${server.address().port}`;
  return {
    caFile,
    requests,
    env: { PELKO_UPDATE_HOST: host, PELKO_DOWNLOAD_HOST: 'downloads.test', PELKO_UPDATE_API_KEY: API_KEY },
    answerWith(body) {
      answer = body;
    },
    stop() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
