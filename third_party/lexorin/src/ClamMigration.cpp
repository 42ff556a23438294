/*
 * Migrates dictionaries from the clam text format to the new format. ReadClam parses a file whose
 * first line is the magic plus a language code and whose other non-empty lines are words, then
 * sorts the words and drops duplicates. WriteNewFormat writes a header line, a language line and
 * the words to a file that must not exist yet, and removes that file if writing fails.
 * MigrateClamFile handles one pair of paths the caller names. MigrateDefaultLocation handles every
 * .clam file of a folder and skips any whose .udn file already exists.
 */
#include "ClamMigration.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace norvane_standin {

namespace {

const char kClamMagic[] = "CLAM ";
const char kNewFormatHeader[] = "#LEXORIN-UD 2";

// Paths come in the caller's (Windows) style; on POSIX "\" is a separator too.
fs::path ToFsPath(const std::wstring& path) {
#if defined(_WIN32)
    return fs::path(path);
#else
    // wchar_t here holds UTF-16 units, so they go through UTF-8 before every backslash becomes a
    // slash; for example C:\dicts\a.clam becomes C:/dicts/a.clam.
    std::string utf8 = Utf16UnitsToUtf8(path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
#endif
}

struct ClamDictionary {
    std::string language;
    std::vector<std::string> words;
};

// Drops one trailing carriage return, so files with CRLF line ends parse like files with LF line
// ends.
void StripLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

// Reads a clam file; returns kOk or the code of what went wrong.
short ReadClam(const fs::path& path, ClamDictionary& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return kSourceUnreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return kSourceUnreadable;
    }
    std::string line;
    if (!std::getline(in, line)) {
        // An empty file is invalid, not unreadable: only a stream error counts as unreadable.
        return in.bad() ? kSourceUnreadable : kSourceInvalid;
    }
    StripLineEnd(line);
    const std::string magic(kClamMagic);
    // The header needs the magic and at least one character after it; "CLAM en_US" gives the
    // language en_US, while "CLAM " alone is invalid.
    if (line.compare(0, magic.size(), magic) != 0 || line.size() == magic.size()) {
        return kSourceInvalid;
    }
    out.language = line.substr(magic.size());
    while (std::getline(in, line)) {
        StripLineEnd(line);
        if (!line.empty()) {
            out.words.push_back(line);
        }
    }
    if (in.bad()) {
        return kSourceUnreadable;
    }
    // Sorting first lets unique remove every duplicate; for example b, a, b becomes a, b.
    std::sort(out.words.begin(), out.words.end());
    out.words.erase(std::unique(out.words.begin(), out.words.end()), out.words.end());
    return kOk;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink at the destination still counts
    // as existing and is never written through.
    return fs::exists(fs::symlink_status(path, ec));
}

short WriteNewFormat(const fs::path& path, const ClamDictionary& dict) {
    // An existing file is never overwritten, which also makes repeated runs leave earlier results
    // alone.
    if (Exists(path)) {
        return kDestinationExists;
    }
    {
        std::ofstream out(path, std::ios::binary);
        if (out) {
            out << kNewFormatHeader << '\n' << "language\t" << dict.language << '\n';
            for (const std::string& word : dict.words) {
                out << word << '\n';
            }
            out.flush();
            if (out) {
                return kOk;
            }
        }
    }
    // Never leave a half-written dictionary behind.
    std::error_code ec;
    // Runs whenever the open, a write or the flush failed; the error code is ignored because the
    // result is already a failure.
    fs::remove(path, ec);
    return kDestinationNotCreated;
}

}  // namespace

std::string Utf16UnitsToUtf8(const std::wstring& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The mask keeps 16 bits when wchar_t is 32 bits wide. A pair combines like this: D83D
        // followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        std::uint32_t cp = static_cast<std::uint32_t>(units[i]) & 0xFFFFu;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            const std::uint32_t low = static_cast<std::uint32_t>(units[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Unchecked: a lone surrogate keeps its three-byte form.
        utf8::unchecked::append(cp, std::back_inserter(out));
    }
    return out;
}

short MigrateClamFile(const std::wstring& source, const std::wstring& destination,
                      const std::string& language) {
    // The language is checked before the source is opened, so an unknown language wins over a
    // missing file.
    if (!IsKnownLanguage(language)) {
        return kUnknownLanguage;
    }
    ClamDictionary dict;
    const short readCode = ReadClam(ToFsPath(source), dict);
    if (readCode != kOk) {
        return readCode;
    }
    // The caller's code must equal the file's header exactly; case differences count as a
    // mismatch.
    if (dict.language != language) {
        return kLanguageMismatch;
    }
    return WriteNewFormat(ToFsPath(destination), dict);
}

bool MigrateDefaultLocation(const std::wstring& linguisticsFolder, short& code) {
    const fs::path folder = ToFsPath(linguisticsFolder) / "UserDictionaries";
    std::vector<fs::path> sources;
    std::error_code ec;
    // Any directory error ends the scan, so a missing folder yields no sources.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".clam") {
            sources.push_back(it->path());
        }
    }
    // A folder without any .clam file is reported as a failure, with kSourceUnreadable.
    if (sources.empty()) {
        code = kSourceUnreadable;
        return false;
    }
    // Sorting fixes the order of processing, so the first failure reported is the same from run to
    // run.
    std::sort(sources.begin(), sources.end());

    short firstFailure = kOk;
    bool anyMigrated = false;
    for (const fs::path& source : sources) {
        fs::path destination = source;
        destination.replace_extension(".udn");
        if (Exists(destination)) {
            continue;  // migrated by an earlier run
        }
        ClamDictionary dict;
        short result = ReadClam(source, dict);
        if (result == kOk && !IsKnownLanguage(dict.language)) {
            result = kUnknownLanguage;
        }
        if (result == kOk) {
            result = WriteNewFormat(destination, dict);
        }
        if (result == kOk) {
            anyMigrated = true;
        } else if (firstFailure == kOk) {
            firstFailure = result;
        }
    }
    code = firstFailure;
    // With three files, one invalid and two migrated, code is -453 and the result is true. When
    // every file was already migrated, code is kOk and the result is true.
    return firstFailure == kOk || anyMigrated;
}

}  // namespace norvane_standin
