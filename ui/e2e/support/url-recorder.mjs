// Stands in for the desktop's web browser: a default handler for http and https addresses that
// writes each address it is given to a file, for a server started with `env`.
import { rmSync } from 'node:fs';
import { chmod, mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function startUrlRecorder() {
  const folder = await mkdtemp(join(tmpdir(), 'pelko-e2e-browser-'));
  process.once('exit', () => rmSync(folder, { recursive: true, force: true }));
  const log = join(folder, 'opened.txt');
  const script = join(folder, 'record-url');
  await writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  await chmod(script, 0o755);
  const applications = join(folder, 'data', 'applications');
  await mkdir(applications, { recursive: true });
  await writeFile(join(applications, 'pelko-record-url.desktop'),
    `[Desktop Entry]\nType=Application\nName=Record URL\nExec=${script} %u\n` +
    'MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n');
  await mkdir(join(folder, 'config'));
  await writeFile(join(folder, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=pelko-record-url.desktop\nx-scheme-handler/https=pelko-record-url.desktop\n');
  return {
    env: { XDG_DATA_HOME: join(folder, 'data'), XDG_DATA_DIRS: join(folder, 'data'), XDG_CONFIG_HOME: join(folder, 'config'), XDG_CONFIG_DIRS: join(folder, 'config') },
    /** The addresses opened so far, in order. */
    async opened() {
      const text = await readFile(log, 'utf8').catch(() => '');
      return text.split('\n').filter(Boolean);
    },
  };
}
