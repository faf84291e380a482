#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/Mixer.h"
#include "audio/MixerOGGstatic.h"
#include "audio/MixerOGGstream.h"
#include "core/Jex.h"
#include "support/OggTestSound.h"

namespace {

constexpr int kRate = 44100;
// The device buffer of a 0.1 s request at 44.1 kHz.
constexpr int kBufferFrames = 4352;

SDL_AudioSpec stereoDevice() {
    SDL_AudioSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.freq = kRate;
    spec.format = AUDIO_S16LSB;
    spec.channels = 2;
    spec.samples = kBufferFrames;
    spec.size = kBufferFrames * 4;
    return spec;
}

// Seconds of audio made per second of work, as a counter: above 1 is faster
// than real time.
void reportRealTimeRatio(benchmark::State& state, double secondsPerIteration) {
    state.counters["realtime_ratio"] = benchmark::Counter(
        secondsPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One second of 44.1 kHz stereo from 32 effect channels, each with a running
// volume, pan and pitch slide.
void BM_Mix32ChannelsWithSlides(benchmark::State& state) {
    Jex engine;
    JEX = &engine;
    const std::vector<uint8_t> file =
        oggtest::encode(kRate * 2, kRate, 1, oggtest::sine(440, kRate));
    MixerOGGstatic source(file.data(), int32_t(file.size()), true, 32);
    auto mixer = std::make_unique<Mixer>(stereoDevice());
    for (int i = 0; i < 32; ++i) {
        const int id = mixer->play(&source, false);
        mixer->start(id);
    }
    std::vector<uint8_t> output(kBufferFrames * 4);
    for (auto _ : state) {
        state.PauseTiming();
        for (int id = 0; id < 32; ++id) {
            mixer->setVolume(id, (id % 2) ? 0.2f : 1.0f, 1.0);
            mixer->setPan(id, (id % 3) - 1.0f, 1.0);
            mixer->setFrequency(id, kRate * (0.8f + 0.01f * id), 1.0);
        }
        state.ResumeTiming();
        for (int done = 0; done < kRate; done += kBufferFrames) {
            const int frames = std::min(kBufferFrames, kRate - done);
            mixer->mix(output.data(), frames * 4);
            benchmark::DoNotOptimize(output.data());
        }
    }
    reportRealTimeRatio(state, 1.0);
    mixer.reset();
    JEX = nullptr;
}
BENCHMARK(BM_Mix32ChannelsWithSlides)->Unit(benchmark::kMillisecond);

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
        benchmark::DoNotOptimize(stream._samples);
    }
    reportRealTimeRatio(state, 1.0);
    JEX = nullptr;
}
BENCHMARK(BM_StreamDecode)->Unit(benchmark::kMillisecond);

}  // namespace
