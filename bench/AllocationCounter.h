#pragma once

// Every allocation of the benchmark program goes through a counting
// operator new, so that a benchmark can report how many happen inside its
// timed loop: read allocationCount() before and after it.
long allocationCount();
