// Tests of the stand-in's own behaviour: names, switches and its migration.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lexorin/Lexorin.h"

namespace fs = std::filesystem;
using norvane::LinguisticManager;
using norvane::LM_FileSpec;

namespace {

// Overwrites the variable if it is already set. SetUp sets each switch to an empty value so that
// nothing left by an earlier test, such as a RESULT of "throw", reaches the next one.
void SetEnv(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps CR bytes as they are, so tests can compare exact file bytes. A file that
    // cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies each byte into one wide character. This is the form LM_FileSpec takes.
std::wstring Wide(const fs::path& path) {
    const std::string text = path.string();  // ASCII temporary paths
    return std::wstring(text.begin(), text.end());
}

class Standin : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"LEXORIN_STANDIN_RESULT", "LEXORIN_STANDIN_LOG", "LEXORIN_STANDIN_THROW"}) {
            SetEnv(name, "");
        }
        // The run's random seed plus the test name gives each test its own folder. The remove_all
        // first clears anything an interrupted earlier run left behind.
        root_ =
            fs::temp_directory_path() /
            ("lexorin-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // MigratesTheDefaultLocation expects MigrateUD to scan this UserDictionaries folder under
        // the manager's root.
        fs::create_directories(root_ / "ling" / "UserDictionaries");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // One single-file migration; returns the code and sets ok.
    short Migrate(const fs::path& source, const fs::path& destination, const std::string& language,
                  bool& ok) {
        // Each call builds a fresh manager rooted at root_/ling. The wide paths are held in named
        // strings so their c_str pointers stay valid for the whole call.
        LinguisticManager manager(nullptr, LM_FileSpec(Wide(root_ / "ling").c_str()));
        short code = 0;
        const std::wstring from = Wide(source), to = Wide(destination);
        ok = manager.MigrateCustomUD(LM_FileSpec(from.c_str()), LM_FileSpec(to.c_str()), language,
                                     code);
        return code;
    }

    fs::path root_;
};

// For every listed code, the English name must not contain the code and must have a " (" part, as
// in "German (Switzerland)". An unlisted code falls back to a fixed text that includes the code.
TEST_F(Standin, NamesEveryListedLanguage) {
    LinguisticManager manager;
    for (const char* code :
         {"ar_AE", "bg_BG", "ca_ES", "cs_CZ", "da_DK", "de_CH", "de_DE", "el_GR", "en_CA",
          "en_GB", "en_US", "es_ES", "et_EE", "fi_FI", "fr_CA", "fr_FR", "he_IL", "hr_HR",
          "hu_HU", "it_IT", "lt_LT", "lv_LV", "nb_NO", "nl_NL", "nn_NO", "pl_PL", "pt_BR",
          "pt_PT", "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR"}) {
        std::ostringstream name;
        name << manager.GetLanguageName(code, "en_US");
        EXPECT_EQ(name.str().find(code), std::string::npos) << code;
        EXPECT_NE(name.str().find(" ("), std::string::npos) << code;
    }
    std::ostringstream name;
    name << manager.GetLanguageName("xx_YY", "en_US");
    EXPECT_EQ(name.str(), "Unknown language xx_YY");
}

// The copy is made inside a scope that then destroys the original, so the check shows the copy's
// text does not depend on its source.
TEST_F(Standin, SharedStringsSurviveTheirSource) {
    LinguisticManager manager;
    norvane::LM_UniString copy;
    {
        const norvane::LM_UniString name = manager.GetLanguageName("de_CH", "en_US");
        copy = name;
    }
    EXPECT_EQ(copy.ToUtf8(), "German (Switzerland)");
}

TEST_F(Standin, MigratesOneClamFile) {
    // The input has CRLF line ends, a blank line and "zèle" twice. The expected output has LF
    // ends, a header line, a language line, then one entry per word in sorted order: abeille
    // before zèle, with the blank line and the duplicate dropped.
    Write(root_ / "old.clam", "CLAM fr_FR\r\nz\xC3\xA8le\r\n\r\nabeille\r\nz\xC3\xA8le\r\n");
    bool ok = false;
    EXPECT_EQ(Migrate(root_ / "old.clam", root_ / "new.udn", "fr_FR", ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(root_ / "new.udn"),
              "#LEXORIN-UD 2\nlanguage\tfr_FR\nabeille\nz\xC3\xA8le\n");
}

// Every case must fail with its own code and set ok to false.
TEST_F(Standin, SingleFileFailureCodes) {
    Write(root_ / "good.clam", "CLAM en_US\nword\n");
    Write(root_ / "bad.clam", "not a clam file\n");
    Write(root_ / "empty.clam", "");
    Write(root_ / "taken.udn", "keep");
    const struct {
        const char* description;
        fs::path source;
        fs::path destination;
        const char* language;
        short code;
    } cases[] = {
        {"unknown language", root_ / "good.clam", root_ / "a.udn", "xx_YY", -201},
        {"missing source", root_ / "none.clam", root_ / "a.udn", "en_US", -451},
        {"source is a directory", root_ / "ling", root_ / "a.udn", "en_US", -451},
        {"not clam", root_ / "bad.clam", root_ / "a.udn", "en_US", -453},
        {"empty source", root_ / "empty.clam", root_ / "a.udn", "en_US", -453},
        {"other language", root_ / "good.clam", root_ / "a.udn", "de_DE", -456},
        {"destination exists", root_ / "good.clam", root_ / "taken.udn", "en_US", -457},
        {"destination folder missing", root_ / "good.clam", root_ / "no" / "a.udn", "en_US", -458},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        bool ok = true;
        EXPECT_EQ(Migrate(c.source, c.destination, c.language, ok), c.code);
        EXPECT_FALSE(ok);
    }
    // None of the failed cases may leave a.udn behind or change the existing taken.udn.
    EXPECT_FALSE(fs::exists(root_ / "a.udn"));
    EXPECT_EQ(ReadFile(root_ / "taken.udn"), "keep");
}

TEST_F(Standin, MigratesTheDefaultLocation) {
    const fs::path dicts = root_ / "ling" / "UserDictionaries";
    LinguisticManager manager(nullptr, LM_FileSpec(Wide(root_ / "ling").c_str()));
    short code = 0;
    // An empty folder returns false with -451.
    EXPECT_FALSE(manager.MigrateUD(false, code));
    EXPECT_EQ(code, -451) << "nothing to migrate";

    Write(dicts / "a.clam", "CLAM de_DE\nHaus\n");
    Write(dicts / "b.clam", "garbage\n");
    Write(dicts / "c.clam", "CLAM xx_YY\nword\n");
    code = 0;
    // a.clam migrates, b.clam is not a CLAM file and c.clam names an unknown language. The call
    // still returns true because one file succeeded, and code is -453, the failure of b.clam.
    EXPECT_TRUE(manager.MigrateUD(false, code)) << "one dictionary was migrated";
    EXPECT_EQ(code, -453) << "the first failure";
    EXPECT_EQ(ReadFile(dicts / "a.udn"), "#LEXORIN-UD 2\nlanguage\tde_DE\nHaus\n");
    EXPECT_FALSE(fs::exists(dicts / "b.udn"));

    fs::remove(dicts / "b.clam");
    fs::remove(dicts / "c.clam");
    code = 0;
    // Running again over the already migrated a.clam returns true with code 0, not the -457 that a
    // single-file migration gives for an existing destination.
    EXPECT_TRUE(manager.MigrateUD(false, code)) << "a.clam was migrated before";
    EXPECT_EQ(code, 0);
}

TEST_F(Standin, SwitchesForcedResultLogAndThrow) {
    const fs::path log = root_ / "calls.log";
    SetEnv("LEXORIN_STANDIN_LOG", log.string());
    // Only an LM_FileSpec built from exactly this path throws, as the "path2" check shows.
    SetEnv("LEXORIN_STANDIN_THROW", "C:\\bad\\path");
    EXPECT_THROW(LM_FileSpec(L"C:\\bad\\path"), std::runtime_error);
    try {
        LM_FileSpec badPath(L"C:\\bad\\path");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot parse path C:\\bad\\path");
    }
    EXPECT_NO_THROW(LM_FileSpec(L"C:\\bad\\path2"));

    const struct {
        const char* value;
        bool ok;
        short code;
    } results[] = {{"true,-454", true, -454}, {"false,0", false, 0},  {"false,32767", false, 32767},
                   {"true,32768", false, -1}, {"maybe,0", false, -1}, {"true", false, -1},
                   {"true,", false, -1},      {"true,1x", false, -1}};
    LinguisticManager manager(nullptr, LM_FileSpec(L"D:\\Ling"));
    for (const auto& r : results) {
        SCOPED_TRACE(r.value);
        SetEnv("LEXORIN_STANDIN_RESULT", r.value);
        // Code starts at 7, so the log line "MigrateUD\t1\t7" shows it records the value passed
        // in.
        short code = 7;
        EXPECT_EQ(manager.MigrateUD(true, code), r.ok);
        EXPECT_EQ(code, r.code);
    }
    SetEnv("LEXORIN_STANDIN_RESULT", "throw");
    short code = 0;
    // The call is logged even though it then throws. The empty source appears as an empty field
    // between two tabs.
    EXPECT_THROW(manager.MigrateCustomUD(LM_FileSpec(), LM_FileSpec(L"b"), "en_US", code),
                 std::runtime_error);
    const std::string lines = ReadFile(log);
    const std::string first = "LinguisticManager\tD:\\Ling\n";
    // The log's first line is the constructor with its root path.
    EXPECT_EQ(lines.substr(0, first.size()), first);
    EXPECT_NE(lines.find("MigrateUD\t1\t7\n"), std::string::npos);
    EXPECT_NE(lines.find("MigrateCustomUD\t\tb\ten_US\t0\n"), std::string::npos);
}

}  // namespace
