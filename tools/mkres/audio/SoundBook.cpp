/*
 * Makes a finished sound effect from its name. A table pairs each name with a recipe that
 * synthesises a raw signal, and the caller's loop flag then picks one of two finishing chains.
 * Loops are folded into a circular period and centred; one-shots are filtered, faded at both ends
 * and given a silent lead. Both chains set the same peak level, so loudness choices inside a
 * recipe matter only between its own layers.
 */
#include "SoundBook.h"

#include <functional>
#include <map>

#include "SoundRecipes.h"

namespace mkaudio {

namespace {

using Recipe = std::function<Signal()>;
namespace r = recipes;

// Built on the first call and shared afterwards. It holds callables, not samples, so a signal is
// synthesised anew on each request. Lambdas fix the arguments of recipes that serve several names.
// A repeated key would not fail: the map keeps just one entry for it.
const std::map<std::string, Recipe>& table() {
    static const std::map<std::string, Recipe> recipes{
        {"mouseClick", r::mouseClick},
        {"pop", r::pop},
        {"eggSplat", [] { return r::splat(0.65, 1.0, 201); }},
        {"glassSqueak", r::glassSqueak},
        {"lightningMiss", [] { return r::crackle(false); }},
        {"lightningHit", [] { return r::crackle(true); }},
        {"plasmaMiss", [] { return r::plasma(false); }},
        {"plasmaHit", [] { return r::plasma(true); }},
        {"extraLife", r::extraLife},
        {"extraMissile", r::extraMissile},
        {"missileLaunch", r::missileLaunch},
        {"rocketSound", r::rocketFlight},
        {"explosionMissile", [] { return r::explosion(1.2, 1.2, 1, 301); }},
        {"explosionPlayer", [] { return r::explosion(1.8, 1.5, 2, 302); }},
        {"explosionBoss", [] { return r::explosion(1.98, 2.0, 4, 303); }},
        {"explosionMedium", [] { return r::explosion(1.0, 1.1, 1, 304); }},
        {"explosionSmall", [] { return r::explosion(0.55, 0.7, 1, 305); }},
        {"superMine", r::superMine},
        {"chickPluck1", [] { return r::cluck(1); }},
        {"chickPluck2", [] { return r::cluck(2); }},
        {"chickPluck3", [] { return r::cluck(3); }},
        {"chickPluck4", [] { return r::cluck(4); }},
        {"chickPluck5", [] { return r::cluck(5); }},
        {"chickPluck6", [] { return r::cluck(6); }},
        {"chickDie1", [] { return r::squawk(1); }},
        {"chickDie2", [] { return r::squawk(2); }},
        {"chickDie3", [] { return r::squawk(3); }},
        {"chickDie4", [] { return r::squawk(4); }},
        {"chickDie5", [] { return r::squawk(5); }},
        {"chickDie6", [] { return r::squawk(6); }},
        {"chickBossCry", r::bossCry},
        {"chickBossDie", r::bossDie},
        {"ricochet1", [] { return r::ricochet(1); }},
        {"ricochet2", [] { return r::ricochet(2); }},
        {"ricochet3", [] { return r::ricochet(3); }},
        {"rock1", [] { return r::rock(1); }},
        {"rock2", [] { return r::rock(2); }},
        {"rock3", [] { return r::rock(3); }},
        {"rock4", [] { return r::rock(4); }},
        {"yolkCrack1", [] { return r::crack(1, 4, 0.8); }},
        {"yolkCrack2", [] { return r::crack(2, 5, 0.8); }},
        {"yolkCrack3", [] { return r::crack(3, 3, 0.9); }},
        {"yolkCrack4", [] { return r::crack(4, 6, 0.75); }},
        {"eat1", [] { return r::eat(1); }},
        {"eat2", [] { return r::eat(2); }},
        {"eat3", [] { return r::eat(3); }},
        {"eat4", [] { return r::eat(4); }},
        {"eat5", [] { return r::eat(5); }},
        {"eggShellCrack", [] { return r::crack(9, 9, 1.2); }},
        {"yolkBubble", r::bubble},
        {"eggDrop", r::eggDrop},
        {"eggBreakSound", [] { return r::splat(0.45, 1.3, 207); }},
        {"ufoEngine", r::ufoEngine},
        {"saucerEngine", r::saucerPass},
        {"redBeamSound", [] { return r::beam(80.0, 6.0, 0.5, 401); }},
        {"greenBeamSound", [] { return r::beam(220.0, 10.0, 0.8, 402); }},
        {"yolkBeamSound", [] { return r::beam(110.0, 3.0, 1.0, 403); }},
        {"yolkBeamCharge", r::yolkBeamCharge},
        {"loseClothing", r::loseClothing},
        {"gatlingSound", r::gatling},
        {"defaultWeaponSound", r::pew},
        {"greenWeaponSound", r::greenShot},
        {"laserWeaponSound", r::laserShot},
        {"forkWeaponSound", r::sword},
        {"switchWeaponSound", r::robot},
        {"powerupWeaponSound", r::powerUp},
        {"coinSound", r::coin},
        {"zap2", [] { return r::zap(2); }},
        {"zap3", [] { return r::zap(3); }},
        {"bugleZap", r::bugleZap},
        {"zigzagZap", r::zigzagZap},
        {"tubePop", r::tubePop},
        {"messageBeep", [] { return r::beepPair(880.0, 1320.0); }},
        {"bonusBeep", r::bonusBeep},
        {"speechBeep", r::speechBeep},
        {"overheatBeep", r::overheatBeep},
        {"bugleBeep", r::bugleBeep},
        {"overheat", r::overheat},
        {"hyperspaceEngine", r::hyperspaceStart},
        {"hyperspaceEngineStop", r::hyperspaceStop},
        {"balloonPop", r::balloonPop},
        {"balloonDeflate", r::balloonDeflate},
        {"sleighBells", r::sleighBells},
        {"needleScratch", r::needleScratch},
        {"cometWhoosh", r::cometWhoosh},
        {"doorBell", r::doorBell},
        {"skid", r::skid},
        {"bonk", r::bonk},
        {"soundMinorWin", r::minorWinJingle},
        {"soundGameOver", r::gameOverJingle},
    };
    // Returning a reference to the static map is valid because it lives until the program ends.
    return recipes;
}

constexpr float kPeak = 0.89f;  // about 1 dB below full scale
// Silence before a one-shot sound: the coder's pre-echo of a sharp attack
// lands there, so the file still starts at zero.
constexpr size_t kLeadFrames = kRate / 100;

}  // namespace

bool SoundBook::has(const std::string& name) {
    // Looks the name up without running its recipe, so it is cheap compared with making the sound.
    return table().count(name) != 0;
}

// Whether a sound loops is the caller's choice and not recorded in the table. A looping request
// needs a recipe that runs longer than kLoopCrossfade; otherwise the period comes out empty.
Signal SoundBook::make(const std::string& name, bool loop) {
    const auto found = table().find(name);
    // An unknown name gives a plain signal of no frames rather than an error, so callers should
    // test the size or ask has() first.
    if (found == table().end()) return Signal(0, false);
    Signal raw = found->second();
    if (loop) {
        // The period is shorter than the raw signal by the crossfade, so the recipe has to
        // generate those extra frames. No fade or lead follows, since either would be heard as a
        // gap on every lap.
        Signal period = raw.closedLoop(recipes::kLoopCrossfade);
        // Subtracting one constant leaves the join intact, whereas the high-pass filter starts
        // from rest and would treat the start and the end differently. The mean is taken after the
        // blend, which changes it.
        period.removeMean();
        // Last, because blending and centring both move the peak.
        period.normalise(kPeak);
        return period;
    }
    raw.blockDc();
    // Follows the filter, whose output need not end at zero. The ramps are 44 and 220 frames long,
    // short enough to keep the attack.
    raw.fadeEdges(0.002, 0.01);
    // Measured after the fades, so a peak that the opening ramp has lowered does not hold the
    // level down.
    raw.normalise(kPeak);
    // The lead is 220 frames, about 10 ms, and comes last: added earlier, it would take up the
    // opening fade and leave the attack without one.
    return raw.withLead(kLeadFrames);
}

}  // namespace mkaudio
