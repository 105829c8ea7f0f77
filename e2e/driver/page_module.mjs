// Loads one of the page's own TypeScript modules into the test, so that a test computes
// what the page should show with the page's own arithmetic. Only modules without
// run-time imports load this way (type imports are dropped); the page's build tool
// (installed for building the page) strips the types.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const frontend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'frontend');
const { transform } = createRequire(path.join(frontend, 'package.json'))('esbuild');

export async function importPageModule(relativePath) {
  const file = path.join(frontend, relativePath);
  const { code } = await transform(await readFile(file, 'utf8'), {
    loader: 'ts',
    format: 'esm',
    sourcefile: file,
  });
  if (/^\s*import\s+(?!type\b)/m.test(code)) throw new Error(`${relativePath} imports at run time`);
  return import(`data:text/javascript;base64,${Buffer.from(code).toString('base64')}`);
}
