/*
 * Keeps one player's profile in range and ties it to its saved games on disk. A saved game counts
 * only while its flag in savedGame is set; the file's name comes from the slot letter and the
 * profile's id, so both must stay the same between writing and loading. Flags change in memory
 * here and reach the disk when the profile store is saved.
 */
#include "shell/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "shell/Global.h"
#include "shell/ProfileData.h"
#include "shell/SavegameFile.h"

void Profile::reset() {
    name[0] = 0;
    id = 0;
    id = Global::randomBits();
    career.reset();
    for (GuardedInt& medal : medals) medal.set(0);
    memset(earned, 0, sizeof earned);
    memset(switches, 0, sizeof switches);
    difficulty = 0;
    savedGame[SAVE_WAVE] = 0;
    savedGame[SAVE_PLANET] = 0;
    lives = 0;
    powerLevel = 0;
}

void Profile::sanitize() {
    name[NAME_SIZE - 1] = 0;
    if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) difficulty = 0;
    if (!std::isfinite(career.time) || career.time < 0.0) career.time = 0.0;
    // Any non-zero byte becomes 1, so 64 in a file reads as set.
    for (uint8_t& flag : earned) flag = flag ? 1 : 0;
    for (uint8_t& flag : savedGame) flag = flag ? 1 : 0;
}

UString Profile::shownName() const {
    return UString::fromField(name, NAME_SIZE);
}

void Profile::setName(const UString& text) {
    // Writes at most 15 bytes and the zero. An empty text leaves the first byte 0, which marks the
    // slot as free.
    snprintf(name, sizeof name, "%s", text.c_str());
}

bool Profile::isUnlocked(int feature) const {
    if (feature < 0 || feature >= UNLOCKABLE_COUNT) return false;
    const NetRole* role = (JEX && JEX->_network) ? THEROLE : nullptr;
    if (!role || role->gameType != NetHost::GAME_SOLO) return false;
    return switches[feature] != 0;
}

bool Profile::hasSavedGame() const {
    return savedGame[SAVE_WAVE] || savedGame[SAVE_PLANET];
}

void Profile::clearSavedGameFlag() {
    // The file itself stays; loading returns null for as long as the flag is clear.
    savedGame[SAVE_WAVE] = 0;
}

UString Profile::getSavegameFile(int slot) const {
    if (slot != SAVE_WAVE && slot != SAVE_PLANET) JEX_ERROR("Should not be here.");
    return SavegameFile::path(ProfileData::filePath(), slot == SAVE_WAVE ? 'W' : 'P', id);
}

bool Profile::writeSavegame(int slot, const Packet& packet) {
    if (!SavegameFile::write(getSavegameFile(slot), packet)) return false;
    savedGame[slot] = 1;
    return true;
}

std::unique_ptr<Packet> Profile::loadSavegamePacket(int slot) const {
    // Building the path first puts its slot check ahead of the savedGame lookup.
    const UString path = getSavegameFile(slot);
    if (!savedGame[slot]) return nullptr;
    return SavegameFile::load(path);
}
