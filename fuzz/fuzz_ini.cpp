// Feeds arbitrary bytes to the ini parser and reads every key it found with
// each typed getter, and the graphics settings as the window reads them: ini
// files come from the user's folder and must never crash the program.
#include <cstddef>
#include <cstdint>

#include "core/Jex.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "gfx/JexGraphics.h"
#include "support/InstalledService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Jex engine;
    static FileManager files(false, false);
    JEX = &engine;
    static InstalledService installed(engine._fileManager, files);

    MemoryIniFile ini("");
    ini.parse(reinterpret_cast<const char*>(data), size);
    MemoryIniFile copy("");
    for (auto& section : {UString(), UString("Jex")}) {
        for (const auto& [key, value] : ini.getSection(section)) {
            ini.getBool(section, key);
            ini.getInt(section, key);
            ini.getDouble(section, key);
            copy.setString(section, key, ini.getString(section, key));
        }
    }
    // The graphics keys as the window reads them: whatever the file holds,
    // the logical screen that every reader lays out by is a size.
    const JexGraphics::Settings graphics = JexGraphics::readSettings(ini);
    if (graphics.fovWidth <= 0 || graphics.fovHeight <= 0) __builtin_trap();
    return 0;
}
