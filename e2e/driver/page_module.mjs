// Loads one of the page's own TypeScript modules into the test, so that a test computes
// what the page should show with the page's own arithmetic and wording. The module is
// bundled with what it imports by the page's build tool (installed for building the
// page), so only modules that load outside a browser, with no browser object touched
// as they load, serve this way. The build's settings (import.meta.env) read as unset.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const frontend = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'frontend');
const { build } = createRequire(path.join(frontend, 'package.json'))('esbuild');

export async function importPageModule(relativePath) {
  const { outputFiles } = await build({
    entryPoints: [path.join(frontend, relativePath)],
    bundle: true,
    write: false,
    format: 'esm',
    platform: 'neutral',
    define: { 'import.meta.env': '{}' },
    logLevel: 'silent',
  });
  return import(`data:text/javascript;base64,${Buffer.from(outputFiles[0].contents).toString('base64')}`);
}
