/*
 * Combines a shrinking flash, drawn by the burst itself, with sparks held as children. The
 * constructor creates everything and settles the colours. Afterwards tick shrinks the flash and
 * waits for both parts to finish.
 */
#include "particles/SparkBurst.h"

#include "anim/FanPiece.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "particles/Spark.h"

namespace {

constexpr float kFlashLife = 4.0f;
const UColor kFlashOrange(255, 64, 0, 255);

}  // namespace

SparkBurst::SparkBurst(int32_t count, float x, float y, float z, float travelMin, float travelMax,
                       float direction, float spread, UColor colour, double rate, float flashSize)
    : _flashSize(flashSize) {
    const Vec3 centre(x, y, z);
    set(findResource<Skin>("flareBig:0"), &centre, nullptr, nullptr);
    // The test covers the whole colour word, so a colour counts as plain only when its alpha is 0
    // too.
    const bool bPlain = colour.toWord() == 0;
    Quad* sparkSkin = findResource<Quad>(bPlain ? "spark:1" : "spark:0");
    const UColor sparkColour = bPlain ? kWhite : colour;
    for (int32_t i = 0; i < count; ++i) {
        const FanPiece piece = drawFanPiece(direction, spread, travelMin, travelMax);
        addLast(new Spark(sparkSkin, x, y, z, piece.travel, piece.direction, sparkColour, rate));
    }
    color = bPlain ? kFlashOrange : colour;
}

SparkBurst::~SparkBurst() {}

void SparkBurst::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const float k = float(kFlashLife * timeInState);
    // After 0.1 seconds k is 0.4 and the flash has 0.6 of its size. It is held at 0 afterwards
    // because the burst lives on for its sparks.
    setScale(k < 1.0f ? _flashSize * (1.0f - k) : 0.0f);
    // Either part can last longer: sparks of rate 1 live 0.75 seconds, those of rate 10 less than
    // the flash.
    if (k >= 1.0f && !_firstChild) bDead = true;
}

void SparkBurst::draw() {
    JexBase::draw();
    Renderable::draw();
}
