#include "core/GuardedInt.h"

#include <cstdlib>
#include <type_traits>

#include "core/Packet.h"

static_assert(sizeof(GuardedInt) == 264, "saved records hold 264-byte counter images");
static_assert(std::is_trivially_copyable<GuardedInt>::value, "counters are stored byte for byte");

namespace {
// rand() gives 31 bits; the odd multiplier spreads them over the whole word.
uint32_t drawWord() {
    return static_cast<uint32_t>(rand()) * 2654435761u;
}
}  // namespace

// The unused slots get noise so that the live one does not stand out.
GuardedInt::GuardedInt(int value) : _key(0), _slot(0) {
    for (uint32_t& word : _slots) word = drawWord();
    set(value);
}

int GuardedInt::get() const {
    return static_cast<int>(slot() ^ _key);
}

// The slot left behind keeps a masked word that no longer decodes to the
// value, so watching memory for the old value finds nothing.
void GuardedInt::set(int value) {
    slot() = drawWord();
    _key = drawWord();
    _slot = drawWord() % SLOT_COUNT;
    slot() = static_cast<uint32_t>(value) ^ _key;
}

GuardedInt& GuardedInt::add(int delta) {
    set(static_cast<int>(static_cast<uint32_t>(get()) + static_cast<uint32_t>(delta)));
    return *this;
}

void GuardedInt::serialize(Packet& packet) {
    int value = get();
    packet.doInt(value);
    if (packet.isReading()) set(value);
}
