#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

// The program started from a run folder, with its own HOME and its standard
// output and standard error in files of the outputs folder (HOME unless
// given). It is killed when still running at destruction.
class Program {
public:
    Program(const std::filesystem::path& runFolder, const std::filesystem::path& home);
    Program(const std::filesystem::path& runFolder, const std::filesystem::path& home,
            const std::filesystem::path& outputs);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit status, or -1 when the program did not end in time.
    int waitForExit(std::chrono::milliseconds limit);

    std::string output() const;
    std::string errors() const;

    // Asks the program to quit as closing its window does, without needing
    // the keyboard focus.
    void requestQuit() const;

    // Asks every program still running to quit, and waits up to the limit
    // for each: a program writes the end of its log as it quits. For a test
    // that failed with its programs running.
    static void endAll(std::chrono::milliseconds limit);

private:
    std::filesystem::path _output;
    std::filesystem::path _errors;
    pid_t _pid = -1;
    bool _bExited = false;
    int _status = -1;
};
