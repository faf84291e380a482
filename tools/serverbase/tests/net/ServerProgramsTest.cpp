/*
 * Runs the two servers as real processes and judges them from outside, by exit status, output and
 * log. One test hands them faulty command lines and expects status 2 with the reason at the start
 * of the output. The others start a server, make it refuse something and stop it with SIGTERM,
 * then look in its log for the summary's counts, the stop line and a stamp on each line. Their
 * closing checks read the log after the process has ended, so that its last lines are in it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/MatchServerProcess.h"
#include "support/ScratchFolder.h"
#include "support/Subprocess.h"
#include "support/WaitFor.h"
#include "support/WebClients.h"
#include "support/WebServerProcess.h"

namespace {

using namespace std::chrono_literals;

// The programs are the build's own, or another build's named as the servers'
// other tests name them, to compare.
std::string matchdProgram() {
    const char* other = getenv("ZRK_MATCHD_PROGRAM");
    // A variable set to nothing counts as unset; otherwise the tests would try to run a program
    // with an empty name.
    return other && *other ? other : std::string(ZRK_TOOLS_DIR) + "/zrk-matchd";
}
const std::string MATCHD = matchdProgram();
const std::string WEBD = WebServerProcess::defaultProgram();

// How both servers begin each line of their logs.
const std::regex STAMPED(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [^\n]*)");

// Each line of the log, whole.
std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        // Text after the last newline is left out, so a line still being written is not judged:
        // "a\nb" gives "a" alone.
        if (end == std::string::npos) break;
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

void expectEveryLineStamped(const std::string& log) {
    const std::vector<std::string> lines = linesOf(log);
    // An empty log would pass the loop below without one check, so it fails here.
    EXPECT_FALSE(lines.empty());
    // regex_match has to match the line from end to end, so anything before the stamp fails too.
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, STAMPED)) << line;
}

// A command line that cannot work, alone or together, is refused by either
// server before it starts: status 2, and a first line that says why.
TEST(ServerPrograms, RefuseCommandLinesThatCannotWork) {
    struct Case {
        const std::string& program;
        std::vector<std::string> options;
        // The beginning of the reason is enough; the checks below do not ask for the rest of it.
        const char* why;
    };
    // What the web server needs besides its port. Cases that use it through webd() have one fault,
    // the option under test, and are not refused for a missing store or matchmaker.
    const std::vector<std::string> store = {"--store", testing::TempDir() + "zrk-refused-store",
                                            "--matchmaker", "127.0.0.1:23010"};
    const auto webd = [&](std::vector<std::string> options) {
        options.insert(options.end(), store.begin(), store.end());
        return options;
    };
    // The reasons carry worked figures. For --interval 30 the heartbeat is told every 28.5 s, so
    // with one lost the next leaves 57 s after the last; 2.9 s more for a slow link makes 59.9 s,
    // just above the 59.8 s of --forget. The bounds of --capacity are tried from both sides, with
    // 1 and 2097152 next to the accepted 2 to 2097151.
    const Case cases[] = {
        {MATCHD, {"--port", "23458abc"}, "--port 23458abc is not a whole number from 1 to 65535"},
        {MATCHD,
         {"--port", "23458", "--interval", "120"},
         "--interval 120 is not below --forget 90: a waiting player would be forgotten before "
         "its heartbeat came"},
        {MATCHD, {"--port", "23458", "--interval", "30", "--forget", "30"}, "--interval 30 is not"},
        {MATCHD,
         {"--port", "23458", "--interval", "30", "--forget", "59.8"},
         "--forget 59.8 is too short for --interval 30: a player told to send a heartbeat every "
         "28.5 s, one of them lost, sends the next 57 s after its last, and up to 2.9 s later "
         "over a slow link"},
        {MATCHD,
         {"--port", "23458", "--interval", "100000000", "--forget", "300000000"},
         "--interval 100000000 is above 156.368: a player would take longer to show that it "
         "reads than the server remembers failed matches"},
        {MATCHD,
         {"--port", "23458", "--capacity", "1"},
         "--capacity 1 is not a whole number from 2 to 2097151"},
        {MATCHD,
         {"--port", "23458", "--bind", "255.255.255.255"},
         "--bind 255.255.255.255 is the broadcast address: a server there hears broadcasts "
         "alone"},
        {MATCHD,
         {"--port", "23458", "--bind", "239.1.2.3"},
         "--bind 239.1.2.3 is a multicast address: a server there hears that group alone"},
        {WEBD, webd({"--port", "23458", "--bind", "255.255.255.255"}),
         "--bind 255.255.255.255 is the broadcast address"},
        {WEBD,
         {"--port", "23458", "--store", "s", "--matchmaker", "0.0.0.0:23010"},
         "--matchmaker 0.0.0.0:23010 is no address a game sends to: it refuses 0.0.0.0, the "
         "broadcast address and multicast addresses"},
        {WEBD,
         {"--port", "23458", "--store", "s", "--matchmaker", "224.0.0.1:23010"},
         "--matchmaker 224.0.0.1:23010 is no address a game sends to"},
        {WEBD,
         {"--port", "23458", "--store", "/proc/self/zrk-store", "--matchmaker", "127.0.0.1:23010"},
         "--store /proc/self/zrk-store cannot hold uploads: "},
        {MATCHD, {"--port", "23458", "--forget", "0"}, "--forget 0 is not a number of seconds"},
        {MATCHD, {"--port", "23458", "--capacity", "0"}, "--capacity 0 is not a whole number"},
        {MATCHD,
         {"--port", "23458", "--capacity", "2097152"},
         "--capacity 2097152 is not a whole number from 2 to 2097151"},
        {MATCHD, {"--port", "23458", "--bind", "localhost"}, "--bind localhost is not an address"},
        {MATCHD, {"--interval", "30"}, "--port is required"},
        {MATCHD, {"--port", "23458", "--port", "65536"}, "--port 65536 is not"},
        {WEBD, webd({"--port", "23458abc"}), "--port 23458abc is not a whole number"},
        {WEBD, webd({"--port", "23458", "--quota", "0"}), "--quota 0 is not a whole number"},
        {WEBD, webd({"--port", "23458", "--quota", "64MB"}), "--quota 64MB is not"},
        {WEBD, webd({"--port", "23458", "--nettest", "all"}), "--nettest all is not one of"},
        {WEBD,
         {"--port", "23458", "--store", "s", "--matchmaker", "127.0.0.1:23010x"},
         "--matchmaker 127.0.0.1:23010x is not an address of four numbers and a port"},
        {WEBD, {"--port", "23458", "--matchmaker", "127.0.0.1:1"}, "--store is required"},
    };
    for (const Case& c : cases) {
        // A server that starts in place of refusing is stopped.
        std::vector<std::string> args = {"timeout", "5", c.program};
        // After 5 s the timeout command ends the server and exits with 124, so a server that
        // starts fails the check for status 2 and does not hang the test.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = runCapturingAll(args);
        const std::string name = c.program == MATCHD ? "zrk-matchd: " : "zrk-webd: ";
        EXPECT_EQ(2, run.status) << run.output;
        // Position 0 means that the output begins with the program's name and the reason, with no
        // stamp or other line before them.
        EXPECT_EQ(0u, run.output.find(name + c.why)) << run.output;
    }
}

// The matchmaking server's first line says what sessions are told, as they
// are told it; every refusal counts for its summary, also those whose lines
// its limit for each sender held back; SIGTERM stops it with a line; and
// each line is stamped, as the web server's are.
class ServerLogs : public ScratchFolder {};

TEST_F(ServerLogs, TheMatchmakersLogSaysWhatSessionsAreToldAndWhatItRefused) {
    struct Case {
        double interval;
        double forget;
        const char* told;
    };
    // The told figures follow the interval: 3 and 9 s are a tenth and three tenths of 30 s, as 0.7
    // and 2.1 s are of 7 s, and 28.5 and 6.65 s are 0.95 of it. The second case shows that they
    // are worked out and not fixed words.
    const Case cases[] = {
        {30.0, 90.0,
         "sessions are told to send a heartbeat every 3 to 9 s (15.475 to 28.5 s while guesses win "
         "matches), are paired once they keep it, and are forgotten after 90 s of silence"},
        {7.0, 20.0, "every 0.7 to 2.1 s (3.975 to 6.65 s while"},
    };
    for (const Case& c : cases) {
        // The folder is named by the interval, "30.000000" or "7.000000", so the two servers do
        // not share one.
        const std::filesystem::path folder = root / std::to_string(c.interval);
        std::filesystem::create_directories(folder);
        MatchServerProcess server(folder, c.interval, c.forget);
        ASSERT_TRUE(server.isListening());
        const std::string first = server.log().substr(0, server.log().find('\n'));
        // The "Z " is the end of the stamp, so the words looked for must follow it directly.
        EXPECT_NE(std::string::npos,
                  first.find("Z zrk-matchd listening on 127.0.0.1:" +
                             std::to_string(server.port()) + "; sessions are told"))
            << first;
        EXPECT_NE(std::string::npos, first.find(c.told)) << first;

        const int sender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(server.port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        constexpr int DROPPED = 20;
        for (int i = 0; i < DROPPED; ++i) {
            sendto(sender, "junk", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        close(sender);
        // One such line is enough to wait for, as the lines of the other datagrams may be held
        // back. It shows that the server has begun to read them before its clock is moved.
        ASSERT_TRUE(
            waitFor([&] { return server.log().find(": not a request") != std::string::npos; }, 5s));
        // 61 s is just past SUMMARY_SECONDS, so the summary falls due without a minute's wait. The
        // check below leaves the tenths of the seconds open.
        ASSERT_TRUE(server.skipClock(61.0));
        ASSERT_TRUE(waitFor([&] { return server.log().find("refused") != std::string::npos; }, 5s));
        EXPECT_NE(std::string::npos, server.log().find(" in the last 61.")) << server.log();
        // The newline right after the count shows that the summary holds nothing else: no second
        // kind, no outcomes and no count of lines not written.
        EXPECT_NE(std::string::npos,
                  server.log().find("s: refused not a request: " + std::to_string(DROPPED) + "\n"))
            << server.log();

        kill(server.pid(), SIGTERM);
        int status = 0;
        // Waits for the process to end before the log is read again, so that the stop line can be
        // looked for at once.
        waitpid(server.pid(), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string log = server.log();
        // No player is forgotten, since the junk datagrams registered none.
        EXPECT_NE(std::string::npos, log.find("Z Stopping on SIGTERM: 0 players forgotten\n"))
            << log;
        expectEveryLineStamped(log);
    }
}

// The web server's lines are stamped alike, and its summary comes as it
// stops.
TEST_F(ServerLogs, TheWebServersLogIsStampedAlike) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ("HTTP/1.0 404 Not Found", fetchPage(server.port(), "/nowhere"));
    const int status = server.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = server.log();
    // The kind counted is the status without the HTTP version. No clock is moved here: the summary
    // is looked for once the server has stopped, and its one refusal is the page fetched above.
    EXPECT_NE(std::string::npos, log.find("s: refused 404 Not Found: 1\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Z Stopping on SIGTERM: ")) << log;
    expectEveryLineStamped(log);
}

}  // namespace
