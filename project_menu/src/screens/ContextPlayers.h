#pragma once

#include "core/UString.h"
#include "core/Vec3.h"
#include "shell/ContextMenuScreen.h"
#include "shell/ProfileData.h"

class MenuButton;

// The player manager, drawn over the screen beneath it: the names of the
// used profiles, the current one marked, a click on a name makes that
// profile current; Add opens the name entry (up to eight profiles), Delete
// removes the current profile after a question (never the last one), Done
// or Escape closes the manager. The profile file is written at exit.
class ContextPlayers : public ContextMenuScreen {
public:
    static constexpr int MAX_PROFILES_TO_ADD = 8;

    ContextPlayers();
    ~ContextPlayers() override;

    void tickContents(double t, double dt) override;
    // The screen beneath, the panel and buttons, then the list.
    void drawContents() override;

    // The list row under a point of the screen at depth 0, or -1. Row i is
    // 300 units wide and 30 high, its top edge at y 150 - 30i; the left and
    // top edges belong to it, the right and bottom edges do not.
    static int rowAt(const Vec3& point, int rowCount);

    MenuButton* _addButton = nullptr;
    MenuButton* _deleteButton = nullptr;

private:
    void drawList();

    // The names as drawn, rebuilt only when a profile's name changes.
    UString _names[ProfileData::SLOT_COUNT];
};
