#pragma once

#include "gfx/Context.h"

// The common base of the menu screens. It adds nothing to a context and is
// not registered: its objects report the class Context.
class ContextMenuScreen : public Context {};
