/*
 * Registers the fixture's two classes, one under an explicit hash.
 */
#include "MotionFixture.h"

JEX_REGISTER_CLASS_BY_HASH(TestMotionGroup, 0x7e570a01u, Renderable, Creation::SENT);
JEX_REGISTER_CLASS_HASHED(TestOrbit, AnimatorOrbit, Creation::SENT);
