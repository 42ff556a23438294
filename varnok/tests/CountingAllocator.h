// A replacement of the global operator new and delete that counts the bytes
// allocated between startCounting() and stopCounting(). While counting, an
// allocation that brings the count beyond a cap throws std::bad_alloc, so a
// loader that believes a hostile count fails its test instead of exhausting
// the machine. Linked into one test program of its own.
#ifndef VARNOK_TESTS_COUNTINGALLOCATOR_H
#define VARNOK_TESTS_COUNTINGALLOCATOR_H

#include <cstddef>

namespace varnok_test {

void startCounting();
// Stops counting and returns the bytes allocated since startCounting().
std::size_t stopCounting();

}  // namespace varnok_test

#endif  // VARNOK_TESTS_COUNTINGALLOCATOR_H
