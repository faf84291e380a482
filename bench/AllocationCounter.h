#pragma once

// Every allocation of the benchmark program goes through the counting
// operator new defined beside this header, so that a benchmark can report
// how many happen inside its timed loop.
long allocationCount();
