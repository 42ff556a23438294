// Helpers that the tests of varnok share: temporary folders and whole files
// (TestFiles.h), readable names for table rows, a builder of binary database
// images, and a runner of child processes.
#ifndef VARNOK_TESTSUPPORT_TESTSUPPORT_H
#define VARNOK_TESTSUPPORT_TESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace varnok_testing {

bool contains(const std::string& text, const std::string& part);

// A test name made of a table row's description.
struct DescriptionName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.description;
        for (char& c : name) {
            const bool alnum =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            c = alnum ? c : '_';
        }
        return name + "_" + std::to_string(info.index);
    }
};

// Builds a binary database image field by field. Numbers of 16 and 32 bits
// go in the byte order chosen at construction; header() writes the flag that
// names it, unless given another.
class ImageBuilder {
  public:
    explicit ImageBuilder(bool bigEndian = false);
    // The header: magic, flag, version pair and block count.
    ImageBuilder& header(std::uint16_t blocks, std::uint16_t first = 1, std::uint16_t second = 4);
    ImageBuilder& header(std::uint16_t blocks, std::uint16_t first, std::uint16_t second,
                         std::uint8_t flag);
    ImageBuilder& blockHead(std::uint32_t first, std::uint32_t last, std::uint16_t records,
                            std::uint16_t readingSets, std::uint16_t positions);
    // A record with only a kRSUnicode value.
    ImageBuilder& record(std::uint8_t total = 1, std::uint8_t flags = 0x01,
                         std::vector<std::uint8_t> radicalStrokes = {1, 0},
                         std::vector<std::uint8_t> cidEntries = {});
    // An empty reading set, or one with one string in list 1.
    ImageBuilder& readingSet(const std::string& kunReading = "");
    ImageBuilder& position(std::uint8_t volume = 1, std::uint16_t page = 1,
                           std::uint8_t position = 1, std::uint8_t isVirtual = 0);
    // A whole block of n consecutive code points from first.
    ImageBuilder& block(std::uint32_t first, std::uint16_t n);
    ImageBuilder& bytes(const std::vector<std::uint8_t>& raw);
    ImageBuilder& raw(const std::string& bytes);
    // A string as stored: its length byte, then its bytes.
    ImageBuilder& str(const std::string& text);
    ImageBuilder& u8(std::uint8_t value);
    ImageBuilder& u16(std::uint32_t value);
    ImageBuilder& u32(std::uint32_t value);
    const std::string& image() const { return image_; }
    std::size_t size() const { return image_.size(); }

  private:
    std::string image_;
    bool bigEndian_;
};

// A finished child process: exit status (128 + signal for a signal on
// POSIX systems) and what it wrote.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Where a child's standard output goes.
enum class Output {
    kCaptured,    // a file, read back into ProcessResult::out
    kNullDevice,  // the system's null device (/dev/null, NUL)
    kClosedPipe,  // a pipe whose reader has gone before the child starts
};

// Runs program with args and the given standard input, and waits for it.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", Output output = Output::kCaptured);

// Sets (or with an empty value, removes) an environment variable for the
// object's life; child processes started meanwhile inherit it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// Sets or removes a variable of this process's environment.
void setEnvironment(const std::string& name, const std::string* value);

}  // namespace varnok_testing

#endif  // VARNOK_TESTSUPPORT_TESTSUPPORT_H
