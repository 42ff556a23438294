// Replacement of the global allocation functions for the test program. The
// array forms and the nothrow forms of the standard library forward to these.
#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {
long allocationsLeft = -1;  // below 0: never fail
}  // namespace

namespace varnok_test {
void failAllocationsAfter(long count) {
    allocationsLeft = count;
}
}  // namespace varnok_test

void* operator new(std::size_t size) {
    if (allocationsLeft == 0) {
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
