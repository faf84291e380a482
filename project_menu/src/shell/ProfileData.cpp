/*
 * Loads, edits and saves the whole profile store as a single block of bytes. The constructor
 * starts from an empty record, lets the file replace it and then announces the current profile;
 * the destructor writes it back. Changes in between stay in memory unless saveProfiles is called.
 */
#include "shell/ProfileData.h"

#include <cstring>
#include <memory>

#include "core/GameInfo.h"
#include "core/Logger.h"
#include "files/FileSystem.h"
#include "files/SealedFiles.h"

namespace {

UString fileName() {
    return UString(GAME_NAME) + ".pro";
}

// The data folder without its closing "/", as the sealed files take it.
UString folder() {
    UString path = dataFolderPath(true);
    return path.isEmpty() ? path : path.substr(0, path.length() - 1);
}

}  // namespace

ProfileData::ProfileData() {
    // Zero bytes make every slot free and slot 0 current, so the store is usable even when no file
    // loads.
    memset(static_cast<void*>(&_record), 0, sizeof _record);
    _record.latestRank = NO_RANK;
    loadProfiles();
    onCurrentProfileChanged();
}

ProfileData::~ProfileData() {
    saveProfiles();
}

UString ProfileData::filePath() {
    return dataFolderPath(true) + fileName();
}

bool ProfileData::loadProfiles() {
    // Reading into a separate record leaves the present one whole when the load fails; it is on
    // the heap because it takes 88008 bytes.
    auto loaded = std::make_unique<Record>();
    if (!SealedFiles::load(folder(), fileName(), SEAL_SUFFIX, loaded.get(), sizeof(Record))) {
        SealedFiles::setAside(folder(), fileName());
        return false;
    }
    _record = *loaded;
    // The indexes must be in range before anything calls getCurrent, which doesn't check them.
    sanitize();
    return true;
}

bool ProfileData::saveProfiles() const {
    if (SealedFiles::save(folder(), fileName(), SEAL_SUFFIX, &_record, sizeof(Record))) return true;
    logComponent("saveProfiles", "Could not write the profile file.");
    return false;
}

int ProfileData::count() const {
    int used = 0;
    for (const Profile& profile : _record.profiles) used += profile.isUsed() ? 1 : 0;
    return used;
}

void ProfileData::setCurrent(int slot) {
    _record.current = slot;
    onCurrentProfileChanged();
}

void ProfileData::add(const UString& name) {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (isUsed(slot)) continue;
        Profile& profile = _record.profiles[slot];
        profile.reset();
        profile.setName(name);
        setCurrent(slot);
        return;
    }
}

void ProfileData::remove(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    // Removing slot 1 from A, B, C gives A, C and a free slot.
    for (int i = slot; i + 1 < SLOT_COUNT; ++i) _record.profiles[i] = _record.profiles[i + 1];
    // Cleared rather than left as it was, so that two slots never hold one
    // profile (and one id, which names the saved games).
    memset(static_cast<void*>(&_record.profiles[SLOT_COUNT - 1]), 0, sizeof(Profile));
    if (slot == _record.current && !isUsed(slot)) _record.current = 0;
}

void ProfileData::onCurrentProfileChanged() {
    logComponent("onCurrentProfileChanged",
                 UString("Changing profile to '") + getCurrent().shownName() + "'...");
    // The constructor comes through here as well, so a rank read from the file doesn't outlast
    // start-up.
    _record.latestRank = NO_RANK;
}

void ProfileData::sanitize() {
    if (_record.current < 0 || _record.current >= SLOT_COUNT) _record.current = 0;
    if (_record.latestRank < NO_RANK || _record.latestRank >= SLOT_COUNT)
        _record.latestRank = NO_RANK;
    for (Profile& profile : _record.profiles) profile.sanitize();
}
