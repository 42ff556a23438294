// A load allocates in proportion to its input, whatever counts the input
// claims. This program replaces the global operator new (CountingAllocator)
// to count the bytes allocated while a load runs.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <string>
#include <vector>

#include "BinaryTestSupport.h"
#include "CountingAllocator.h"

namespace {

using varnok_test::ImageBuilder;

// Bytes allocated while fn runs.
template <class Fn>
std::size_t allocatedDuring(Fn fn) {
    varnok_test::startCounting();
    try {
        fn();
    } catch (...) {
        varnok_test::stopCounting();
        throw;
    }
    return varnok_test::stopCounting();
}

struct Case {
    const char* description;
    std::string bytes;
};

std::vector<Case> hostileInputs() {
    std::vector<Case> cases;
    // 40 bytes that claim 65,535 blocks, the first with 65,535 of everything.
    ImageBuilder huge;
    huge.header(65535).blockHead(0, 65534, 65535, 65535, 65535);
    cases.push_back({"40 bytes claiming 65,535 full blocks", huge.image()});

    ImageBuilder fatRecord = huge;
    fatRecord.u8(1).u8(0x3F).u8(255).u8(255).u8(1).u8(2);
    cases.push_back({"a record claiming 255 entries of each kind", fatRecord.image()});

    ImageBuilder manyBlocks;
    manyBlocks.header(65535);
    for (int b = 0; b < 1000; ++b) {
        manyBlocks.blockHead(b, b, 0, 0, 0);
    }
    manyBlocks.blockHead(5000, 5000, 65535, 0, 0);
    cases.push_back({"1,000 empty blocks of 65,535 claimed", manyBlocks.image()});

    ImageBuilder manySets;
    manySets.header(1).blockHead(0, 0, 0, 65535, 0);
    for (int s = 0; s < 8; ++s) {
        manySets.u8(255).u8(255).u8(255).u8(255);
        for (int i = 0; i < 4 * 255; ++i) {
            manySets.str("");  // the cheapest string to store, the dearest to hold
        }
    }
    manySets.u8(255).u8(255).u8(255).u8(255).u8(255);
    cases.push_back({"reading sets of 1,020 empty strings, the last cut off", manySets.image()});

    ImageBuilder longStrings;
    longStrings.header(1).blockHead(0, 0, 0, 1, 0).u8(255).u8(0).u8(0).u8(0);
    for (int i = 0; i < 40; ++i) {
        longStrings.str(std::string(255, 'x'));
    }
    cases.push_back({"a reading set of 255 long strings, 40 present", longStrings.image()});
    return cases;
}

// What a load may allocate for an input of the given size. The dearest
// input is a run of empty blocks: 14 bytes each in the input, a block of
// about 140 bytes in memory (its entry in the block list and the index of
// its empty lists). The constant covers the file loader's stream buffer
// where the file is read rather than mapped.
std::size_t bound(std::size_t inputSize) {
    return 12 * inputSize + (128u << 10);
}

}  // namespace

TEST(BinaryLoadMemory, BufferLoadAllocatesInProportionToItsInput) {
    for (const Case& c : hostileInputs()) {
        norvane::VarnokMgr mgr;
        std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
        int result = -2;
        const std::size_t used = allocatedDuring([&] {
            result = mgr.readVarnokBinaryBuf(buffer.data(), static_cast<unsigned>(buffer.size()));
        });
        EXPECT_EQ(result, 0) << c.description;
        EXPECT_LE(used, bound(c.bytes.size())) << c.description << ", input " << c.bytes.size();
    }
}

TEST(BinaryLoadMemory, FileLoadAllocatesInProportionToItsInput) {
    varnok_test::TempDir dir;
    for (const Case& c : hostileInputs()) {
        std::string path = dir.file("hostile.bin");
        varnok_test::writeFile(path, c.bytes);
        norvane::VarnokMgr mgr;
        int result = -2;
        const std::size_t used =
            allocatedDuring([&] { result = mgr.readVarnokBinary(path.data()); });
        EXPECT_EQ(result, -1) << c.description;
        EXPECT_LE(used, bound(c.bytes.size())) << c.description << ", input " << c.bytes.size();
    }
}

TEST(BinaryLoadMemory, CountingSeesTheLoadersAllocations) {
    // A whole database with strings too long for any small-string buffer:
    // the count must at least cover their bytes, or the bounds above prove
    // nothing.
    ImageBuilder image;
    image.header(1).blockHead(0, 0, 0, 1, 0).u8(100).u8(0).u8(0).u8(0);
    for (int i = 0; i < 100; ++i) {
        image.str(std::string(100, 'x'));
    }
    norvane::VarnokMgr mgr;
    std::vector<char> buffer(image.image().begin(), image.image().end());
    const std::size_t used = allocatedDuring([&] {
        EXPECT_EQ(mgr.readVarnokBinaryBuf(buffer.data(), static_cast<unsigned>(buffer.size())),
                  static_cast<int>(buffer.size()));
    });
    EXPECT_GE(used, 100u * 100u);
}
