/*
 * Defines the process-wide engine pointer, which is null until the engine is assigned.
 */
#include "Jex.h"

Jex* JEX = nullptr;
