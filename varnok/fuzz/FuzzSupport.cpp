// Shared parts of the fuzz targets.
#include "FuzzSupport.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "BinaryFormat.h"
#include "TestFiles.h"

namespace varnok_fuzz {

namespace {

// Keeps the answers observable, so no call can be optimised away.
volatile long answerSink = 0;

}  // namespace

std::string scratchFile(const std::string& name) {
    // Several fuzzers and replays may run at once on one machine: each
    // process has a folder of its own.
    static const varnok_testing::TempDir dir;
    return dir.file(name);
}

void writeScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    varnok_testing::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
}

void queryDatabase(norvane::VarnokMgr& mgr, const std::vector<int>& codePoints) {
    std::vector<int> cps = codePoints;
    cps.insert(cps.end(), {0, 0x3400, 0x4E00, 0x4E01, 0x20000, -1, INT_MIN, INT_MAX});
    long sum = 0;
    for (int cp : cps) {
        for (int p = -1; p <= 12; ++p) {
            const auto prop = static_cast<norvane::varnokPropT>(p);
            for (int n = -1; n <= 2; ++n) {
                sum += mgr.radix(cp, prop, n) + mgr.stroke(cp, prop, n);
            }
            sum += mgr.getNumVals(cp, prop);
            std::vector<std::string> list;
            sum += static_cast<long>(mgr.getPronounceData(list, cp, prop).size());
        }
        for (int n = -1; n <= 2; ++n) {
            sum += mgr.radix(cp, n) + mgr.stroke(cp, n) + mgr.totalZefraStrokes(cp, n) +
                   mgr.getZefraCID(cp, n);
        }
        sum += mgr.totalStrokes(cp);
        int volume = 0, page = 0, position = 0, isVirtual = 0;
        sum += mgr.getkHanYuData(static_cast<unsigned>(cp), &volume, &page, &position, &isVirtual);
    }
    for (unsigned cid : {0u, 655u, 656u, 657u, 1123u, 1124u, 1125u, 23057u, 23058u, 65535u}) {
        sum += mgr.getUTF32ForCID(cid);
    }
    answerSink = answerSink + sum;
}

std::string writeDatabase(norvane::VarnokMgr& mgr) {
    std::string listing = scratchFile("out.txt");
    std::string binary = scratchFile("out.bin");
    std::remove(binary.c_str());
    mgr.write(listing.data(), 0);
    if (mgr.write(binary.data(), 1) != 0) {
        return std::string();
    }
    return varnok_testing::readFile(binary);
}

std::vector<int> codePointsOfImage(const std::uint8_t* data, std::size_t size) {
    norvane_private::ImageReader in(data, size);
    norvane_private::ImageHeader header;
    norvane_private::ImageBlockHead head;
    if (!in.readHeader(header) || header.blockCount == 0 || !in.readBlockHead(head)) {
        return {};
    }
    std::vector<int> cps;
    for (std::uint32_t i = 0; i < 4; ++i) {
        cps.push_back(static_cast<int>(static_cast<std::uint32_t>(head.first) + i));
    }
    return cps;
}

void checkRoundTrip(norvane::VarnokMgr& mgr) {
    // Whatever a load leaves, loaded whole or not, was read from fields of
    // the format's widths, so it can be written...
    const std::string written = writeDatabase(mgr);
    if (written.empty()) {
        std::fprintf(stderr, "the writer refused a loaded database\n");
        std::abort();
    }
    // ...and loads back whole, from a buffer and from the file, as the same
    // database.
    std::vector<char> buffer(written.begin(), written.end());
    norvane::VarnokMgr fromBuf;
    if (fromBuf.readVarnokBinaryBuf(buffer.data(), static_cast<unsigned>(buffer.size())) !=
        static_cast<int>(buffer.size())) {
        std::fprintf(stderr, "a written database did not load from a buffer\n");
        std::abort();
    }
    std::string path = scratchFile("out.bin");
    norvane::VarnokMgr fromFile;
    if (fromFile.readVarnokBinary(path.data()) != 0) {
        std::fprintf(stderr, "a written database did not load from its file\n");
        std::abort();
    }
    if (writeDatabase(fromBuf) != written || writeDatabase(fromFile) != written) {
        std::fprintf(stderr, "a written database changed on its way back\n");
        std::abort();
    }
}

}  // namespace varnok_fuzz
