// Gathering and formatting the data of one character.
#include "CharacterReport.h"

#include <cstdio>

#include "Utf8.h"

namespace varnok_cli {

using norvane::varnokPropT;

namespace {

// Indexed by RadicalStrokes::source, which lookUpCharacter fills with the varnokPropT values 0 to
// 4 in turn, so these labels must stay in the order of those enum values.
constexpr const char* kSourceNames[5] = {"kRSUnicode", "kRSKangXi", "kRSKanWa", "kRSKorean",
                                         "kRSJapanese"};
// Indexed by the reading list 0 to 3, which lookUpCharacter turns into the property kHanyuPinlu +
// list, so the four reading properties must follow one another in this order.
constexpr const char* kReadingNames[4] = {"kHanyuPinlu", "kJapaneseKun", "kJapaneseOn",
                                          "kMandarin"};

// Singular only for exactly 1: strokes(1) gives "1 stroke", while strokes(0) and strokes(-1) give
// "0 strokes" and "-1 strokes".
std::string strokes(int n) {
    return std::to_string(n) + (n == 1 ? " stroke" : " strokes");
}

// The label is padded to 19 columns after two spaces, so values line up; the 32-byte buffer holds
// that, and a label over 29 characters would be cut by snprintf.
void appendField(std::string& out, const char* label, const std::string& value) {
    char head[32];
    std::snprintf(head, sizeof head, "  %-19s", label);
    out += head;
    out += value;
    out += '\n';
}

// CidGlyph marks an absent value with a negative number, so -1 becomes JSON null and 0 stays "0".
std::string orNull(int value) {
    return value < 0 ? "null" : std::to_string(value);
}

}  // namespace

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t codePoint) {
    CharacterData data;
    data.codePoint = codePoint;
    const int cp = static_cast<int>(codePoint);

    // Radical-stroke and CID values are only asked for when this total shows a record; readings
    // and the kHanYu position are asked for either way.
    const int recordTotal = mgr.totalStrokes(cp);  // -1: no record
    if (recordTotal >= 0) {
        data.totalStrokes = recordTotal;
        // Each source adds at most one entry, and kRSUnicode may add a second right after its
        // first; both formatters depend on entries of one source being adjacent.
        for (int source = 0; source <= 4; ++source) {
            const auto s = static_cast<varnokPropT>(source);
            // Index 0 asks for the first value; a negative radical means this source gives none,
            // and the source is then left out.
            const int radical = mgr.radix(cp, s, 0);
            if (radical >= 0) {
                data.radicalStrokes.push_back({source, radical, mgr.stroke(cp, s, 0)});
            }
            // The second kRSUnicode value stands right behind the first.
            if (source == norvane::kRSUnicode && mgr.getNumVals(cp, norvane::kRSUnicode) == 2) {
                // Index 1 is the second kRSUnicode value, read only when the library counts
                // exactly two values.
                const int second = mgr.radix(cp, s, 1);
                if (second >= 0) {
                    data.radicalStrokes.push_back({source, second, mgr.stroke(cp, s, 1)});
                }
            }
        }
        // Values are read by index until the count is reached or a CID comes back negative;
        // anything after that first negative CID is not read.
        const int cidCount = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
        for (int n = 0; n < cidCount; ++n) {
            CidGlyph glyph;
            glyph.cid = mgr.getZefraCID(cp, n);
            if (glyph.cid < 0) {
                break;
            }
            // The radical and the stroke counts may be negative when missing; they are kept as
            // they are and shown as absent by both formatters.
            glyph.radical = mgr.radix(cp, norvane::kRSZefra_Japan1_6, n);
            glyph.formStrokes = mgr.stroke(cp, norvane::kRSZefra_Japan1_6, n);
            glyph.glyphStrokes = mgr.totalZefraStrokes(cp, n);
            data.cids.push_back(glyph);
        }
    }
    bool anyReading = false;
    for (int list = 0; list < 4; ++list) {
        // Fills the list with the readings of property kHanyuPinlu + list; an empty list means
        // none for that property.
        mgr.getPronounceData(data.readings[list], cp,
                             static_cast<varnokPropT>(norvane::kHanyuPinlu + list));
        anyReading = anyReading || !data.readings[list].empty();
    }
    int volume = 0;
    int page = 0;
    int position = 0;
    int isVirtual = 0;
    // Returns 0 when the character has a position; the four outputs start at zero so that the
    // all-zero test below also holds for a position with no values.
    const bool hasPosition =
        mgr.getkHanYuData(codePoint, &volume, &page, &position, &isVirtual) == 0;
    // Every character of an imported block has a position; all zeros means
    // its line had no kHanYu value.
    if (hasPosition && (volume != 0 || page != 0 || position != 0 || isVirtual != 0)) {
        data.hasHanYu = true;
        data.volume = volume;
        data.page = page;
        data.position = position;
        data.isVirtual = isVirtual;
    }
    // A position alone counts, even all zeros, so such a character is found with hasHanYu false
    // and no other data.
    data.found = recordTotal >= 0 || anyReading || hasPosition;
    return data;
}

// Example: code point line, then "  kRSUnicode          radical 85 + 5 strokes", one line per
// present field, every line ending in a newline.
std::string formatReadable(const CharacterData& data) {
    std::string out = formatCodePoint(data.codePoint);
    // The character follows the code point only where it can be shown; otherwise the line holds
    // only the code point.
    if (isPrintable(data.codePoint)) {
        out += ' ';
        out += encodeUtf8(data.codePoint);
    }
    out += '\n';
    // Without data, the result is the code point line and "  no data".
    if (!data.found) {
        out += "  no data\n";
        return out;
    }
    for (std::size_t i = 0; i < data.radicalStrokes.size(); ++i) {
        const RadicalStrokes& rs = data.radicalStrokes[i];
        std::string value = "radical " + std::to_string(rs.radical) + " + " + strokes(rs.residual);
        // A second kRSUnicode value shares the line of the first.
        if (i + 1 < data.radicalStrokes.size() && data.radicalStrokes[i + 1].source == rs.source) {
            const RadicalStrokes& next = data.radicalStrokes[++i];
            value += "; radical " + std::to_string(next.radical) + " + " + strokes(next.residual);
        }
        appendField(out, kSourceNames[rs.source], value);
    }
    for (std::size_t i = 0; i < data.cids.size(); ++i) {
        const CidGlyph& glyph = data.cids[i];
        std::string value = "CID " + std::to_string(glyph.cid);
        // The breakdown needs all three counts: glyph 9 and form 4 give "radical 85, form 4 +
        // residual 5 = 9 strokes"; otherwise the line shows only the CID.
        if (glyph.radical >= 0 && glyph.formStrokes >= 0 && glyph.glyphStrokes >= 0) {
            value += ": radical " + std::to_string(glyph.radical) + ", form " +
                     std::to_string(glyph.formStrokes) + " + residual " +
                     std::to_string(glyph.glyphStrokes - glyph.formStrokes) + " = " +
                     strokes(glyph.glyphStrokes);
        }
        // Only the first CID line is labeled; later ones get an empty label padded to the same
        // width, so their values stand under the first.
        appendField(out, i == 0 ? "kRSZefra_Japan1_6" : "", value);
    }
    // A total of 0 means no kTotalStrokes value, so the line is left out.
    if (data.totalStrokes > 0) {
        appendField(out, "kTotalStrokes", std::to_string(data.totalStrokes));
    }
    for (int list = 0; list < 4; ++list) {
        if (data.readings[list].empty()) {
            continue;
        }
        std::string value;
        for (const std::string& reading : data.readings[list]) {
            value += (value.empty() ? "" : " ") + reading;
        }
        appendField(out, kReadingNames[list], value);
    }
    if (data.hasHanYu) {
        std::string value = "volume " + std::to_string(data.volume) + ", page " +
                            std::to_string(data.page) + ", position " +
                            std::to_string(data.position);
        // The virtual number is shown only when it is not zero, although JSON always carries it.
        if (data.isVirtual != 0) {
            value += ", virtual " + std::to_string(data.isVirtual);
        }
        appendField(out, "kHanYu", value);
    }
    return out;
}

std::string jsonString(const std::string& s) {
    const std::string valid = sanitizeUtf8(s);
    std::string out = "\"";
    for (char c : valid) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // The test uses the unsigned byte: where char is signed, UTF-8 bytes of 0x80 and
                // up would compare below 0x20 and be escaped byte by byte.
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// Not found gives only codepoint, character and found; otherwise every key is present, with an
// empty object, empty arrays or null for missing data.
std::string formatJson(const CharacterData& data) {
    std::string out = "{\"codepoint\":" + jsonString(formatCodePoint(data.codePoint));
    const std::string text = encodeUtf8(data.codePoint);
    // When encodeUtf8 yields no text, "character" is null rather than an empty string.
    out += ",\"character\":" + (text.empty() ? std::string("null") : jsonString(text));
    out += ",\"found\":";
    out += data.found ? "true" : "false";
    if (!data.found) {
        return out + "}";
    }
    out += ",\"radicalStrokes\":{";
    // The outer loop does not advance i; the inner loop takes the whole run of one source, so two
    // kRSUnicode values form one array under one key, as in {"kRSUnicode":[{...},{...}]}.
    for (std::size_t i = 0; i < data.radicalStrokes.size();) {
        const int source = data.radicalStrokes[i].source;
        out += (i == 0 ? "" : ",") + jsonString(kSourceNames[source]) + ":[";
        for (bool first = true;
             i < data.radicalStrokes.size() && data.radicalStrokes[i].source == source;
             ++i, first = false) {
            out += std::string(first ? "" : ",") +
                   "{\"radical\":" + std::to_string(data.radicalStrokes[i].radical) +
                   ",\"residualStrokes\":" + std::to_string(data.radicalStrokes[i].residual) + "}";
        }
        out += "]";
    }
    out += "},\"totalStrokes\":";
    out += data.totalStrokes > 0 ? std::to_string(data.totalStrokes) : "null";
    out += ",\"cids\":[";
    for (std::size_t i = 0; i < data.cids.size(); ++i) {
        const CidGlyph& glyph = data.cids[i];
        // The residual is computed only when both counts are present; otherwise -1, which orNull
        // writes as null.
        const int residual = glyph.glyphStrokes >= 0 && glyph.formStrokes >= 0
                                 ? glyph.glyphStrokes - glyph.formStrokes
                                 : -1;
        out += std::string(i == 0 ? "" : ",") + "{\"cid\":" + std::to_string(glyph.cid) +
               ",\"radical\":" + orNull(glyph.radical) +
               ",\"radicalFormStrokes\":" + orNull(glyph.formStrokes) +
               ",\"residualStrokes\":" + orNull(residual) +
               ",\"glyphStrokes\":" + orNull(glyph.glyphStrokes) + "}";
    }
    out += "],\"readings\":{";
    // Unlike the readable form, all four lists are always written, an empty one as [].
    for (int list = 0; list < 4; ++list) {
        out += std::string(list == 0 ? "" : ",") + jsonString(kReadingNames[list]) + ":[";
        for (std::size_t i = 0; i < data.readings[list].size(); ++i) {
            out += (i == 0 ? "" : ",") + jsonString(data.readings[list][i]);
        }
        out += "]";
    }
    out += "},\"hanYu\":";
    if (data.hasHanYu) {
        // The virtual number is written even when 0; the whole object is null without a position.
        out += "{\"volume\":" + std::to_string(data.volume) +
               ",\"page\":" + std::to_string(data.page) +
               ",\"position\":" + std::to_string(data.position) +
               ",\"virtual\":" + std::to_string(data.isVirtual) + "}";
    } else {
        out += "null";
    }
    return out + "}";
}

}  // namespace varnok_cli
