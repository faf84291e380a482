/*
 * Gives command lines to CommandLine and checks what its readers return, what they store and how
 * their fault begins. Given builds the words as main() would get them, with the program's name
 * first. A reader that meets a value it cannot take returns false and leaves the reason in
 * fault(), while an option not given leaves the caller's value as it was and counts as read. The
 * first fault stays and fails later reads, so each faulty line gets a CommandLine of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// The command line of a server that takes --port, --interval and --bind,
// and the flag --test-clock.
struct Given {
    explicit Given(std::vector<const char*> words) : argv(std::move(words)) {
        // The first place belongs to the program's name, so the words under test start at index 1.
        argv.insert(argv.begin(), "zrk-server");
    }
    CommandLine line() const {
        return CommandLine(int(argv.size()), argv.data(),
                           {"--port", "--interval", "--bind", "--name"}, {"--test-clock"});
    }
    // Holds pointers and not copies: the texts must outlive this, as the string huge in the test
    // below does.
    std::vector<const char*> argv;
};

// Each value is read whole, as its option takes it: what is not that is
// refused, the reason naming the option, the value and what it takes.
TEST(CommandLine, ReadsEachValueWholeOrRefusesIt) {
    struct Case {
        std::vector<const char*> words;
        const char* fault;  // "" when read
        uint64_t port;
        double interval;
    };
    // 400 digits are more than a double can hold, whose largest value has 309, so this is all
    // digits and still no usable number.
    const std::string huge(400, '9');
    // Where no fault is expected, a port of 0 or an interval of 30 is the value set before
    // reading, left alone because the option is missing. An option given twice takes its last
    // value: 1 and then 2 reads as 2, and 1 and then 2x is refused for the 2x.
    const Case cases[] = {
        {{"--port", "23458"}, "", 23458, 30.0},
        {{"--port", "65535", "--interval", "0.5"}, "", 65535, 0.5},
        {{"--interval", "30.000000"}, "", 0, 30.0},
        {{"--interval", "120", "--port", "1"}, "", 1, 120.0},
        {{"--port", "23458abc"}, "--port 23458abc is not a whole number from 1 to 65535", 0, 0},
        {{"--port", "0"}, "--port 0 is not a whole number from 1 to 65535", 0, 0},
        {{"--port", "65536"}, "--port 65536 is not a whole number from 1 to 65535", 0, 0},
        {{"--port", "99999999999999999999999"}, "--port 99999999999999999999999 is not", 0, 0},
        {{"--port", "-1"}, "--port -1 is not", 0, 0},
        {{"--port", "+1"}, "--port +1 is not", 0, 0},
        {{"--port", " 1"}, "--port  1 is not", 0, 0},
        {{"--port", "0x10"}, "--port 0x10 is not", 0, 0},
        {{"--port", ""}, "--port  is not", 0, 0},
        {{"--interval", "30s"}, "--interval 30s is not a number of seconds above 0", 0, 0},
        {{"--interval", "0"}, "--interval 0 is not a number of seconds above 0", 0, 0},
        {{"--interval", "0.0"}, "--interval 0.0 is not", 0, 0},
        {{"--interval", "1e2"}, "--interval 1e2 is not", 0, 0},
        {{"--interval", "0x1e"}, "--interval 0x1e is not", 0, 0},
        {{"--interval", "inf"}, "--interval inf is not", 0, 0},
        {{"--interval", "nan"}, "--interval nan is not", 0, 0},
        {{"--interval", "1.2.3"}, "--interval 1.2.3 is not", 0, 0},
        {{"--interval", "."}, "--interval . is not", 0, 0},
        {{"--interval", huge.c_str()}, "--interval 99999", 0, 0},
        {{"--port", "1", "--port", "2"}, "", 2, 30.0},
        {{"--port", "1", "--port", "2x"}, "--port 2x is not", 0, 0},
        {{"--port"}, "--port needs a value", 0, 0},
        {{"--portal", "1"}, "unknown option --portal", 0, 0},
        {{"23458"}, "unknown option 23458", 0, 0},
        {{"--test-clock", "1"}, "unknown option 1", 0, 0},
    };
    for (const Case& c : cases) {
        const Given given(c.words);
        CommandLine line = given.line();
        uint64_t port = 0;
        double interval = 30.0;
        // A fault in the port ends the reading here, so the interval is not tried.
        const bool bRead =
            line.readWhole("--port", 1, 65535, port) && line.readSeconds("--interval", interval);
        const std::string fault = c.fault;
        // A line of one word has no second word to show, so the expected fault names the case
        // instead.
        SCOPED_TRACE(c.words.size() > 1 ? std::string(c.words[0]) + " " + c.words[1] : fault);
        EXPECT_EQ(fault.empty(), bRead);
        if (fault.empty()) {
            EXPECT_EQ("", line.fault());
            EXPECT_EQ(c.port, port);
            EXPECT_EQ(c.interval, interval);
        } else {
            // The expected text need only begin the fault, which lets the cases cut long reasons
            // short.
            EXPECT_EQ(0u, line.fault().find(fault)) << line.fault();
        }
    }
}

// Flags, texts and addresses; an option that must be given; the first fault
// is the one said, also one found by checking the options together.
TEST(CommandLine, FlagsTextsAddressesAndFaultsFoundLater) {
    const Given given({"--test-clock", "--bind", "127.0.0.2", "--name", "a b"});
    CommandLine line = given.line();
    uint32_t bind = 0;
    std::string name;
    EXPECT_TRUE(line.has("--test-clock"));
    EXPECT_FALSE(line.has("--port"));
    EXPECT_TRUE(line.readAddress("--bind", bind));
    EXPECT_EQ(0x7F000002u, bind);
    EXPECT_TRUE(line.readText("--name", name));
    EXPECT_EQ("a b", name);
    EXPECT_FALSE(line.require("--port"));
    EXPECT_EQ("--port is required", line.fault());
    // refuse() returns false and keeps the earlier reason, as the check of fault() below shows.
    EXPECT_FALSE(line.refuse("a later reason"));
    // The same option was read without trouble above; it fails now because the line already has a
    // fault.
    EXPECT_FALSE(line.readText("--name", name));
    EXPECT_EQ("--port is required", line.fault());

    for (const char* address : {"127.0.0", "localhost", "127.0.0.256", "127.0.0.01", ""}) {
        const Given wrong({"--bind", address});
        CommandLine refused = wrong.line();
        EXPECT_FALSE(refused.readAddress("--bind", bind)) << address;
        EXPECT_EQ("--bind " + std::string(address) + " is not an address of four numbers, A.B.C.D",
                  refused.fault());
    }
    EXPECT_EQ(std::optional<uint64_t>(7), CommandLine::wholeNumber("007", 1, 7));
    EXPECT_EQ(std::nullopt, CommandLine::wholeNumber("8", 1, 7));
}

}  // namespace
