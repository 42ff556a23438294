// The counting replacement of the global operator new and delete. It lives
// in a translation unit of its own so that no call site sees, and inlines,
// the malloc and free behind the operators.
#include "CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
std::size_t allocated = 0;
constexpr std::size_t kCap = std::size_t{256} << 20;  // far beyond any input of the tests

}  // namespace

namespace varnok_test {

void startCounting() {
    allocated = 0;
    counting = true;
}

std::size_t stopCounting() {
    counting = false;
    return allocated;
}

}  // namespace varnok_test

void* operator new(std::size_t size) {
    if (counting) {
        allocated += size;
        if (allocated > kCap) {
            throw std::bad_alloc();
        }
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
