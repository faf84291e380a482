/*
 * Writes and reads message values through one set of methods, so a sender and a receiver that make
 * the same calls in the same order agree on the layout. While writing, the content runs from
 * buffer to cursor; while reading, size is its end. Single bits gather in a shared byte that stays
 * open while other values are written after it. A failed read sets bReadError, and raw reads then
 * give zeros until a reset, so a caller can read on and check once at the end.
 */
#include "core/Packet.h"

#include <zlib.h>

#include <cstring>

#include "core/ByteOrder.h"
#include "core/ErrorManager.h"
#include "core/RuntimeClass.h"
#include "core/RuntimeClassManager.h"
#include "core/TextSymbols.h"
#include "core/UColor.h"
#include "core/Vec3.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

namespace {

// Text bytes travel XOR-ed with this value; every peer uses the same one.
constexpr uint8_t kTextScramble = 0xA5;

// 16-bit floats cover magnitudes from kHalfMin to kHalfMax; every exponent is
// an ordinary power of two and only the all-zero word means 0.
constexpr float kHalfMin = 0.000031f;
// 130000 has the binary exponent 16, stored as 31, the highest five bits can hold. With the
// mantissa truncated to 1007 it is read back as 129984.
constexpr float kHalfMax = 130000.0f;

// Copying the bytes gives the bit pattern without breaking the aliasing rules, as a pointer cast
// would.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float bitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Pushes tiny values out to the smallest magnitude instead of down to zero, so a nonzero value
// keeps its sign and never turns into the word for 0. Zero itself passes through.
float clampHalfRange(float x) {
    if (x > 0.0f && x < kHalfMin) return kHalfMin;
    if (x > kHalfMax) return kHalfMax;
    if (x < 0.0f && x > -kHalfMin) return -kHalfMin;
    if (x < -kHalfMax) return -kHalfMax;
    return x;
}

// The top 10 mantissa bits are kept, truncated, not rounded.
uint16_t floatToHalf(float value) {
    if (value == 0.0f) return 0;
    uint32_t bits = floatBits(clampHalfRange(value));
    uint32_t sign = bits >> 31;
    // Moves the exponent from float's bias of 127 to a bias of 15. For 1.0 this is 127 - 112 = 15,
    // giving the word 0x3C00; -2.5 gives 16 with mantissa 256 and the sign bit, 0xC100.
    uint32_t exponent = ((bits >> 23) & 0xFF) - 112;
    uint32_t mantissa = (bits >> 13) & 0x3FF;
    return static_cast<uint16_t>((sign << 15) | ((exponent & 31) << 10) | mantissa);
}

float halfToFloat(uint16_t half) {
    if (half == 0) return 0.0f;
    uint32_t sign = half >> 15;
    // An exponent field of 0 is no special case: the word 0x0010 becomes exponent 112 and mantissa
    // 16, about 0.000031, which is what kHalfMin encodes to.
    uint32_t exponent = ((half >> 10) & 31) + 112;
    uint32_t mantissa = half & 0x3FF;
    return bitsFloat((sign << 31) | (exponent << 23) | (mantissa << 13));
}

}  // namespace

Packet::Packet(int flags, int capacity) : flags(flags) {
    // A negative capacity asks for the default. Zero is a real capacity and gives a packet with a
    // null buffer, which is why the copies elsewhere skip a length of zero.
    if (capacity < 0) capacity = DEFAULT_CAPACITY;
    this->capacity = capacity;
    size = capacity;
    buffer = capacity > 0 ? new uint8_t[capacity] : nullptr;
    cursor = buffer;
}

Packet::~Packet() {
    delete[] buffer;
}

// With bitMask at 0 the next bit opens a new byte. The direction is left alone, so callers set
// bWriting themselves.
void Packet::reset() {
    cursor = buffer;
    bitByte = nullptr;
    bitMask = 0;
    bitIndex = 0;
    size = capacity;
    bReadError = false;
}

void Packet::rewindToRead() {
    JEX_ASSERT(bWriting);
    // The length must be taken before reset, which puts the cursor back to the start and would
    // make it 0.
    int written = getLength();
    reset();
    size = written;
    bWriting = false;
}

void Packet::rewindToWrite() {
    reset();
    bWriting = true;
}

void Packet::beginReceive() {
    reset();
    bWriting = false;
    node = nullptr;
}

// A negative length, a failed receive, leaves an empty packet and returns false; a length of zero
// counts as received.
bool Packet::endReceive(int length) {
    JEX_ASSERT(length <= capacity);
    size = length > 0 ? length : 0;
    return length >= 0;
}

void Packet::truncate(int length) {
    JEX_ASSERT(!bWriting && length >= 0 && length <= size);
    size = length;
}

// Leaves out the flags, which makeSibling passes to the constructor, and the read error, which
// stays with the packet that met it.
void Packet::copyHeader(Packet& dst) const {
    dst.time = time;
    dst.bWriting = bWriting;
    dst.node = node;
    dst.address = address;
    dst.sequence = sequence;
    dst.bMoreFragments = bMoreFragments;
}

void Packet::appendTo(Packet& dst) {
    // An empty dst takes over this packet's header. That copies bWriting too, which is false when
    // this packet is being read, so dst is set back to writing with its full capacity.
    if (dst.cursor == dst.buffer || dst.size == 0) {
        copyHeader(dst);
        dst.bWriting = true;
        dst.size = dst.capacity;
    }
    JEX_ASSERT(dst.bWriting);
    dst.writeRaw(buffer, getLength());
}

Packet* Packet::concat(Packet& src, int offset, int n) {
    // Written as a subtraction, because offset + n could overflow an int.
    JEX_ASSERT(offset >= 0 && n >= 0 && offset <= src.capacity - n);
    int length = getLength();
    Packet* joined = makeSibling(length + n);
    if (length > 0) std::memcpy(joined->buffer, buffer, length);
    if (n > 0) std::memcpy(joined->buffer + length, src.buffer + offset, n);
    // With the cursor at the end, a joined packet that is writing reports its full length and can
    // be passed on as it stands.
    joined->cursor = joined->buffer + length + n;
    return joined;
}

Packet* Packet::extract(int n) {
    int available = static_cast<int>(buffer + size - cursor);
    if (n < 0 || n > available) {
        JEX_ASSERT(!bWriting);
        setReadError();
        // A reader that asks for too much still gets a packet, empty and marked as failed, so the
        // caller need not test for null. It owns the result in both cases.
        Packet* failed = makeSibling(0);
        failed->bReadError = true;
        return failed;
    }
    Packet* part = makeSibling(n);
    if (n > 0) std::memcpy(part->buffer, cursor, n);
    cursor += n;
    return part;
}

void Packet::skip(int n) {
    JEX_ASSERT(!bWriting && n >= 0);
    if (bReadError || n > remaining()) {
        setReadError();
        return;
    }
    cursor += n;
}

Packet* Packet::makeSibling(int capacity) const {
    auto* sibling = new Packet(flags, capacity);
    copyHeader(*sibling);
    return sibling;
}

uint32_t Packet::crc32(int offset, int length) const {
    // A negative length means everything from offset to the end of the content.
    if (length < 0) length = getLength() - offset;
    JEX_ASSERT(offset >= 0 && length >= 0 && offset <= capacity - length);
    if (length == 0) return 0;
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), buffer + offset, length));
}

int Packet::getLength() const {
    // While writing, size is the limit for growth and not the length, so the cursor decides.
    return bWriting ? static_cast<int>(cursor - buffer) : size;
}

void Packet::setReadError() {
    bReadError = true;
}

bool Packet::askWatcher(PacketValueWatcher::Encoding encoding, const void* value, int width) {
    PacketValueWatcher* watcher = valueWatcher;
    // The watcher is taken off while it is asked, so that values it writes into this packet itself
    // do not come back to it. A true result means that the caller must not write the value.
    valueWatcher = nullptr;
    const bool replaced = watcher->replaces(*this, encoding, value, width);
    valueWatcher = watcher;
    return replaced;
}

// ---- raw bytes ---------------------------------------------------------------

// A writing packet's content may grow up to size, which is its capacity
// until a packet that fails when full failed.
void Packet::writeRaw(const void* data, int n) {
    if (n < 0 || n > size - static_cast<int>(cursor - buffer)) {
        failWriting(n);
        return;
    }
    if (n > 0) std::memcpy(cursor, data, n);
    cursor += n;
}

// No room is left for n bytes: a packet that fails when full ends its content
// where it stands and closes the bit byte it holds open, so that nothing
// comes after; for any other packet the program is at fault.
void Packet::failWriting(int n) {
    JEX_ASSERT(bFailsWhenFull && n >= 0);
    setReadError();
    // With size at the cursor, any further write of a byte or more fails as well.
    size = static_cast<int>(cursor - buffer);
    // The next shift drops this bit out of the mask, so the next bit asks for a new byte, finds no
    // room and fails, rather than changing the byte that was open.
    bitMask = 0x80;
}

void Packet::readRaw(void* data, int n) {
    JEX_ASSERT(n >= 0);
    if (bReadError || n > static_cast<int>(buffer + size - cursor)) {
        setReadError();
        // The output is zeroed, so callers never work on uninitialised bytes. Since the error
        // stays set, later reads fail the same way even when they would fit.
        std::memset(data, 0, n);
        return;
    }
    std::memcpy(data, cursor, n);
    cursor += n;
}

uint8_t Packet::readByte() {
    uint8_t byte;
    readRaw(&byte, 1);
    return byte;
}

void Packet::doBytes(void* data, int n) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::BYTES, data, n)) writeRaw(data, n);
    } else {
        readRaw(data, n);
    }
}

void Packet::writeWord(uint32_t word) {
    uint8_t bytes[4];
    writeLittle32(bytes, word);
    writeRaw(bytes, 4);
}

uint32_t Packet::readWord() {
    uint8_t bytes[4];
    readRaw(bytes, 4);
    return readLittle32(bytes);
}

void Packet::doWord(uint32_t& value) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::WORD, &value)) writeWord(value);
    } else {
        value = readWord();
    }
}

// ---- shared bit bytes ----------------------------------------------------------

bool Packet::advanceBit() {
    // Bits fill a byte from the lowest up, and the mask becomes 0 after the eighth, or at once
    // after a reset. The byte keeps the place it had when opened: for a bool, a one-byte int and
    // another bool, both bools share byte 0 and the int is byte 1. The reader must therefore mix
    // bits and bytes in the writer's order.
    bitMask = static_cast<uint8_t>(bitMask << 1);
    ++bitIndex;
    if (bitMask != 0) return true;
    if (bWriting) {
        uint8_t zero = 0;
        writeRaw(&zero, 1);
    } else if (!bReadError && !isAtEnd()) {
        ++cursor;
    } else {
        setReadError();
    }
    // Without a byte to work on, bitByte is nulled and false tells putBit and takeBit not to touch
    // it.
    if (bReadError) {
        bitByte = nullptr;
        bitIndex = 0;
        return false;
    }
    bitByte = cursor - 1;
    bitMask = 1;
    bitIndex = 0;
    return true;
}

void Packet::putBit(bool bit) {
    if (advanceBit() && bit) *bitByte |= bitMask;
}

bool Packet::takeBit() {
    // advanceBit succeeds inside an open byte even after another value failed, so the error is
    // tested again here.
    if (!advanceBit() || bReadError) return false;
    return (*bitByte & bitMask) != 0;
}

void Packet::doBits(uint8_t& value, int count) {
    JEX_ASSERT(count >= 0 && count <= 8);
    if (bWriting && replacedByWatcher(PacketValueWatcher::BITS, &value, count)) return;
    // Lowest bit first. Reading changes only the lowest count bits of value and leaves the higher
    // ones as the caller had them.
    for (int i = 0; i < count; ++i) doBit(value, i);
}

void Packet::doBit(uint8_t& value, int bit) {
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    if (bWriting) {
        putBit((value & mask) != 0);
    } else if (takeBit()) {
        value |= mask;
    } else {
        value &= static_cast<uint8_t>(~mask);
    }
}

void Packet::doBool(bool& value) {
    if (bWriting) {
        const uint8_t bit = value ? 1 : 0;
        if (!replacedByWatcher(PacketValueWatcher::BITS, &bit, 1)) putBit(value);
    } else {
        value = takeBit();
    }
}

// ---- variable-length integers --------------------------------------------------

void Packet::writeUInt(uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    // Seven bits to a byte, lowest group first, with the top bit set while more follow: 300
    // becomes AC 02. The loop runs at least once, so 0 takes one byte.
    do {
        bytes[n] = value & 0x7F;
        value >>= 7;
        if (value) bytes[n] |= 0x80;
        ++n;
    } while (value);
    writeRaw(bytes, n);
}

// The fifth byte may carry only the top four bits of a 32-bit value and must
// end the number.
uint32_t Packet::readUInt() {
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t byte = readByte();
        // Bytes 0 to 3 supply 28 bits, which leaves four. A value above 0x0F would either overflow
        // or announce a sixth byte.
        if (i == 4 && byte > 0x0F) break;
        value |= uint32_t(byte & 0x7F) << (7 * i);
        // A packet that ends inside a number gives a zero byte here, which returns the part read
        // so far with bReadError set; callers must check the error before they use the value.
        if (!(byte & 0x80)) return value;
    }
    setReadError();
    return 0;
}

void Packet::doUInt(uint32_t& value) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::UINT, &value)) writeUInt(value);
    } else {
        value = readUInt();
    }
}

// First byte: more-follows, sign, six low bits of the magnitude; then groups
// of seven bits as in the unsigned form.
void Packet::writeInt(int value) {
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    // For -100 the low six bits are 0x24 and the rest is 1, so the first byte is 0x80 + 0x40 +
    // 0x24 = 0xE4 and 01 follows. Magnitudes up to 63 fit in the first byte alone.
    uint8_t first = (value < 0 ? 0x40 : 0) | (magnitude & 0x3F);
    magnitude >>= 6;
    if (magnitude) first |= 0x80;
    writeRaw(&first, 1);
    if (magnitude) writeUInt(magnitude);
}

// The magnitude must fit in 31 bits, so the fifth byte holds at most four bits.
int Packet::readInt() {
    uint8_t first = readByte();
    uint32_t magnitude = first & 0x3F;
    if (first & 0x80) {
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = readByte();
            if (i == 3 && byte > 0x0F) break;
            // The first byte held six bits, so the groups start at bit 6: E4 01 gives 0x24 + (1 <<
            // 6) = 100, negated by the sign bit.
            magnitude |= uint32_t(byte & 0x7F) << (6 + 7 * i);
            if (!(byte & 0x80)) return (first & 0x40) ? -int(magnitude) : int(magnitude);
        }
        setReadError();
        return 0;
    }
    return (first & 0x40) ? -int(magnitude) : int(magnitude);
}

void Packet::doInt(int& value) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::INT, &value)) writeInt(value);
    } else {
        value = readInt();
    }
}

// ---- floats and vectors --------------------------------------------------------

void Packet::doHalf(float& value) {
    uint8_t bytes[2];
    if (bWriting) {
        if (replacedByWatcher(PacketValueWatcher::HALF, &value)) return;
        // Writing leaves value alone, so the writer keeps its full float while the reader gets the
        // truncated one: 0.1 is sent as 0x2E66 and read as about 0.09998.
        uint16_t half = floatToHalf(value);
        bytes[0] = uint8_t(half);
        bytes[1] = uint8_t(half >> 8);
        writeRaw(bytes, 2);
    } else {
        readRaw(bytes, 2);
        value = halfToFloat(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
    }
}

// The caller keeps the float that was encoded, not the 16-bit value.
void Packet::doHalfDouble(double& value) {
    float f = static_cast<float>(value);
    doHalf(f);
    if (bWriting) {
        value = static_cast<float>(value);
    } else {
        value = f;
    }
}

void Packet::doFloat32(double& value) {
    if (bWriting) {
        float f = static_cast<float>(value);
        if (!replacedByWatcher(PacketValueWatcher::FLOAT, &f)) writeWord(floatBits(f));
        // The writer also drops to float precision, so that it goes on with the same number that
        // its readers get.
        value = f;
    } else {
        value = bitsFloat(readWord());
    }
}

void Packet::doVector2Half(Vec3& value) {
    doHalf(value.x);
    doHalf(value.y);
    // Two components travel, and z is cleared when writing as well, so both ends hold the same
    // flat vector.
    value.z = 0.0f;
}

void Packet::doVector3Half(Vec3& value) {
    doHalf(value.x);
    doHalf(value.y);
    doHalf(value.z);
}

void Packet::doRawFloat(float& value) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::FLOAT, &value)) writeWord(floatBits(value));
    } else {
        value = bitsFloat(readWord());
    }
}

void Packet::doRawVector2(Vec3& value) {
    doRawFloat(value.x);
    doRawFloat(value.y);
    value.z = 0.0f;
}

void Packet::doRawVector3(Vec3& value) {
    doRawFloat(value.x);
    doRawFloat(value.y);
    doRawFloat(value.z);
}

// ---- colours and addresses -----------------------------------------------------

void Packet::doColour(UColor& value) {
    if (bWriting) {
        // Alpha is in the top byte, then red, green and blue. Colours and addresses are written
        // without asking the watcher.
        writeWord((uint32_t(value.a) << 24) | (uint32_t(value.r) << 16) | (uint32_t(value.g) << 8) |
                  value.b);
    } else {
        uint32_t word = readWord();
        value = UColor(uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24));
    }
}

void Packet::doAddress(NetAddress& value) {
    uint8_t port[2];
    if (bWriting) {
        writeWord(value.getIP());
        port[0] = uint8_t(value.getPort());
        port[1] = uint8_t(value.getPort() >> 8);
        writeRaw(port, 2);
    } else {
        // Six bytes: the IP as a word, then the port with its low byte first. A failed read sets
        // the port to 0.
        uint32_t ip = readWord();
        readRaw(port, 2);
        value.setIP(ip);
        value.setPort(static_cast<uint16_t>(port[0] | (port[1] << 8)));
    }
}

// ---- texts ---------------------------------------------------------------------

void Packet::writeUString(const UString& text) {
    uint32_t length = static_cast<uint32_t>(text.length());
    writeUInt(length);
    // Matches the reader, which refuses any length of BUFFERSIZE or more.
    JEX_ASSERT(length < BUFFERSIZE);
    uint8_t scrambled[BUFFERSIZE];
    for (uint32_t i = 0; i < length; ++i) scrambled[i] = uint8_t(text[i]) ^ kTextScramble;
    writeRaw(scrambled, static_cast<int>(length));
}

// A text with an embedded zero byte arrives cut at that byte.
void Packet::readUString(UString& text, int maxLength, TextSource source) {
    uint32_t length = readUInt();
    // Only OWN_TEXT is refused for being longer than maxLength: with a limit of 20, a length of 25
    // fails the read. From other sources all 25 bytes are read, and the limit goes to
    // TextSymbols::clean instead. A negative maxLength sets no limit beyond the buffer's.
    const bool bounded = source == OWN_TEXT && maxLength >= 0;
    bool tooLong = length >= BUFFERSIZE || (bounded && length > uint32_t(maxLength));
    if (tooLong) setReadError();
    uint8_t bytes[BUFFERSIZE];
    // The length must be dropped before readRaw, which zeroes as many bytes as it was asked for
    // when it fails and would run past the end of bytes.
    if (bReadError) length = 0;
    readRaw(bytes, static_cast<int>(length));
    if (bReadError) length = 0;
    size_t kept = 0;
    // The bytes are unscrambled before they are compared, so the zero that ends the text is a zero
    // of the plain text.
    while (kept < length && (bytes[kept] ^ kTextScramble) != 0) {
        bytes[kept] ^= kTextScramble;
        ++kept;
    }
    if (source != OWN_TEXT) {
        const auto glyphs =
            source == TRANSLATED_TEXT ? TextSymbols::KEEP_GLYPHS : TextSymbols::DROP_GLYPHS;
        kept = TextSymbols::clean(reinterpret_cast<char*>(bytes), kept,
                                  maxLength >= 0 ? size_t(maxLength) : BUFFERSIZE - 1, glyphs, 0);
    }
    // Assigned in place, so a reused text keeps its storage.
    text.str().assign(reinterpret_cast<const char*>(bytes), kept);
}

void Packet::doUString(UString& text, int maxLength, TextSource source) {
    if (bWriting) {
        if (!replacedByWatcher(PacketValueWatcher::TEXT, &text)) writeUString(text);
    } else {
        readUString(text, maxLength, source);
    }
}

// ---- references and classes ----------------------------------------------------

bool Packet::doPointer2(JexBase*& object) {
    if (bWriting) {
        // A released object has left the object space of every peer, its
        // delete sent before: it travels as null. One that was never
        // registered is the program's own fault.
        JEX_ASSERT(!object || object->isValidUID() || object->isDying());
        int objectUID = object && object->isValidUID() ? object->objectUID : 0;
        const uint32_t wireUID = static_cast<uint32_t>(objectUID);
        if (!replacedByWatcher(PacketValueWatcher::OBJECT, &wireUID)) writeUInt(wireUID);
        return objectUID != 0;
    }
    object = nullptr;
    uint32_t uid = readUInt();
    if (uid == 0 || bReadError) return false;
    NetRole* role = JexNetwork::currentRole();
    // UIDs are positive ints, so a larger number is not looked up. It fails like an unknown UID,
    // and so does any UID read while no role is current.
    if (role && uid <= INT32_MAX) object = role->tryFindObject(static_cast<int>(uid));
    if (!object) setReadError();
    return object != nullptr;
}

// No resource is known by name yet, so only the null reference can travel:
// a named one is a fatal error when written and a failed read when read.
void Packet::doResourcePointer2(JexBase*& resource) {
    UString name;
    if (bWriting) {
        JEX_ASSERT_TEXT(!resource, "s!=\"\"");
        writeUString(name);
        return;
    }
    readUString(name, -1, OWN_TEXT);
    resource = nullptr;
    if (!name.isEmpty()) setReadError();
}

void Packet::doClassID(RuntimeClass*& runtimeClass) {
    if (bWriting) {
        JEX_ASSERT(runtimeClass != nullptr);
        if (replacedByWatcher(PacketValueWatcher::CLASS, &runtimeClass)) return;
        // By hash a class takes four bytes, by index usually fewer. The wire does not say which
        // was used, so both ends need the same flag.
        if (flags & CLASS_BY_HASH) {
            writeWord(runtimeClass->hash);
        } else {
            JEX_ASSERT(runtimeClass->index >= 0);
            writeUInt(static_cast<uint32_t>(runtimeClass->index));
        }
        return;
    }
    RuntimeClassManager* registry = RuntimeClassManager::getInstance();
    if (flags & CLASS_BY_HASH) {
        runtimeClass = registry->findByHash(readWord());
    } else {
        runtimeClass = registry->classAt(readUInt());
    }
    // The error is tested too, because a failed read yields a number such as 0 that might still
    // name a class.
    if (bReadError || !runtimeClass) {
        runtimeClass = nullptr;
        setReadError();
    }
}

void Packet::doHeader() {
    uint32_t value = static_cast<uint32_t>(sequence);
    // Sent unsigned, so a sequence below 128 takes one byte and a negative one takes five.
    doUInt(value);
    sequence = static_cast<int32_t>(value);
    // When the header comes first, this opens a bit byte whose other seven bits go to the next
    // bits of the content.
    doBool(bMoreFragments);
}
