/*
 * Checks the current role before playing a sound; THEROLE is read only while a network exists, and
 * having no role counts as audible.
 */
#include "effects/EffectSound.h"

#include "audio/Sound.h"
#include "core/Jex.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

void EffectSound::playAtPitch(Sound* sound, float ratio) {
    if (isAudibleHere()) sound->playAtPitch(ratio);
}

bool EffectSound::isAudibleHere() {
    const NetRole* role = JEX->_network ? THEROLE : nullptr;
    return !role || (!role->isServer && role->localPlayerIndex == 0);
}
