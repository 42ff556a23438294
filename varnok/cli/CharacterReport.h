// What the database holds for one character, gathered through the public
// queries, and its readable and JSON forms.
#ifndef VARNOK_CLI_CHARACTERREPORT_H
#define VARNOK_CLI_CHARACTERREPORT_H

#include <varnok/VarnokMgr.h>

#include <array>
#include <string>
#include <vector>

namespace varnok_cli {

struct RadicalStrokes {
    int source = 0;  // varnokPropT 0 to 4; the second kRSUnicode value has source 0 too
    int radical = 0;
    int residual = 0;
};

struct CidGlyph {
    int cid = 0;
    int radical = -1;
    int formStrokes = -1;   // strokes of the radical's form in the glyph
    int glyphStrokes = -1;  // form strokes plus residual strokes
};

struct CharacterData {
    char32_t codePoint = 0;
    bool found = false;  // a record, a reading or a dictionary position
    std::vector<RadicalStrokes> radicalStrokes;
    int totalStrokes = 0;  // 0: none
    std::vector<CidGlyph> cids;
    std::array<std::vector<std::string>, 4> readings;  // kHanyuPinlu to kMandarin
    bool hasHanYu = false;
    int volume = 0;
    int page = 0;
    int position = 0;
    int isVirtual = 0;
};

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t cp);

// Several lines, the first naming the code point; each ends with a newline.
std::string formatReadable(const CharacterData& data);

// One JSON object, without a trailing newline.
std::string formatJson(const CharacterData& data);

// s as a JSON string literal, quotes included; bytes that are not UTF-8
// become U+FFFD.
std::string jsonString(const std::string& s);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_CHARACTERREPORT_H
