// Type declarations of the varnok package (index.js).

/** A character ('辻'), a code point number (0x8FBB) or a code point in notation ('U+8FBB'). */
export type CharacterLike = string | number;

/** A radical-stroke source, by its Unihan field name. */
export type RadicalSource =
  | 'kRSUnicode'
  | 'kRSKangXi'
  | 'kRSKanWa'
  | 'kRSKorean'
  | 'kRSJapanese'
  | 'kRSZefra_Japan1_6';

/** A reading list, by its Unihan field name. */
export type ReadingList = 'kHanyuPinlu' | 'kJapaneseKun' | 'kJapaneseOn' | 'kMandarin';

export interface RadicalStrokes {
  readonly radical: number;
  readonly residualStrokes: number;
}

/** One Japan1 glyph of the character (null where the data has no value). */
export interface CidGlyph {
  readonly cid: number;
  readonly radical: number | null;
  readonly radicalFormStrokes: number | null;
  readonly residualStrokes: number | null;
  readonly glyphStrokes: number | null;
}

export interface HanYuPosition {
  readonly volume: number;
  readonly page: number;
  readonly position: number;
  readonly virtual: number;
}

/** Everything the database holds for one character: the object of `varnok-cli query --json`. */
export interface CharacterRecord {
  /** 'U+8FBB' */
  readonly codepoint: string;
  readonly character: string | null;
  readonly found: boolean;
  readonly radicalStrokes: Readonly<Record<Exclude<RadicalSource, 'kRSZefra_Japan1_6'>, readonly RadicalStrokes[]>>;
  readonly totalStrokes: number | null;
  readonly cids: readonly CidGlyph[];
  readonly readings: Readonly<Record<ReadingList, readonly string[]>>;
  readonly hanYu: HanYuPosition | null;
}

export interface SourceOptions {
  /** The source; without it, the first of the library's preference that has a value. */
  source?: RadicalSource;
  /** The second kRSUnicode value (1), or the n-th Japan1 glyph (from 0). */
  n?: number;
}

/** The conditions of find(); every condition given must hold. */
export interface FindQuery {
  /** A radical number, 1 to 214, or a radical character ('⾡' or '辵'). */
  radical?: number | string;
  /** Residual strokes, with the radical under the same source. */
  strokes?: number;
  /** The source of radical and strokes (default kRSUnicode), or 'any'. */
  source?: RadicalSource | 'any';
  totalStrokes?: number;
  /** A reading; without tone marks or case, as people type it ('hao', 'hao3', 'tsuji'). */
  reading?: string;
  /** With reading: the reading byte for byte as the database holds it. */
  exactReading?: boolean;
  readingList?: ReadingList;
  cid?: number;
}

/** The code points find() gives, ascending. */
export interface FoundCodePoints extends Array<number> {
  /**
   * Why there are none, when a condition reads a field of which the
   * database holds no value ('the database holds no kRSKangXi values');
   * otherwise ''. Not enumerable, so the array compares and serialises as
   * a plain array.
   */
  readonly whyNone: string;
}

export interface Block {
  readonly first: number;
  readonly last: number;
}

export declare class VarnokError extends Error {}
/** The bytes are not a varnok database, or a damaged one. */
export declare class DatabaseError extends VarnokError {}
/** A malformed code point, a value out of range, a wrong type. */
export declare class InvalidArgumentError extends VarnokError {}

export declare class Database {
  private constructor();
  /** Opens a binary database held in memory (copied from). */
  static fromBytes(bytes: Uint8Array, name?: string): Promise<Database>;
  /** The frozen record of a character, or undefined when the database holds nothing for it. */
  get(ch: CharacterLike): CharacterRecord | undefined;
  has(ch: CharacterLike): boolean;
  radical(ch: CharacterLike, options?: SourceOptions): number | undefined;
  /** Residual strokes, which may be negative; for kRSZefra_Japan1_6 the strokes of the glyph's radical form. */
  strokes(ch: CharacterLike, options?: SourceOptions): number | undefined;
  /** The code point of the character that a Japan1 CID names. */
  charForCid(cid: number): number | undefined;
  /** The code points, ascending, that satisfy every condition. */
  find(query: FindQuery): FoundCodePoints;
  /** The number of code points of the database's blocks. */
  readonly size: number;
  blocks(): Block[];
  codePoints(): IterableIterator<number>;
  /** The binary database, as the library writes it. */
  toBytes(): Uint8Array;
  /** Frees the database's WebAssembly memory. */
  close(): void;
}

export interface OpenOptions {
  /** Where to fetch the binary database from, instead of the bundled one. */
  url?: string | URL;
}

/** Opens the bundled Unicode 17.0 database (or the one at options.url). */
export declare function open(options?: OpenOptions): Promise<Database>;

export interface Radical {
  readonly number: number;
  /** The Kangxi radical: '⾡' */
  readonly radical: string;
  /** The unified ideograph of the radical alone: '辵' */
  readonly ideograph: string;
}

/** The 214 radicals, in order. */
export declare function radicals(): Promise<readonly Radical[]>;

/** The package's version, the library's. */
export declare function version(): Promise<string>;
