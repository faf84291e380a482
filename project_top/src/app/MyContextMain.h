#pragma once

#include "menu/ContextMain.h"

// The game's main menu.
class MyContextMain : public ContextMain {};
