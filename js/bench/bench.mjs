// What the package costs in Node, beside two other ways of holding the same
// data in JavaScript:
//   (b) a Map built from the tool's JSON export (varnok-cli export);
//   (a) a SQLite table of (code point, field, value) rows without an index,
//       made from the same export and queried through sql.js, the way a
//       page would use a shipped SQLite file.
// Usage: node bench/bench.mjs [path to a host varnok-cli] (default: the one
// the wasm build made in build-wasm/js/host). Prints one table.
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const hostCli = process.argv[2] ?? here('../../build-wasm/js/host/bin/varnok-cli');

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];

// The time per call of fn over every item, in ns, in each of rounds.
function timesPerCall(items, fn, rounds) {
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const started = process.hrtime.bigint();
    for (const item of items) fn(item);
    times.push(Number(process.hrtime.bigint() - started) / items.length);
  }
  return times;
}

// Median over rounds of the time per call of fn over every item, in ns.
const perCall = (items, fn, rounds = 5) => median(timesPerCall(items, fn, rounds));

function msOf(fn, rounds = 5) {
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const started = performance.now();
    fn();
    times.push(performance.now() - started);
  }
  return median(times);
}

function shuffled(values) {
  const out = [...values];
  let seed = 12345;
  for (let i = out.length - 1; i > 0; --i) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const j = seed % (i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

const rows = [];
const report = (what, varnok, map, sqlite) => rows.push([what, varnok, map, sqlite]);

// varnok: open in this fresh process is instantiation plus load.
let started = performance.now();
const { open, Database } = await import('../index.js');
const db = await open();
const firstOpen = performance.now() - started;
const image = readFileSync(here('../dist/unihan-17.0.bin'));
const reopen = [];
for (let i = 0; i < 5; ++i) {
  started = performance.now();
  (await Database.fromBytes(image)).close();
  reopen.push(performance.now() - started);
}
const codePoints = shuffled([...db.codePoints()]);
// The first pass over every code point builds the frozen parts that later
// records share.
const getTimes = timesPerCall(codePoints, (cp) => db.get(cp), 3);
const varnokGet = median(getTimes);
const varnokRadical = perCall(codePoints, (cp) => db.radical(cp, { source: 'kRSUnicode' }));
const varnokFind = msOf(() => db.find({ radical: 162 }));

// (b) the tool's JSON export in a Map.
const json = execFileSync(hostCli, ['--json', 'export'], { maxBuffer: 1 << 27 });
started = performance.now();
const map = new Map(JSON.parse(json).map((r) => [r.codepoint, r]));
const mapOpen = performance.now() - started;
const key = (cp) => `U+${cp.toString(16).toUpperCase().padStart(4, '0')}`;
const mapGet = perCall(codePoints, (cp) => map.get(key(cp)));
const mapRadical = perCall(codePoints, (cp) => map.get(key(cp))?.radicalStrokes.kRSUnicode[0]?.radical);
const mapFind = msOf(() => [...map.values()].filter(
  (r) => r.radicalStrokes.kRSUnicode.some((v) => v.radical === 162)));

// (a) sql.js over a table without an index, one row per field value.
const require = createRequire(import.meta.url);
const initSqlJs = require('sql.js');
const SQL = await initSqlJs();
const build = new SQL.Database();
build.run('CREATE TABLE unihan (codepoint INTEGER, field TEXT, value TEXT)');
const insert = build.prepare('INSERT INTO unihan VALUES (?, ?, ?)');
build.run('BEGIN');
for (const r of map.values()) {
  const cp = parseInt(r.codepoint.slice(2), 16);
  for (const [field, values] of Object.entries(r.radicalStrokes)) {
    for (const v of values) insert.run([cp, field, `${v.radical}.${v.residualStrokes}`]);
  }
  if (r.totalStrokes !== null) insert.run([cp, 'kTotalStrokes', String(r.totalStrokes)]);
  for (const [field, values] of Object.entries(r.readings)) {
    if (values.length) insert.run([cp, field, values.join(' ')]);
  }
}
build.run('COMMIT');
insert.free();
const sqliteFile = build.export();
build.close();
started = performance.now();
const sqlite = new SQL.Database(sqliteFile);
sqlite.exec('SELECT count(*) FROM unihan');
const sqliteOpen = performance.now() - started;
const getRows = sqlite.prepare('SELECT field, value FROM unihan WHERE codepoint = ?');
const getRadical = sqlite.prepare(
  "SELECT value FROM unihan WHERE codepoint = ? AND field = 'kRSUnicode'");
const sample = codePoints.slice(0, 50);
const sqliteGet = perCall(sample, (cp) => {
  getRows.bind([cp]);
  const out = {};
  while (getRows.step()) {
    const [field, value] = getRows.get();
    out[field] = value;
  }
  getRows.reset();
}, 1);
const sqliteRadical = perCall(sample, (cp) => {
  getRadical.bind([cp]);
  getRadical.step();
  getRadical.reset();
}, 1);
const sqliteFind = msOf(() => sqlite.exec(
  "SELECT codepoint FROM unihan WHERE field = 'kRSUnicode' AND value LIKE '162.%'"), 3);

const us = (ns) => `${(ns / 1000).toFixed(2)} µs`;
const ms = (value) => `${value.toFixed(1)} ms`;
report('open (instantiate + load)', `${ms(firstOpen)} (again: ${ms(median(reopen))})`,
  `${ms(mapOpen)} (JSON.parse + Map)`, ms(sqliteOpen));
report('get, random order', `${us(varnokGet)} (first pass: ${us(getTimes[0])})`, us(mapGet),
  us(sqliteGet));
report('radical, random order', `${varnokRadical.toFixed(0)} ns`, `${mapRadical.toFixed(0)} ns`,
  us(sqliteRadical));
report('find({ radical: 162 })', ms(varnokFind), ms(mapFind), ms(sqliteFind));

const size = (bytes) => `${(bytes.length / 1024).toFixed(0)} KiB raw, ` +
  `${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KiB gzip`;
const shipped = ['dist/varnok-wasm.wasm', 'dist/varnok-wasm.js', 'index.js', 'dist/unihan-17.0.bin',
  'demo/index.html'].map((f) => [f, readFileSync(here(`../${f}`))]);
const all = Buffer.concat(shipped.map(([, bytes]) => bytes));
for (const [file, bytes] of shipped) {
  report(`bytes: ${file}`, size(bytes), '', '');
}
report('bytes: everything the page downloads', size(all), size(json), size(Buffer.from(sqliteFile)));

const widths = [0, 1, 2, 3].map((i) => Math.max(...rows.map((r) => r[i].length), 10));
const line = (r) => r.map((cell, i) => cell.padEnd(widths[i])).join(' | ');
console.log(line(['', 'varnok (wasm)', '(b) Map of the JSON export', '(a) sql.js, no index']));
for (const r of rows) console.log(line(r));
console.log(`(sql.js per-call figures over ${sample.length} calls; host tool ${hostCli}, ` +
  `${statSync(hostCli).size} bytes)`);
db.close();
