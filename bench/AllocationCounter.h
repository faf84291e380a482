#pragma once

// Every allocation of the benchmark program is counted, so that a benchmark
// can report how many happen inside its timed loop.
long allocationCount();
