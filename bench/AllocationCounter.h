#pragma once

// Heap allocations made by this process so far (the benchmark binary replaces operator new).
long AllocationCount();
