#pragma once

// What a peer's messages may make this program hold. A server's messages (and
// a recording, which replays them) build a client's object tree; the calls of
// a server's messages run the game's own code on it. Whatever a host sends, a
// client must go on, in bounded time and memory: each bound lies far above
// what an honest game reaches, so that only a hostile peer meets one, and far
// below what would stop or freeze the program. A message that would pass one
// is refused like any other (NetRole::refuseCall): it is dropped where it
// stands, with a log line that names the bound.
namespace PeerBounds {

// Levels of ownership from the top of a tree (a role, or an object that
// nothing owns) down to the deepest object that a message places, counting
// both parents and the holders of objects kept outside the tree. An honest
// game's trees are at most 11 levels deep (measured in the fullest wave and
// the heaviest boss fight of a four-player game, and in the fuzz targets'
// states: a role, the root, the controller, the play field, a layer, a group,
// an enemy and its motion's parts). The tick, the draw, the pointer events
// and the destruction of a tree recurse once per level, and the ownership
// checks walk up through the levels, so the bound keeps each of them short
// whatever a peer sends; the game's own code adds a few levels of effects
// below what a message placed, which the stack bears as well.
constexpr int MOST_TREE_DEPTH = 32;

// Engine objects alive in the program, the measure of what a peer's objects
// cost: an object that a message makes counts with every engine object it
// makes for itself (a pause menu overlay makes 32, 18 KiB in all), and with
// those that the calls' bodies make (a wave's enemies and their parts, a
// burst of effects). The fullest wave of a four-player game, its server and
// four clients in one program beside the loaded resources and menus, holds
// about 18,200 at its peak; a program that hosts holds fewer. Memory and
// the time of a frame grow with this count: at the bound a client holds some
// tens of megabytes of objects and its frames go on.
constexpr int MOST_ENGINE_OBJECTS = 65536;

}  // namespace PeerBounds
