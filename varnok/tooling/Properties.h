// The names of the database's properties as every front end shows and
// accepts them: the Unihan field names, indexed by norvane::varnokPropT.
#ifndef VARNOK_TOOLING_PROPERTIES_H
#define VARNOK_TOOLING_PROPERTIES_H

#include <varnok/VarnokMgr.h>

#include <array>
#include <string>

namespace varnok_tooling {

constexpr int kPropertyCount = 12;
constexpr int kRadicalSources = 6;  // kRSUnicode to kRSZefra_Japan1_6
constexpr int kReadingLists = 4;    // kHanyuPinlu, kJapaneseKun, kJapaneseOn, kMandarin

// "kRSUnicode" ... "kHanYu", indexed by norvane::varnokPropT.
extern const std::array<const char*, kPropertyCount> kPropertyNames;

// The name of radical-stroke source 0 to 5, and of reading list 0 to 3.
const char* radicalSourceName(int source);
const char* readingListName(int list);

// The source (norvane::kRSUnicode to kRSZefra_Japan1_6) a name stands for.
// Throws ArgumentError naming the names accepted.
int radicalSourceNamed(const std::string& name);

// The reading list (0 to 3) a name stands for. Throws ArgumentError.
int readingListNamed(const std::string& name);

// The names accepted, separated by ", ", for help texts.
std::string radicalSourceNames();
std::string readingListNames();

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_PROPERTIES_H
