#pragma once

#include <cstdint>

#include "core/UString.h"
#include "shell/HighScoreRecord.h"

// The settings and high-score record in memory, with its file: data folder +
// product id + ".hst", the whole record sealed under the version suffix. It
// loads at construction and saves at destruction. A missing, damaged or
// foreign file leaves the defaults; a file that is there but does not load
// is kept beside the new one as a damaged copy with the time in its name,
// with one log line. Every field
// a file brings is checked, and one out of range takes its default.
class HighScoreFile : public HighScoreRecord {
public:
    // Defaults, then the file.
    HighScoreFile();
    // Saves.
    ~HighScoreFile();
    HighScoreFile(const HighScoreFile&) = delete;
    HighScoreFile& operator=(const HighScoreFile&) = delete;

    // Every 32-bit word filled with random bits, then every field's default.
    void setDefaults();
    // Replaces the record with the file's when it opens; otherwise the record
    // keeps what it held. Then draws an installation id when it is 0. True
    // when the file was taken.
    bool load();
    // Writes the record safely; false, with one log line, when the write
    // failed, and the old file is then still in place.
    bool save() const;
    // The ten default rows with the current time; nothing else changes.
    void resetScores();
    // Places the score and returns its rank, or -1 when it does not reach the
    // table. A score equal to a stored one goes below it. A sealed row carries
    // the keyed digest of its 56 bytes, an unsealed one a seal of 1.
    int32_t addHighScore(const UString& name, int32_t score, int32_t wave, int32_t difficulty,
                         bool bSeal);
    // The rank addHighScore would give the score, or -1; changes nothing.
    int32_t getRankForScore(int32_t score) const;

    // The settings file's name inside the data folder.
    static UString fileName();

private:
    static HighScoreEntry defaultEntry(int32_t rank);
    void setDefaultFields();
    // Puts every field that a file may have spoilt back in range.
    void checkFields();
};
