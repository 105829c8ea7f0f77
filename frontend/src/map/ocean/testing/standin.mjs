// Starts the project's stand-in services (tools/standin) on 127.0.0.1 for a test file.
// Plain JavaScript: it runs under Node in the page's tests, and the page's build has no
// Node types.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const SERVER = fileURLToPath(new URL('../../../../../tools/standin/server.py', import.meta.url));

export async function startStandin() {
  const child = spawn('python3', [SERVER, '--port', '0', '--exit-on-stdin-eof']);
  const line = await new Promise((resolve, reject) => {
    child.stdout.once('data', (chunk) => resolve(chunk.toString()));
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
  });
  return {
    base: `http://127.0.0.1:${JSON.parse(line).http}`,
    stop: () => child.stdin.end(),
  };
}
