// Readable and CSV forms of records, and the database summary.
#include "Report.h"

#include <cstdio>

#include "Operands.h"

namespace varnok_cli {

namespace tooling = varnok_tooling;

namespace {

// Singular only for exactly one: 1 gives "1 stroke", while 0 and 2 give "0 strokes" and "2
// strokes".
std::string strokes(int n) {
    return std::to_string(n) + (n == 1 ? " stroke" : " strokes");
}

void appendField(std::string& out, const char* label, const std::string& value) {
    char head[32];
    // Two blanks and the label padded to 19 columns put every value at column 22; an empty label
    // leaves just the indent.
    std::snprintf(head, sizeof head, "  %-19s", label);
    out += head;
    out += value;
    out += '\n';
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& item : items) {
        // No separator before the first item; an empty list gives "".
        out += (out.empty() ? "" : separator) + item;
    }
    return out;
}

std::string cidText(const tooling::CidGlyph& glyph) {
    std::string value = "CID " + std::to_string(glyph.cid);
    // The breakdown is added only when all three parts are non-negative; otherwise the line shows
    // the CID alone, as "CID 1200".
    if (glyph.radical >= 0 && glyph.radicalFormStrokes >= 0 && glyph.residualStrokes >= 0) {
        value += ": radical " + std::to_string(glyph.radical) + ", form " +
                 std::to_string(glyph.radicalFormStrokes) + " + residual " +
                 std::to_string(glyph.residualStrokes) + " = " + strokes(glyph.glyphStrokes);
    }
    return value;
}

std::string hanYuText(const tooling::CharacterData::HanYu& hanYu) {
    std::string value = "volume " + std::to_string(hanYu.volume) + ", page " +
                        std::to_string(hanYu.page) + ", position " + std::to_string(hanYu.position);
    // The virtual flag appears only when nonzero.
    if (hanYu.isVirtual != 0) {
        value += ", virtual " + std::to_string(hanYu.isVirtual);
    }
    return value;
}

std::string csvQuoted(const std::string& field) {
    // Quoting happens only when the field holds a comma, quote, CR or LF; inside, each quote is
    // doubled, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string out = "\"";
    for (char c : field) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

}  // namespace

std::string withThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right every three digits: 1234567 takes one at 4 and then at 1, giving
    // 1,234,567; stopping at i > 0 keeps 123456 from getting a leading comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

std::string formatReadable(const tooling::CharacterData& data) {
    std::string out = tooling::formatCodePoint(data.codePoint);
    const std::string shown = printableForm(data.codePoint);
    out += (shown.empty() ? "" : " " + shown) + "\n";
    // A code point without data still gets its heading line, then the single "no data" line.
    if (!data.found) {
        return out + "  no data\n";
    }
    // Index s both picks the property list and names it in kPropertyNames; an empty list prints no
    // line.
    for (std::size_t s = 0; s < data.radicalStrokes.size(); ++s) {
        std::vector<std::string> values;
        for (const tooling::RadicalStrokes& rs : data.radicalStrokes[s]) {
            values.push_back("radical " + std::to_string(rs.radical) + " + " +
                             strokes(rs.residualStrokes));
        }
        if (!values.empty()) {
            appendField(out, tooling::kPropertyNames[s], joined(values, "; "));
        }
    }
    for (std::size_t i = 0; i < data.cids.size(); ++i) {
        // Only the first CID line is labelled; later ones sit under it with an empty label.
        appendField(out, i == 0 ? "kRSZefra_Japan1_6" : "", cidText(data.cids[i]));
    }
    if (data.totalStrokes) {
        appendField(out, "kTotalStrokes", std::to_string(*data.totalStrokes));
    }
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        // Reading lists start at kHanyuPinlu in kPropertyNames; shownSafely turns bytes that are
        // not valid UTF-8 into U+FFFD before printing.
        if (!data.readings[list].empty()) {
            appendField(out, tooling::kPropertyNames[norvane::kHanyuPinlu + list],
                        shownSafely(joined(data.readings[list], " ")));
        }
    }
    if (data.hanYu) {
        appendField(out, "kHanYu", hanYuText(*data.hanYu));
    }
    return out;
}

std::string formatInfo(const tooling::Database& db) {
    std::string form = db.binary ? "binary" : "Unihan text";
    if (!db.unicodeVersion.empty()) {
        form += ", Unicode " + db.unicodeVersion;
    }
    std::string out = "database              " + db.path + " (" + form + ")\n";
    out += "version               " + std::to_string(db.versionFirst) + "." +
           std::to_string(db.versionSecond) + "\n";
    out += "blocks                " + withThousands(db.blocks.size()) + "\n";
    for (const tooling::BlockInfo& block : db.blocks) {
        // Both bounds count: U+4E00..U+9FFF spans 0x9FFF - 0x4E00 + 1 = 20,992 code points, and
        // only a span of 1 drops the plural s.
        const auto span = static_cast<std::uint64_t>(block.last - block.first + 1);
        char row[128];
        std::snprintf(row, sizeof row, "  %-9s %-9s %8s code point%s\n",
                      tooling::formatCodePoint(static_cast<char32_t>(block.first)).c_str(),
                      tooling::formatCodePoint(static_cast<char32_t>(block.last)).c_str(),
                      withThousands(span).c_str(), span == 1 ? "" : "s");
        out += row;
    }
    return out + formatCounts(db.counts);
}

std::string formatCounts(const tooling::DatabaseCounts& c) {
    std::string out = "code points           " + withThousands(c.codePoints) + "\n";
    out += "radical-stroke values " + withThousands(c.radicalStrokeValues) + "\n";
    out += "CID entries           " + withThousands(c.cidEntries) + "\n";
    std::string perList;
    std::uint64_t readings = 0;
    // The total over every list is printed ahead of the per-list breakdown, which is built in the
    // same pass.
    for (std::size_t list = 0; list < c.readings.size(); ++list) {
        perList += std::string(list == 0 ? "" : ", ") +
                   tooling::kPropertyNames[norvane::kHanyuPinlu + list] + " " +
                   withThousands(c.readings[list]);
        readings += c.readings[list];
    }
    out += "readings              " + withThousands(readings) + " (" + perList + ")\n";
    out += "HanYu positions       " + withThousands(c.hanYuPositions) + "\n";
    return out;
}

std::string csvHeader() {
    std::string out = "codepoint,character,found";
    // Five radical-stroke columns here, while csvRow writes one per entry of radicalStrokes, so
    // header and rows line up only when that holds five lists.
    for (std::size_t s = 0; s < 5; ++s) {
        out += std::string(",") + tooling::kPropertyNames[s];
    }
    out += ",totalStrokes,cids";
    for (std::size_t list = 0; list < tooling::kReadingLists; ++list) {
        out += std::string(",") + tooling::kPropertyNames[norvane::kHanyuPinlu + list];
    }
    return out + ",hanYu\n";
}

// Lists within a cell are separated by blanks: "120.3 120.3" for two
// kRSUnicode values, "1200:1.1.0" per CID (cid:radical.form.residual),
// "1.1.1.0" for the HanYu position (volume.page.position.virtual).
std::string csvRow(const tooling::CharacterData& data) {
    // The character cell is empty for a code point that printableForm refuses.
    std::string out = tooling::formatCodePoint(data.codePoint) + "," +
                      csvQuoted(printableForm(data.codePoint)) + "," +
                      (data.found ? "true" : "false");
    for (const auto& values : data.radicalStrokes) {
        std::vector<std::string> cells;
        for (const tooling::RadicalStrokes& rs : values) {
            cells.push_back(std::to_string(rs.radical) + "." + std::to_string(rs.residualStrokes));
        }
        out += "," + joined(cells, " ");
    }
    // An absent total leaves the cell empty, keeping the number of columns fixed.
    out += "," + (data.totalStrokes ? std::to_string(*data.totalStrokes) : std::string());
    std::vector<std::string> cids;
    // Unlike cidText, the radical parts are written even when negative.
    for (const tooling::CidGlyph& g : data.cids) {
        cids.push_back(std::to_string(g.cid) + ":" + std::to_string(g.radical) + "." +
                       std::to_string(g.radicalFormStrokes) + "." +
                       std::to_string(g.residualStrokes));
    }
    out += "," + joined(cids, " ");
    for (const auto& list : data.readings) {
        // Reading cells, like the character cell, go through csvQuoted after shownSafely, so any
        // comma or quote in them is quoted.
        out += "," + csvQuoted(shownSafely(joined(list, " ")));
    }
    out += ",";
    if (data.hanYu) {
        // An absent HanYu position leaves the last cell empty; a present one always includes the
        // virtual flag, unlike the readable form.
        out += std::to_string(data.hanYu->volume) + "." + std::to_string(data.hanYu->page) + "." +
               std::to_string(data.hanYu->position) + "." + std::to_string(data.hanYu->isVirtual);
    }
    return out + "\n";
}

}  // namespace varnok_cli
