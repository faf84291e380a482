/*
 * Prepares an engine in which a test can start and stop the audio service without sound hardware.
 * SetUp installs the configuration and the clock but no audio; the test calls startAudio or
 * startSilentAudio when it is ready, and TearDown stops whatever still runs.
 */
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/JexAudio.h"
#include "core/TimeKeeper.h"
#include "files/MemoryIniFile.h"
#include "support/AudioLogFixture.h"
#include "support/InstalledService.h"

// An engine with a configuration, a clock the test moves by hand and SDL's
// dummy audio driver, on which a test builds the audio service.
class AudioDeviceFixture : public AudioLogFixture {
protected:
    void SetUp() override {
        AudioLogFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        config = std::make_unique<MemoryIniFile>("ZRKXmasdemo.cfg");
        installedConfig.emplace(engine.engine()._config, *config);
        fakeMilliseconds = 1000;
        clock = std::make_unique<TimeKeeper>(fakeTicks, fakeSleep);
        installedClock.emplace(engine.engine()._timeKeeper, *clock);
    }

    void TearDown() override {
        // Audio goes first, while the clock and configuration it ran with are still installed; for
        // each service the installation ends before its object is destroyed.
        stopAudio();
        installedClock.reset();
        clock.reset();
        installedConfig.reset();
        config.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
        AudioLogFixture::TearDown();
    }

    JexAudio& startAudio() {
        audio = std::make_unique<JexAudio>();
        installedAudio.emplace(engine.engine()._audio, *audio);
        return *audio;
    }

    void stopAudio() {
        installedAudio.reset();
        audio.reset();
    }

    // Starts the audio with the device paused, so that only the test mixes.
    JexAudio& startSilentAudio() {
        startAudio();
        // Pausing does not wait for a mix already under way. SDL holds the audio lock during the
        // callback, so taking it once means the last one has finished.
        SDL_PauseAudio(1);
        SDL_LockAudio();
        SDL_UnlockAudio();
        return *audio;
    }

    void writeSound(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeFile(root / name, std::string(bytes.begin(), bytes.end()));
    }

    static uint32_t fakeTicks() { return fakeMilliseconds; }
    static void fakeSleep(int32_t milliseconds) { fakeMilliseconds += uint32_t(milliseconds); }

    // Static, because the clock's two functions are; it outlives a test, so SetUp sets it back to
    // 1000.
    static inline uint32_t fakeMilliseconds = 1000;
    std::unique_ptr<MemoryIniFile> config;
    std::unique_ptr<TimeKeeper> clock;
    std::unique_ptr<JexAudio> audio;
    std::optional<InstalledService<MemoryIniFile>> installedConfig;
    std::optional<InstalledService<TimeKeeper>> installedClock;
    std::optional<InstalledService<JexAudio>> installedAudio;
};
