// The built varnok-cli run as a child process: exit statuses, messages, and
// build from split files and from a zip archive.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Platform.h"
#include "TestNames.h"

#if defined(VARNOK_CLI_HAVE_LIBZIP)
#include <zip.h>
#endif
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

using varnok_cli::TempFile;
namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

#if defined(_WIN32)
// A Windows command line is UTF-16, so an argument that is not UTF-8 cannot
// reach the tool as bytes; its bytes from 0x80 on go as lone surrogates
// instead (U+DC80 to U+DCFF), which no valid text holds either.
std::wstring utf16(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                            static_cast<int>(utf8.size()), &wide[0], static_cast<int>(wide.size()));
    if (length > 0 || utf8.empty()) {
        wide.resize(static_cast<std::size_t>(length));
        return wide;
    }
    wide.clear();
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        wide += static_cast<wchar_t>(byte < 0x80 ? byte : 0xDC00 + byte);
    }
    return wide;
}

// One argument as the C runtime splits the command line back into argv:
// quoted when empty or holding blanks or quotes; backslashes are literal
// except before a quote, where they are doubled.
void appendArgument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) {
        line += L' ';
    }
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A text file the tool or the library wrote (or what the tool wrote to a
// text-mode stream), as its text: CR LF line ends read as "\n".
std::string readText(const std::string& path) {
    std::string text;
    for (const char c : readFile(path)) {
        if (c == '\n' && !text.empty() && text.back() == '\r') {
            text.back() = '\n';
        } else {
            text += c;
        }
    }
    return text;
}
#else
std::string quote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A text file the tool or the library wrote, as its text.
std::string readText(const std::string& path) {
    return readFile(path);
}
#endif

// Runs varnok-cli with the arguments and the given standard input.
Result run(const std::vector<std::string>& args, const std::string& input = "") {
    Result result;
#if defined(_WIN32)
    TempFile in(".in");
    TempFile out(".out");
    TempFile err(".err");
    writeFile(in.path(), input);
    std::wstring line;
    appendArgument(line, utf16(VARNOK_CLI_EXECUTABLE));
    for (const std::string& arg : args) {
        appendArgument(line, utf16(arg));
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE streams[3] = {CreateFileW(fs::path(in.path()).c_str(), GENERIC_READ, share, &inherit,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                         CreateFileW(fs::path(out.path()).c_str(), GENERIC_WRITE, share, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                         CreateFileW(fs::path(err.path()).c_str(), GENERIC_WRITE, share, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams[0];
    startup.hStdOutput = streams[1];
    startup.hStdError = streams[2];
    PROCESS_INFORMATION process{};
    const bool started = streams[0] != INVALID_HANDLE_VALUE && streams[1] != INVALID_HANDLE_VALUE &&
                         streams[2] != INVALID_HANDLE_VALUE &&
                         CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    for (HANDLE stream : streams) {
        if (stream != INVALID_HANDLE_VALUE) {
            CloseHandle(stream);
        }
    }
    if (!started) {
        ADD_FAILURE() << "cannot start " << VARNOK_CLI_EXECUTABLE << ": " << GetLastError();
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A crash ends with an exception code (0xC0000005 and the like), which no
    // test expects.
    result.status = static_cast<int>(status);
    result.out = readText(out.path());
    result.err = readText(err.path());
#else
    TempFile in(".in");
    TempFile out(".out");
    TempFile err(".err");
    writeFile(in.path(), input);
    std::string command = quote(VARNOK_CLI_EXECUTABLE);
    for (const std::string& arg : args) {
        command += " " + quote(arg);
    }
    command += " <" + quote(in.path()) + " >" + quote(out.path()) + " 2>" + quote(err.path());
    const int raw = std::system(command.c_str());
    // A crash must show as a failed test, not as some exit status.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = readFile(out.path());
    result.err = readFile(err.path());
#endif
    return result;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliProcess : public testing::Test {
  protected:
    void SetUp() override {
        // Everything below needs the library's import and writer.
        norvane::VarnokMgr probe;
        std::string sample = VARNOK_SAMPLE_FILE;
        ASSERT_EQ(probe.readVarnok(&sample[0]), 0);
        ASSERT_EQ(probe.totalStrokes(0x4E00), 1);
        TempFile written(".bin");
        ASSERT_EQ(probe.write(written.mutablePath(), 1), 0);
    }
};

struct StatusCase {
    const char* description;
    std::vector<std::string> args;
    const char* input;
    int status;
    const char* outPart;
    const char* errPart;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.description;
}

const std::string kSample = VARNOK_SAMPLE_FILE;

const StatusCase kStatusCases[] = {
    {"no command", {}, "", 2, "", "varnok-cli: no command given\nTry 'varnok-cli --help'."},
    {"tool help", {"--help"}, "", 0, "Usage: varnok-cli [--db FILE] COMMAND", ""},
    {"command help", {"cid", "--help"}, "", 0, "Usage: varnok-cli cid", ""},
    {"help command", {"help", "dump"}, "", 0, "Usage: varnok-cli dump", ""},
    {"version", {"--version"}, "", 0, "varnok-cli 1.4.0", ""},
    {"unknown command", {"lookup"}, "", 2, "", "unknown command 'lookup'"},
    {"query, default database", {"query", "U+4E00"}, "", 0, "U+4E00 一\n  kRSUnicode", ""},
    {"query, character without data",
     {"query", "一", "A"},
     "",
     1,
     "U+0041 A\n  no data",
     "varnok-cli: U+0041: no data"},
    {"query, malformed code point", {"query", "U+XYZ"}, "", 2, "", "malformed code point 'U+XYZ'"},
    {"query, non-UTF-8 argument", {"query", "\xC0\xAF"}, "", 2, "", "not valid UTF-8"},
    {"query from standard input", {"query"}, "一 U+8FBB\n", 0, "U+8FBB 辻", ""},
    {"query from standard input, '-'",
     {"query", "U+4E00", "-"},
     "A",
     1,
     "U+0041 A",
     "U+0041: no data"},
    {"query, bad token on standard input",
     {"query"},
     "U+4E00 U+QQ 一",
     2,
     "U+4E00",
     "standard input, token 2: malformed code point"},
    {"query --json",
     {"query", "--json", "U+4E00"},
     "",
     0,
     "[\n{\"codepoint\":\"U+4E00\",\"character\":\"一\",\"found\":true,",
     ""},
    {"query --json, nothing on standard input", {"query", "--json"}, "", 0, "[]\n", ""},
    {"cid", {"cid", "1200"}, "", 0, "1200\tU+4E00\t一\n", ""},
    {"cid without code point", {"cid", "1200", "5"}, "", 1, "1200\tU+4E00", "CID 5: no code point"},
    {"cid, malformed", {"cid", "12x"}, "", 2, "", "malformed CID '12x'"},
    {"info", {"info"}, "", 0, "version               1.4\nblocks                12\n", ""},
    {"dump", {"dump"}, "", 0, "U+4e00\tkRSUnicode\t1.0\n", ""},
    {"missing database",
     {"--db", "/nonexistent/x.bin", "info"},
     "",
     2,
     "",
     "cannot open the database /nonexistent/x.bin: no such file"},
    {"database is a directory", {"query", "--db", "/", "一"}, "", 2, "", "is a directory"},
    {"build, missing input",
     {"build", "-o", "/nonexistent/o.bin", "/nonexistent/in.txt"},
     "",
     2,
     "",
     "cannot open /nonexistent/in.txt"},
    {"build, unwritable output",
     {"build", "-o", "/nonexistent/o.bin", kSample.c_str()},
     "",
     2,
     "",
     "cannot write /nonexistent/o.bin"},
};

class CliStatus : public CliProcess, public testing::WithParamInterface<StatusCase> {};

TEST_P(CliStatus, ExitStatusAndMessages) {
    const StatusCase& c = GetParam();
    const Result r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.description << "\nstderr: " << r.err;
    EXPECT_TRUE(contains(r.out, c.outPart)) << c.description << "\nstdout: " << r.out;
    EXPECT_TRUE(contains(r.err, c.errPart)) << c.description << "\nstderr: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Table, CliStatus, testing::ValuesIn(kStatusCases), DescriptionName());

// The Unihan file a field belongs to, roughly as the Unicode distribution
// groups them; what matters is that each file gets a share of the lines of
// many code points, in ascending order.
std::string unihanFileOf(const std::string& field) {
    static const std::map<std::string, std::string> kFiles = {
        {"kRSUnicode", "IRGSources"},
        {"kTotalStrokes", "IRGSources"},
        {"kRSKangXi", "RadicalStrokeCounts"},
        {"kRSZefra_Japan1_6", "RadicalStrokeCounts"},
        {"kRSKanWa", "RadicalStrokeCounts"},
        {"kRSKorean", "RadicalStrokeCounts"},
        {"kRSJapanese", "RadicalStrokeCounts"},
        {"kHanyuPinlu", "Readings"},
        {"kJapaneseKun", "Readings"},
        {"kJapaneseOn", "Readings"},
        {"kMandarin", "Readings"},
        {"kDefinition", "Readings"},
        {"kHanYu", "DictionaryIndices"},
        {"kKangXi", "DictionaryIndices"},
    };
    const auto found = kFiles.find(field);
    if (found != kFiles.end()) {
        return found->second;
    }
    return field.find("Variant") != std::string::npos ? "Variants" : "OtherMappings";
}

// Splits a merged Unihan file into Unihan_*.txt files in dir; returns their paths.
std::vector<std::string> splitByField(const std::string& merged, const fs::path& dir) {
    std::ifstream in(merged, std::ios::binary);
    std::map<std::string, std::ofstream> files;
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (line.compare(0, 2, "U+") != 0 || tab == std::string::npos) {
            continue;
        }
        const std::string field = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        const std::string name = "Unihan_" + unihanFileOf(field) + ".txt";
        auto it = files.find(name);
        if (it == files.end()) {
            paths.push_back((dir / name).string());
            it = files.emplace(name, std::ofstream(paths.back(), std::ios::binary)).first;
            it->second << "# " << name << "\n#\n";
        }
        it->second << line << '\n';
    }
    for (auto& entry : files) {
        entry.second << "# EOF\n";
    }
    return paths;
}

class TempDir {
  public:
    TempDir() {
        TempFile marker(".d");
        path_ = marker.path() + ".dir";
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

#if defined(VARNOK_CLI_HAVE_LIBZIP)
void zipFiles(const std::vector<std::string>& paths, const std::string& zipPath) {
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const std::string& path : paths) {
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, fs::path(path).filename().string().c_str(), source,
                               ZIP_FL_OVERWRITE),
                  0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}
#endif

void expectBuildsAgree(const std::string& merged) {
    TempDir dir;
    const std::vector<std::string> pieces = splitByField(merged, dir.path());
    ASSERT_GE(pieces.size(), 4u);

    const std::string single = (dir.path() / "single.bin").string();
    ASSERT_EQ(run({"build", "-o", single, merged}).status, 0);

    std::vector<std::string> args = {"build", "-o", (dir.path() / "pieces.bin").string()};
    args.insert(args.end(), pieces.begin(), pieces.end());
    const Result fromPieces = run(args);
    ASSERT_EQ(fromPieces.status, 0) << fromPieces.err;
    EXPECT_EQ(fromPieces.err, "");  // quiet when standard error is no terminal
    EXPECT_TRUE(readFile(single) == readFile((dir.path() / "pieces.bin").string()))
        << "the database built from the pieces differs from the one built from " << merged;

#if defined(VARNOK_CLI_HAVE_LIBZIP)
    const std::string zipPath = (dir.path() / "Unihan.zip").string();
    zipFiles(pieces, zipPath);
    const std::string fromZip = (dir.path() / "zip.bin").string();
    const Result zipped = run({"build", "-o", fromZip, zipPath});
    ASSERT_EQ(zipped.status, 0) << zipped.err;
    EXPECT_TRUE(readFile(single) == readFile(fromZip))
        << "the database built from the zip differs from the one built from " << merged;
#endif
}

}  // namespace

TEST_F(CliProcess, BuildFromSplitFilesAndZipEqualsBuildFromOneFile) {
    expectBuildsAgree(VARNOK_SAMPLE_FILE);
}

TEST_F(CliProcess, BuildFromSplitRealDatabase) {
    const char* real = std::getenv("NORVANE_UNIHAN_FILE");
    if (real == nullptr || !fs::exists(real)) {
        GTEST_SKIP() << "NORVANE_UNIHAN_FILE is unset or missing: the real Unicode Han "
                        "database 15.0 is not available";
    }
    expectBuildsAgree(real);
}

TEST_F(CliProcess, BinaryDatabaseAnswersLikeTheTextItCameFrom) {
    TempDir dir;
    const std::string binary = (dir.path() / "sample.bin").string();
    ASSERT_EQ(run({"build", "-o", binary, kSample}).status, 0);
    const std::vector<std::string> chars = {"U+3402", "一", "U+8FBB", "U+20000", "U+F900"};
    std::vector<std::string> fromText = {"query", "--db", kSample, "--json"};
    fromText.insert(fromText.end(), chars.begin(), chars.end());
    std::vector<std::string> fromBinary = fromText;
    fromBinary[2] = binary;
    const Result text = run(fromText);
    const Result bin = run(fromBinary);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(bin.status, 0);
    EXPECT_EQ(text.out, bin.out);
    // dump of the binary database is the build's listing.
    const std::string listing = (dir.path() / "listing.txt").string();
    ASSERT_EQ(run({"build", "--listing", "-o", listing, kSample}).status, 0);
    EXPECT_EQ(run({"dump", "--db", binary}).out, readText(listing));
    EXPECT_EQ(run({"build", "--listing", "-o", "-", kSample}).out, readText(listing));
    // info reads the same database either way.
    const Result infoText = run({"info", "--db", kSample});
    const Result infoBinary = run({"info", "--db", binary});
    EXPECT_EQ(infoText.out.substr(infoText.out.find('\n')),
              infoBinary.out.substr(infoBinary.out.find('\n')));
}

TEST_F(CliProcess, DamagedBinaryDatabaseIsAClearError) {
    TempDir dir;
    const std::string binary = (dir.path() / "sample.bin").string();
    ASSERT_EQ(run({"build", "-o", binary, kSample}).status, 0);
    const std::string whole = readFile(binary);
    const std::string cut = (dir.path() / "cut.bin").string();
    for (std::size_t size :
         {std::size_t{19}, std::size_t{25}, whole.size() / 2, whole.size() - 1}) {
        writeFile(cut, whole.substr(0, size));
        const Result r = run({"query", "--db", cut, "一"});
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_TRUE(contains(r.err, "is damaged")) << size << ": " << r.err;
    }
}

TEST_F(CliProcess, BuildRefusesUnsortedInputAndDataLessInput) {
    TempDir dir;
    const std::string a = (dir.path() / "a.txt").string();
    const std::string b = (dir.path() / "b.txt").string();
    writeFile(a, "U+4E01\tkRSUnicode\t1.1\nU+4E00\tkRSUnicode\t1.0\n");
    writeFile(b, "U+4E00\tkTotalStrokes\t1\n");
    const std::string out = (dir.path() / "o.bin").string();
    Result r = run({"build", "-o", out, a, b});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "a.txt, line 2: U+4E00 follows U+4E01")) << r.err;

    writeFile(a, "# nothing here\n");
    r = run({"build", "-o", out, a, b + "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "cannot open " + b + "x")) << r.err;
    r = run({"build", "-o", out, a, a});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "holds no Unihan data lines")) << r.err;
}

TEST_F(CliProcess, GarbageDatabasesNeverCrash) {
    TempDir dir;
    const std::string path = (dir.path() / "garbage").string();
    std::string noise;
    for (int i = 0; i < 5000; ++i) {
        noise += static_cast<char>((i * 7919) % 251);
    }
    for (const std::string& content :
         {noise, "zefra varnok binary" + noise, std::string("U+4E00\tkRSUnicode\t") + noise}) {
        writeFile(path, content);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"query", "--db", path, "一"},
              std::vector<std::string>{"info", "--db", path},
              std::vector<std::string>{"dump", "--db", path}}) {
            const int status = run(args).status;
            EXPECT_TRUE(status == 0 || status == 1 || status == 2) << args[0] << ": " << status;
        }
    }
}
