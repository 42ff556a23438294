// varnok: an in-memory database of CJK ideograph properties taken from the
// Unicode Han database, reached through one class, norvane::VarnokMgr.
//
// A VarnokMgr is a small handle onto a shared, reference-counted database.
// Copies of a handle share the same database: an import, a load or a change
// of the source preference made through one handle is seen through all of its
// copies. The last handle to let go of the database destroys it. Handles that
// share a database must be used from one thread at a time.
//
// Queries answer -1 when there is no value, unless noted otherwise. Nothing
// in the library prints, logs or throws on bad input; the standard
// out-of-memory and length-error exceptions of its containers may reach the
// caller.
#ifndef VARNOK_VARNOKMGR_H
#define VARNOK_VARNOKMGR_H

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#if defined(_WIN32)
#if defined(VARNOK_BUILDING_LIBRARY)
#define VARNOK_API __declspec(dllexport)
#elif defined(VARNOK_STATIC)
#define VARNOK_API
#else
#define VARNOK_API __declspec(dllimport)
#endif
#else
#define VARNOK_API __attribute__((visibility("default")))
#endif

namespace norvane_private {
class VarnokData;
}  // namespace norvane_private

namespace norvane {

// The database's properties. The values are fixed: callers may pass them as
// plain numbers. 0 to 5 are the radical-stroke sources, 7 to 10 the reading
// lists. In a source preference, -1 marks a slot to skip.
enum varnokPropT : int {
    kRSUnicode = 0,         // radical-stroke index, Unicode
    kRSKangXi = 1,          // radical-stroke index, KangXi dictionary
    kRSKanWa = 2,           // radical-stroke index, KanWa dictionary
    kRSKorean = 3,          // radical-stroke index, Korean sources
    kRSJapanese = 4,        // radical-stroke index, Japanese sources
    kRSZefra_Japan1_6 = 5,  // radical-stroke data of the Japan1-6 glyphs, with their CIDs
    kTotalStrokes = 6,      // total stroke count
    kHanyuPinlu = 7,        // Hanyu Pinlu readings (reading list 0)
    kJapaneseKun = 8,       // Japanese kun readings (reading list 1)
    kJapaneseOn = 9,        // Japanese on readings (reading list 2)
    kMandarin = 10,         // Mandarin readings (reading list 3)
    kHanYu = 11             // position in the HanYu dictionary
};

class VARNOK_API VarnokMgr {
  public:
    // A handle onto a new, empty database: not valid, version 1.4, default
    // source preference. Throws std::bad_alloc when memory is short.
    VarnokMgr();
    // Shares the other handle's database and copies its version pair.
    VarnokMgr(const VarnokMgr& other);
    // Lets go of this handle's database (destroying it if this was the last
    // share) and shares the other's. Self-assignment changes nothing.
    VarnokMgr& operator=(const VarnokMgr& other);
    // Lets go of the database; the last handle destroys it.
    ~VarnokMgr();

    // True when the database's version pair equals (first, second).
    bool VersionCheck(short first, short second);
    // True once an import or a load has completed on this database.
    bool IsValid();
    // Copies the six elements of prefs into the source preference used by
    // radix(cp, n) and stroke(cp, n); -1 marks a slot to skip. The default is
    // kRSZefra_Japan1_6, kRSJapanese, kRSKorean, kRSKanWa, kRSKangXi, kRSUnicode.
    void setRadixStrokeSourcePref(varnokPropT* prefs);

    // Imports a tab-separated Unicode Han database text file, appending its
    // blocks behind those already loaded. The Japan1-6 field is read under
    // any name kRS<letters>_Japan1_6, as the files Unicode publishes spell
    // it. 0 when read to its end, -1 when the file cannot be opened (the
    // database is then unchanged).
    int readVarnok(char* path);
    // Writes the database: binary != 0 gives the compact binary file, 0 the
    // text listing. 0 on success, -1 when the file cannot be opened or the
    // database exceeds the binary format's limits (no file is then touched).
    int write(char* path, int binary);
    // Replaces the database with a binary file written by write(path, 1).
    // 0 when loaded, -1 when the file cannot be opened, lacks the magic or
    // ends early.
    int readVarnokBinary(char* path);
    // Replaces the database with a binary image held in the caller's buffer,
    // which is copied from and may be freed afterwards. Returns size when
    // loaded; 0 when the buffer is too short, lacks the magic or ends inside
    // a block; 19 or 20 when it ends inside the header (nothing loaded).
    int readVarnokBinaryBuf(char* buffer, unsigned int size);

    // Radical number of cp under the given source (0 to 5). n selects the
    // second kRSUnicode value (n == 1; -1 when cp has only one) or the n-th
    // kRSZefra_Japan1_6 entry, counted from 0; other sources ignore it. -1
    // when there is no such value.
    int radix(int cp, varnokPropT source, int n);
    // Radical number under the first source of the preference that has one
    // (n as above, for that source); -1 when none has.
    int radix(int cp, int n);
    // Residual strokes of cp under the given source; for kRSZefra_Japan1_6 the
    // strokes of the radical's form in the n-th glyph. -1 when no value.
    int stroke(int cp, varnokPropT source, int n);
    // Residual strokes under the first source of the preference that has
    // one; -1 when none has.
    int stroke(int cp, int n);
    // The kTotalStrokes value, 0 to 255 (0: none given); -1 when no record.
    int totalStrokes(int cp);
    // Radical-form strokes plus residual strokes of the n-th
    // kRSZefra_Japan1_6 entry; -1 when there is no such entry.
    int totalZefraStrokes(int cp, int n);
    // CID (0 to 65535) of the n-th kRSZefra_Japan1_6 entry; -1 when none.
    int getZefraCID(int cp, int n);
    // A source where the entry number n belongs would be taken as that
    // number (radix(cp, kRSKangXi) would be radix(cp, 1)): such calls do not
    // compile. They are templates that take part only when the argument is
    // a varnokPropT, so that a call with any other argument (an int, a long,
    // "{}") selects the overload it always did.
    template <typename T, std::enable_if_t<std::is_same<T, varnokPropT>::value, int> = 0>
    int radix(int cp, T source) = delete;
    template <typename T, std::enable_if_t<std::is_same<T, varnokPropT>::value, int> = 0>
    int stroke(int cp, T source) = delete;
    template <typename T, std::enable_if_t<std::is_same<T, varnokPropT>::value, int> = 0>
    int totalZefraStrokes(int cp, T source) = delete;
    template <typename T, std::enable_if_t<std::is_same<T, varnokPropT>::value, int> = 0>
    int getZefraCID(int cp, T source) = delete;
    // Number of values of the property: 2 for kRSUnicode with two values
    // (0 with one), the number of CIDs for kRSZefra_Japan1_6, the number of
    // readings for 7 to 10, 0 for the others. -1 when no block holds cp.
    int getNumVals(int cp, varnokPropT prop);
    // Code point of the character that names the CID (656 and 1124 share
    // one slot); -1 for a CID outside 1124 to 23057 or never stored.
    int getUTF32ForCID(unsigned int cid);
    // Appends the readings of cp for a reading property (7 to 10) to list and
    // returns it; for any other property, or without readings, list comes
    // back unchanged.
    std::vector<std::string>& getPronounceData(std::vector<std::string>& list, int cp,
                                               varnokPropT prop);
    // 0, with volume, page, position on the page and virtual flag of the
    // HanYu dictionary position stored through the pointers; -1 (nothing
    // stored) when cp has none.
    int getkHanYuData(unsigned int cp, int* volume, int* page, int* position, int* isVirtual);

  private:
    norvane_private::VarnokData* data;
    std::uint16_t versionFirst;
    std::uint16_t versionSecond;
};

}  // namespace norvane

#endif  // VARNOK_VARNOKMGR_H
