// The binary database file and the text listing.
//
// Both forms come from one traversal: one serialiser per level (database,
// block, character record, reading set, dictionary position), each given the
// output and the form to produce. The output is gathered in memory and the
// file is written in one piece, so a database that the binary file cannot
// hold (beyond the format's limits) is refused before any file is opened.
#include <charconv>
#include <fstream>
#include <string>

#include <varnok/VarnokMgr.h>

#include "BinaryFormat.h"
#include "VarnokData.h"

namespace norvane_private {

namespace {

enum class Form { Binary, Listing };

// Sources 0 to this one have a radical-stroke entry each (flag bits 0 to 4).
constexpr unsigned kLastRadStrokeSource = norvane::kRSJapanese;

// The file's contents, built in memory. Binary numbers are little-endian, as
// the writer always sets byte-order flag 0.
class Output {
  public:
    void reserve(std::size_t n) { bytes_.reserve(n); }
    const std::string& bytes() const { return bytes_; }

    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void raw(const char* p, std::size_t n) {
        if (n > 0) {
            bytes_.append(p, n);
        }
    }
    void raw(const unsigned char* p, std::size_t n) { raw(reinterpret_cast<const char*>(p), n); }

    void text(const char* s) { bytes_.append(s); }
    void ch(char c) { bytes_.push_back(c); }
    void decimal(unsigned v) { number(v, 10); }
    // "U+" and the code point in lowercase hexadecimal, without leading
    // zeros; a negative code point shows as its 32 bits.
    void codePoint(std::int32_t cp) {
        text("U+");
        number(static_cast<std::uint32_t>(cp), 16);
    }

  private:
    void number(std::uint32_t v, int base) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, v, base);
        bytes_.append(digits, result.ptr);
    }

    std::string bytes_;
};

// Start of a listing line: code point, tab, field name, tab.
void lineStart(Output& out, std::int32_t cp, const char* field) {
    out.codePoint(cp);
    out.ch('\t');
    out.text(field);
    out.ch('\t');
}

void writeRadStrokeValue(Output& out, const RadStrokeValue& rs) {
    out.decimal(rs.radical);
    out.ch('.');
    out.decimal(rs.residual);
}

// A record's lines in the listing. (In the binary file a block's records are
// written as stored, in one piece: see writeBlock.)
void listRecord(Output& out, const RecordView& rec, std::int32_t cp) {
    // The k-th radical-stroke entry belongs to the k-th source whose flag bit
    // (0 to 4) is set. An entry left over after the last such source is the
    // second kRSUnicode value; it is shown on the kRSUnicode line instead.
    unsigned source = 0;
    for (std::size_t i = 0; i < rec.radStrokeCount(); ++i) {
        while (source <= kLastRadStrokeSource && !(rec.sourceFlags() & (1u << source))) {
            ++source;
        }
        if (source > kLastRadStrokeSource) {
            break;
        }
        lineStart(out, cp, kPropertyNames[source]);
        writeRadStrokeValue(out, rec.radStroke(i));
        if (source == 0 && (rec.sourceFlags() & kFlagSecondUnicode)) {
            out.ch(' ');
            writeRadStrokeValue(out, rec.radStroke(rec.radStrokeCount() - 1));
        }
        out.ch('\n');
        ++source;
    }
    if (rec.cidCount() > 0) {
        lineStart(out, cp, kPropertyNames[norvane::kRSZefra_Japan1_6]);
        for (std::size_t i = 0; i < rec.cidCount(); ++i) {
            const CidValue c = rec.cidEntry(i);
            // The Unicode data marks the first glyph "C" and its variants "V".
            out.ch(i == 0 ? 'C' : 'V');
            out.ch('+');
            out.decimal(c.cid);
            out.ch('+');
            out.decimal(c.radical);
            out.ch('.');
            out.decimal(c.formStrokes);
            out.ch('.');
            out.decimal(c.residual);
            out.ch(' ');
        }
        out.ch('\n');
    }
    if (rec.totalStrokes() != 0) {
        lineStart(out, cp, kPropertyNames[norvane::kTotalStrokes]);
        out.decimal(rec.totalStrokes());
        out.ch('\n');
    }
}

void writeReadingSet(Output& out, Form form, const ReadingSet& set, std::int32_t cp) {
    if (form == Form::Binary) {
        // Counts and lengths were checked to fit their bytes.
        for (int list = 0; list < kReadingLists; ++list) {
            out.u8(static_cast<std::uint8_t>(set.count(list)));
        }
        set.forEachString(0, kReadingLists - 1, [&out](int, const char* text, std::size_t length) {
            out.u8(static_cast<std::uint8_t>(length));
            out.raw(text, length);
        });
        return;
    }
    for (int list = 0; list < kReadingLists; ++list) {
        if (set.count(list) == 0) {
            continue;
        }
        lineStart(out, cp, kPropertyNames[norvane::kHanyuPinlu + list]);
        bool first = true;
        set.forEachString(list, list, [&](int, const char* text, std::size_t length) {
            if (!first) {
                out.ch(' ');
            }
            first = false;
            out.raw(text, length);
        });
        out.ch('\n');
    }
}

void writeHanYu(Output& out, const HanYuValue& ref, std::int32_t cp) {
    // The listing has always labelled this line kRHanYu; readers of listings
    // match that label, so it stays.
    lineStart(out, cp, "kRHanYu");
    out.decimal(ref.volume);
    out.decimal(ref.page);
    out.ch('.');
    out.decimal(ref.position);
    out.decimal(ref.isVirtual);
    out.ch('\n');
}

void writeBlock(Output& out, Form form, const RangeBlock& block) {
    if (form == Form::Binary) {
        out.u32(static_cast<std::uint32_t>(block.first));
        out.u32(static_cast<std::uint32_t>(block.last));
        out.u16(static_cast<std::uint16_t>(block.recordCount()));
        out.u16(static_cast<std::uint16_t>(block.readingSetCount()));
        out.u16(static_cast<std::uint16_t>(block.hanYuCount()));
        // Records and dictionary positions are stored in the file's layout.
        out.raw(block.recordBytes(), block.recordBytesSize());
        for (std::size_t i = 0; i < block.readingSetCount(); ++i) {
            writeReadingSet(out, form, block.readingSet(i), codePointAt(block, i));
        }
        out.raw(block.hanYuBytes(), kHanYuSize * block.hanYuCount());
        return;
    }
    for (std::size_t i = 0; i < block.recordCount(); ++i) {
        listRecord(out, block.record(i), codePointAt(block, i));
    }
    for (std::size_t i = 0; i < block.readingSetCount(); ++i) {
        writeReadingSet(out, form, block.readingSet(i), codePointAt(block, i));
    }
    for (std::size_t i = 0; i < block.hanYuCount(); ++i) {
        writeHanYu(out, block.hanYu(i), codePointAt(block, i));
    }
}

void writeDatabase(Output& out, Form form, const VarnokData& data) {
    if (form == Form::Binary) {
        out.raw(kBinaryMagic, kMagicSize);
        out.u8(0);  // byte order: little-endian
        out.u16(data.versionFirst);
        out.u16(data.versionSecond);
        out.u16(static_cast<std::uint16_t>(data.blocks.size()));
    }
    for (const RangeBlock& block : data.blocks) {
        writeBlock(out, form, block);
    }
}

// Size in the binary file of a reading set, or false when a count or a
// string's length does not fit its byte.
bool readingSetSize(const ReadingSet& set, std::size_t& size) {
    bool fits = true;
    size += kReadingSetHeadSize;
    for (int list = 0; list < kReadingLists; ++list) {
        fits = fits && set.count(list) <= kMaxRunLength;
    }
    set.forEachString(0, kReadingLists - 1, [&](int, const char*, std::size_t length) {
        fits = fits && length <= kMaxRunLength;
        size += 1 + length;
    });
    return fits;
}

// Checks the database against the limits of the binary format's field
// widths and returns the exact size of its file; false for a database that
// the file cannot hold. The listing has no such limits.
bool checkForBinary(const VarnokData& data, std::size_t& binarySize) {
    if (data.blocks.size() > kMaxBlocks) {
        return false;
    }
    std::size_t size = kHeaderSize;
    for (const RangeBlock& block : data.blocks) {
        if (block.recordCount() > kMaxBlockListEntries ||
            block.readingSetCount() > kMaxBlockListEntries ||
            block.hanYuCount() > kMaxBlockListEntries) {
            return false;
        }
        size += kBlockHeadSize + block.recordBytesSize() + kHanYuSize * block.hanYuCount();
        // The import keeps every CID entry; the file counts them in a byte.
        for (std::size_t i = 0; i < block.recordCount(); ++i) {
            if (block.record(i).cidCount() > kMaxRunLength) {
                return false;
            }
        }
        for (std::size_t i = 0; i < block.readingSetCount(); ++i) {
            if (!readingSetSize(block.readingSet(i), size)) {
                return false;
            }
        }
    }
    binarySize = size;
    return true;
}

}  // namespace

int VarnokData::write(const char* path, int binary) const {
    const Form form = binary != 0 ? Form::Binary : Form::Listing;
    std::size_t binarySize = 0;
    Output out;
    if (form == Form::Binary) {
        if (!checkForBinary(*this, binarySize)) {
            return -1;
        }
        out.reserve(binarySize);
    }
    writeDatabase(out, form, *this);

    // The listing is a text file: on systems that mark line ends with more
    // than a newline, text mode supplies the rest.
    std::ofstream file(path,
                       form == Form::Binary ? std::ios::out | std::ios::binary : std::ios::out);
    if (!file) {
        return -1;
    }
    file.write(out.bytes().data(), static_cast<std::streamsize>(out.bytes().size()));
    file.close();
    // A short write (full disk, lost device) leaves a damaged file; say so.
    return file.fail() ? -1 : 0;
}

}  // namespace norvane_private
