#pragma once

// Every allocation through operator new in the benchmark program is counted,
// so that a benchmark can report how many happen inside its timed loop.
long allocationCount();
