// The binary database file and the text listing.
//
// Both forms come from one traversal: one serialiser per level (database,
// block, character record, reading set, dictionary position), each given the
// output and the form to produce. The output is gathered in memory and the
// file is written in one piece, so a database that cannot be written (beyond
// the format's limits, or inconsistent) is refused before any file is opened.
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
    void raw(const char* p, std::size_t n) { bytes_.append(p, n); }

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

void writeRadStrokeValue(Output& out, const RadStroke& rs) {
    out.decimal(rs.radical);
    out.ch('.');
    out.decimal(rs.residual);
}

void writeRecord(Output& out, Form form, const RangeBlock& block, const CharRecord& rec,
                 std::int32_t cp) {
    const RadStroke* radStrokes = block.radStrokes.data() + rec.radStrokeStart;
    const CidEntry* cids = block.cidEntries.data() + rec.cidStart;

    if (form == Form::Binary) {
        out.u8(rec.totalStrokes);
        out.u8(rec.sourceFlags);
        out.u8(rec.numRadStrokes);
        out.u8(rec.numCids);
        for (unsigned i = 0; i < rec.numRadStrokes; ++i) {
            out.u8(radStrokes[i].radical);
            out.u8(radStrokes[i].residual);
        }
        // In the file the CID leads its entry.
        for (unsigned i = 0; i < rec.numCids; ++i) {
            out.u16(cids[i].cid);
            out.u8(cids[i].radical);
            out.u8(cids[i].formStrokes);
            out.u8(cids[i].residual);
        }
        return;
    }

    // The k-th radical-stroke entry belongs to the k-th source whose flag bit
    // (0 to 4) is set. An entry left over after the last such source is the
    // second kRSUnicode value; it is shown on the kRSUnicode line instead.
    unsigned source = 0;
    for (unsigned i = 0; i < rec.numRadStrokes; ++i) {
        while (source <= kLastRadStrokeSource && !(rec.sourceFlags & (1u << source))) {
            ++source;
        }
        if (source > kLastRadStrokeSource) {
            break;
        }
        lineStart(out, cp, kPropertyNames[source]);
        writeRadStrokeValue(out, radStrokes[i]);
        if (source == 0 && (rec.sourceFlags & kFlagSecondUnicode)) {
            out.ch(' ');
            writeRadStrokeValue(out, radStrokes[rec.numRadStrokes - 1]);
        }
        out.ch('\n');
        ++source;
    }
    if (rec.numCids > 0) {
        lineStart(out, cp, kPropertyNames[norvane::kRSZefra_Japan1_6]);
        for (unsigned i = 0; i < rec.numCids; ++i) {
            // The Unicode data marks the first glyph "C" and its variants "V".
            out.ch(i == 0 ? 'C' : 'V');
            out.ch('+');
            out.decimal(cids[i].cid);
            out.ch('+');
            out.decimal(cids[i].radical);
            out.ch('.');
            out.decimal(cids[i].formStrokes);
            out.ch('.');
            out.decimal(cids[i].residual);
            out.ch(' ');
        }
        out.ch('\n');
    }
    if (rec.totalStrokes != 0) {
        lineStart(out, cp, kPropertyNames[norvane::kTotalStrokes]);
        out.decimal(rec.totalStrokes);
        out.ch('\n');
    }
}

void writeReadingSet(Output& out, Form form, const RangeBlock& block, const ReadingSet& set,
                     std::int32_t cp) {
    if (form == Form::Binary) {
        for (std::uint8_t count : set.counts) {
            out.u8(count);
        }
    }
    const std::string* reading = block.readings.data() + set.firstReading;
    for (int list = 0; list < kReadingLists; ++list) {
        const unsigned count = set.counts[static_cast<std::size_t>(list)];
        if (form == Form::Binary) {
            for (unsigned i = 0; i < count; ++i, ++reading) {
                out.u8(static_cast<std::uint8_t>(reading->size()));
                out.raw(reading->data(), reading->size());
            }
        } else if (count > 0) {
            lineStart(out, cp, kPropertyNames[norvane::kHanyuPinlu + list]);
            for (unsigned i = 0; i < count; ++i, ++reading) {
                if (i > 0) {
                    out.ch(' ');
                }
                out.raw(reading->data(), reading->size());
            }
            out.ch('\n');
        }
    }
}

void writeHanYu(Output& out, Form form, const HanYuRef& ref, std::int32_t cp) {
    if (form == Form::Binary) {
        out.u8(ref.volume);
        out.u16(ref.page);
        out.u8(ref.position);
        out.u8(ref.isVirtual);
        return;
    }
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
        out.u16(static_cast<std::uint16_t>(block.records.size()));
        out.u16(static_cast<std::uint16_t>(block.readingSets.size()));
        out.u16(static_cast<std::uint16_t>(block.hanYu.size()));
    }
    for (std::size_t i = 0; i < block.records.size(); ++i) {
        writeRecord(out, form, block, block.records[i], codePointAt(block, i));
    }
    for (std::size_t i = 0; i < block.readingSets.size(); ++i) {
        writeReadingSet(out, form, block, block.readingSets[i], codePointAt(block, i));
    }
    for (std::size_t i = 0; i < block.hanYu.size(); ++i) {
        writeHanYu(out, form, block.hanYu[i], codePointAt(block, i));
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

// Checks that every run a record or reading set names lies inside its
// block's pool, so the serialisers can walk the runs without further tests.
// For the binary form it also checks the limits of the field widths (the
// per-record counts are 8-bit fields in memory as well and cannot exceed
// them) and returns the exact size of the file. Returns false for a database
// that cannot be written in the form asked for.
bool checkDatabase(const VarnokData& data, Form form, std::size_t& binarySize) {
    const bool binary = form == Form::Binary;
    if (binary && data.blocks.size() > kMaxBlocks) {
        return false;
    }
    std::size_t size = kHeaderSize;
    for (const RangeBlock& block : data.blocks) {
        if (binary && (block.records.size() > kMaxBlockListEntries ||
                       block.readingSets.size() > kMaxBlockListEntries ||
                       block.hanYu.size() > kMaxBlockListEntries)) {
            return false;
        }
        size += kBlockHeadSize + kHanYuSize * block.hanYu.size();
        for (const CharRecord& rec : block.records) {
            if (rec.radStrokeStart > block.radStrokes.size() ||
                rec.numRadStrokes > block.radStrokes.size() - rec.radStrokeStart ||
                rec.cidStart > block.cidEntries.size() ||
                rec.numCids > block.cidEntries.size() - rec.cidStart) {
                return false;
            }
            size +=
                kRecordHeadSize + kRadStrokeSize * rec.numRadStrokes + kCidEntrySize * rec.numCids;
        }
        for (const ReadingSet& set : block.readingSets) {
            std::size_t count = 0;
            for (std::uint8_t c : set.counts) {
                count += c;
            }
            if (set.firstReading > block.readings.size() ||
                count > block.readings.size() - set.firstReading) {
                return false;
            }
            size += kReadingSetHeadSize + count;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t length = block.readings[set.firstReading + i].size();
                if (binary && length > kMaxRunLength) {
                    return false;
                }
                size += length;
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
    if (!checkDatabase(*this, form, binarySize)) {
        return -1;
    }
    Output out;
    // The listing of the real database takes about five times the bytes of
    // its binary file; reserving a little more spares a reallocation.
    out.reserve(form == Form::Binary ? binarySize : 6 * binarySize);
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
