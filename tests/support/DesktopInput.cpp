#include "support/DesktopInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "support/Subprocess.h"

namespace {

using namespace std::chrono_literals;

const char kWindowName[] = "^ZRKXmasdemo$";
constexpr int kViewHeight = 600;

// The NAME=value lines that xdotool's --shell option prints.
std::map<std::string, int> shellValues(const std::string& text) {
    std::map<std::string, int> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

struct Point {
    int x = 0;
    int y = 0;
};

// The window's top left corner and its centre, on the screen.
bool windowPlace(Point& corner, Point& centre) {
    std::map<std::string, int> window = shellValues(captureProgram(
        {"xdotool", "search", "--name", kWindowName, "getwindowgeometry", "--shell"}));
    if (!window.count("WIDTH") || !window.count("HEIGHT")) return false;
    corner = {window["X"], window["Y"]};
    centre = {corner.x + window["WIDTH"] / 2, corner.y + window["HEIGHT"] / 2};
    return true;
}

bool pointerIsAt(const Point& point) {
    std::map<std::string, int> pointer =
        shellValues(captureProgram({"xdotool", "getmouselocation", "--shell"}));
    return pointer["X"] == point.x && pointer["Y"] == point.y;
}

// Moves the system pointer to a place on the screen.
bool moveTo(const Point& to) {
    return runProgram({"xdotool", "mousemove", std::to_string(to.x), std::to_string(to.y)}) == 0;
}

// SDL takes the pointer back to the window's centre once a move reaches the
// window's border: waiting for that tells that the program has taken the move.
bool moveToBorder(const Point& to, const Point& centre) {
    return moveTo(to) && waitFor([&] { return pointerIsAt(centre); }, 5s);
}

}  // namespace

void tapKeys(const std::string& keys) {
    ASSERT_EQ(runProgram({"xdotool", "keydown", keys}), 0) << keys;
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(runProgram({"xdotool", "keyup", keys}), 0) << keys;
    std::this_thread::sleep_for(200ms);
}

void typeText(const std::string& text) {
    ASSERT_EQ(runProgram({"xdotool", "type", "--delay", "20", text}), 0) << text;
    std::this_thread::sleep_for(200ms);
}

namespace {

// xdotool's command for the keys named in a space-separated list.
std::vector<std::string> keyCommand(const char* command, const std::string& keys) {
    std::vector<std::string> words = {"xdotool", command};
    std::istringstream names(keys);
    for (std::string name; names >> name;) words.push_back(name);
    return words;
}

}  // namespace

void pressKeys(const std::string& keys) {
    ASSERT_EQ(runProgram(keyCommand("keydown", keys)), 0) << keys;
}

void releaseKeys(const std::string& keys) {
    ASSERT_EQ(runProgram(keyCommand("keyup", keys)), 0) << keys;
}

void holdKeys(const std::string& keys, std::chrono::milliseconds time) {
    pressKeys(keys);
    std::this_thread::sleep_for(time);
    releaseKeys(keys);
}

bool windowIsOpen() {
    return runProgram({"xdotool", "search", "--name", kWindowName}) == 0;
}

bool windowOpens() {
    return waitFor(windowIsOpen, std::chrono::seconds(90));
}

// Each push to the window's corner moves the pointer by half the window up
// and left, at least half the view: three pushes reach the corner from
// anywhere.
bool parkPointer() {
    Point corner;
    Point centre;
    if (!windowPlace(corner, centre)) return false;
    for (int push = 0; push < 3; ++push) {
        if (!moveToBorder(corner, centre)) return false;
    }
    return true;
}

// From the corner the pointer goes right and down, in moves from the
// window's centre that end at its border while more is left to go.
bool clickAt(int viewX, int viewY) {
    Point corner;
    Point centre;
    if (!windowPlace(corner, centre) || !parkPointer()) return false;
    const Point farthest = {2 * centre.x - corner.x - 1, 2 * centre.y - corner.y - 1};
    Point left = {viewX, kViewHeight - viewY};
    for (;;) {
        const Point step = {std::min(left.x, farthest.x - centre.x),
                            std::min(left.y, farthest.y - centre.y)};
        left = {left.x - step.x, left.y - step.y};
        const Point to = {centre.x + step.x, centre.y + step.y};
        if (left.x == 0 && left.y == 0) {
            if (!moveTo(to)) return false;
            break;
        }
        if (!moveToBorder(to, centre)) return false;
    }
    // A button lights under the pointer in one frame and takes the press in a
    // later one: the pointer rests a few frames first.
    std::this_thread::sleep_for(300ms);
    if (runProgram({"xdotool", "mousedown", "1"}) != 0) return false;
    std::this_thread::sleep_for(200ms);
    return runProgram({"xdotool", "mouseup", "1"}) == 0;
}

bool pushPointerAside() {
    Point corner;
    Point centre;
    return windowPlace(corner, centre) && moveTo(corner);
}
