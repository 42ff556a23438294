// Shared parts of the fuzz targets: a scratch directory for the targets that
// go through files, and the work done on whatever an input loaded.
#ifndef VARNOK_FUZZ_FUZZSUPPORT_H
#define VARNOK_FUZZ_FUZZSUPPORT_H

#include <varnok/VarnokMgr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnok_fuzz {

// Path of a file named name in a folder of this process's own, created on
// first use and removed at exit.
std::string scratchFile(const std::string& name);

// Writes size bytes to the file at path; throws when that fails, which ends
// the run, since the target would then test nothing.
void writeScratch(const std::string& path, const std::uint8_t* data, std::size_t size);

// Asks the database every query about the code points given and a few fixed
// ones, and about a range of CIDs.
void queryDatabase(norvane::VarnokMgr& mgr, const std::vector<int>& codePoints);

// Writes the database in both forms and returns the binary file's bytes, or
// an empty string when the writer refused it.
std::string writeDatabase(norvane::VarnokMgr& mgr);

// Code points worth asking about in a binary image: the first few of its
// first block, read in the image's byte order.
std::vector<int> codePointsOfImage(const std::uint8_t* data, std::size_t size);

// Checks what a binary load of an image must guarantee: the database it left
// fits the format, and written, loaded and written again it gives the same
// bytes. Aborts otherwise.
void checkRoundTrip(norvane::VarnokMgr& mgr);

}  // namespace varnok_fuzz

#endif  // VARNOK_FUZZ_FUZZSUPPORT_H
