#pragma once

#include <cstdint>

// The registered hashes of the remote calls that tests write by hand, so that
// a message is written byte by byte as any peer could send it.
// The engine's tree calls.
inline constexpr uint32_t kAddChild = 0x02468b57u;
inline constexpr uint32_t kRemoveChild = 0x98af025cu;
inline constexpr uint32_t kReleaseChildren = 0xae3f6255u;
inline constexpr uint32_t kDeleteObject = 0x4472ef3au;
// The calls that announce what a server made, after its construct calls.
inline constexpr uint32_t kPostReplicate = 0x67719ab0u;
inline constexpr uint32_t kPostCreate = 0x9a4605a1u;
// The game's calls.
inline constexpr uint32_t kAddScore = 0x2b6a1ce1u;
inline constexpr uint32_t kBeamImpact = 0x8c0d17b0u;
inline constexpr uint32_t kRequestCloseOverlay = 0x3454081du;
inline constexpr uint32_t kSetStoryType = 0xe78c9a80u;
