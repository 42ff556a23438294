// The readable, JSON and CSV forms of records, and the database summary.
#include "Forms.h"

#include <utf8.h>

#include <cstdio>
#include <iterator>

#include "Notation.h"
#include "Radicals.h"

namespace varnok_tooling {

namespace {

using Json = nlohmann::ordered_json;

// Counts the C0 controls below U+0020 and DEL with the C1 controls (U+007F to U+009F); U+00A0, the
// first code point after them, is printable.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A stored string for the readable form: one line, whatever it holds. A
// control character shows as \n, \t, \r or \u{…}, and a backslash as \\, so
// that what is shown stays unambiguous.
std::string readableText(const std::string& stored) {
    // shownSafely comes first so that utf8::next below walks valid UTF-8 and does not throw on
    // stored bytes.
    const std::string text = shownSafely(stored);
    std::string out;
    for (auto it = text.begin(); it != text.end();) {
        // Kept so that a character needing no escape is copied as its original bytes, whole,
        // however many bytes it takes.
        const auto begin = it;
        const auto c = static_cast<char32_t>(utf8::next(it, text.end()));
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (isControl(c)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u{%lX}", static_cast<unsigned long>(c));
            out += escape;
        } else {
            out.append(begin, it);
        }
    }
    return out;
}

// A CSV cell, quoted (RFC 4180) when it holds a separator, a quote or any
// control character; inside the quotes a line end is part of the cell.
std::string csvQuoted(const std::string& field) {
    // Scanned by code point rather than by byte, because a C1 control such as U+0085 is two bytes
    // in UTF-8, and no single byte of it matches isControl.
    const std::string text = shownSafely(field);
    bool quote = false;
    for (auto it = text.begin(); it != text.end();) {
        const auto c = static_cast<char32_t>(utf8::next(it, text.end()));
        quote = quote || c == ',' || c == '"' || isControl(c);
    }
    if (!quote) {
        return text;
    }
    std::string out = "\"";
    // Doubling quotes byte by byte is enough: the byte '"' never occurs inside a multi-byte UTF-8
    // sequence.
    for (char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

// strokes(1) gives "1 stroke"; any other count, including 0 or a negative residual such as -1,
// gives "-1 strokes".
std::string strokes(int n) {
    return std::to_string(n) + (n == 1 ? " stroke" : " strokes");
}

void appendField(std::string& out, const char* label, const std::string& value) {
    char head[32];
    // The label is padded to 19 columns after two blanks, so values line up at column 22; a longer
    // label pushes its value right, and snprintf cuts the head at 31 bytes.
    std::snprintf(head, sizeof head, "  %-19s", label);
    out += head;
    out += value;
    out += '\n';
}

template <typename Item, typename Show>
std::string joined(const std::vector<Item>& items, const char* separator, Show show) {
    std::string out;
    for (const Item& item : items) {
        out += (out.empty() ? "" : separator) + show(item);
    }
    return out;
}

// The breakdown is added only when radical, form strokes and glyph strokes are all non-negative;
// the library gives -1 where it has none, and then only "CID n" shows.
std::string cidText(const CidGlyph& glyph) {
    std::string value = "CID " + std::to_string(glyph.cid);
    if (glyph.radical >= 0 && glyph.radicalFormStrokes >= 0 && glyph.glyphStrokes >= 0) {
        value += ": radical " + radicalText(glyph.radical) + ", form " +
                 std::to_string(glyph.radicalFormStrokes) + " + residual " +
                 std::to_string(glyph.residualStrokes) + " = " + strokes(glyph.glyphStrokes);
    }
    return value;
}

std::string hanYuText(const CharacterData::HanYu& hanYu) {
    std::string value = "volume " + std::to_string(hanYu.volume) + ", page " +
                        std::to_string(hanYu.page) + ", position " + std::to_string(hanYu.position);
    // A virtual value of 0 is left out of the readable form, although the JSON and CSV forms
    // always write it.
    if (hanYu.isVirtual != 0) {
        value += ", virtual " + std::to_string(hanYu.isVirtual);
    }
    return value;
}

// A negative value stands for "none" and becomes JSON null.
void numberOrNull(JsonWriter& out, const char* key, int value) {
    out.key(key);
    if (value < 0) {
        out.null();
    } else {
        out.number(value);
    }
}

void characterValue(JsonWriter& out, char32_t cp) {
    // Surrogates and values beyond U+10FFFF cannot be encoded as UTF-8, so the character is null;
    // this also keeps utf8::append from being reached with them.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out.null();
        return;
    }
    std::string text;
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(text));
    out.text(text);
}

void radicalStrokesValue(JsonWriter& out, const CharacterData& data) {
    out.beginObject();
    // One key per source index, named by kPropertyNames at that index; a source without values
    // still gets an empty array.
    for (std::size_t s = 0; s < data.radicalStrokes.size(); ++s) {
        out.key(kPropertyNames[s]);
        out.beginArray();
        for (const RadicalStrokes& rs : data.radicalStrokes[s]) {
            out.beginObject();
            out.key("radical");
            out.number(rs.radical);
            out.key("residualStrokes");
            out.number(rs.residualStrokes);
            out.endObject();
        }
        out.endArray();
    }
    out.endObject();
}

void cidsValue(JsonWriter& out, const std::vector<CidGlyph>& glyphs) {
    out.beginArray();
    for (const CidGlyph& glyph : glyphs) {
        out.beginObject();
        out.key("cid");
        out.number(glyph.cid);
        numberOrNull(out, "radical", glyph.radical);
        numberOrNull(out, "radicalFormStrokes", glyph.radicalFormStrokes);
        // The residual strokes may be negative; the glyph's other values
        // are -1 only where the library has none.
        out.key("residualStrokes");
        // The residual count cannot go through numberOrNull, since it may be negative; whether the
        // glyph's strokes are known decides between the number and null instead.
        if (glyph.glyphStrokes >= 0) {
            out.number(glyph.residualStrokes);
        } else {
            out.null();
        }
        numberOrNull(out, "glyphStrokes", glyph.glyphStrokes);
        out.endObject();
    }
    out.endArray();
}

void readingsValue(JsonWriter& out, const CharacterData& data) {
    out.beginObject();
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        out.key(readingListName(static_cast<int>(list)));
        out.beginArray();
        for (const std::string& reading : data.readings[list]) {
            // Readings are the file's bytes; JSON needs UTF-8.
            out.text(shownSafely(reading));
        }
        out.endArray();
    }
    out.endObject();
}

void hanYuValue(JsonWriter& out, const std::optional<CharacterData::HanYu>& hanYu) {
    if (!hanYu) {
        out.null();
        return;
    }
    out.beginObject();
    // All four members are always written, virtual included, even when it is 0.
    const std::pair<const char*, int> members[] = {{"volume", hanYu->volume},
                                                   {"page", hanYu->page},
                                                   {"position", hanYu->position},
                                                   {"virtual", hanYu->isVirtual}};
    for (const auto& [key, value] : members) {
        out.key(key);
        out.number(value);
    }
    out.endObject();
}

// Builds the document that writeJson() describes. A pointer to an open
// container stays valid while it is open: its parent grows only after it
// is closed.
class DocumentWriter : public JsonWriter {
  public:
    // The finished record once writeJson has ended; toJson moves it out.
    Json document;

    void beginObject() override { open(Json::object()); }
    void endObject() override { open_.pop_back(); }
    void beginArray() override { open(Json::array()); }
    void endArray() override { open_.pop_back(); }
    void key(const char* name) override { key_ = name; }
    void null() override { add(nullptr); }
    void boolean(bool value) override { add(value); }
    void number(int value) override { add(value); }
    void text(const std::string& utf8) override { add(utf8); }

  private:
    // With nothing open the value becomes the whole document; in an array it is appended; in an
    // object it is stored under the last key given. The returned reference is what open() keeps.
    Json& add(Json value) {
        if (open_.empty()) {
            document = std::move(value);
            return document;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return container.back();
        }
        // Relies on key() having come just before, as the JsonWriter protocol requires for object
        // members.
        return container[key_] = std::move(value);
    }

    // The new container is added to its parent first, then its address is pushed, so later values
    // land inside it until its end call pops it.
    void open(Json container) { open_.push_back(&add(std::move(container))); }

    std::vector<Json*> open_;
    // Only the pointer is kept, not a copy; this holds because key names live as long as the
    // program.
    const char* key_ = "";
};

// Radical 120 with 3 residual strokes gives "120.3".
std::string cellOf(const RadicalStrokes& rs) {
    return std::to_string(rs.radical) + "." + std::to_string(rs.residualStrokes);
}

// Values are written as they are, so a glyph without radical data shows -1 there, as in
// "1200:-1.-1.0".
std::string cellOf(const CidGlyph& g) {
    return std::to_string(g.cid) + ":" + std::to_string(g.radical) + "." +
           std::to_string(g.radicalFormStrokes) + "." + std::to_string(g.residualStrokes);
}

}  // namespace

std::string readableForm(const CharacterData& data) {
    // The printable form is added after a blank only when there is one, so a code point without it
    // shows just "U+XXXX".
    std::string out = formatCodePoint(data.codePoint);
    const std::string shown = printableForm(data.codePoint);
    out += (shown.empty() ? "" : " " + shown) + "\n";
    // A record without data stops here, so none of its empty fields are listed.
    if (!data.found) {
        return out + "  no data\n";
    }
    for (std::size_t s = 0; s < data.radicalStrokes.size(); ++s) {
        const std::string values =
            joined(data.radicalStrokes[s], "; ", [](const RadicalStrokes& rs) {
                return "radical " + radicalText(rs.radical) + " + " + strokes(rs.residualStrokes);
            });
        if (!values.empty()) {
            appendField(out, kPropertyNames[s], values);
        }
    }
    for (std::size_t i = 0; i < data.cids.size(); ++i) {
        // Only the first CID line carries the label; the following lines get an empty label and
        // stay aligned under it.
        appendField(out, i == 0 ? kPropertyNames[norvane::kRSZefra_Japan1_6] : "",
                    cidText(data.cids[i]));
    }
    if (data.totalStrokes) {
        appendField(out, kPropertyNames[norvane::kTotalStrokes],
                    std::to_string(*data.totalStrokes));
    }
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        if (!data.readings[list].empty()) {
            appendField(out, readingListName(static_cast<int>(list)),
                        joined(data.readings[list], " ", readableText));
        }
    }
    if (data.hanYu) {
        appendField(out, kPropertyNames[norvane::kHanYu], hanYuText(*data.hanYu));
    }
    return out;
}

// The order of keys here is the order toJson's objects have, since DocumentWriter appends members
// as they are told.
void writeJson(const CharacterData& data, JsonWriter& out) {
    out.beginObject();
    out.key("codepoint");
    out.text(formatCodePoint(data.codePoint));
    out.key("character");
    characterValue(out, data.codePoint);
    out.key("found");
    out.boolean(data.found);
    out.key("radicalStrokes");
    radicalStrokesValue(out, data);
    out.key("totalStrokes");
    if (data.totalStrokes) {
        out.number(*data.totalStrokes);
    } else {
        out.null();
    }
    out.key("cids");
    cidsValue(out, data.cids);
    out.key("readings");
    readingsValue(out, data);
    out.key("hanYu");
    hanYuValue(out, data.hanYu);
    out.endObject();
}

Json toJson(const CharacterData& data) {
    DocumentWriter writer;
    writeJson(data, writer);
    return std::move(writer.document);
}

std::string csvHeader() {
    std::string out = "codepoint,character,found";
    // csvRow writes one cell per entry of data.radicalStrokes, so its cells match these columns
    // only while that vector holds one entry per source from kRSUnicode to kRSJapanese.
    for (int s = norvane::kRSUnicode; s <= norvane::kRSJapanese; ++s) {
        out += std::string(",") + radicalSourceName(s);
    }
    out += ",totalStrokes,cids";
    for (int list = 0; list < kReadingLists; ++list) {
        out += std::string(",") + readingListName(list);
    }
    return out + ",hanYu\n";
}

// Lists within a cell are separated by blanks: "120.3 120.3" for two
// kRSUnicode values, "1200:1.1.0" per CID (cid:radical.form.residual),
// "1.1.1.0" for the HanYu position (volume.page.position.virtual).
std::string csvRow(const CharacterData& data) {
    std::string out = formatCodePoint(data.codePoint) + "," +
                      csvQuoted(printableForm(data.codePoint)) + "," +
                      (data.found ? "true" : "false");
    // These cells are not quoted: they hold only digits, dots, minus signs and blanks.
    for (const auto& values : data.radicalStrokes) {
        out += "," + joined(values, " ", [](const RadicalStrokes& rs) { return cellOf(rs); });
    }
    out += "," + (data.totalStrokes ? std::to_string(*data.totalStrokes) : std::string());
    out += "," + joined(data.cids, " ", [](const CidGlyph& g) { return cellOf(g); });
    for (const auto& list : data.readings) {
        // Readings are quoted when needed, since they may hold commas, quotes or controls.
        out += "," + csvQuoted(joined(list, " ", [](const std::string& r) { return r; }));
    }
    // The HanYu cell stays empty when the record has no position.
    out += ",";
    if (data.hanYu) {
        out += std::to_string(data.hanYu->volume) + "." + std::to_string(data.hanYu->page) + "." +
               std::to_string(data.hanYu->position) + "." + std::to_string(data.hanYu->isVirtual);
    }
    return out + "\n";
}

std::string codePointLine(char32_t cp) {
    const std::string shown = printableForm(cp);
    // The tab and the character are left out when the code point has no printable form.
    return formatCodePoint(cp) + (shown.empty() ? "" : "\t" + shown) + "\n";
}

std::string cidLine(unsigned cid, int cp) {
    // Without a code point the line is empty, so a caller writing it prints nothing for that CID.
    return cp < 0 ? std::string()
                  : std::to_string(cid) + "\t" + codePointLine(static_cast<char32_t>(cp));
}

Json cidJson(unsigned cid, int cp) {
    // The keys are always present, with null when the CID maps to no code point.
    Json entry = {{"cid", cid}, {"codepoint", nullptr}, {"character", nullptr}};
    if (cp >= 0) {
        entry["codepoint"] = formatCodePoint(static_cast<char32_t>(cp));
        entry["character"] = printableForm(static_cast<char32_t>(cp));
    }
    return entry;
}

std::string withThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right so that earlier positions stay put: for 1234567, i = 4 gives
    // "1234,567", then i = 1 gives "1,234,567"; three digits or fewer get none.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

std::string formatInfo(const Database& db) {
    std::string form = db.binary ? "binary" : "Unihan text";
    if (!db.unicodeVersion.empty()) {
        form += ", Unicode " + db.unicodeVersion;
    }
    std::string out = "database              " + db.path + " (" + form + ")\n";
    out += "version               " + std::to_string(db.versionFirst) + "." +
           std::to_string(db.versionSecond) + "\n";
    out += "blocks                " + withThousands(db.blocks.size()) + "\n";
    for (const BlockInfo& block : db.blocks) {
        // The span counts both ends: U+4E00 to U+9FFF gives 0x5200, shown as "20,992 code points";
        // it is widened to 64 bits before formatting.
        const auto span = static_cast<std::uint64_t>(block.last - block.first + 1);
        char row[128];
        std::snprintf(row, sizeof row, "  %-9s %-9s %8s code point%s\n",
                      formatCodePoint(static_cast<char32_t>(block.first)).c_str(),
                      formatCodePoint(static_cast<char32_t>(block.last)).c_str(),
                      withThousands(span).c_str(), span == 1 ? "" : "s");
        out += row;
    }
    return out + formatCounts(db.counts);
}

std::string formatCounts(const DatabaseCounts& c) {
    std::string out = "code points           " + withThousands(c.codePoints) + "\n";
    out += "radical-stroke values " + withThousands(c.radicalStrokeValues) + "\n";
    out += "CID entries           " + withThousands(c.cidEntries) + "\n";
    std::string perList;
    std::uint64_t readings = 0;
    // The total sums all reading lists, and each list's own count is repeated in parentheses after
    // it.
    for (int list = 0; list < kReadingLists; ++list) {
        const std::uint64_t count = c.readings[static_cast<std::size_t>(list)];
        perList +=
            std::string(list == 0 ? "" : ", ") + readingListName(list) + " " + withThousands(count);
        readings += count;
    }
    out += "readings              " + withThousands(readings) + " (" + perList + ")\n";
    // Each character holds at most one dictionary position.
    out += "characters in HanYu   " + withThousands(c.hanYuPositions) + "\n";
    return out;
}

}  // namespace varnok_tooling
