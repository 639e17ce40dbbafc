#pragma once
// Counts heap allocations made through the global operator new in the
// benchmark binary (one definition for all benchmark files).
#include <cstddef>

namespace bench {
std::size_t AllocationCount();
}
