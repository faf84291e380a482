/*
 * Plays sounds under the different roles of one process and checks what reaches the mixer. A test
 * makes a role current through as(), calls GameObject or SoundEmitter, then reads pan, volume and
 * frequency straight from the mixer's channels. Of the server, the two clients and no role at all,
 * the first client is the one whose calls open a channel. The current role is a global, so a play
 * call outside as() runs with none and stays silent. Nothing here mixes audio between steps, so a
 * fade can be inspected at its start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/Sound.h"
#include "audio/SoundChannel.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/AudioDeviceFixture.h"
#include "support/InstalledService.h"
#include "support/OggTestSound.h"
#include "world/GameObject.h"
#include "world/SoundEmitter.h"

namespace {

// The roles of a game of two players on one computer, on a device that only
// the test mixes, with a looping sound of 0.2 s at 22050 Hz.
class GameSoundTest : public AudioDeviceFixture {
protected:
    void SetUp() override {
        AudioDeviceFixture::SetUp();
        startSilentAudio();
        writeSound("hum.ogg", oggtest::encode(4410, 22050, 1, oggtest::sine(440, 22050)));
        // The network goes in before the roles are built and comes out after they are gone, so no
        // role of the fixture exists without it.
        installedNetwork.emplace(engine.engine()._network, network);
        server = std::make_unique<NetRole>(true);
        firstClient = std::make_unique<NetRole>(false);
        secondClient = std::make_unique<NetRole>(false);
        // The index sets this client apart from the first, which keeps its default; the tests rely
        // on that difference to find it silent.
        secondClient->localPlayerIndex = 1;
        THEROLE = nullptr;
        sound = std::make_unique<Sound>("hum.ogg", true, 8);
    }

    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the sound first, then the roles, then the
        // network and the device beneath them.
        sound.reset();
        secondClient.reset();
        firstClient.reset();
        server.reset();
        installedNetwork.reset();
        AudioDeviceFixture::TearDown();
    }

    // Leaves no role current afterwards instead of restoring the earlier one, so a nested call
    // would strip the outer code of its role for the rest of its run.
    template <class F>
    void as(NetRole* role, F code) {
        THEROLE = role;
        code();
        THEROLE = nullptr;
    }

    std::vector<NetRole*> everyRole() {
        return {server.get(), firstClient.get(), secondClient.get()};
    }

    Mixer& mixer() { return *audio->_mixer; }

    // Collects the channels in the order of the mixer's child list, which lets a test take index 0
    // as the sound it started first. The result is a snapshot: stopping channels while looping
    // over it does not disturb the walk.
    std::vector<MixerChannel*> playing() {
        std::vector<MixerChannel*> channels;
        for (BasicLink* node = mixer()._firstChild; node; node = node->_next) {
            auto* channel = static_cast<MixerChannel*>(node);
            if (channel->bPlaying) channels.push_back(channel);
        }
        return channels;
    }

    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<NetRole> server;
    std::unique_ptr<NetRole> firstClient;
    std::unique_ptr<NetRole> secondClient;
    std::unique_ptr<Sound> sound;
};

// Every role runs the same body: the process plays the sound once.
TEST_F(GameSoundTest, EachSoundPlaysOnceForTheWholeProcess) {
    struct Case {
        std::string name;
        std::function<void(Sound*)> play;
    };
    for (const Case& c :
         {Case{"playSound", [](Sound* s) { GameObject::playSound(s); }},
          Case{"playSoundAt", [](Sound* s) { GameObject::playSoundAt(s, Vec3(), -0.1f, 0.1f); }}}) {
        for (NetRole* role : everyRole()) {
            as(role, [&] {
                // Raised to prove that a local play leaves the role's flag as it found it, whether
                // or not that role makes the sound; lowered again so the next case starts alike.
                role->bExecutesOnServer = true;
                c.play(sound.get());
                EXPECT_TRUE(role->bExecutesOnServer) << c.name;
                role->bExecutesOnServer = false;
            });
        }
        // Three roles have asked for the sound and one channel exists. The calls that follow, from
        // the server, the second client and no role, must not add another.
        EXPECT_EQ(playing().size(), 1u) << c.name;
        as(server.get(), [&] { c.play(sound.get()); });
        as(secondClient.get(), [&] { c.play(sound.get()); });
        c.play(sound.get());
        EXPECT_EQ(playing().size(), 1u) << c.name;
        // The sound loops and would not end by itself, so it is stopped here; otherwise the next
        // case would begin with one channel and count two.
        for (MixerChannel* channel : playing()) mixer().stop(channel->_id);
    }
}

// Pan is 2.5 per unit of x: 200 gives 500 and -400 gives -1000. The two last arguments bound a
// random offset to a pitch factor of 1. Equal bounds of 0.5 fix it at 1.5 * 22050 = 33075, while 0
// to 1 may give 22050 but stays below 44100.
TEST_F(GameSoundTest, PlaySoundAtPansByXAndPitchesWithinTheRange) {
    as(firstClient.get(),
       [&] { GameObject::playSoundAt(sound.get(), Vec3(200, 0, 0), 0.5f, 0.5f); });
    as(firstClient.get(), [&] { GameObject::playSoundAt(sound.get(), Vec3(-400, 0, 0), 0, 1); });
    ASSERT_EQ(playing().size(), 2u);
    EXPECT_FLOAT_EQ(playing()[0]->_pan.value(), 500);
    EXPECT_FLOAT_EQ(playing()[0]->_frequency.value(), 1.5f * 22050);
    EXPECT_FLOAT_EQ(playing()[1]->_pan.value(), -1000);
    EXPECT_GE(playing()[1]->_frequency.value(), 22050);
    EXPECT_LT(playing()[1]->_frequency.value(), 2 * 22050);
}

// A silent role must leave the emitter empty, not holding a channel that makes no sound, since
// isPlaying() and getSound() answer from what it holds. The null entry covers a call with no
// current role.
TEST_F(GameSoundTest, EmitterHoldsNoChannelWhereSoundsDoNotPlay) {
    for (NetRole* role : {server.get(), secondClient.get(), static_cast<NetRole*>(nullptr)}) {
        SoundEmitter emitter;
        as(role, [&] { emitter.play(sound.get(), Vec3(), 0, 0); });
        EXPECT_EQ(emitter._channel, nullptr);
        EXPECT_FALSE(emitter.isPlaying());
        EXPECT_EQ(emitter.getSound(), nullptr);
    }
    EXPECT_TRUE(playing().empty());
}

// The third argument of play() is a pitch offset, 0.25 giving 1.25 * 22050, and the fourth the
// seconds of fade-in. Zero seconds starts at the full volume of 1000 with no slide; 0.5 starts at
// 0 and slides to 1000 over as many frames as the mixer counts in half a second.
TEST_F(GameSoundTest, EmitterStartsAtFullVolumeOrFadesIn) {
    SoundEmitter direct;
    SoundEmitter faded;
    as(firstClient.get(), [&] {
        direct.play(sound.get(), Vec3(200, 0, 0), 0.25f, 0);
        faded.play(sound.get(), Vec3(), 0, 0.5);
    });
    ASSERT_TRUE(direct.isPlaying());
    EXPECT_EQ(direct.getSound(), sound.get());
    const MixerChannel* plain = mixer().findChannel(direct._channel->_channelId);
    EXPECT_FLOAT_EQ(plain->_volume.value(), 1000);
    EXPECT_FALSE(plain->_volume.isSliding());
    EXPECT_FLOAT_EQ(plain->_frequency.value(), 1.25f * 22050);
    EXPECT_FLOAT_EQ(plain->_pan.value(), 500);

    const MixerChannel* fading = mixer().findChannel(faded._channel->_channelId);
    EXPECT_FLOAT_EQ(fading->_volume.value(), 0);
    EXPECT_FLOAT_EQ(fading->_volume.target(), 1000);
    EXPECT_EQ(fading->_volume.framesLeft(), mixer().framesIn(0.5));

    // Moving the emitter pans the channel that is already playing, and works with no current role:
    // -200 * 2.5 = -500.
    direct.setPosition(Vec3(-200, 0, 0));
    EXPECT_FLOAT_EQ(plain->_pan.value(), -500);
}

TEST_F(GameSoundTest, StopSilencesAtOnceOrFadesOut) {
    SoundEmitter emitter;
    as(firstClient.get(), [&] { emitter.play(sound.get(), Vec3(), 0, 0); });
    // The id is copied first because the emitter gives up its channel when it stops, and the mixer
    // has to be asked about it afterwards.
    const int id = emitter._channel->_channelId;
    emitter.stop(0);
    EXPECT_EQ(mixer().findChannel(id), nullptr);
    EXPECT_FALSE(emitter.isPlaying());
    EXPECT_EQ(emitter.getSound(), nullptr);
    // Stopping an emitter that holds nothing is allowed and changes nothing.
    emitter.stop(0);
    EXPECT_TRUE(playing().empty());

    as(firstClient.get(), [&] { emitter.play(sound.get(), Vec3(), 0, 0); });
    const MixerChannel* channel = mixer().findChannel(emitter._channel->_channelId);
    // With a fade the emitter lets go at once while the mixer's channel lives on to slide down to
    // 0, so the channel is looked up before the stop.
    emitter.stop(0.5);
    EXPECT_EQ(emitter._channel, nullptr);
    EXPECT_FLOAT_EQ(channel->_volume.target(), 0);
    EXPECT_EQ(channel->_volume.framesLeft(), mixer().framesIn(0.5));
}

// A new sound and the end of the emitter both fade the old sound out over
// 0.25 s, the end also when no role is current.
TEST_F(GameSoundTest, ReplacedOrAbandonedSoundFadesOut) {
    // It names the same file but is a separate object, and getSound() is compared by address, so
    // the test can tell which of the two the emitter holds.
    Sound other("hum.ogg", true, 8);
    auto emitter = std::make_unique<SoundEmitter>();
    as(firstClient.get(), [&] { emitter->play(sound.get(), Vec3(), 0, 0); });
    const MixerChannel* first = mixer().findChannel(emitter->_channel->_channelId);
    as(firstClient.get(), [&] { emitter->play(&other, Vec3(), 0, 0); });
    EXPECT_EQ(emitter->getSound(), &other);
    EXPECT_FLOAT_EQ(first->_volume.target(), 0);
    EXPECT_EQ(first->_volume.framesLeft(), mixer().framesIn(0.25));

    const MixerChannel* second = mixer().findChannel(emitter->_channel->_channelId);
    // No role is current here, so the fade of the destroyed emitter must not depend on one.
    emitter.reset();
    EXPECT_FLOAT_EQ(second->_volume.target(), 0);
    EXPECT_EQ(second->_volume.framesLeft(), mixer().framesIn(0.25));
}

}  // namespace
