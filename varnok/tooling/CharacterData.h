// Everything the database holds for one code point, gathered through the
// library's public queries.
#ifndef VARNOK_TOOLING_CHARACTERDATA_H
#define VARNOK_TOOLING_CHARACTERDATA_H

#include <varnok/VarnokMgr.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Properties.h"

namespace varnok_tooling {

// The residual strokes the import stored: Unicode writes some as negative
// ("96.-1"), the import keeps the low 8 bits in two's complement, and the
// library answers that byte (0 to 255). This gives the signed value back.
int signedStrokes(int storedByte);

struct RadicalStrokes {
    int radical = 0;
    int residualStrokes = 0;  // signed, as Unicode gives it
};

// One kRSZefra_Japan1_6 entry. -1 where the library has no value (the
// residual strokes may be negative otherwise, as Unicode gives them).
struct CidGlyph {
    int cid = 0;
    int radical = -1;
    int radicalFormStrokes = -1;
    int residualStrokes = -1;
    int glyphStrokes = -1;  // form strokes plus residual strokes
};

// Every property is present: an empty list or an empty optional when the
// character has none.
struct CharacterData {
    char32_t codePoint = 0;
    bool found = false;  // a record, a reading or a dictionary position
    // Sources kRSUnicode to kRSJapanese; kRSUnicode may hold two values.
    std::array<std::vector<RadicalStrokes>, 5> radicalStrokes;
    std::optional<int> totalStrokes;  // empty when 0 (none given)
    std::vector<CidGlyph> cids;
    std::array<std::vector<std::string>, kReadingLists> readings;
    struct HanYu {
        int volume = 0;
        int page = 0;
        int position = 0;
        int isVirtual = 0;
    };
    std::optional<HanYu> hanYu;  // empty when the character has none
};

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t cp);

// The same, into data, whose lists keep their capacity: a caller that looks
// up many characters one after another allocates only for the longest.
void lookUpCharacter(norvane::VarnokMgr& mgr, char32_t cp, CharacterData& data);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_CHARACTERDATA_H
