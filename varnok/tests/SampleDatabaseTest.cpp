// The bundled sample as every platform must see it: its text, with either
// line end, imports to the database whose binary file is committed beside
// these tests, byte for byte, and that file (written on Linux) loads and
// writes back unchanged. Run on Windows too, this is the check that binary
// files are interchangeable between the platforms.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <string>

#include "BinaryTestSupport.h"

namespace {

using norvane::VarnokMgr;

std::string binaryOf(VarnokMgr& mgr, const varnok_test::TempDir& dir) {
    std::string path = dir.file("written.bin");
    EXPECT_EQ(mgr.write(&path[0], 1), 0);
    return varnok_test::readFile(path);
}

TEST(SampleDatabase, TextWithEitherLineEndGivesTheCommittedBinary) {
    const std::string expected = varnok_test::readFile(VARNOK_SAMPLE_BINARY_FILE);
    ASSERT_FALSE(expected.empty()) << VARNOK_SAMPLE_BINARY_FILE;
    const std::string lf = varnok_test::readFile(VARNOK_SAMPLE_FILE);
    ASSERT_FALSE(lf.empty()) << VARNOK_SAMPLE_FILE;
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    varnok_test::TempDir dir;
    for (const auto& [description, text] :
         {std::make_pair("LF", lf), std::make_pair("CR LF", crlf)}) {
        SCOPED_TRACE(description);
        std::string path = dir.file("sample.txt");
        varnok_test::writeFile(path, text);
        VarnokMgr mgr;
        ASSERT_EQ(mgr.readVarnok(&path[0]), 0);
        EXPECT_TRUE(binaryOf(mgr, dir) == expected)
            << "the binary file differs from " << VARNOK_SAMPLE_BINARY_FILE;
    }
}

TEST(SampleDatabase, CommittedBinaryLoadsAndWritesBackUnchanged) {
    std::string path = VARNOK_SAMPLE_BINARY_FILE;
    const std::string expected = varnok_test::readFile(path);
    VarnokMgr fromFile;
    ASSERT_EQ(fromFile.readVarnokBinary(&path[0]), 0);
    EXPECT_EQ(fromFile.radix(0x4E00, norvane::kRSUnicode, 0), 1);
    varnok_test::TempDir dir;
    EXPECT_TRUE(binaryOf(fromFile, dir) == expected);

    std::string buffer = expected;
    VarnokMgr fromBuffer;
    ASSERT_EQ(fromBuffer.readVarnokBinaryBuf(&buffer[0], static_cast<unsigned>(buffer.size())),
              static_cast<int>(buffer.size()));
    EXPECT_TRUE(binaryOf(fromBuffer, dir) == expected);
}

}  // namespace
