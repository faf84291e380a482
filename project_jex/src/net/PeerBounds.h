#pragma once

#include <cstdint>

// What a peer's messages may make a role hold. A server's messages (and a
// recording, which replays them) build a client's object tree; the calls of
// a server's messages run the game's own code on it. Whatever a host sends, a
// client must go on, in bounded time and memory: each bound lies far above
// what an honest game reaches, so that only a hostile peer meets one, and far
// below what would stop or freeze the program. A message that would pass one
// is refused like any other (NetRole::refuseCall): a client that refuses its
// server's message leaves that game, with a log line that names the bound.
namespace PeerBounds {

// Levels of ownership from the top of a tree (a role, or an object that
// nothing owns) down to the deepest object that a message places, counting
// both parents and the holders of objects kept outside the tree. An honest
// game's trees are at most 14 levels deep (the walk through every wave of
// the campaign, CampaignWalkTest, records the deepest it meets: 14). The
// tick, the draw, the pointer events
// and the destruction of a tree recurse once per level, and the ownership
// checks walk up through the levels, so the bound keeps each of them short
// whatever a peer sends; the game's own code adds a few levels of effects
// below what a message placed, which the stack bears as well.
constexpr int MOST_TREE_DEPTH = 32;

// What one role holds: the engine objects made while it was current (see
// HeldCost), each one counted whether it was made with new or built as a
// member of a larger object (a super missile is 23, a pause menu overlay
// 32): those that its messages make, with every engine object they make for
// themselves, and those that the calls' bodies and the role's own frames
// make (a wave's enemies and their parts, a burst of effects). The menus and
// the other roles of the program count for nothing here, and only a message
// that makes some of what passes a bound is refused for it. A frame ticks
// and draws every object, so their number bounds its time; their bytes, each
// allocation weighed by its own class's size (a player's record is 3,712
// bytes, a plain object 248), bound the memory. An honest client holds at
// most 3,295 objects and 1.2 MiB in the fullest four-player wave
// (BM_FourPlayerFullestWaveFrame), 3,034 once it has joined that wave, and
// 1,991 and 0.7 MiB on the walk through the campaign. At the bound on
// objects, a frame of a client that holds the class that costs a frame the
// most, hung where it costs most, took at most 3.5 ms, a third of the 10 ms
// period (invincibility rings under the wave layer; comets, super missiles
// and the boss chickens 2 to 3 ms, plain objects 0.3 ms; the HUD and the
// background, which cost more, a session has once:
// BM_ClientFrameAtTheBoundPerClass). At the bounds, a client's heap grows by
// 16.5 MiB with players' records, the largest objects (which go no further
// than the player list's four), by 7.6 MiB with pause menus and by 5.8 MiB
// with plain objects (BM_FloodToTheBound; docs/figures.md).
constexpr int MOST_HELD_OBJECTS = 16384;
constexpr int64_t MOST_HELD_BYTES = int64_t(16) << 20;

// What a client's messages may make the server send. The calls of a client's
// message run the game's own code on the server, and what that code sends
// to the clients goes into the command packet that the server sends them all
// at its next network tick (Packet::DEFAULT_CAPACITY bytes; a write past its
// end is the program's own fault, and fatal): a chat line of one character,
// five bytes of a message, makes the server send the line and the ship's
// speech, 18 bytes for a player named Bob. So the server keeps
// LEAST_ROOM_FOR_OWN_WRITES of the packet for its own play and shares the
// rest out between the clients that it takes (Server's maxNodes; four in a
// LAN game, 7,168 bytes each). The bytes that one client's messages made it
// write since it last sent the packet are counted between their commands, and
// the message after which they pass the client's share is refused (the client
// is dropped). One command writes at most MOST_BYTES_WRITTEN_BY_ONE_COMMAND,
// which each share leaves room for (fuzz_game_server and the call sweep stop
// on a client's message that writes more than its share and one command).
// An honest chat line of the longest text makes the server send 96 bytes
// for Bob (AmplificationTest); the largest message that the server sent in
// one network tick of its own play was 1,752 bytes in the fullest
// four-player wave and 346 in the heaviest boss fight (JoinStateSizeTest),
// 1,999 on the walk through the campaign (CampaignWalkTest's
// largestCommandMessage).
constexpr int LEAST_ROOM_FOR_OWN_WRITES = 32768;
constexpr int MOST_BYTES_WRITTEN_BY_ONE_COMMAND = 1024;

}  // namespace PeerBounds
