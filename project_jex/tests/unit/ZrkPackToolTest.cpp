/*
 * Tests the zrk-pack command line program from outside, by its exit status and printed text. Each
 * test builds input files below the scratch folder's root, starts the tool through runPack and
 * inspects the output or the files it left. The tool is given relative names such as "pack.dat"
 * while the tests open root / "pack.dat", so the working directory has to be root when runPack is
 * called.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// status is the exit code, or -1 if the tool did not exit normally; output holds stdout and stderr
// together, in the order they were written to the pipe.
struct RunResult {
    int status;
    std::string output;
};

// Runs the packing tool directly (no shell) and gathers what it prints.
RunResult runPack(const std::vector<std::string>& args) {
    const std::string program = ZRK_TOOLS_DIR "/zrk-pack";
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        // execv wants pointers to non-const char but doesn't modify the strings. The list must end
        // with a null pointer.
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv failed. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it inherited from the test process.
        _exit(127);
    }
    // The parent must close its write end, or read would never report the end of the output.
    close(pipeEnds[1]);
    RunResult result{-1, ""};
    char buffer[4096];
    ssize_t count;
    // The pipe is drained before waitpid: a tool that filled the pipe would block on writing while
    // the parent waited for its exit.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, size_t(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class ZrkPackToolTest : public ScratchFolder {
protected:
    void put(const std::string& name, const std::string& bytes) {
        // Names may contain folders, which must exist before the file is written.
        fs::create_directories((root / "in" / name).parent_path());
        writeFile(root / "in" / name, bytes);
    }
};

TEST_F(ZrkPackToolTest, FolderRoundTripsThroughAnArchive) {
    put("gfx/font/page (1),a.tga", std::string(6000, 'A'));
    put("sfx/music/loop.ogg", "short");
    put("empty", "");
    put("readme.htm", "<p>help</p>");

    RunResult packed = runPack({"pack.dat", "in"});
    ASSERT_EQ(packed.status, 0) << packed.output;

    RunResult listed = runPack({"--list", "pack.dat"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    const std::string& lines = listed.output;
    // A listed line is name, size and stored size, separated by tabs. The 5 bytes of "short" are
    // stored as 5, while the 6000 equal letters must take a different, compressed size.
    EXPECT_NE(lines.find("empty\t0\t0\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("sfx/music/loop.ogg\t5\t5\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("gfx/font/page (1),a.tga\t6000\t"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("gfx/font/page (1),a.tga\t6000\t6000"), std::string::npos) << lines;

    RunResult extracted = runPack({"--extract", "pack.dat", "out"});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "in")) {
        if (!entry.is_regular_file()) continue;
        ++count;
        const fs::path relative = entry.path().lexically_relative(root / "in");
        EXPECT_EQ(readFile(root / "out" / relative), readFile(entry.path())) << relative;
    }
    // Guards the loop: with no files visited, its comparisons would pass without checking
    // anything.
    EXPECT_EQ(count, 4u);
}

TEST_F(ZrkPackToolTest, DamagedOrHostileArchivesFailWithAMessage) {
    put("a.txt", std::string(3000, 'a'));
    ASSERT_EQ(runPack({"pack.dat", "in"}).status, 0);
    const std::string whole = readFile(root / "pack.dat");
    // Without its last 3 bytes the archive can no longer supply the whole of its single entry, and
    // both modes must name that entry.
    writeFile(root / "cut.dat", whole.substr(0, whole.size() - 3));
    for (const char* mode : {"--list", "--extract"}) {
        std::vector<std::string> args = {mode, "cut.dat"};
        if (std::string(mode) == "--extract") args.push_back("out");
        RunResult result = runPack(args);
        EXPECT_EQ(result.status, 1) << mode;
        EXPECT_NE(result.output.find("Archive 'cut.dat' is damaged: entry 'a.txt'"),
                  std::string::npos)
            << result.output;
    }

    // A plain-named entry that would climb out of the output folder.
    std::string hostile = std::string("\2\0\0\0\1\0\0\0", 8) + "../escape";
    // The name field is padded with zeros to 80 bytes after the 8 byte start. The explicit lengths
    // 8 and 12 keep the zero bytes inside the literals.
    hostile.resize(8 + 80, '\0');
    hostile += std::string("\x64\0\0\0\1\0\0\0\1\0\0\0", 12) + "x";
    writeFile(root / "hostile.dat", hostile);
    RunResult result = runPack({"--extract", "hostile.dat", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("unsafe name '../escape'"), std::string::npos) << result.output;
    // From inside out, "../escape" would land directly in root.
    EXPECT_FALSE(fs::exists(root / "escape"));

    // An incomplete command line exits with 2, a failed operation with 1.
    EXPECT_EQ(runPack({"--list"}).status, 2);
    EXPECT_EQ(runPack({"missing.dat", "no-such-folder"}).status, 1);
}

}  // namespace
