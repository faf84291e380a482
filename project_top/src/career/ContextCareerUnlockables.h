#pragma once

#include <cstdint>

#include "core/UString.h"
#include "shell/ContextMenuScreen.h"

// "Career Unlockables": the seven special features of the current profile,
// each an Off/On choice that edits the profile's switch in place. A feature
// the profile has not earned shows its switch disabled, with a hint that it
// is locked. Back and Escape close it.
class ContextCareerUnlockables : public ContextMenuScreen {
public:
    ContextCareerUnlockables();
    ~ContextCareerUnlockables() override;

    // One Off/On choice, 128 wide, bound to the switch.
    void addRow(float x, float y, float z, const UString& caption, const UString& hint,
                int32_t* target, bool bDisabled);
};
