// The one table of property names.
#include "Properties.h"

#include "Notation.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

const std::array<const char*, kPropertyCount> kPropertyNames = {
    "kRSUnicode",   "kRSKangXi",         "kRSKanWa",      "kRSKorean",
    "kRSJapanese",  "kRSZefra_Japan1_6", "kTotalStrokes", "kHanyuPinlu",
    "kJapaneseKun", "kJapaneseOn",       "kMandarin",     "kHanYu"};

namespace {

std::string namesAmong(int first, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out +=
            (i == 0 ? "" : ", ") + std::string(kPropertyNames[static_cast<std::size_t>(first + i)]);
    }
    return out;
}

// The index of name among count names from first on. Throws ArgumentError
// naming what was wanted and the names accepted.
int indexAmong(const std::string& name, int first, int count, const char* what) {
    for (int i = 0; i < count; ++i) {
        if (name == kPropertyNames[static_cast<std::size_t>(first + i)]) {
            return i;
        }
    }
    throw ArgumentError("unknown " + std::string(what) + " '" + shownSafely(name) + "' (expected " +
                        namesAmong(first, count) + ")");
}

}  // namespace

const char* radicalSourceName(int source) {
    return kPropertyNames.at(static_cast<std::size_t>(source));
}

const char* readingListName(int list) {
    return kPropertyNames.at(static_cast<std::size_t>(norvane::kHanyuPinlu + list));
}

int radicalSourceNamed(const std::string& name) {
    return indexAmong(name, norvane::kRSUnicode, kRadicalSources, "radical-stroke source");
}

int readingListNamed(const std::string& name) {
    return indexAmong(name, norvane::kHanyuPinlu, kReadingLists, "reading list");
}

std::string radicalSourceNames() {
    return namesAmong(norvane::kRSUnicode, kRadicalSources);
}

std::string readingListNames() {
    return namesAmong(norvane::kHanyuPinlu, kReadingLists);
}

}  // namespace varnok_tooling
