// Makes every resource of the program and writes the resource archive into
// the run folder.
//   zrk-mkres RUNFOLDER [--contact-sheet PNG [ZOOM [FILTER]]]
// With --contact-sheet it also draws every texture (or those whose path
// contains FILTER) into one PNG picture for a person to look over, each image
// pixel ZOOM pixels wide (1 to 8, default 1). The archive is the
// same, byte for byte, on every run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "draw/ContactSheet.h"
#include "gen/Generator.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

int usage() {
    fprintf(stderr, "usage: zrk-mkres RUNFOLDER [--contact-sheet PNG [ZOOM [FILTER]]]\n");
    return kUsage;
}

int run(const std::string& folder, const std::string& contactSheet, int zoom,
        const std::string& filter) {
    const auto started = std::chrono::steady_clock::now();
    const ResourceSet set = Generator::makeAll();
    std::string error;
    if (!Generator::writeRunFolder(set, folder, error) ||
        !Generator::writeCodePageArchives(folder, error)) {
        fprintf(stderr, "zrk-mkres: %s\n", error.c_str());
        return kFailure;
    }
    // The build prints this, so that a slower generator shows at once.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    printf("zrk-mkres: %zu files made and packed in %.1f s\n", set.files().size(), took.count());
    if (!contactSheet.empty() && !ContactSheet::write(set, contactSheet, zoom, filter)) {
        fprintf(stderr, "zrk-mkres: cannot write '%s'\n", contactSheet.c_str());
        return kFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string contactSheet, filter;
    int zoom = 1;
    if (args.size() >= 3 && args.size() <= 5 && args[1] == "--contact-sheet") {
        contactSheet = args[2];
        if (args.size() >= 4) zoom = atoi(args[3].c_str());
        if (args.size() == 5) filter = args[4];
        if (zoom < 1 || zoom > 8) return usage();
    } else if (args.size() != 1) {
        return usage();
    }
    try {
        return run(args[0], contactSheet, zoom, filter);
    } catch (const std::exception& fault) {
        fprintf(stderr, "zrk-mkres: %s\n", fault.what());
        return kFailure;
    }
}
