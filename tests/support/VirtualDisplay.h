#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <string>

// An X server of its own for one test (Xvfb on a display number it picks),
// so that two programs can each have a screen, a pointer and a keyboard.
// The server stops when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return _name; }

private:
    pid_t _pid = -1;
    std::string _name;
};

// Runs code of this process with DISPLAY naming another X server, as the
// programs it starts and the input tools it runs find their display by it.
template <class Body>
void onDisplay(const std::string& display, Body body) {
    const char* saved = getenv("DISPLAY");
    const std::string previous = saved ? saved : "";
    setenv("DISPLAY", display.c_str(), 1);
    body();
    setenv("DISPLAY", previous.c_str(), 1);
}
