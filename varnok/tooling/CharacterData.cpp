// The full record of one character through the public queries, and its
// JSON form.
#include <utf8.h>

#include <cstdio>
#include <iterator>

#include "VarnokTooling.h"

namespace varnok_tooling {

using norvane::varnokPropT;

const std::array<const char*, 12> kPropertyNames = {
    "kRSUnicode",   "kRSKangXi",         "kRSKanWa",      "kRSKorean",
    "kRSJapanese",  "kRSZefra_Japan1_6", "kTotalStrokes", "kHanyuPinlu",
    "kJapaneseKun", "kJapaneseOn",       "kMandarin",     "kHanYu"};

namespace {

bool isScalarValue(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

void gatherRadicalStrokes(norvane::VarnokMgr& mgr, int cp, CharacterData& data) {
    for (int source = norvane::kRSUnicode; source <= norvane::kRSJapanese; ++source) {
        const auto s = static_cast<varnokPropT>(source);
        // Only kRSUnicode may hold a second value, at n == 1.
        const int values =
            source == norvane::kRSUnicode && mgr.getNumVals(cp, norvane::kRSUnicode) == 2 ? 2 : 1;
        for (int n = 0; n < values; ++n) {
            const int radical = mgr.radix(cp, s, n);
            if (radical >= 0) {
                data.radicalStrokes[static_cast<std::size_t>(source)].push_back(
                    {radical, residualStrokesOf(mgr.stroke(cp, s, n))});
            }
        }
    }
}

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
        glyph.glyphStrokes = mgr.totalZefraStrokes(cp, n);
        if (glyph.glyphStrokes >= 0 && glyph.radicalFormStrokes >= 0) {
            glyph.residualStrokes = glyph.glyphStrokes - glyph.radicalFormStrokes;
        }
        data.cids.push_back(glyph);
    }
}

nlohmann::ordered_json orNull(int value) {
    return value < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(value);
}

}  // namespace

std::string formatCodePoint(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04lX", static_cast<unsigned long>(cp));
    return text;
}

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t codePoint) {
    CharacterData data;
    data.codePoint = codePoint;
    const int cp = static_cast<int>(codePoint);
    const int recordTotal = mgr.totalStrokes(cp);  // -1: no record
    if (recordTotal >= 0) {
        if (recordTotal > 0) {
            data.totalStrokes = recordTotal;
        }
        gatherRadicalStrokes(mgr, cp, data);
        gatherCids(mgr, cp, data);
    }
    bool anyReading = false;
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
    data.found = recordTotal >= 0 || anyReading || hasPosition;
    return data;
}

nlohmann::ordered_json toJson(const CharacterData& data) {
    nlohmann::ordered_json out;
    out["codepoint"] = formatCodePoint(data.codePoint);
    if (isScalarValue(data.codePoint)) {
        std::string text;
        utf8::append(static_cast<std::uint32_t>(data.codePoint), std::back_inserter(text));
        out["character"] = text;
    } else {
        out["character"] = nullptr;
    }
    out["found"] = data.found;
    nlohmann::ordered_json sources = nlohmann::ordered_json::object();
    for (std::size_t s = 0; s < data.radicalStrokes.size(); ++s) {
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (const RadicalStrokes& rs : data.radicalStrokes[s]) {
            values.push_back({{"radical", rs.radical}, {"residualStrokes", rs.residualStrokes}});
        }
        sources[kPropertyNames[s]] = values;
    }
    out["radicalStrokes"] = sources;
    out["totalStrokes"] = data.totalStrokes ? nlohmann::ordered_json(*data.totalStrokes) : nullptr;
    nlohmann::ordered_json cids = nlohmann::ordered_json::array();
    for (const CidGlyph& glyph : data.cids) {
        cids.push_back({{"cid", glyph.cid},
                        {"radical", orNull(glyph.radical)},
                        {"radicalFormStrokes", orNull(glyph.radicalFormStrokes)},
                        {"residualStrokes", orNull(glyph.residualStrokes)},
                        {"glyphStrokes", orNull(glyph.glyphStrokes)}});
    }
    out["cids"] = cids;
    nlohmann::ordered_json readings = nlohmann::ordered_json::object();
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (const std::string& reading : data.readings[list]) {
            // Readings are the file's bytes; JSON needs UTF-8.
            values.push_back(utf8::replace_invalid(reading));
        }
        readings[kPropertyNames[norvane::kHanyuPinlu + list]] = values;
    }
    out["readings"] = readings;
    if (data.hanYu) {
        out["hanYu"] = {{"volume", data.hanYu->volume},
                        {"page", data.hanYu->page},
                        {"position", data.hanYu->position},
                        {"virtual", data.hanYu->isVirtual}};
    } else {
        out["hanYu"] = nullptr;
    }
    return out;
}

}  // namespace varnok_tooling
