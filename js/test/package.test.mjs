// What a user does with the package: npm pack in js/, then install the
// tarball into an empty project without network, and use it from there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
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
  const use = (script) => execFileSync(process.execPath, [script],
    { cwd: project, encoding: 'utf8', stdio: 'pipe', timeout: 60000 });
  assert.equal(use('use.mjs'), 'U+8FBB 162 102998\n');
  // Node before 20.16, without process.getBuiltinModule.
  writeFileSync(join(project, 'older.mjs'),
    "delete process.getBuiltinModule;\nawait import('./use.mjs');\n");
  assert.equal(use('older.mjs'), 'U+8FBB 162 102998\n');
  // A module that cannot be compiled fails the open, and leaves nothing waiting.
  const wasm = join(project, 'node_modules', 'varnok', 'dist', 'varnok-wasm.wasm');
  writeFileSync(wasm, readFileSync(wasm).subarray(0, 1000));
  assert.throws(() => use('use.mjs'),
    (e) => e.status === 1 && /CompileError/.test(e.stderr), 'a damaged module');
});
