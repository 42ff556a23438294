// wexo's platform layer: everything that differs between Windows and POSIX.
// PlatformWindows.cpp uses the Windows interfaces; PlatformPosix.cpp gives the
// same behaviour on POSIX with paths spoken in the Windows style. The wide
// entry point lives in PlatformWindowsMain.cpp / PlatformPosixMain.cpp, apart
// from the rest so that the tests can link the layer.
#pragma once

#include <cstdint>
#include <string>

namespace wexo {

// GetFileAttributesW's answer for a path that cannot be queried.
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr std::uint32_t kFileAttributeReadOnly = 0x01u;
constexpr std::uint32_t kFileAttributeHidden = 0x02u;
constexpr std::uint32_t kFileAttributeDirectory = 0x10u;
constexpr std::uint32_t kFileAttributeArchive = 0x20u;

// The attribute word of a path. On POSIX "\" is read as "/", a directory is
// 0x10 and anything else 0x20, plus 0x01 when the owner may not write and
// 0x02 when the last component begins with "." (but is not "." or "..").
std::uint32_t QueryFileAttributes(const std::wstring& path);

// The current directory as UTF-16 code units with "\" as separator, or empty
// when the runtime gives none.
std::wstring QueryCurrentDirectory();

// Writes text and a newline through the wide formatted print, so that the
// bytes are the same on every platform for ASCII text. Once used, standard
// output is wide-oriented: nothing narrow may follow in the same process.
void PrintWideLine(const wchar_t* text);

// Makes everything written so far visible, then waits for one character.
void WaitForKey();

[[noreturn]] void EndProcess(int status);

// POSIX only (PlatformPosix.cpp): the conversions between the UTF-8 of the
// system and the UTF-16 code units that wexo holds in wchar_t.

// UTF-8 to UTF-16 code units whatever the locale: a byte that does not start
// a valid, shortest-form sequence becomes the code unit of its byte value.
std::wstring DecodeUtf8(const std::string& bytes);

// UTF-16 code units to UTF-8; a lone surrogate keeps its three-byte form.
std::string EncodeUtf8(const std::wstring& units);

}  // namespace wexo
