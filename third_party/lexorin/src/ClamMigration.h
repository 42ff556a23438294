// The stand-in's own migration of "clam" dictionaries (format in README.md).
#pragma once

#include <string>

namespace norvane_standin {

// Result codes, as the real library reports them.
constexpr short kOk = 0;
constexpr short kUnknownLanguage = -201;
constexpr short kSourceUnreadable = -451;
constexpr short kSourceInvalid = -453;
constexpr short kLanguageMismatch = -456;
constexpr short kDestinationExists = -457;
constexpr short kDestinationNotCreated = -458;

// UTF-16 code units held in wchar_t to UTF-8; a lone surrogate is written as
// its three-byte form so that nothing is lost in the log.
std::string Utf16UnitsToUtf8(const std::wstring& units);

bool IsKnownLanguage(const std::string& code);

// Migrates the clam file at source into a new file at destination; the
// language must be known and match the file's own. Returns a result code.
short MigrateClamFile(const std::wstring& source, const std::wstring& destination,
                      const std::string& language);

// Migrates every *.clam file in <linguisticsFolder>/UserDictionaries into a
// *.udn file beside it (files already migrated are left alone). Sets code to
// the first failure; the result is true when nothing failed or at least one
// dictionary was migrated.
bool MigrateDefaultLocation(const std::wstring& linguisticsFolder, short& code);

}  // namespace norvane_standin
