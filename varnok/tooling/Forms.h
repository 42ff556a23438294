// How records and databases are presented, the same in every front end:
// the readable form for people, the CSV form, and the JSON form with its
// one set of keys. No stored string can break the structure of a form: the
// readable form shows control characters as escapes, CSV quotes, JSON
// escapes, and bytes that are not UTF-8 become U+FFFD in all three.
#ifndef VARNOK_TOOLING_FORMS_H
#define VARNOK_TOOLING_FORMS_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "CharacterData.h"
#include "Database.h"

namespace varnok_tooling {

// Several lines, the first naming the code point ("U+4E00 一"); each ends
// with a newline. A character without data shows "  no data".
std::string readableForm(const CharacterData& data);

// The JSON form of a record, walked: the values of the record's object,
// told one by one in order, so that a front end builds its own form of a
// record (a JavaScript object) from the same one description without a
// JSON document in between. An object's members come as key() and then
// their value; arrays and objects are told as begun and ended.
class JsonWriter {
  public:
    virtual ~JsonWriter() = default;
    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // name lives as long as the program: the same key comes at the same
    // address from record to record.
    virtual void key(const char* name) = 0;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void number(int value) = 0;
    virtual void text(const std::string& utf8) = 0;  // always valid UTF-8
};

// Tells out the record as toJson() builds it.
void writeJson(const CharacterData& data, JsonWriter& out);

// The record as the object of `query --json` and `export`: codepoint
// ("U+4E00"), character (null for a surrogate or beyond U+10FFFF), found,
// radicalStrokes (an array per source name), totalStrokes, cids, readings
// (an array per list name) and hanYu, in this order.
nlohmann::ordered_json toJson(const CharacterData& data);

// The CSV header line and one row per character (RFC 4180 quoting), with
// the field names of the JSON form; each ends with a newline.
std::string csvHeader();
std::string csvRow(const CharacterData& data);

// One line of a code point list (find): "U+4E01\t丁\n".
std::string codePointLine(char32_t cp);

// A CID and its code point (-1: none): the line "1200\tU+4E00\t一\n" (""
// without a code point), and the JSON object {cid, codepoint, character}.
std::string cidLine(unsigned cid, int cp);
nlohmann::ordered_json cidJson(unsigned cid, int cp);

// What `info` prints: the file, its form, version, blocks and counts.
std::string formatInfo(const Database& db);

// The counts that close `info`, each line saying what it counts.
std::string formatCounts(const DatabaseCounts& counts);

// 12,345
std::string withThousands(std::uint64_t n);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_FORMS_H
