// varnok for JavaScript: the varnok library and its tool library compiled
// to WebAssembly, with the Unicode 17.0 database inside. One ES module for
// Node and the browser.
//
// What the records hold, how find() searches and what the error messages
// say all come from the compiled tool library; this file only adapts them
// to JavaScript (code points from characters, undefined for "no value",
// Error subclasses, an iterator).
import createVarnokModule from './dist/varnok-wasm.js';

const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';
const DEFAULT_DATABASE = 'unihan-17.0.bin';

/** The base of every error the package throws. */
export class VarnokError extends Error {
  constructor(message) {
    super(message);
    this.name = new.target.name;
  }
}

/** The bytes are not a varnok database, or a damaged one. */
export class DatabaseError extends VarnokError {}

/** An argument the package cannot take: a malformed code point, a value out of range. */
export class InvalidArgumentError extends VarnokError {}

let modulePromise;

// A file of the package, read at once. Node's getBuiltinModule (20.16 and
// later) spares the few milliseconds of a first dynamic import, and the
// wait for it: the module's bytes are read, and begin to compile, before
// open() reads the bundled database.
async function readPackageFile(name) {
  const { readFileSync } = process.getBuiltinModule?.('node:fs') ?? (await import('node:fs'));
  return readFileSync(new URL(`./dist/${name}`, import.meta.url));
}

// The WebAssembly module, instantiated once per page or process.
function loadModule() {
  modulePromise ??= (async () => {
    const options = {};
    let failed;
    const failure = new Promise((resolve, reject) => {
      failed = reject;
    });
    if (inNode) {
      // Under Node the loader would fetch() a file path. The module is
      // compiled from the package's bytes, on other threads, while the
      // loader's JavaScript starts.
      const compiling = WebAssembly.compile(await readPackageFile('varnok-wasm.wasm'));
      options.instantiateWasm = (imports, receive) => {
        compiling
          .then((compiled) => WebAssembly.instantiate(compiled, imports))
          .then((instance) => receive(instance))
          .catch(failed);
        return {};
      };
    } else {
      options.locateFile = (file) => new URL(`./dist/${file}`, import.meta.url).href;
    }
    // A module that cannot be instantiated rejects instead of waiting.
    const module = await Promise.race([createVarnokModule(options), failure]);
    module.registerErrors(DatabaseError, InvalidArgumentError);
    // The radical-stroke sources by name, in the library's numbering.
    module.sources = module.sourceNames();
    return module;
  })();
  return modulePromise;
}

function fail(result) {
  if (result instanceof VarnokError) {
    throw result;
  }
  return result;
}

// The code point a caller means: a number, a string of one character, or
// one code point in notation ('U+8FBB', 'u+8fbb', '0x8FBB').
function codePointOf(module, ch) {
  if (typeof ch === 'number') {
    if (Number.isInteger(ch) && ch >= 0 && ch <= 0x10ffff) {
      return ch;
    }
    throw new InvalidArgumentError(`code point ${ch} out of range (0 to 0x10FFFF)`);
  }
  if (typeof ch === 'string') {
    const cp = ch.codePointAt(0);
    if (cp !== undefined && ch.length === (cp > 0xffff ? 2 : 1)) {
      return cp;
    }
    return fail(module.codePointOf(ch));
  }
  throw new InvalidArgumentError(`expected a character, a code point number or U+XXXX, not ${typeof ch}`);
}

function sourceNumber(module, source) {
  if (source === undefined) {
    return -1;
  }
  const number = module.sources.indexOf(source);
  if (number < 0) {
    throw module.unknownSource(String(source));
  }
  return number;
}

function entryNumber(n) {
  if (n === undefined) {
    return 0;
  }
  if (!Number.isInteger(n) || n < 0) {
    throw new InvalidArgumentError(`n: ${n} is not a whole number from 0`);
  }
  return n;
}

// Records are values: frozen through and through, so that no caller can
// change what another is given.
function deepFreeze(value) {
  if (typeof value === 'object' && value !== null) {
    for (const member of Object.values(value)) {
      deepFreeze(member);
    }
    Object.freeze(value);
  }
  return value;
}

// A text of n UTF-16 code units from units[at]. The texts of a record are
// short, and a short string is made fastest with its units as arguments;
// a long one is decoded, a leading U+FEFF kept as a character of the text.
const utf16 = new TextDecoder('utf-16le', { ignoreBOM: true });
function unitsText(units, at, n) {
  const from = String.fromCharCode;
  switch (n) {
    case 0:
      return '';
    case 1:
      return from(units[at]);
    case 2:
      return from(units[at], units[at + 1]);
    case 3:
      return from(units[at], units[at + 1], units[at + 2]);
    case 4:
      return from(units[at], units[at + 1], units[at + 2], units[at + 3]);
    case 5:
      return from(units[at], units[at + 1], units[at + 2], units[at + 3], units[at + 4]);
    case 6:
      return from(units[at], units[at + 1], units[at + 2], units[at + 3], units[at + 4],
        units[at + 5]);
    default: {
      const slice = units.subarray(at, at + n);
      return n <= 64 ? from.apply(null, slice) : utf16.decode(slice);
    }
  }
}

// The tokens of a record as the native side writes them (RecordTokens in
// src/Bindings.cpp, which describes them).
const OBJECT = -1;
const ARRAY = -2;
const NULL = -3;
const FALSE = -4;
const TRUE = -5;
const NUMBER = -6;
const TEXT = -7;
const NEW_KEY = -8;
const END = -9;
const KEPT_OBJECT = -10;
const KEPT_ARRAY = -11;
const SHARED = -12;

// Every empty list of every record: records are frozen, so one will do.
const EMPTY = Object.freeze([]);

// A reader of records: it builds each, frozen through and through, from
// its tokens, the object of the tool's JSON form, which the native side
// walks. Keys are told once per database and kept here, and so are the
// parts of records that the native side numbers, to send again as the
// number alone: records share those frozen parts. (Closures rather than a
// class: a record is read in about a microsecond.)
function recordReader() {
  const keys = [];
  const parts = [];
  let words;
  let at;
  let units;
  let unitAt;

  function text() {
    const n = words[at++];
    const told = unitsText(units, unitAt, n);
    unitAt += n;
    return told;
  }

  function keyIndex(token) {
    if (token !== NEW_KEY) {
      return token;
    }
    keys.push(text());
    return keys.length - 1;
  }

  // Objects of one shape, the same keys in the same order, are made by one
  // function written for that shape, whose object literal V8 makes in one
  // step. Shapes form a tree by key index.
  const root = { next: [], make: undefined, names: [] };
  const shapeAfter = (shape, name) => ({ next: [], make: undefined, names: [...shape.names, name] });
  function shapeMaker(shape) {
    const members = shape.names.map((name, i) => {
      const literal = JSON.stringify(name);
      // In a literal, "__proto__": would set the prototype, not a member.
      return `${name === '__proto__' ? `[${literal}]` : literal}: v[${i}]`;
    });
    return new Function('v', `return Object.freeze({ ${members.join(', ')} });`);
  }

  function object() {
    const values = [];
    let shape = root;
    for (let token = words[at++]; token !== END; token = words[at++]) {
      const index = keyIndex(token);
      shape = shape.next[index] ??= shapeAfter(shape, keys[index]);
      values.push(value());
    }
    return (shape.make ??= shapeMaker(shape))(values);
  }

  function array() {
    if (words[at] === END) {
      ++at;
      return EMPTY;
    }
    const array = [];
    do {
      array.push(value());
    } while (words[at] !== END);
    ++at;
    return Object.freeze(array);
  }

  // A part to keep under the number that follows its tokens.
  function kept(part) {
    parts[words[at++]] = part;
    return part;
  }

  function value() {
    switch (words[at++]) {
      case OBJECT:
        return object();
      case ARRAY:
        return array();
      case NUMBER:
        return words[at++];
      case TEXT:
        return text();
      case NULL:
        return null;
      case FALSE:
        return false;
      case TRUE:
        return true;
      case SHARED:
        return parts[words[at++]];
      case KEPT_OBJECT:
        return kept(object());
      case KEPT_ARRAY:
        return kept(array());
      default:
        throw new VarnokError('a record came in a form this package does not know');
    }
  }

  // The record whose tokens begin at words[start] and whose texts at
  // textUnits[textStart].
  return (heapWords, start, textUnits, textStart) => {
    words = heapWords;
    at = start;
    units = textUnits;
    unitAt = textStart;
    return value();
  };
}

function orUndefined(value) {
  return value < 0 ? undefined : value;
}

// The native side of a Database nobody closed is freed when it is collected.
const unclosed = new FinalizationRegistry((native) => native.delete());

/** A varnok database loaded into WebAssembly memory. */
export class Database {
  #module;
  #native;
  #readRecord = recordReader();
  #layout;  // of the last record written: where its tokens and texts begin (32-bit words)
  #heap = { words: new Int32Array(0) };  // views of WebAssembly memory, taken when first needed

  constructor(module, native) {
    this.#module = module;
    this.#native = native;
    this.#layout = native.recordLayout() >>> 2;
    unclosed.register(this, native, this);
  }

  /**
   * Opens a binary database held in memory (a Uint8Array, copied from).
   * Throws DatabaseError for bytes that are not a database or a damaged one.
   */
  static async fromBytes(bytes, name = 'the given bytes') {
    if (!(bytes instanceof Uint8Array)) {
      throw new InvalidArgumentError('fromBytes takes a Uint8Array');
    }
    const module = await loadModule();
    const native = new module.NativeDatabase();
    const error = native.load(bytes, name);
    if (error) {
      native.delete();
      throw error;
    }
    return new Database(module, native);
  }

  #open() {
    if (!this.#native) {
      throw new VarnokError('the database is closed');
    }
    return this.#native;
  }

  // Every caller has checked #open() first.
  #cp(ch) {
    return codePointOf(this.#module, ch);
  }

  /** The record of a character (the tool's JSON object, frozen), or undefined. */
  get(ch) {
    const native = this.#open();
    const tokens = native.writeRecord(this.#cp(ch));
    if (tokens <= 0) {
      if (tokens < 0) {
        throw new VarnokError('out of memory');
      }
      return undefined;
    }
    let heap = this.#heap;
    if (heap.words.length === 0) {
      // Memory grew, which detached the views: take the new ones.
      const { HEAP32, HEAPU32, HEAPU16 } = this.#module;
      heap = this.#heap = { words: HEAP32, unsigned: HEAPU32, units: HEAPU16 };
    }
    const tokensAt = heap.unsigned[this.#layout] >>> 2;
    const textsAt = heap.unsigned[this.#layout + 1] >>> 1;
    try {
      return this.#readRecord(heap.words, tokensAt, heap.units, textsAt);
    } catch (e) {
      // The parts this record numbered are not all kept here.
      native.forgetParts();
      throw e;
    }
  }

  /** True when the database holds data for the character. */
  has(ch) {
    return this.#open().has(this.#cp(ch));
  }

  /** The radical number under a source (default: the first that has one), or undefined. */
  radical(ch, { source, n } = {}) {
    return orUndefined(this.#open().radical(this.#cp(ch), sourceNumber(this.#module, source), entryNumber(n)));
  }

  /**
   * The residual strokes under a source (default: the first that has one),
   * which may be negative; for kRSZefra_Japan1_6 the strokes of the glyph's
   * radical form. Undefined when there are none.
   */
  strokes(ch, { source, n } = {}) {
    return this.#open().strokes(this.#cp(ch), sourceNumber(this.#module, source), entryNumber(n));
  }

  /** The code point of the character that a Japan1 CID names, or undefined. */
  charForCid(cid) {
    if (!Number.isInteger(cid) || cid < 0 || cid > 65535) {
      throw new InvalidArgumentError(`cid: ${cid} not in range [0 - 65535]`);
    }
    return orUndefined(this.#open().charForCid(cid));
  }

  /**
   * The code points, ascending, that satisfy every condition given. The
   * array's whyNone (not enumerable) says why it is empty when a condition
   * reads a field the database holds no value of; otherwise it is ''.
   */
  find(query = {}) {
    if (typeof query !== 'object' || query === null) {
      throw new InvalidArgumentError('find takes an object of conditions');
    }
    const { codePoints, whyNone } = fail(this.#open().find(query));
    return Object.defineProperty(codePoints, 'whyNone', { value: whyNone });
  }

  /** The number of code points of the database's blocks. */
  get size() {
    return this.#open().size();
  }

  /** The blocks of code points, in the database's order: [{ first, last }]. */
  blocks() {
    return this.#open().blocks();
  }

  /** Every code point of the database's blocks, ascending within each block. */
  *codePoints() {
    for (const { first, last } of this.blocks()) {
      for (let cp = first; cp <= last; ++cp) {
        yield cp;
      }
    }
  }

  /** The binary database, as the library writes it. */
  toBytes() {
    return fail(this.#open().toBytes());
  }

  /** Frees the database's WebAssembly memory; the Database is unusable afterwards. */
  close() {
    if (this.#native) {
      unclosed.unregister(this);
      this.#native.delete();
      this.#native = undefined;
    }
  }
}

/**
 * Opens the bundled Unicode 17.0 database: under Node from the package, in a
 * browser from beside this module, or from options.url.
 */
export async function open({ url } = {}) {
  // The database is fetched, or under Node read, while the module is
  // fetched and compiled.
  const [, bytes] = await Promise.all([loadModule(), readDatabase(url)]);
  return Database.fromBytes(bytes, url === undefined ? DEFAULT_DATABASE : String(url));
}

async function readDatabase(url) {
  if (inNode && url === undefined) {
    return readPackageFile(DEFAULT_DATABASE);
  }
  const where = url ?? new URL(`./dist/${DEFAULT_DATABASE}`, import.meta.url);
  const response = await fetch(where);
  if (!response.ok) {
    throw new DatabaseError(`cannot open the database ${where}: HTTP ${response.status}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

/** The 214 radicals: [{ number, radical, ideograph }], e.g. { number: 162, radical: '⾡', ideograph: '辵' }. */
export async function radicals() {
  const module = await loadModule();
  module.radicalList ??= deepFreeze(module.radicals());
  return module.radicalList;
}

/** The version of the package, which is the library's. */
export async function version() {
  return (await loadModule()).version();
}
