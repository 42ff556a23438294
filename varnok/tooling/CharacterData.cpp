// The full record of one character through the public queries.
#include "CharacterData.h"

namespace varnok_tooling {

using norvane::varnokPropT;

namespace {

// Each source's values go into radicalStrokes at the index equal to the source's enum value, so
// the sources from kRSUnicode to kRSJapanese must map onto the array's five entries.
void gatherRadicalStrokes(norvane::VarnokMgr& mgr, int cp, CharacterData& data) {
    for (int source = norvane::kRSUnicode; source <= norvane::kRSJapanese; ++source) {
        const auto s = static_cast<varnokPropT>(source);
        // Only kRSUnicode may hold a second value, at n == 1.
        const int values =
            source == norvane::kRSUnicode && mgr.getNumVals(cp, norvane::kRSUnicode) == 2 ? 2 : 1;
        for (int n = 0; n < values; ++n) {
            const int radical = mgr.radix(cp, s, n);
            // A negative radical means the source holds no value at n, so nothing is added and the
            // list holds only values that are present.
            if (radical >= 0) {
                data.radicalStrokes[static_cast<std::size_t>(source)].push_back(
                    {radical, signedStrokes(mgr.stroke(cp, s, n))});
            }
        }
    }
}

// Entries are read in order up to the library's count, and a negative CID ends the list early, so
// later entries are dropped rather than stored as gaps.
void gatherCids(norvane::VarnokMgr& mgr, int cp, CharacterData& data) {
    const int count = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
    for (int n = 0; n < count; ++n) {
        CidGlyph glyph;
        glyph.cid = mgr.getZefraCID(cp, n);
        if (glyph.cid < 0) {
            break;
        }
        glyph.radical = mgr.radix(cp, norvane::kRSZefra_Japan1_6, n);
        glyph.radicalFormStrokes = mgr.stroke(cp, norvane::kRSZefra_Japan1_6, n);
        // The library answers form strokes plus the residual's stored byte.
        const int formPlusByte = mgr.totalZefraStrokes(cp, n);
        // The residual is recovered only when both numbers are known: a form of 3 strokes with a
        // stored byte of 255 answers 258, and 258 - 3 = 255 becomes -1, giving 3 + -1 = 2 glyph
        // strokes.
        if (formPlusByte >= 0 && glyph.radicalFormStrokes >= 0) {
            glyph.residualStrokes = signedStrokes(formPlusByte - glyph.radicalFormStrokes);
            glyph.glyphStrokes = glyph.radicalFormStrokes + glyph.residualStrokes;
        }
        data.cids.push_back(glyph);
    }
}

}  // namespace

// Bytes above 127 are two's-complement negatives: 255 gives -1 and 128 gives -128, while 0 to 127
// stay as they are.
int signedStrokes(int storedByte) {
    return storedByte > 127 ? storedByte - 256 : storedByte;
}

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t codePoint) {
    CharacterData data;
    lookUpCharacter(mgr, codePoint, data);
    return data;
}

// Every field is reset before any query, so a reused data carries nothing over from the previous
// code point.
void lookUpCharacter(norvane::VarnokMgr& mgr, char32_t codePoint, CharacterData& data) {
    data.codePoint = codePoint;
    for (auto& values : data.radicalStrokes) {
        values.clear();
    }
    data.totalStrokes.reset();
    data.cids.clear();
    for (auto& readings : data.readings) {
        readings.clear();
    }
    data.hanYu.reset();
    const int cp = static_cast<int>(codePoint);
    const int recordTotal = mgr.totalStrokes(cp);  // -1: no record
    if (recordTotal >= 0) {
        // A total of 0 means none was given, so the optional stays empty, while radical and CID
        // values are still gathered.
        if (recordTotal > 0) {
            data.totalStrokes = recordTotal;
        }
        gatherRadicalStrokes(mgr, cp, data);
        gatherCids(mgr, cp, data);
    }
    bool anyReading = false;
    // Readings are asked whether or not a record exists, and list n is the property kHanyuPinlu +
    // n, so the reading properties must be consecutive.
    for (int list = 0; list < kReadingLists; ++list) {
        auto& readings = data.readings[static_cast<std::size_t>(list)];
        mgr.getPronounceData(readings, cp, static_cast<varnokPropT>(norvane::kHanyuPinlu + list));
        anyReading = anyReading || !readings.empty();
    }
    CharacterData::HanYu position;
    const bool hasPosition = mgr.getkHanYuData(codePoint, &position.volume, &position.page,
                                               &position.position, &position.isVirtual) == 0;
    // Every character of an imported block has a position; all zeros means
    // its line had no kHanYu value.
    if (hasPosition && (position.volume != 0 || position.page != 0 || position.position != 0 ||
                        position.isVirtual != 0)) {
        data.hanYu = position;
    }
    // An all-zero position still counts toward found even though hanYu stays empty.
    data.found = recordTotal >= 0 || anyReading || hasPosition;
}

}  // namespace varnok_tooling
