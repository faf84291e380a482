#pragma once

#include <cstdint>

// 127.0.0.1, where the tests' connections, servers and peers are.
inline constexpr uint32_t kLoopbackIP = 0x7F000001u;
