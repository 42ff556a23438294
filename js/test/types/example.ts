// Compiled with tsc --noEmit against the package's declarations: what a
// TypeScript user writes must type-check, and the records' fields be known.
import { Database, DatabaseError, InvalidArgumentError, open, type CharacterRecord } from '../../index.js';

const db: Database = await open();
const record: CharacterRecord | undefined = db.get('辻');
if (record !== undefined) {
  const radical: number = record.radicalStrokes.kRSUnicode[0].radical;
  const kun: readonly string[] = record.readings.kJapaneseKun;
  const glyphStrokes: number | null = record.cids[0].glyphStrokes;
  const volume: number | undefined = record.hanYu?.volume;
  console.log(radical, kun, glyphStrokes, volume, record.totalStrokes ?? 0);
}
const strokes: number | undefined = db.strokes(0x8fbb, { source: 'kRSUnicode' });
const found: number[] = db.find({ radical: 162, strokes: 2, source: 'any', reading: 'tsuji' });
const whyNone: string = db.find({ radical: 1, source: 'kRSKangXi' }).whyNone;
for (const cp of db.codePoints()) {
  console.log(String.fromCodePoint(cp), strokes, found.length, whyNone);
  break;
}
try {
  await Database.fromBytes(db.toBytes().subarray(0, 100));
} catch (e) {
  console.log(e instanceof DatabaseError, e instanceof InvalidArgumentError);
}
db.close();
