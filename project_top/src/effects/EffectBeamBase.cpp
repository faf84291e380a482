/*
 * Holds the out-of-line destructor of the abstract beam sprite.
 */
#include "effects/EffectBeamBase.h"

EffectBeamBase::~EffectBeamBase() {}
