// Allocation failures on demand: this test program replaces the global
// operator new (and so the one of the library it loads).
#ifndef VARNOK_TESTS_ALLOCATIONFAILURE_H
#define VARNOK_TESTS_ALLOCATIONFAILURE_H

namespace varnok_test {

// After count more allocations, every operator new throws std::bad_alloc;
// a negative count disarms.
void failAllocationsAfter(long count);

}  // namespace varnok_test

#endif  // VARNOK_TESTS_ALLOCATIONFAILURE_H
