// Matching readings as people type them: both the typed text and each
// reading of the database are folded the same way, one unit at a time.
#include "Readings.h"

namespace varnok_tooling {

namespace {

// One unit of folded text: a letter (0 for a combining tone mark alone)
// and the tone its mark carries (0: none).
struct FoldedUnit {
    char letter;
    int tone;
    std::size_t length;  // bytes of the text it takes
};

struct MarkedLetter {
    std::string_view utf8;
    char letter;
    int tone;
};

// The letters of pinyin that carry a tone mark or a diaeresis, as UTF-8,
// and the combining tone marks of the decomposed forms (m̄, ê̄).
constexpr MarkedLetter kMarkedLetters[] = {
    {"ā", 'a', 1},    {"á", 'a', 2},   {"ǎ", 'a', 3}, {"à", 'a', 4},    {"ē", 'e', 1},
    {"é", 'e', 2},    {"ě", 'e', 3},   {"è", 'e', 4}, {"ī", 'i', 1},    {"í", 'i', 2},
    {"ǐ", 'i', 3},    {"ì", 'i', 4},   {"ō", 'o', 1}, {"ó", 'o', 2},    {"ǒ", 'o', 3},
    {"ò", 'o', 4},    {"ū", 'u', 1},   {"ú", 'u', 2}, {"ǔ", 'u', 3},    {"ù", 'u', 4},
    {"ǖ", 'v', 1},    {"ǘ", 'v', 2},   {"ǚ", 'v', 3}, {"ǜ", 'v', 4},    {"ü", 'v', 0},
    {"ê", 'e', 0},    {"ế", 'e', 2},   {"ề", 'e', 4}, {"ń", 'n', 2},    {"ň", 'n', 3},
    {"ǹ", 'n', 4},    {"ḿ", 'm', 2},   {"Ā", 'a', 1}, {"Á", 'a', 2},    {"Ǎ", 'a', 3},
    {"À", 'a', 4},    {"Ē", 'e', 1},   {"É", 'e', 2}, {"Ě", 'e', 3},    {"È", 'e', 4},
    {"Ī", 'i', 1},    {"Í", 'i', 2},   {"Ǐ", 'i', 3}, {"Ì", 'i', 4},    {"Ō", 'o', 1},
    {"Ó", 'o', 2},    {"Ǒ", 'o', 3},   {"Ò", 'o', 4}, {"Ū", 'u', 1},    {"Ú", 'u', 2},
    {"Ǔ", 'u', 3},    {"Ù", 'u', 4},   {"Ǖ", 'v', 1}, {"Ǘ", 'v', 2},    {"Ǚ", 'v', 3},
    {"Ǜ", 'v', 4},    {"Ü", 'v', 0},   {"Ê", 'e', 0}, {"\u0304", 0, 1}, {"\u0301", 0, 2},
    {"\u030C", 0, 3}, {"\u0300", 0, 4}};

constexpr std::string_view kCombiningDiaeresis = "\u0308";

// The unit of text that begins at byte at. A byte that is no part of a
// letter above (another character, or bytes that are not UTF-8) stands
// for itself, so it matches only the same byte.
FoldedUnit foldAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    const std::string_view rest = text.substr(at + 1);
    if (c == 'u' || c == 'U') {
        if (rest.substr(0, 1) == ":") {
            return {'v', 0, 2};
        }
        if (rest.substr(0, kCombiningDiaeresis.size()) == kCombiningDiaeresis) {
            return {'v', 0, 1 + kCombiningDiaeresis.size()};
        }
    }
    if (c >= 'A' && c <= 'Z') {
        return {static_cast<char>(c - 'A' + 'a'), 0, 1};
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
        const std::string_view here = text.substr(at);
        for (const MarkedLetter& marked : kMarkedLetters) {
            if (here.substr(0, marked.utf8.size()) == marked.utf8) {
                return {marked.letter, marked.tone, marked.utf8.size()};
            }
        }
    }
    return {c, 0, 1};
}

}  // namespace

ReadingMatch::ReadingMatch(std::string typed, bool exact)
    : typed_(std::move(typed)), exact_(exact) {
    std::string_view text = typed_;
    // A final digit is the tone; 5 (and 0) the neutral one.
    if (!text.empty() && text.back() >= '0' && text.back() <= '5') {
        tone_ = text.back() == '5' ? 0 : text.back() - '0';
        text.remove_suffix(1);
    }
    int markedTone = 0;
    for (std::size_t at = 0; at < text.size();) {
        const FoldedUnit unit = foldAt(text, at);
        at += unit.length;
        markedTone = markedTone == 0 ? unit.tone : markedTone;
        if (unit.letter != 0) {
            letters_ += unit.letter;
        }
    }
    // A tone typed as a mark asks for that tone, as a digit does.
    if (tone_ == kAnyTone && markedTone != 0) {
        tone_ = markedTone;
    }
}

bool ReadingMatch::operator()(std::string_view reading) const {
    if (exact_) {
        return reading == typed_;
    }
    // Folds reading unit by unit against letters_, so that most readings
    // are refused at their first letter.
    std::size_t matched = 0;
    int tone = 0;
    for (std::size_t at = 0; at < reading.size();) {
        const FoldedUnit unit = foldAt(reading, at);
        at += unit.length;
        tone = tone == 0 ? unit.tone : tone;
        if (unit.letter == 0) {
            continue;
        }
        if (matched == letters_.size() || letters_[matched] != unit.letter) {
            return false;
        }
        ++matched;
    }
    return matched == letters_.size() && (tone_ == kAnyTone || tone_ == tone);
}

}  // namespace varnok_tooling
