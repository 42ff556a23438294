// What a user does with the package: npm pack in js/, then install the
// tarball into an empty project without network, and use it from there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';

const packageDir = fileURLToPath(new URL('..', import.meta.url));

test('the packed tarball installs offline into an empty project and opens its database', (t) => {
  const work = mkdtempSync(join(tmpdir(), 'varnok-js-'));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  // A cache of its own, so that nothing an earlier install left helps.
  const npm = (args, cwd) => execFileSync('npm', [...args, '--cache', join(work, 'cache'),
    '--no-audit', '--no-fund', '--loglevel=error'], { cwd, encoding: 'utf8' });

  const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', work], packageDir));
  const files = packed.files.map((f) => f.path).sort();
  assert.deepEqual(files, ['README.md', 'dist/LICENSE-UNICODE.txt', 'dist/unihan-17.0.bin',
    'dist/varnok-wasm.js', 'dist/varnok-wasm.wasm', 'index.d.ts', 'index.js', 'package.json']);

  const project = join(work, 'project');
  execFileSync('mkdir', [project]);
  writeFileSync(join(project, 'package.json'), '{ "name": "user", "private": true }\n');
  npm(['install', '--offline', join(work, packed.filename)], project);
  writeFileSync(join(project, 'use.mjs'), [
    "import { open } from 'varnok';",
    'const db = await open();',
    "const r = db.get('辻');",
    'console.log(r.codepoint, r.radicalStrokes.kRSUnicode[0].radical, db.size);',
  ].join('\n'));
  const out = execFileSync(process.execPath, ['use.mjs'], { cwd: project, encoding: 'utf8' });
  assert.equal(out, 'U+8FBB 162 102998\n');
});
