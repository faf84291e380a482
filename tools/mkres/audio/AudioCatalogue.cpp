/*
 * Ties each audio resource name to its archive path and playback settings, and produces the Ogg
 * Vorbis bytes behind it. An entry's name leads to one of two books, which supplies the signals;
 * these go to the encoder, which runs again at a lower gain while the decoded result is too loud.
 * The bulk call takes the same path for the whole table on several threads and stores each file by
 * its table index, so the finishing order does not affect the output. The threads here share the
 * read-only table, an atomic index and a result vector with one slot per entry.
 */
#include "AudioCatalogue.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "DecodedPeak.h"
#include "OggVorbisWriter.h"
#include "SongBook.h"
#include "SoundBook.h"

namespace mkaudio {

namespace {

// Effects are short and often pitched up, so they keep more detail; music
// is long and needs less per second.
constexpr float kSoundQuality = 0.4f;
constexpr float kMusicQuality = 0.2f;
// The decoded file peaks at most here, about half a decibel below full scale.
constexpr float kCeiling = 0.95f;
// Counts encodes, not repeats: one first try and at most three more. Each try costs a full encode
// and decode.
constexpr int kLevelTries = 4;

// Encodes, and while the decoded file overshoots the ceiling, turns the
// signal down by the overshoot (and a little more) and encodes again.
std::vector<uint8_t> encodeBelowCeiling(std::vector<Signal>& channels, float quality) {
    // Collected once for all tries. The pointers stay valid because the vector is not resized, and
    // since they refer to the caller's signals, each new encode sees the scaled samples.
    std::vector<const Signal*> pointers;
    for (const Signal& s : channels) pointers.push_back(&s);
    std::vector<uint8_t> file;
    // Stops at the first file that fits. After the fourth encode the loop ends anyway and that
    // last file is returned.
    for (int attempt = 0; attempt < kLevelTries; ++attempt) {
        file = OggVorbisWriter::encode(pointers, quality);
        // Lossy coding changes the waveform, so the peak has to be measured on the decoded file;
        // the input's own peak would not show the overshoot.
        const float peak = decodedPeak(file);
        if (peak <= kCeiling) break;
        // One gain for all channels keeps the stereo balance. A peak of 1.10 gives 0.97 * 0.95 /
        // 1.10, about 0.838, which aims the next peak at about 0.92. The division is reached only
        // with a peak above 0.95, so silence cannot divide by zero.
        for (Signal& s : channels) s.scale(0.97f * kCeiling / peak);
    }
    return file;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid; C++ guards this first call against concurrent threads. Row order matters to callers,
// because makeAllAudioFiles returns its files by the same index. A new row also needs its name in
// one of the two books, or its file comes out empty.
const std::vector<AudioEntry>& audioEntries() {
    static const std::vector<AudioEntry> entries{
        {"musicMenu", "xmas-edition/sfx/music/ZRKChristmasTheme.ogg", AudioKind::Music, true, 1},
        {"musicTheme", "sfx/music/ZRKMainThemeFinal.ogg", AudioKind::Music, true, 1},
        {"musicBossFight", "sfx/music/ZRKBossBattleTheme.ogg", AudioKind::Music, true, 1},
        {"musicYolk", "sfx/music/YolkStarFinalTheme.ogg", AudioKind::Music, true, 1},
        {"musicGame1", "xmas-edition/sfx/music/ZRKIngame1.ogg", AudioKind::Music, true, 1},
        {"musicGame2", "xmas-edition/sfx/music/ZRKIngame2.ogg", AudioKind::Music, true, 1},
        {"musicGame3", "xmas-edition/sfx/music/ZRKIngame3.ogg", AudioKind::Music, true, 1},
        {"soundMinorWin", "sfx/music/ZRKMinorWinTheme.ogg", AudioKind::Sound, false, 2},
        {"soundGameOver", "sfx/music/ZRKGameOverTheme.ogg", AudioKind::Sound, false, 2},
        // Streams that the scenes need beyond the loading list; the paths are ours.
        {"musicWin", "sfx/music/ZRKWinTheme.ogg", AudioKind::Music, true, 1},
        {"musicWinNoLoop", "sfx/music/ZRKWinThemeNoLoop.ogg", AudioKind::Music, false, 1},
        {"mouseClick", "sfx/clickXP.ogg", AudioKind::Sound, false, 2},
        {"pop", "sfx/pop.ogg", AudioKind::Sound, false, 3},
        {"eggSplat", "sfx/(eggsplat,dopplered).ogg", AudioKind::Sound, false, 3},
        {"glassSqueak", "sfx/(glasssqueak-long).ogg", AudioKind::Sound, false, 3},
        {"lightningMiss", "sfx/(lightningMiss).ogg", AudioKind::Sound, true, 2},
        {"lightningHit", "sfx/lightningHit.ogg", AudioKind::Sound, true, 4},
        {"plasmaMiss", "sfx/(plasmaMiss).ogg", AudioKind::Sound, true, 2},
        {"plasmaHit", "sfx/(plasmaHit).ogg", AudioKind::Sound, true, 4},
        {"extraLife", "sfx/(extraLife).ogg", AudioKind::Sound, false, 2},
        {"extraMissile", "sfx/(extraMissile).ogg", AudioKind::Sound, false, 2},
        {"missileLaunch", "sfx/(missile).ogg", AudioKind::Sound, false, 2},
        {"rocketSound", "sfx/(rocket).ogg", AudioKind::Sound, false, 3},
        {"explosionMissile", "sfx/(missileexplosion).ogg", AudioKind::Sound, false, 2},
        {"explosionPlayer", "sfx/(playerexplosion).ogg", AudioKind::Sound, false, 2},
        {"explosionBoss", "sfx/(bossexplosion).ogg", AudioKind::Sound, false, 1},
        {"explosionMedium", "sfx/(mediumExplosion).ogg", AudioKind::Sound, false, 2},
        {"explosionSmall", "sfx/(smallExplosion).ogg", AudioKind::Sound, false, 2},
        {"superMine", "sfx/(superMine).ogg", AudioKind::Sound, false, 2},
        {"chickPluck1", "sfx/chicken1b1(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickPluck2", "sfx/chicken1b2(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickPluck3", "sfx/chicken2a1(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickPluck4", "sfx/chicken3b1(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickPluck5", "sfx/chicken3b2(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickPluck6", "sfx/chicken5b(pluck).ogg", AudioKind::Sound, false, 2},
        {"chickDie1", "sfx/chicken1a(die).ogg", AudioKind::Sound, false, 2},
        {"chickDie2", "sfx/chicken2b(die).ogg", AudioKind::Sound, false, 2},
        {"chickDie3", "sfx/chicken3a(die).ogg", AudioKind::Sound, false, 2},
        {"chickDie4", "sfx/chicken4a(die).ogg", AudioKind::Sound, false, 2},
        {"chickDie5", "sfx/chicken4b(die).ogg", AudioKind::Sound, false, 2},
        {"chickDie6", "sfx/chicken5a(die).ogg", AudioKind::Sound, false, 2},
        {"chickBossCry", "sfx/(chickbossCry).ogg", AudioKind::Sound, false, 1},
        {"chickBossDie", "sfx/(chickbossDie).ogg", AudioKind::Sound, false, 1},
        {"ricochet1", "sfx/(ricochet1).ogg", AudioKind::Sound, false, 1},
        {"ricochet2", "sfx/(ricochet2).ogg", AudioKind::Sound, false, 1},
        {"ricochet3", "sfx/(ricochet3).ogg", AudioKind::Sound, false, 1},
        {"rock1", "sfx/(rock1).ogg", AudioKind::Sound, false, 1},
        {"rock2", "sfx/(rock2).ogg", AudioKind::Sound, false, 1},
        {"rock3", "sfx/(rock3).ogg", AudioKind::Sound, false, 1},
        {"rock4", "sfx/(rock4).ogg", AudioKind::Sound, false, 1},
        {"yolkCrack1", "sfx/(yolkcrack1).ogg", AudioKind::Sound, false, 1},
        {"yolkCrack2", "sfx/(yolkcrack2).ogg", AudioKind::Sound, false, 1},
        {"yolkCrack3", "sfx/(yolkcrack3).ogg", AudioKind::Sound, false, 1},
        {"yolkCrack4", "sfx/(yolkcrack4).ogg", AudioKind::Sound, false, 1},
        {"eat1", "sfx/(eating1).ogg", AudioKind::Sound, false, 2},
        {"eat2", "sfx/(eating2).ogg", AudioKind::Sound, false, 2},
        {"eat3", "sfx/(eating3).ogg", AudioKind::Sound, false, 2},
        {"eat4", "sfx/(eating4).ogg", AudioKind::Sound, false, 2},
        {"eat5", "sfx/(eating5).ogg", AudioKind::Sound, false, 2},
        {"eggShellCrack", "sfx/(eggshellcrack).ogg", AudioKind::Sound, false, 1},
        {"yolkBubble", "sfx/(bubble).ogg", AudioKind::Sound, false, 3},
        {"eggDrop", "sfx/(eggdrop).ogg", AudioKind::Sound, false, 3},
        {"eggBreakSound", "sfx/(splat).ogg", AudioKind::Sound, false, 3},
        {"ufoEngine", "sfx/(ufoEngine).ogg", AudioKind::Sound, true, 2},
        {"saucerEngine", "sfx/(saucer).ogg", AudioKind::Sound, false, 3},
        {"redBeamSound", "sfx/(redBeam).ogg", AudioKind::Sound, true, 2},
        {"greenBeamSound", "sfx/(greenBeam).ogg", AudioKind::Sound, true, 2},
        {"yolkBeamSound", "sfx/(yolkbeam).ogg", AudioKind::Sound, true, 4},
        {"yolkBeamCharge", "sfx/(yolkbeamcharge).ogg", AudioKind::Sound, false, 4},
        {"loseClothing", "sfx/(loseclothing).ogg", AudioKind::Sound, false, 1},
        {"gatlingSound", "sfx/(gatling).ogg", AudioKind::Sound, false, 5},
        {"defaultWeaponSound", "sfx/(defaultweapon).ogg", AudioKind::Sound, false, 3},
        {"greenWeaponSound", "sfx/(greenWeaponSound).ogg", AudioKind::Sound, false, 3},
        {"laserWeaponSound", "sfx/(laser).ogg", AudioKind::Sound, false, 2},
        {"forkWeaponSound", "sfx/(sword).ogg", AudioKind::Sound, false, 3},
        {"switchWeaponSound", "sfx/(robot).ogg", AudioKind::Sound, false, 2},
        {"powerupWeaponSound", "sfx/(weaponPowerup).ogg", AudioKind::Sound, false, 2},
        {"coinSound", "sfx/(coin).ogg", AudioKind::Sound, false, 3},
        {"zap2", "sfx/(zap2).ogg", AudioKind::Sound, false, 2},
        {"zap3", "sfx/(zap3).ogg", AudioKind::Sound, false, 2},
        {"bugleZap", "sfx/(buglezap).ogg", AudioKind::Sound, false, 2},
        {"zigzagZap", "sfx/(zigzagzap).ogg", AudioKind::Sound, false, 2},
        {"tubePop", "sfx/(tubepop).ogg", AudioKind::Sound, false, 3},
        {"messageBeep", "sfx/(messagebeep).ogg", AudioKind::Sound, false, 1},
        {"bonusBeep", "sfx/(beep).ogg", AudioKind::Sound, false, 2},
        {"speechBeep", "sfx/(speechbeep).ogg", AudioKind::Sound, false, 2},
        {"overheatBeep", "sfx/(overheatBeep).ogg", AudioKind::Sound, false, 2},
        {"bugleBeep", "sfx/(bugleBeep).ogg", AudioKind::Sound, false, 3},
        {"overheat", "sfx/(overheat).ogg", AudioKind::Sound, false, 2},
        {"hyperspaceEngine", "sfx/(hyperspaceengine).ogg", AudioKind::Sound, false, 1},
        {"hyperspaceEngineStop", "sfx/(hyperspaceenginestop).ogg", AudioKind::Sound, false, 1},
        {"balloonPop", "sfx/(balloonPop).ogg", AudioKind::Sound, false, 2},
        {"balloonDeflate", "sfx/(balloonDeflate).ogg", AudioKind::Sound, false, 3},
        {"sleighBells", "sfx/(sleigh).ogg", AudioKind::Sound, false, 3},
        {"needleScratch", "sfx/(needleScratch).ogg", AudioKind::Sound, false, 1},
        {"cometWhoosh", "sfx/(cometWhoosh).ogg", AudioKind::Sound, false, 1},
        {"doorBell", "sfx/(doorBell).ogg", AudioKind::Sound, false, 1},
        {"skid", "sfx/skid.ogg", AudioKind::Sound, false, 1},
        {"bonk", "sfx/(bonk).ogg", AudioKind::Sound, false, 1},
    };
    return entries;
}

// The name alone picks the book and the quality; entry.kind is not consulted. A row marked Music
// whose name is only in the sound book would be made as one channel at the sound quality. The song
// book is asked first, so it wins if both know a name.
std::vector<uint8_t> makeAudioFile(const AudioEntry& entry) {
    // Music comes from the song book; effects and the two jingles from the sound book.
    if (SongBook::has(entry.name)) {
        // Made afresh for this call, so encodeBelowCeiling may scale the signals without affecting
        // another entry.
        std::vector<Signal> stereo = SongBook::make(entry.name);
        return encodeBelowCeiling(stereo, kMusicQuality);
    }
    if (!SoundBook::has(entry.name)) return {};
    // The loop flag takes part in making a sound, whereas a song is made from its name alone;
    // flipping the flag on a song row leaves its bytes unchanged.
    std::vector<Signal> mono{SoundBook::make(entry.name, entry.loop)};
    return encodeBelowCeiling(mono, kSoundQuality);
}

// Calls makeAudioFile on several threads at once, so the books and the encoder must not keep
// unguarded state between calls.
std::vector<std::vector<uint8_t>> makeAllAudioFiles(unsigned threads) {
    const std::vector<AudioEntry>& entries = audioEntries();
    // Sized in full before the threads start: each worker writes only the elements whose index it
    // drew, and the vector never grows, so no lock is needed.
    std::vector<std::vector<uint8_t>> files(entries.size());
    // Each worker takes the next entry not yet taken; the long music tracks
    // come first in the list, so they start early.
    std::atomic<size_t> next{0};
    // Captures the locals by reference, so they must outlive the workers; the joins below see to
    // that.
    auto work = [&] {
        // The atomic increment hands out each index once. With 3 entries and 2 workers, one may
        // take 0 and 2 and the other 1; they then draw 3 and 4, which are past the end, and stop.
        for (size_t i = next++; i < entries.size(); i = next++)
            files[i] = makeAudioFile(entries[i]);
    };
    std::vector<std::thread> workers;
    // At least one worker and at most one per entry: a request for 0 becomes 1, and a huge one is
    // cut to the table size, as further threads would find nothing to do.
    const unsigned count = std::max(1u, std::min<unsigned>(threads, unsigned(entries.size())));
    // Starts at 1 because the calling thread works too: a count of 4 starts three threads, a count
    // of 1 starts none.
    for (unsigned t = 1; t < count; ++t) workers.emplace_back(work);
    work();
    // Must come before the return: workers may still be writing into files, and destroying a
    // std::thread that was not joined ends the program.
    for (std::thread& w : workers) w.join();
    return files;
}

}  // namespace mkaudio
