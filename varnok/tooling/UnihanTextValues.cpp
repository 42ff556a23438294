// The values of Unicode text held to the syntax of their fields and to the
// ranges of Unicode's own data, and what the binary database does not keep
// of them.
#include <utf8.h>

#include <cctype>
#include <string_view>

#include "Properties.h"
#include "UnihanText.h"

namespace varnok_tooling {

namespace {

constexpr std::size_t kHanYuField = 11;
constexpr std::size_t kFirstReadingField = 7;
constexpr std::size_t kLastReadingField = 10;
constexpr std::size_t kJapanField = 5;
constexpr std::size_t kTotalStrokesField = 6;
constexpr std::size_t kUnicodeField = 0;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One to maxDigits decimal digits at the front of v, taken off it; false
// when there are none, or more, or a leading 0 where the syntax forbids one.
bool takeNumber(std::string_view& v, std::size_t maxDigits, bool nonZeroFirst, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < v.size() && isDigit(v[n])) {
        value = value * 10 + (v[n] - '0');
        if (++n > maxDigits) {
            return false;
        }
    }
    if (n == 0 || (nonZeroFirst && v[0] == '0')) {
        return false;
    }
    v.remove_prefix(n);
    return true;
}

// Exactly `digits` digits, whatever follows them.
bool takeFixed(std::string_view& v, std::size_t digits, int& value) {
    value = 0;
    for (std::size_t n = 0; n < digits; ++n) {
        if (n >= v.size() || !isDigit(v[n])) {
            return false;
        }
        value = value * 10 + (v[n] - '0');
    }
    v.remove_prefix(digits);
    return true;
}

bool takeChar(std::string_view& v, char c) {
    if (v.empty() || v[0] != c) {
        return false;
    }
    v.remove_prefix(1);
    return true;
}

// radical, apostrophes (kRSUnicode alone, at most three), ".", residual
// strokes with an optional minus sign.
bool isRadicalStrokeValue(std::string_view v, bool apostrophesAllowed, bool& apostrophe) {
    int radical = 0;
    int residual = 0;
    if (!takeNumber(v, 3, true, radical)) {
        return false;
    }
    std::size_t marks = 0;
    while (takeChar(v, '\'')) {
        ++marks;
    }
    apostrophe = marks > 0;
    if (marks > (apostrophesAllowed ? 3u : 0u) || !takeChar(v, '.')) {
        return false;
    }
    const bool negative = takeChar(v, '-');
    return takeNumber(v, 2, false, residual) && v.empty() && isRadical(radical) &&
           isResidualStrokes(negative ? -residual : residual);
}

// C or V, "+", CID, "+", radical, ".", strokes of the radical's form, ".",
// residual strokes.
bool isCidValue(std::string_view v) {
    int cid = 0;
    int radical = 0;
    int form = 0;
    int residual = 0;
    if (v.size() < 2 || (v[0] != 'C' && v[0] != 'V') || v[1] != '+') {
        return false;
    }
    v.remove_prefix(2);
    return takeNumber(v, 5, false, cid) && takeChar(v, '+') && takeNumber(v, 3, true, radical) &&
           takeChar(v, '.') && takeNumber(v, 2, true, form) && takeChar(v, '.') &&
           takeNumber(v, 2, false, residual) && v.empty() &&
           isCidEntry(cid, radical, form, residual);
}

// Volume (one digit), page (four), ".", position (two), virtual flag (one).
bool isHanYuValue(std::string_view v) {
    int volume = 0;
    int page = 0;
    int position = 0;
    int isVirtual = 0;
    return takeFixed(v, 1, volume) && takeFixed(v, 4, page) && takeChar(v, '.') &&
           takeFixed(v, 2, position) && takeFixed(v, 1, isVirtual) && v.empty() &&
           isDictionaryPosition(volume, page, position, isVirtual);
}

bool isTotalStrokesValue(std::string_view v) {
    int strokes = 0;
    return takeNumber(v, 3, true, strokes) && v.empty() && isTotalStrokes(strokes);
}

// A kHanyuPinlu value: the reading, and its frequency in parentheses, which
// the import cuts off.
bool isPinluValue(std::string_view v, bool& frequency) {
    const std::size_t open = v.find('(');
    frequency = open != std::string_view::npos;
    if (frequency) {
        std::string_view count = v.substr(open + 1);
        int n = 0;
        if (!takeNumber(count, 9, false, n) || count != ")") {
            return false;
        }
    }
    return isCleanReading(v.data(), frequency ? open : v.size());
}

// The line's tokens as the import splits it: at spaces and tabs.
std::vector<std::string_view> tokensOf(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > begin) {
            tokens.push_back(line.substr(begin, i - begin));
        }
    }
    return tokens;
}

// The Japan1-6 field's name at the front of rest: "kRS", letters,
// "_Japan1_6".
bool japanNameAtFront(std::string_view rest) {
    std::size_t end = 3;
    while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end])) != 0) {
        ++end;
    }
    return end > 3 && isJapanFieldName(rest.substr(0, end + 9));
}

// The field the import takes the line as, the way it finds it: of the
// twelve names (kJapaneseKun and kJapaneseOn only with a tab behind them,
// the Japan1-6 field under any prefix), the first in table order that
// stands anywhere in the line; the table's size when none does.
std::size_t fieldTheImportReads(std::string_view line) {
    static const std::array<std::string_view, 12> kNames = [] {
        std::array<std::string_view, 12> names;
        for (std::size_t field = 0; field < names.size(); ++field) {
            names[field] = kPropertyNames[field];
        }
        return names;
    }();
    std::size_t best = kNames.size();
    for (std::size_t at = line.find('k'); at != std::string_view::npos && best > 0;
         at = line.find('k', at + 1)) {
        const std::string_view rest = line.substr(at);
        // Every name begins with "k" and one of these letters.
        if (rest.size() < 6 || std::string_view("RTHJM").find(rest[1]) == std::string_view::npos) {
            continue;
        }
        for (std::size_t field = 0; field < best; ++field) {
            const std::string_view name = kNames[field];
            const bool tabbed = field == 8 || field == 9;
            const bool named =
                field == kJapanField
                    ? japanNameAtFront(rest)
                    : rest.compare(0, name.size(), name) == 0 &&
                          (!tabbed || (rest.size() > name.size() && rest[name.size()] == '\t'));
            if (named) {
                best = field;
                break;
            }
        }
    }
    return best;
}

// True when the field token of a line names field.
bool namesField(std::string_view token, std::size_t field) {
    return field == kJapanField ? isJapanFieldName(token) : token == kPropertyNames[field];
}

// A piece of the input for a message: at most 60 bytes, with anything that
// is not clean text shown as "?", so that a message stays one line of text.
std::string quoted(std::string_view value) {
    std::string text = utf8::replace_invalid(std::string(value.substr(0, 60)), '?');
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        c = byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    return "'" + text + (value.size() > 60 ? "...'" : "'");
}

// What a field's values must be, for messages.
const char* expectation(std::size_t field) {
    if (field <= 4) {
        return field == kUnicodeField
                   ? "radical 1 to 214, up to three apostrophes, \".\", strokes -99 to 99"
                   : "radical 1 to 214, \".\", strokes -99 to 99";
    }
    switch (field) {
        case kJapanField:
            return "C+ or V+, CID 0 to 23057, \"+\", radical 1 to 214, \".\", strokes of the "
                   "radical's form 1 to 99, \".\", strokes 0 to 99";
        case kTotalStrokesField:
            return "strokes 1 to 255";
        case kHanYuField:
            return "volume 1 to 8, page of four digits, \".\", position 00 to 39, virtual 0 to 3";
        default:
            return "valid UTF-8 without control characters";
    }
}

// Checks one value of field; adds to unkept what the database will not
// keep of it. index counts the field's values on the line.
bool checkValue(std::size_t field, std::string_view value, std::size_t index,
                UnkeptCounts& unkept) {
    bool mark = false;
    if (field <= 4) {
        const std::size_t kept = field == kUnicodeField ? 2 : 1;
        const bool sound = isRadicalStrokeValue(value, field == kUnicodeField, mark);
        unkept[kUnkeptRadicalStrokeValues] += index >= kept ? 1 : 0;
        unkept[kUnkeptApostrophes] += mark && index < kept ? 1 : 0;
        return sound;
    }
    switch (field) {
        case kJapanField:
            unkept[kUnkeptCidLetters] += index > 0 && value[0] == 'C' ? 1 : 0;
            return isCidValue(value);
        case kTotalStrokesField:
            unkept[kUnkeptTotalStrokes] += index > 0 ? 1 : 0;
            return isTotalStrokesValue(value);
        case kHanYuField:
            unkept[kUnkeptHanYuPositions] += index > 0 ? 1 : 0;
            return isHanYuValue(value);
        case kFirstReadingField:
            if (!isPinluValue(value, mark)) {
                return false;
            }
            unkept[kUnkeptFrequencies] += mark ? 1 : 0;
            return true;
        default:
            return isCleanReading(value.data(), value.size());
    }
}

// A Japan1-6 value whose V entries do not all follow its C entries: the
// import looks for the C entries first and so passes over a V before a C.
bool vBeforeC(const std::vector<std::string_view>& tokens) {
    bool sawV = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i][0] == 'C' && sawV) {
            return true;
        }
        sawV = sawV || tokens[i][0] == 'V';
    }
    return false;
}

bool isPrintableAscii(unsigned char byte) {
    return byte - 0x21u < 0x5Eu;
}

}  // namespace

// Readings are mostly printable ASCII, taken byte by byte. Each run of other
// bytes is validated as a whole and then decoded: an ASCII byte is a whole
// character and never part of another, so cutting the text at ASCII bytes
// keeps every valid sequence whole and every invalid one invalid.
bool isCleanReading(const char* text, std::size_t size) {
    const auto* it = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = it + size;
    while (it != end) {
        while (it != end && isPrintableAscii(*it)) {
            ++it;
        }
        if (it == end) {
            break;
        }
        if (*it < 0x80) {
            return false;  // C0 controls, space and DEL
        }
        const unsigned char* run = it;
        while (run != end && *run >= 0x80) {
            ++run;
        }
        if (utf8::find_invalid(it, run) != run) {
            return false;
        }
        while (it != run) {
            if (utf8::unchecked::next(it) <= 0x9F) {
                return false;  // C1 controls
            }
        }
    }
    return true;
}

const char* describeUnkept(UnkeptKind kind) {
    switch (kind) {
        case kUnkeptRadicalStrokeValues:
            return "radical-stroke values beyond the kept ones (two of kRSUnicode, one of others)";
        case kUnkeptApostrophes:
            return "apostrophes of simplified radicals (kRSUnicode 120'.0 reads as radical 120)";
        case kUnkeptTotalStrokes:
            return "kTotalStrokes values after the first";
        case kUnkeptHanYuPositions:
            return "kHanYu positions after the first";
        case kUnkeptFrequencies:
            return "kHanyuPinlu frequencies";
        case kUnkeptCidLetters:
            return "Japan1-6 entries marked C after the first of their character (read as V)";
        case kUnkeptKinds:
            break;
    }
    return "";
}

void UnkeptTally::add(const UnkeptCounts& line, std::uint64_t cp) {
    for (std::size_t kind = 0; kind < kUnkeptKinds; ++kind) {
        if (line[kind] == 0) {
            continue;
        }
        Kind& k = kinds_[kind];
        if (k.codePoints == 0 || lastCp_[kind] != cp) {
            ++k.codePoints;
            lastCp_[kind] = cp;
            if (k.first.size() < kFirstKept) {
                k.first.push_back(cp);
            }
        }
        k.values += line[kind];
    }
}

std::string checkLineValues(const std::string& line, std::size_t length, UnkeptCounts& unkept) {
    unkept.fill(0);
    const std::string_view text(line.data(), length);
    const std::size_t field = fieldTheImportReads(text);
    if (field == kPropertyNames.size()) {
        return "";
    }
    const std::vector<std::string_view> tokens = tokensOf(text);
    if (tokens.size() < 2 || !namesField(tokens[1], field)) {
        // The name stands in another field's line. A kHanYu value whose
        // first character is no digit stores nothing; anything else would
        // be stored as that field's value.
        if (field == kHanYuField && (tokens.size() < 3 || !isDigit(tokens[2][0]))) {
            return "";
        }
        return "a " + quoted(tokens.size() < 2 ? "" : tokens[1]) +
               " line that the import would read as " + kPropertyNames[field];
    }
    const std::string name(tokens[1]);
    const bool reading = field >= kFirstReadingField && field <= kLastReadingField;
    if (tokens.size() < 3 && !reading) {
        return "the " + name + " field has no value";
    }
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (!checkValue(field, tokens[i], i - 2, unkept)) {
            return "the " + name + " value " + quoted(tokens[i]) +
                   " lies outside Unicode's syntax and ranges (" + expectation(field) + ")";
        }
    }
    if (field == kJapanField && vBeforeC(tokens)) {
        return "a V+ entry stands before a C+ entry, which the import would pass over";
    }
    return "";
}

}  // namespace varnok_tooling
