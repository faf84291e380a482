#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "audio/Mixer.h"
#include "audio/MixerOGGstatic.h"
#include "audio/MixerOGGstream.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "support/OggTestSound.h"

namespace {

constexpr int kRate = 44100;
// The device buffer of a 0.1 s request at 44.1 kHz.
constexpr int kBufferFrames = 4352;
constexpr int kChannels = 32;
constexpr int kBytesPerFrame = 4;

SDL_AudioSpec stereoDevice() {
    SDL_AudioSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.freq = kRate;
    spec.format = AUDIO_S16LSB;
    spec.channels = 2;
    spec.samples = kBufferFrames;
    spec.size = kBufferFrames * kBytesPerFrame;
    return spec;
}

// Seconds of audio made per second of work, as a counter: above 1 is faster
// than real time.
void reportTimesRealTime(benchmark::State& state, double secondsPerIteration) {
    state.counters["times_real_time"] = benchmark::Counter(
        secondsPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Allocations per iteration since the count given; must stay 0 for mixing.
void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iteration"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}

// A stereo tone with a different pitch on each side, so that both sides of
// every frame carry their own sample.
oggtest::Signal stereoTone(double hz, int rate) {
    return [=](int channel, long frame) {
        const double pitch = channel == 0 ? hz : hz * 1.5;
        return float(0.25 * std::sin(kTwoPiDouble * pitch * double(frame) / rate));
    };
}

// The engine the mixer logs through, and the sounds the game would load:
// four looping stereo effects of different lengths at 44.1 kHz.
class AudioScene {
public:
    AudioScene() {
        JEX = &engine;
        const double tones[] = {220.0, 330.0, 440.0, 660.0};
        for (int i = 0; i < 4; ++i) {
            files.push_back(
                oggtest::encode(kRate / 2 + i * kRate / 4, kRate, 2, stereoTone(tones[i], kRate)));
            sounds.push_back(std::make_unique<MixerOGGstatic>(
                files.back().data(), int32_t(files.back().size()), true, kChannels));
        }
        mixer = std::make_unique<Mixer>(stereoDevice());
    }

    ~AudioScene() {
        mixer.reset();
        JEX = nullptr;
    }

    void startSounds() {
        for (int i = 0; i < kChannels; ++i) {
            const int id = mixer->play(sounds[size_t(i % 4)].get(), false);
            mixer->start(id);
            ids.push_back(id);
        }
    }

    // Volume, pan and pitch slides on every sound, each longer than the
    // second the caller mixes next, moving back and forth between rounds so
    // that they never end.
    void slideSounds(int round) {
        const double duration = 1.5;
        for (size_t i = 0; i < ids.size(); ++i) {
            const bool up = (round + int(i)) % 2 == 0;
            mixer->setVolume(ids[i], up ? 0.9f : 0.3f, duration);
            mixer->setPan(ids[i], up ? 0.8f : -0.8f, duration);
            mixer->setFrequency(ids[i], kRate * (up ? 1.25f : 0.8f), duration);
        }
    }

    // One second of output, one device buffer at a time.
    void mixOneSecond() {
        for (int done = 0; done < kRate; done += kBufferFrames) {
            const int frames = std::min(kBufferFrames, kRate - done);
            mixer->mix(output.data(), frames * kBytesPerFrame);
            benchmark::DoNotOptimize(output.data());
        }
    }

    Jex engine;
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::unique_ptr<MixerOGGstatic>> sounds;
    std::unique_ptr<Mixer> mixer;
    std::vector<int> ids;
    std::vector<uint8_t> output = std::vector<uint8_t>(kBufferFrames * kBytesPerFrame);
};

// One second of 44.1 kHz stereo from 32 stereo effect channels, with fixed
// volume, pan and pitch (argument 0) or with all three sliding (argument 1).
void BM_Mix32StereoSounds(benchmark::State& state) {
    const bool sliding = state.range(0) != 0;
    AudioScene scene;
    scene.startSounds();
    int round = 0;
    const long allocations = allocationCount();
    for (auto _ : state) {
        if (sliding) scene.slideSounds(round++);
        scene.mixOneSecond();
    }
    reportAllocations(state, allocations);
    reportTimesRealTime(state, 1.0);
}
BENCHMARK(BM_Mix32StereoSounds)->ArgName("slides")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Whole device callbacks as the game runs them: a looping stereo music track
// decoded block by block in the callback, and 32 effect channels, with fixed
// values (argument 0) or sliding (argument 1). Each iteration is one buffer.
void BM_AudioCallbackWithMusic(benchmark::State& state) {
    const bool sliding = state.range(0) != 0;
    AudioScene scene;
    const std::vector<uint8_t> track =
        oggtest::encode(kRate * 4, kRate, 2, stereoTone(110.0, kRate));
    MixerOGGstream music(track.data(), int32_t(track.size()), true, 1);
    scene.mixer->start(scene.mixer->play(&music, true));
    scene.startSounds();
    int buffers = 0;
    int round = 0;
    const long allocations = allocationCount();
    for (auto _ : state) {
        if (sliding && buffers++ % 10 == 0) scene.slideSounds(round++);
        scene.mixer->mix(scene.output.data(), kBufferFrames * kBytesPerFrame);
        benchmark::DoNotOptimize(scene.output.data());
    }
    reportAllocations(state, allocations);
    reportTimesRealTime(state, double(kBufferFrames) / kRate);
}
BENCHMARK(BM_AudioCallbackWithMusic)
    ->ArgName("slides")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Decoding one second of a stereo music stream block by block, as the audio
// callback does.
void BM_StreamDecode(benchmark::State& state) {
    Jex engine;
    JEX = &engine;
    const std::vector<uint8_t> file =
        oggtest::encode(kRate * 4, kRate, 2, oggtest::sine(220, kRate));
    MixerOGGstream stream(file.data(), int32_t(file.size()), true, 1);
    int32_t cursor = -1;
    int32_t end = -1;
    for (auto _ : state) {
        int frames = 0;
        while (frames < kRate && stream.refill(cursor, end)) {
            frames += (end - cursor) / 2;
            cursor = end;
        }
        benchmark::DoNotOptimize(stream.samples());
    }
    reportTimesRealTime(state, 1.0);
    JEX = nullptr;
}
BENCHMARK(BM_StreamDecode)->Unit(benchmark::kMillisecond);

}  // namespace
