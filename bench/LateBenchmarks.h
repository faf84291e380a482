#pragma once

#include <vector>

// Benchmarks whose rows only the program's own registries can list (a row
// for each class that a server may send): those registries fill while the
// program starts, in no set order with the benchmarks' own registrations.
// Such a file adds its rows here, and main registers them once everything
// static is in place; they then run after every other benchmark, so what
// they share (a loaded game, say) outlives each row, and main ends it once
// they all ran.
namespace late_benchmarks {

using Hook = void (*)();

struct Series {
    Hook registerRows;
    Hook end;
};

inline std::vector<Series>& all() {
    static std::vector<Series> series;
    return series;
}

// Always true, so that a file can keep the result in a constant.
inline bool add(Hook registerRows, Hook end) {
    all().push_back({registerRows, end});
    return true;
}

inline void registerAll() {
    for (const Series& series : all()) series.registerRows();
}

inline void endAll() {
    for (const Series& series : all()) series.end();
}

}  // namespace late_benchmarks
