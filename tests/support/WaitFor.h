#pragma once

#include <chrono>
#include <thread>

// Polls the condition every 50 ms until it holds or the limit has passed;
// returns whether it held.
template <class Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}
