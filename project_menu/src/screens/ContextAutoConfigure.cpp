/*
 * Reads two switches from the configuration section that carries the class's registered name, then
 * marks itself finished on its first draw, whatever the switches say.
 */
#include "screens/ContextAutoConfigure.h"

#include "core/Jex.h"
#include "files/MemoryIniFile.h"

// Never created by class: the post-loader builds it.
JEX_REGISTER_CLASS_BY_NAME(ContextAutoConfigure, "ContextAutoConfigure", Context, Creation::NONE);

ContextAutoConfigure::ContextAutoConfigure() {
    MemoryIniFile& config = *JEX->_config;
    const UString& section = classInfo.name;
    bAutoConfigure = config.getBool(section, "bAutoConfigure", true);
    bPauseAutoConfigure = config.getBool(section, "bPauseAutoConfigure", false);
    bDeleteWhenFinished = true;
    // With the pause key set, the pointer and Escape keep what the base class gave them.
    if (!bPauseAutoConfigure) {
        bShowPointer = false;
        bEscapeCloses = false;
    }
}

ContextAutoConfigure::~ContextAutoConfigure() = default;

void ContextAutoConfigure::onDeactivate(bool) {}

void ContextAutoConfigure::drawContents() {
    bFinished = true;
}
