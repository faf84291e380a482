#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/MixerOGGstatic.h"
#include "audio/MixerOGGstream.h"
#include "audio/SoundStream.h"
#include "support/EnemyResources.h"
#include "support/GameSession.h"
#include "support/InstalledService.h"
#include "support/OggTestSound.h"

namespace {

// What one role started in the mixer: sound channels by sound name, and the
// music tracks in order.
struct Started {
    std::map<std::string, int> sounds;
    std::vector<std::string> tracks;

    int total() const {
        int count = int(tracks.size());
        for (const auto& [name, n] : sounds) count += n;
        return count;
    }
    int startingWith(const std::string& prefix) const {
        int count = 0;
        for (const auto& [name, n] : sounds)
            if (name.rfind(prefix, 0) == 0) count += n;
        return count;
    }
};

// Two players on one computer, Ann (local player 0) and Bob (local player 1),
// on a real mixer whose device stays paused: every channel that any role
// starts stays in the mixer, so each role's starts are read off after its
// tick.
class TwoPlayersSoundTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        // Bob fires with a key of his own; Ann with the mouse.
        global->_settings.key(1, ACTION_FIRE) = DIK_X;
        global->_settings.bInGameMusic = 1;
        enemyResources = std::make_unique<EnemyResources>(*textures);
        // Every sound is made silent first; the ones the test counts get a
        // voice once the mixer is there.
        addStoryResources();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<JexAudio>();
        installedAudio.emplace(engine()._audio, *audio);
        SDL_PauseAudio(1);
        clip = oggtest::encode(2205, 22050, 1, oggtest::sine(440, 22050));
        for (const char* name : {"defaultWeaponSound", "chickPluck1", "chickPluck2", "chickPluck3",
                                 "chickPluck4", "chickPluck5", "chickPluck6", "chickDie1",
                                 "chickDie2", "chickDie3", "chickDie4", "chickDie5", "chickDie6",
                                 "eggDrop", "explosionPlayer", "messageBeep", "speechBeep"}) {
            voice(name);
        }
        for (const char* name : {"musicGame1", "musicGame2"}) {
            writeFile(std::string(name) + ".ogg", std::string(clip.begin(), clip.end()));
            music.push_back(std::make_unique<SoundStream>(UString(name) + ".ogg", true));
            textures->resources.addResource(name, music.back().get());
            names[music.back()->_source.get()] = name;
        }
        startServer(NetHost::GAME_TWO_PLAYERS, 2);
        ann = addClient("Ann", NetHost::GAME_TWO_PLAYERS);
        bob = addClient("Bob", NetHost::GAME_TWO_PLAYERS);
        bob->localPlayerIndex = 1;
        ASSERT_TRUE(joinAll());
        holdCampaign();
        seen = audio->_mixer->_nextChannelId;
        started.clear();
    }

    void TearDown() override {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        installedAudio.reset();
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
        music.clear();
        enemyResources.reset();
        GameSession::TearDown();
    }

    // The sound gets a decoded source that any number of channels may play
    // at once, with no minimum interval, so that no start is dropped.
    void voice(const char* name) {
        auto* sound = static_cast<Sound*>(textures->resources.find(name, true));
        sound->_source =
            std::make_unique<MixerOGGstatic>(clip.data(), int32_t(clip.size()), false, 100000);
        sound->_minInterval = 0.0;
        names[sound->_source.get()] = name;
    }

    // The channels that the role started since the last look.
    void collect(const NetRole* role) {
        Mixer& mixer = *audio->_mixer;
        int found = 0;
        for (BasicLink* node = mixer._firstChild; node; node = node->_next) {
            const auto* channel = static_cast<MixerChannel*>(node);
            if (channel->_id < seen) continue;
            ++found;
            const std::string name = names.count(channel->_source) ? names[channel->_source] : "?";
            if (channel->bMusic) {
                started[role].tracks.push_back(name);
            } else {
                ++started[role].sounds[name];
            }
        }
        // Nothing was started and removed again unseen.
        EXPECT_EQ(found, mixer._nextChannelId - seen);
        seen = mixer._nextChannelId;
    }

    // One frame of ticks as the program runs them, with each role's starts
    // collected.
    void soundFrame() {
        advanceClock();
        server->tick(time, FRAME);
        collect(server.get());
        for (auto& client : clients) {
            finishStoryScenes(*client);
            client->tick(time, FRAME);
            collect(client.get());
        }
    }

    void soundFrames(int count) {
        for (int i = 0; i < count; ++i) soundFrame();
    }

    // The planet's title, with its music, then its first wave.
    void startPlanet(int planet) {
        for (const auto& role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(ann),
                                 static_cast<NetRole*>(bob)}) {
            GameController* c = rootOf(*role)->gameController;
            c->planet = planet;
            c->waveInPlanet = 0;
            c->wave = 1 + 10 * (planet - 1);
        }
        as(server.get(), [&] {
            rootOf(*server)->gameController->gotoState(GameController::STATE_PLANET_TITLE, 0.0);
        });
    }

    int killsThisWave() const {
        return rootOf(*server)->gameController->waveStats.enemiesKilled.get();
    }

    std::unique_ptr<EnemyResources> enemyResources;
    std::unique_ptr<JexAudio> audio;
    std::optional<InstalledService<JexAudio>> installedAudio;
    std::vector<uint8_t> clip;
    std::vector<std::unique_ptr<SoundStream>> music;
    std::map<const MixerOGG*, std::string> names;
    std::map<const NetRole*, Started> started;
    int seen = 0;
    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
};

// A planet starts with its music, the chickens come, Bob fires alone, then
// both fire until chickens fall, and the next planet changes the music: the
// process starts one track per change and one death sound per kill, and the
// shots and hits of both players sound, all from Ann's role; the server and
// Bob's role start nothing.
TEST_F(TwoPlayersSoundTest, OnlyTheFirstLocalPlayersRoleStartsSoundsAndMusic) {
    startPlanet(1);
    // The title (4 s) and the wave start (3 s) until the chickens are in.
    soundFrames(160);
    ASSERT_EQ(started[ann].tracks, std::vector<std::string>{"musicGame1"});

    input()._keys[DIK_X] = 1;
    soundFrames(20);
    input()._keys[DIK_X] = 0;
    const int bobsShots = started[ann].sounds["defaultWeaponSound"];
    EXPECT_GT(bobsShots, 0) << "Bob's shots sound on Ann's role";

    input()._keys[DIK_X] = 1;
    input()._mouseButtons[0] = 1;
    for (int i = 0; i < 600 && killsThisWave() < 5; ++i) soundFrame();
    input()._keys[DIK_X] = 0;
    input()._mouseButtons[0] = 0;
    ASSERT_GE(killsThisWave(), 5);
    // The shots in flight land or leave the screen, and the last deaths
    // reach the clients.
    soundFrames(40);
    EXPECT_GT(started[ann].sounds["defaultWeaponSound"], bobsShots);
    EXPECT_GT(started[ann].startingWith("chickPluck"), 0);
    EXPECT_EQ(started[ann].startingWith("chickDie"), killsThisWave());

    startPlanet(2);
    soundFrames(5);
    EXPECT_EQ(started[ann].tracks, (std::vector<std::string>{"musicGame1", "musicGame2"}));
    EXPECT_EQ(started[server.get()].total(), 0);
    EXPECT_EQ(started[bob].total(), 0);
}

}  // namespace
