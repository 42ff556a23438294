// The package against the tool it shares its code with: records, find,
// refused input and the binary round trip, through the public API.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import { Database, DatabaseError, InvalidArgumentError, open, version } from '../index.js';

// The tool built for this machine beside the wasm build (set by ctest).
const hostCli = process.env.VARNOK_HOST_CLI;
const defaultDatabase = process.env.VARNOK_DEFAULT_DATABASE;

const db = await open();

function toolRecords(codePoints, database = defaultDatabase) {
  const args = ['--db', database, '--json', 'query',
    ...codePoints.map((cp) => `U+${cp.toString(16).toUpperCase()}`)];
  // query exits 1 when some code point has no data; its output stands.
  let out;
  try {
    out = execFileSync(hostCli, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
  } catch (e) {
    out = e.stdout;
  }
  return JSON.parse(out);
}

test('records are the tool JSON objects, frozen through and through', { skip: !hostCli }, () => {
  const sample = [0x4e00, 0x5b57, 0x8fbb, 0x20000, 0x41, 0x10ffff];
  const all = [...db.codePoints()];
  for (let i = 0; i < all.length; i += 257) {
    sample.push(all[i]);
  }
  const expected = toolRecords(sample);
  assert.equal(expected.length, sample.length);
  // Read again, a record is made of the parts kept from the first reading.
  for (const reading of ['first', 'again']) {
    sample.forEach((cp, i) => {
      const record = db.get(cp);
      const where = `${expected[i].codepoint}, ${reading}`;
      if (!expected[i].found) {
        assert.equal(record, undefined, where);
        return;
      }
      assert.deepEqual(record, expected[i], where);
      assert.ok(Object.isFrozen(record) && Object.isFrozen(record.cids) &&
        Object.isFrozen(record.radicalStrokes.kRSUnicode[0]), where);
    });
  }
  assert.equal(db.get('辻').radicalStrokes, db.get('込').radicalStrokes, 'one frozen part, shared');
});

test('texts of any length and plane come whole', { skip: !hostCli }, async () => {
  // Short and long readings, with characters beyond the BMP (two UTF-16
  // code units each), in a database the tool builds from text.
  const folder = mkdtempSync(join(tmpdir(), 'varnok-js-'));
  try {
    const text = join(folder, 'texts.txt');
    const binary = join(folder, 'texts.bin');
    writeFileSync(text, ['U+4E00\tkRSUnicode\t1.0', `U+4E00\tkMandarin\tyī 𠀀a${'ā𠀀'.repeat(30)}`,
      'U+4E00\tkJapaneseKun\tHITO𠀀', 'U+20000\tkJapaneseOn\t𠀀𠀁𠀂𠀃',
      `U+20000\tkMandarin\t\uFEFF${'ā'.repeat(70)}`].join('\n') + '\n');
    execFileSync(hostCli, ['build', text, '-o', binary], { stdio: 'ignore' });
    const small = await Database.fromBytes(readFileSync(binary));
    const expected = toolRecords([0x4e00, 0x20000], binary);
    assert.deepEqual([small.get(0x4e00), small.get(0x20000)], expected);
    small.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a character, a code point number and notation name the same record', () => {
  const record = db.get('辻');
  assert.equal(record.codepoint, 'U+8FBB');
  for (const same of [0x8fbb, 'U+8FBB', 'u+8fbb', '0x8FBB']) {
    assert.deepEqual(db.get(same), record, String(same));
  }
  assert.deepEqual(db.get('𠀀'), db.get(0x20000));
  assert.equal(db.has('辻'), true);
  assert.equal(db.has('A'), false);
});

test('radical, strokes and charForCid answer as the library does', () => {
  const cases = [
    // description, call, expected
    ['preferred source: the Japan1 glyph', () => db.radical('辻'), 24],
    ['kRSUnicode', () => db.radical('辻', { source: 'kRSUnicode' }), 162],
    ['kRSUnicode residual strokes', () => db.strokes('辻', { source: 'kRSUnicode' }), 2],
    ['residual strokes below zero', () => db.strokes('U+738B', { source: 'kRSUnicode' }), -1],
    ['the glyph radical form', () => db.strokes('辻', { source: 'kRSZefra_Japan1_6', n: 1 }), 3],
    ['second Japan1 glyph', () => db.radical('辻', { source: 'kRSZefra_Japan1_6', n: 1 }), 162],
    ['no such glyph', () => db.radical('辻', { source: 'kRSZefra_Japan1_6', n: 9 }), undefined],
    ['no data', () => db.radical('A'), undefined],
    ['a source 17.0 lacks', () => db.radical('辻', { source: 'kRSKangXi' }), undefined],
    ['CID 1200', () => db.charForCid(1200), 0x4e00],
    ['a CID never stored', () => db.charForCid(0), undefined],
  ];
  for (const [description, call, expected] of cases) {
    assert.equal(call(), expected, description);
  }
});

test('find gives what a filter over every code point gives', () => {
  const all = [...db.codePoints()];
  const unicode = (cp, n) => [db.radical(cp, { source: 'kRSUnicode', n }),
    db.strokes(cp, { source: 'kRSUnicode', n })];
  const byRadical = (radical, strokes) => all.filter((cp) => [0, 1].some((n) => {
    const [r, s] = unicode(cp, n);
    return r === radical && (strokes === undefined || s === strokes);
  }));
  assert.deepEqual(db.find({ radical: 162 }), byRadical(162));
  assert.deepEqual(db.find({ radical: 162, strokes: 2 }), byRadical(162, 2));
  assert.ok(db.find({ radical: 162, strokes: 2 }).includes(0x8fbb));
  const cjk = all.filter((cp) => cp >= 0x4e00 && cp <= 0x9fff);
  const glyphs = (cp) => db.get(cp)?.cids ?? [];
  assert.deepEqual(db.find({ cid: 3056 }), cjk.filter((cp) => glyphs(cp).some((g) => g.cid === 3056)));
  assert.deepEqual(db.find({ totalStrokes: 5, radical: 162 }),
    byRadical(162).filter((cp) => db.get(cp).totalStrokes === 5));
  // Radicals as characters, readings as people type them.
  for (const radical of ['⾡', '辵']) {
    assert.deepEqual(db.find({ radical }), byRadical(162), radical);
  }
  const cases = [
    // query, a code point it finds or false for none, why none ('' when the tool gives no reason)
    [{ reading: 'tsuji' }, 0x8fbb, ''],
    [{ reading: 'TSUJI', exactReading: true }, 0x8fbb, ''],
    [{ reading: 'tsuji', exactReading: true }, false, ''],
    [{ reading: 'hao' }, 0x597d, ''],
    [{ reading: 'hao3', readingList: 'kMandarin' }, 0x597d, ''],
    [{ radical: 1, source: 'kRSKangXi' }, false, 'the database holds no kRSKangXi values'],
  ];
  for (const [query, cp, whyNone] of cases) {
    const found = db.find(query);
    assert.ok(cp === false ? found.length === 0 : found.includes(cp), JSON.stringify(query));
    assert.equal(found.whyNone, whyNone, JSON.stringify(query));
  }
  assert.deepEqual(db.find({ radical: '水', strokes: 1 }), db.find({ radical: 85, strokes: 1 }));
  assert.ok(db.find({ reading: 'tsuji' }).includes(0x8fbb));
  assert.deepEqual(db.find({ reading: 'tsuji', exactReading: true }), []);
});

test('bad input throws the error of its kind, with the message of the tool', async () => {
  const invalid = [
    // description, call, the tool's message
    ['empty string', () => db.get(''), /^empty argument$/],
    ['two characters', () => db.get('辻一'), /^'辻一' is not one character/],
    ['malformed notation', () => db.get('U+ZZZZ'), /^malformed code point 'U\+ZZZZ'/],
    ['beyond U+10FFFF', () => db.get(0x110000), /out of range/],
    ['negative', () => db.get(-1), /out of range/],
    ['not whole', () => db.get(1.5), /out of range/],
    ['an object', () => db.get({}), /expected a character/],
    ['unknown source', () => db.radical('辻', { source: 'kRSFoo' }),
      /^unknown radical-stroke source 'kRSFoo' \(expected kRSUnicode, /],
    ['negative n', () => db.radical('辻', { n: -1 }), /whole number/],
    ['CID out of range', () => db.charForCid(70000), /65535/],
    ['radical out of range', () => db.find({ radical: 999 }), /^radical 999 is out of range/],
    ['radical not whole', () => db.find({ radical: 1.5 }), /not a whole number/],
    ['a character that is no radical', () => db.find({ radical: '氵' }), /^'氵' names no radical/],
    ['no condition', () => db.find({}), /^find: give at least one of/],
    ['unknown find source', () => db.find({ radical: 1, source: 'kRSFoo' }), /kRSFoo/],
    ['unknown reading list', () => db.find({ reading: 'a', readingList: 'x' }),
      /^unknown reading list 'x'/],
    ['find without an object', () => db.find(7), /object/],
  ];
  for (const [description, call, message] of invalid) {
    assert.throws(call, (e) => e instanceof InvalidArgumentError && message.test(e.message),
      description);
  }

  const image = readFileSync(new URL('../dist/unihan-17.0.bin', import.meta.url));
  const damaged = [
    ['no bytes', new Uint8Array(), /not a varnok database/],
    ['text', new TextEncoder().encode('U+4E00\tkTotalStrokes\t1\n'), /not a varnok database/],
    ['cut short', image.subarray(0, 1500000),
      /^the binary database the given bytes is damaged at offset 1499999: /],
    ['a byte past the end', Buffer.concat([image, Buffer.from([0])]), /is damaged/],
  ];
  for (const [description, bytes, message] of damaged) {
    await assert.rejects(Database.fromBytes(bytes), (e) => e instanceof DatabaseError &&
      e instanceof Error && message.test(e.message), description);
  }
  await assert.rejects(Database.fromBytes('bytes'), InvalidArgumentError);
});

test('a WebAssembly module that cannot be made ready rejects', async () => {
  // A copy of the package's entry beside broken bytes in place of the module.
  const folder = mkdtempSync(join(tmpdir(), 'varnok-js-'));
  const broken = [
    ['not WebAssembly', Buffer.from('garbage!')],
    ['empty, exports nothing', Buffer.from('\0asm\x01\0\0\0', 'latin1')],
    ['an import nobody gives', Buffer.from(
      '\0asm\x01\0\0\0\x01\x04\x01\x60\0\0\x02\x0e\x01\x01a\x08nonesuch\0\0', 'latin1')],
  ];
  try {
    for (const [i, [description, wasm]] of broken.entries()) {
      const copy = join(folder, String(i));
      mkdirSync(join(copy, 'dist'), { recursive: true });
      copyFileSync(new URL('../index.js', import.meta.url), join(copy, 'index.js'));
      copyFileSync(new URL('../dist/varnok-wasm.js', import.meta.url),
        join(copy, 'dist', 'varnok-wasm.js'));
      writeFileSync(join(copy, 'dist', 'varnok-wasm.wasm'), wasm);
      const entry = await import(pathToFileURL(join(copy, 'index.js')).href);
      await assert.rejects(entry.Database.fromBytes(new Uint8Array()), Error, description);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('toBytes gives the database back byte for byte', async () => {
  const bundled = readFileSync(new URL('../dist/unihan-17.0.bin', import.meta.url));
  if (defaultDatabase) {
    assert.ok(bundled.equals(readFileSync(defaultDatabase)), 'the bundled database is the default');
  }
  const bytes = db.toBytes();
  assert.ok(Buffer.from(bytes).equals(bundled));
  const copy = await Database.fromBytes(bytes);
  assert.equal(copy.size, db.size);
  assert.deepEqual(copy.blocks(), db.blocks());
  // More databases grow WebAssembly memory, which detaches the views that
  // records were read through before; records read after stay right.
  const record = db.get('辻');
  const more = await Promise.all([1, 2, 3].map(() => Database.fromBytes(bytes)));
  assert.deepEqual(db.get('辻'), record);
  assert.deepEqual(more[2].get('辻'), record);
  more.forEach((each) => each.close());
  copy.close();
  copy.close();
  assert.throws(() => copy.get('辻'), /closed/);
});

test('the package states the library version', async () => {
  const pkg = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
  assert.equal(await version(), pkg.version);
  assert.equal(db.size, 102998);
  assert.equal(db.blocks()[0].first, 0x3400);
});
