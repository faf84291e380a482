/*
 * Checks that network messages are recorded in an exact byte layout, played back at their recorded
 * spacing, and that damaged or missing files end the playback without stopping the program.
 * Recorder tests compare the finished file with bytes that Recording builds independently of the
 * recorder. Playback tests go the other way: open writes such bytes into the scratch folder and
 * reads the header, drain collects what is due, and NetWorld::advance moves the clock between
 * drains. Tests that look for a log line run their body inside logged, which reads the log file
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ErrorManager.h"
#include "core/Logger.h"
#include "net/NetPlayback.h"
#include "net/NetPlaybackRecorder.h"
#include "support/FatalReport.h"
#include "support/FileSizeLimit.h"
#include "support/InstalledService.h"
#include "support/NetWorld.h"
#include "support/ScratchFolder.h"

namespace {

// Builds recording files byte by byte.
struct Recording {
    // The file so far. Tests for damaged files set or cut it directly, since nothing here checks
    // that the content makes sense.
    std::string bytes;

    // Appends 52 bytes: a name field of 32, a version field of 16 and the host UID in 4. The rest
    // of each text field stays zero, so "3.60" is followed by twelve zero bytes. A name over 32 or
    // a version over 16 characters would widen its field and shift everything after it.
    Recording& header(const std::string& name = "ZRKXmasdemo", const std::string& version = "3.60",
                      uint32_t hostUID = 0xA1B2C3D4u) {
        std::string nameField(32, '\0'), versionField(16, '\0');
        nameField.replace(0, name.size(), name);
        versionField.replace(0, version.size(), version);
        bytes += nameField + versionField;
        return word(hostUID);
    }
    // Lowest byte first, whatever the machine: 0xA1B2C3D4 becomes D4 C3 B2 A1.
    Recording& word(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
        return *this;
    }
    // Copies the double's raw bytes in the machine's own order, so infinity and NaN reach the file
    // unchanged.
    Recording& time(double seconds) {
        char raw[8];
        std::memcpy(raw, &seconds, 8);
        bytes.append(raw, 8);
        return *this;
    }
    // A record is its time (8 bytes), the message length (4 bytes) and then the message, so
    // "first" takes 17 bytes. Cases with a bad length call time and word themselves, because here
    // the length matches the message.
    Recording& record(double seconds, const std::string& message) {
        time(seconds).word(static_cast<uint32_t>(message.size()));
        bytes += message;
        return *this;
    }
};

class NetPlaybackTest : public ScratchFolder {
protected:
    std::string path(const char* name = "game.net") const { return (root / name).string(); }

    // Each call overwrites the same game.net. hostUID is left to playbackHeader, so a test can
    // tell from its starting value whether the header was accepted.
    std::unique_ptr<NetPlayback> open(const Recording& recording, uint32_t& hostUID) {
        writeFile(path(), recording.bytes);
        auto playback = std::make_unique<NetPlayback>(path().c_str());
        playback->playbackHeader(hostUID);
        return playback;
    }

    // Every message the playback delivers while the clock stands still.
    static std::vector<std::string> drain(NetPlayback& playback) {
        std::vector<std::string> messages;
        // A null result means nothing is due, and the loop goes on asking rather than stopping
        // there. Ten calls bound the loop, so a test must not expect more than ten messages from
        // one drain.
        for (int i = 0; i < 10; ++i) {
            // The caller owns the returned packet, so it is freed on each pass, after its bytes
            // are copied into the string.
            std::unique_ptr<Packet> message(playback.nextPacket());
            if (!message) continue;
            messages.emplace_back(reinterpret_cast<const char*>(message->data()),
                                  message->getLength());
        }
        return messages;
    }

    // What the code logs, read back once the log is closed.
    template <class Body>
    std::string logged(Body body) {
        std::filesystem::create_directories(userDataFolder());
        auto logger = std::make_unique<Logger>();
        {
            // The inner block ends this installation before the logger it refers to is destroyed
            // below.
            InstalledService installed(world.scope.engine()._logger, *logger);
            body();
        }
        // Destroying the logger closes the file, so the read below sees all that was logged.
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    NetWorld world;
};

// The inner block destroys the recorder before the file is read. The length check after
// writePacket shows that recording leaves the message itself as it was.
TEST_F(NetPlaybackTest, RecorderWritesHeaderAndRecords) {
    {
        NetPlaybackRecorder recorder(path().c_str());
        recorder.writeHeader(0x01020304);
        Packet message(Packet::NETWORK, 16);
        uint8_t body[3] = {7, 8, 9};
        message.doBytes(body, 3);
        message.time = 10.5;
        recorder.writePacket(message);
        EXPECT_EQ(3, message.getLength());
    }
    const std::string expected =
        Recording().header("ZRKXmasdemo", "3.60", 0x01020304).record(10.5, "\x07\x08\x09").bytes;
    EXPECT_EQ(expected, readFile(path()));
}

// Calls made after the file could not be created must be harmless, so a header and a packet are
// still written to the recorder. The log must name the path and the system's reason.
TEST_F(NetPlaybackTest, RecorderOnAnUnwritablePathWritesNothingAndSaysWhy) {
    const std::string missing = (root / "no/such/folder/game.net").string();
    const std::string log = logged([&] {
        NetPlaybackRecorder recorder(missing.c_str());
        recorder.writeHeader(1);
        Packet message(Packet::NETWORK, 4);
        recorder.writePacket(message);
    });
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_NE(log.find("NetPlaybackRecorder(): The recording " + missing +
                       " cannot be made: No such file or directory. The previous recording "
                       "stays.\n"),
              std::string::npos)
        << log;
}

// A disk that fills up while a game is recorded: the earlier recording is
// kept whole and the log says why the new one is missing.
TEST_F(NetPlaybackTest, AFailedWriteKeepsThePreviousRecordingAndSaysWhy) {
    writeFile(path(), "previous game");
    const std::string log = logged([&] {
        NetPlaybackRecorder recorder(path().c_str());
        // The limit is 65536 bytes and the message has 131072, so the first packet already fails
        // and the second is written to a recorder that has failed. Being declared after the
        // recorder, the limit is destroyed first; the recorder's destructor must still not replace
        // the earlier file.
        FileSizeLimit limit(64 * 1024);
        recorder.writeHeader(1);
        Packet message(Packet::NETWORK, 128 * 1024);
        std::vector<uint8_t> body(128 * 1024, 0x5A);
        message.doBytes(body.data(), static_cast<int>(body.size()));
        recorder.writePacket(message);
        recorder.writePacket(message);
    });
    EXPECT_EQ("previous game", readFile(path()));
    EXPECT_NE(log.find("NetPlaybackRecorder(): The recording " + path() +
                       " could not be written: File too large. The previous recording stays.\n"),
              std::string::npos)
        << log;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        // The trailing dot matters: game.net itself does not contain "game.net.", while a
        // temporary name that extends it does.
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("game.net."))
            << "a temporary file was left: " << entry.path();
    }
}

TEST_F(NetPlaybackTest, DeliversEachRecordWhenItsTimeHasCome) {
    uint32_t hostUID = 0;
    // Only differences between stamps count: the first record is due at once although it is
    // stamped 10.0. After 2.4 seconds the second, 2.5 later, is still not due; 0.1 more releases
    // it, and another 0.5 releases the third.
    auto playback = open(
        Recording().header().record(10.0, "first").record(12.5, "").record(13.0, "third"), hostUID);
    EXPECT_EQ(0xA1B2C3D4u, hostUID);
    EXPECT_FALSE(playback->bEnd);
    EXPECT_EQ(std::vector<std::string>{"first"}, drain(*playback));
    NetWorld::advance(2.4);
    EXPECT_TRUE(drain(*playback).empty());
    NetWorld::advance(0.1);
    // A message of length 0 is delivered as an empty packet.
    EXPECT_EQ(std::vector<std::string>{""}, drain(*playback));
    NetWorld::advance(0.5);
    EXPECT_EQ(std::vector<std::string>{"third"}, drain(*playback));
    EXPECT_TRUE(playback->bEnd);
}

// However far apart two records lie, or however far from the first, the
// playback waits for the later no longer than a recording of a game can hold
// between two records; those after it keep their recorded spacing, and a
// record stamped before the one before is due at once.
TEST_F(NetPlaybackTest, NoGapBetweenRecordsIsWaitedForLongerThanTheBound) {
    const double gap = NetPlayback::MOST_RECORD_GAP;
    // Each row gives the distance between the first two records and the wait expected for it. The
    // first three exceed the bound and are shortened to it; the last lies one second below it and
    // is kept.
    const struct {
        double later;
        double waited;
    } cases[] = {{86399.0, gap}, {2.0 * gap, gap}, {1.0e9, gap}, {gap - 1.0, gap - 1.0}};
    for (const auto& c : cases) {
        uint32_t hostUID = 0;
        auto playback = open(Recording()
                                 .header()
                                 .record(1.0, "m")
                                 .record(1.0 + c.later, "n")
                                 .record(3.0 + c.later, "o")
                                 .record(-5.0, "p"),
                             hostUID);
        EXPECT_EQ(std::vector<std::string>{"m"}, drain(*playback));
        // Stopping 0.1 short shows that the wait is not too short, and the next step that it is
        // not too long. With a distance of 1.0e9, "n" is due after the bound alone and "o" 2
        // seconds later. "p", stamped -5.0, comes in the same drain as "o".
        NetWorld::advance(c.waited - 0.1);
        EXPECT_TRUE(drain(*playback).empty()) << c.later;
        NetWorld::advance(0.1);
        EXPECT_EQ(std::vector<std::string>{"n"}, drain(*playback)) << c.later;
        NetWorld::advance(2.0);
        EXPECT_EQ((std::vector<std::string>{"o", "p"}), drain(*playback)) << c.later;
        EXPECT_TRUE(playback->bEnd);
    }
}

TEST_F(NetPlaybackTest, ANameWithBytesAfterItsEndIsAccepted) {
    uint32_t hostUID = 0;
    Recording recording;
    // The explicit length of 16 covers eleven letters, the zero and "junk"; without it the string
    // would end at the zero. The name must therefore be compared only up to its first zero.
    recording.header(std::string("ZRKXmasdemo\0junk", 16)).record(1.0, "m");
    auto playback = open(recording, hostUID);
    EXPECT_EQ(std::vector<std::string>{"m"}, drain(*playback));
}

// Whatever is wrong with the file, the playback ends by itself after the
// good records, and nothing stops the program.
struct BadRecordingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> delivered;
    // Whether the header is accepted. If not, the host UID must keep the caller's value.
    bool hostUIDRead;
    // The line that says why the playback ended, when one does.
    const char* logLine = nullptr;

    // GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes
    // of the struct.
    friend void PrintTo(const BadRecordingCase& c, std::ostream* out) { *out << c.name; }
};

// The records of a case share one time stamp, so that the clock need not move.
class BadRecordingTest : public NetPlaybackTest,
                         public testing::WithParamInterface<BadRecordingCase> {};

// The drain must return exactly the good records before bEnd is set. The playback is destroyed
// inside the body, before the log is read. A host UID still at 0 proves that a refused header
// wrote nothing.
TEST_P(BadRecordingTest, EndsCleanly) {
    uint32_t hostUID = 0;
    Recording recording;
    recording.bytes = GetParam().bytes;
    const std::string log = logged([&] {
        auto playback = open(recording, hostUID);
        EXPECT_EQ(GetParam().delivered, drain(*playback));
        EXPECT_TRUE(playback->bEnd);
    });
    EXPECT_EQ(GetParam().hostUIDRead ? 0xA1B2C3D4u : 0u, hostUID);
    if (GetParam().logLine) {
        EXPECT_NE(std::string::npos, log.find(std::string("NetPlayback(): ") + GetParam().logLine))
            << log;
    }
}

// Record times that would keep the playback waiting for ever.
constexpr const char* kNotSeconds =
    "The recording holds a record time that is not a number of seconds.";

// Drops bytes from the end. More than the recording holds would wrap the subtraction and return it
// whole.
std::string cut(const Recording& recording, size_t dropped) {
    return recording.bytes.substr(0, recording.bytes.size() - dropped);
}

// Header faults deliver nothing, while later faults keep the "m" before them. The header cut to 40
// bytes stops 8 bytes into the version field, 0xFFFFFFFF is -1 as a signed length, and 1048577 is
// 1024 * 1024 + 1. Case names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadRecordingTest,
    testing::Values(
        BadRecordingCase{"empty", "", {}, false},
        BadRecordingCase{"headerOnly", Recording().header().bytes, {}, true},
        BadRecordingCase{"headerCutShort", Recording().header().bytes.substr(0, 40), {}, false},
        BadRecordingCase{
            "otherProduct", Recording().header("ZRKXmasdem").record(1, "m").bytes, {}, false},
        BadRecordingCase{"otherVersion",
                         Recording().header("ZRKXmasdemo", "3.61").record(1, "m").bytes,
                         {},
                         false},
        BadRecordingCase{"messageCutShort",
                         cut(Recording().header().record(1, "m").record(1, "long message"), 3),
                         {"m"},
                         true},
        BadRecordingCase{
            "endsAfterATime", Recording().header().record(1, "m").time(1).bytes, {"m"}, true},
        BadRecordingCase{"negativeLength",
                         Recording().header().record(1, "m").time(1).word(0xFFFFFFFFu).bytes,
                         {"m"},
                         true},
        BadRecordingCase{"lengthAboveTheLimit",
                         Recording().header().record(1, "m").time(1).word(1048577).bytes,
                         {"m"},
                         true},
        BadRecordingCase{"firstTimeInfinite",
                         Recording().header().record(HUGE_VAL, "m").bytes,
                         {},
                         true,
                         kNotSeconds},
        BadRecordingCase{"timeInfinite",
                         Recording().header().record(1, "m").record(HUGE_VAL, "n").bytes,
                         {"m"},
                         true,
                         kNotSeconds},
        BadRecordingCase{"timeNotANumber",
                         Recording().header().record(1, "m").record(std::nan(""), "n").bytes,
                         {"m"},
                         true,
                         kNotSeconds}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetPlaybackTest, AMissingFileNeverPlays) {
    NetPlayback playback((root / "missing.net").string().c_str());
    // Starts at a value other than 0 so that any write to it would show.
    uint32_t hostUID = 5;
    playback.playbackHeader(hostUID);
    EXPECT_TRUE(playback.bEnd);
    EXPECT_EQ(nullptr, playback.nextPacket());
    EXPECT_EQ(5u, hostUID);
}

// The crash report sends the recording of the session a fatal error ended.
TEST_F(NetPlaybackTest, FatalErrorPutsTheOpenRecordingInPlace) {
    const std::string target = path();
    auto recordThenStop = [&] {
        // Not deleted in this body, so the recorder's destructor is not what finishes the file:
        // the fatal error has to. The result holds the header alone, as no packet was written.
        auto* recorder = new NetPlaybackRecorder(target.c_str());
        recorder->writeHeader(7);
        JEX_ERROR("Stop while recording.");
    };
    EXPECT_FATAL(recordThenStop(), "Stop while recording");
    EXPECT_EQ(Recording().header("ZRKXmasdemo", "3.60", 7).bytes, readFile(target));
}

}  // namespace
