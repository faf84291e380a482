#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioCatalogue.h"
#include "audio/MixerOGGstatic.h"
#include "support/EngineScope.h"

namespace {

using mkaudio::AudioEntry;
using mkaudio::AudioKind;

// The decoded frames of a file, one vector per channel.
struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<std::vector<float>> samples;
};

Decoded decode(const std::vector<uint8_t>& file) {
    EngineScope engine;
    MixerOGGstatic source(file.data(), int32_t(file.size()), false, 1);
    Decoded d;
    d.rate = source._frequency;
    d.channels = source._channels;
    const size_t frames = size_t(source._sampleCount / 2);
    d.samples.assign(size_t(std::max(d.channels, 0)), std::vector<float>(frames));
    for (int c = 0; c < d.channels; ++c)
        for (size_t i = 0; i < frames; ++i)
            d.samples[size_t(c)][i] = source.samples()[2 * i + size_t(c)];
    return d;
}

double seconds(const Decoded& d) {
    return d.samples.empty() ? 0.0 : double(d.samples[0].size()) / d.rate;
}

// The step between neighbouring samples that only one step in a thousand
// exceeds: what the sound itself does from one sample to the next.
float largeStep(const std::vector<float>& s) {
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    if (steps.empty()) return 0.0f;
    const size_t at = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + ptrdiff_t(at), steps.end());
    return steps[at];
}

TEST(AudioCatalogueTest, ListsEveryFileOnceUnderAUniqueName) {
    const std::vector<AudioEntry>& entries = mkaudio::audioEntries();
    std::set<std::string> names, paths;
    int music = 0;
    for (const AudioEntry& e : entries) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_TRUE(paths.insert(e.path).second) << e.path;
        EXPECT_NE(std::string(e.path).find(".ogg"), std::string::npos) << e.path;
        if (e.kind == AudioKind::Music) {
            ++music;
            EXPECT_EQ(e.maxPlaybacks, 1) << e.name;
        }
    }
    // 88 effects, the two jingles, the seven listed streams and the two win
    // streams the scenes need.
    EXPECT_EQ(entries.size(), 99u);
    EXPECT_EQ(music, 9);
    for (const char* needed : {"musicMenu", "musicWin", "musicWinNoLoop", "soundGameOver", "bonk",
                               "lightningMiss", "yolkBeamSound"})
        EXPECT_EQ(names.count(needed), 1u) << needed;
}

TEST(AudioCatalogueTest, AnUnknownEntryGivesNoFile) {
    const AudioEntry unknown{"noSuchSound", "sfx/none.ogg", AudioKind::Sound, false, 1};
    EXPECT_TRUE(mkaudio::makeAudioFile(unknown).empty());
}

TEST(AudioCatalogueTest, EveryFileIsTheSameBytesEveryTimeOnAnyNumberOfThreads) {
    const std::vector<AudioEntry>& entries = mkaudio::audioEntries();
    const std::vector<std::vector<uint8_t>> first = mkaudio::makeAllAudioFiles(4);
    const std::vector<std::vector<uint8_t>> second = mkaudio::makeAllAudioFiles(2);
    ASSERT_EQ(first.size(), entries.size());
    ASSERT_EQ(second.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_FALSE(first[i].empty()) << entries[i].name;
        EXPECT_EQ(first[i], second[i]) << entries[i].name;
    }
    // A track, a jingle and a looping sound made by the single call.
    for (const char* name : {"musicGame1", "soundGameOver", "lightningMiss"}) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == std::string(name)) {
                EXPECT_EQ(first[i], mkaudio::makeAudioFile(entries[i])) << name;
            }
        }
    }
}

class AudioFileTest : public ::testing::TestWithParam<size_t> {
protected:
    const AudioEntry& entry() const { return mkaudio::audioEntries()[GetParam()]; }
};

void expectFittingLength(const AudioEntry& e, double length) {
    const bool jingle = std::string(e.path).find("music/") != std::string::npos;
    if (e.kind == AudioKind::Music) {
        EXPECT_GE(length, 30.0) << e.name;
        EXPECT_LE(length, 90.0) << e.name;
    } else if (jingle) {
        EXPECT_GE(length, 2.0) << e.name;
        EXPECT_LE(length, 6.0) << e.name;
    } else {
        EXPECT_GE(length, 0.03) << e.name;
        EXPECT_LE(length, e.loop ? 3.0 : 2.0) << e.name;
    }
}

// Audible, below full scale and centred on zero.
void expectFittingLevel(const AudioEntry& e, const std::vector<float>& channel) {
    float peak = 0.0f;
    double sum = 0.0;
    for (float s : channel) {
        peak = std::max(peak, std::fabs(s));
        sum += s;
    }
    EXPECT_GT(peak, 0.3f) << e.name;
    EXPECT_LT(peak, 0.99f) << e.name;
    EXPECT_LT(std::fabs(sum / double(channel.size())), 0.01) << e.name;
}

void expectCleanEdges(const AudioEntry& e, const std::vector<float>& channel) {
    if (e.loop) {
        // Playing on from the last frame into the first is a step the sound
        // takes anyway.
        EXPECT_LE(std::fabs(channel.front() - channel.back()), largeStep(channel) + 0.01f)
            << e.name;
    } else {
        // One-shot sounds rise from and fall back to silence.
        EXPECT_LT(std::fabs(channel.front()), 0.02f) << e.name;
        EXPECT_LT(std::fabs(channel.back()), 0.02f) << e.name;
    }
}

// One decoding per entry serves every check, since making the music is the
// slow part.
TEST_P(AudioFileTest, DecodesToAFittingLengthLevelAndEdges) {
    const AudioEntry& e = entry();
    const Decoded d = decode(mkaudio::makeAudioFile(e));
    ASSERT_EQ(d.rate, 22050) << e.name;
    ASSERT_EQ(d.channels, e.kind == AudioKind::Music ? 2 : 1) << e.name;
    expectFittingLength(e, seconds(d));
    for (const std::vector<float>& channel : d.samples) {
        ASSERT_GT(channel.size(), 2u) << e.name;
        expectFittingLevel(e, channel);
        expectCleanEdges(e, channel);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, AudioFileTest,
                         ::testing::Range(size_t(0), mkaudio::audioEntries().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(mkaudio::audioEntries()[info.param].name);
                         });

}  // namespace
