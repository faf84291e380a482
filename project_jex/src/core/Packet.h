#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/PacketValueWatcher.h"
#include "core/UString.h"
#include "net/NetAddress.h"

class Node;
class RuntimeClass;
class UColor;
class Vec3;

// The one serialisation buffer: every encoding both writes (on a writing
// packet) and reads back into the same variable (on a reading packet), so each
// class has a single routine for both directions. All multi-byte raw values
// are little-endian, without alignment or padding.
//
// Reading is checked, because packets come from peers, recordings and saved
// games: every read stays inside the content, a variable-length integer takes
// at most 5 bytes, a text at most its maximum, a class and an object must
// exist. A failed read sets the sticky bReadError and yields zero values, and
// every later read yields zero values too; the receiver drops the message.
// Writing is local, so a write past the capacity is a fatal error, but for a
// packet whose content a peer drives (bFailsWhenFull).
class Packet : public JexBase {
public:
    // Packet flag bits.
    enum Flags {
        // Properties with flag 0x1 and unregistered children are left out.
        NETWORK = 1,
        // Properties with flag 0x2 are left out.
        LOCAL = 2,
        // Classes travel as their hash; objects end with a marker.
        CLASS_BY_HASH = 4
    };
    // Texts carry at most BUFFERSIZE - 1 bytes.
    static constexpr int BUFFERSIZE = 1024;
    static constexpr int DEFAULT_CAPACITY = 65536;

    // How doUString takes a text it reads.
    enum TextSource {
        // As it was sent; a text longer than its maximum fails the read.
        OWN_TEXT,
        // Text a peer or server sent, made safe to show and store: bytes below
        // 32 are removed (a glyph reference, the byte 31 and the two bytes
        // after it, goes whole) and the text is cut to its maximum, which a
        // longer text does not fail. It is only ever shown, never a format.
        PEER_TEXT,
        // A message that a server wrote in its language, from its own texts
        // and what it took in as PEER_TEXT (names, chat): read as PEER_TEXT,
        // except that a reference to a code-page glyph is kept whole, so that
        // a Japanese or Korean server's messages stay readable. The cut never
        // splits one.
        TRANSLATED_TEXT
    };

    // A writing packet; a negative capacity means DEFAULT_CAPACITY, 0 means
    // no buffer. The buffer never grows.
    Packet(int flags, int capacity);
    ~Packet() override;
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;

    // Back to the start in the same direction, with the whole capacity
    // available and the error flag cleared.
    void reset();
    // Turns a writing packet into a reading one over the bytes written.
    void rewindToRead();
    // Empties the packet for writing, its buffer kept.
    void rewindToWrite();
    // Fills the buffer straight from a datagram's source: receive(buffer,
    // capacity) writes at most capacity bytes and returns their count, or a
    // negative number when nothing came. The packet is then reading over
    // those bytes (empty when nothing came), with no node; false when
    // nothing came.
    template <class Receive>
    bool receiveInto(Receive&& receive) {
        beginReceive();
        return endReceive(receive(buffer, capacity));
    }
    // Reading: keeps only the first `length` bytes of the content.
    void truncate(int length);
    void copyHeader(Packet& dst) const;
    // Appends the content at dst's cursor; an empty dst first takes this
    // packet's header and becomes writing.
    void appendTo(Packet& dst);
    // A new packet: this content followed by n bytes of src's buffer from
    // offset; cursor after them, direction and header of this packet.
    Packet* concat(Packet& src, int offset, int n);
    // A new packet holding the next n bytes at the cursor, ready to be used
    // in this packet's direction. Reading past the content fails this
    // packet and yields an empty, failed packet.
    Packet* extract(int n);
    // Reading: moves past the next n bytes; fewer left fails the packet.
    void skip(int n);
    // CRC-32 (ISO-HDLC, as zlib computes it) of length bytes from offset; a
    // negative length runs to the end of the content.
    uint32_t crc32(int offset, int length) const;

    void doBytes(void* data, int n);
    void doBits(uint8_t& value, int count);
    void doBit(uint8_t& value, int bit);
    void doBool(bool& value);
    void doInt(int& value);
    void doUInt(uint32_t& value);
    // A raw 32-bit word, little-endian.
    void doWord(uint32_t& value);
    void doHalf(float& value);
    void doHalfDouble(double& value);
    void doFloat32(double& value);
    void doVector2Half(Vec3& value);
    void doVector3Half(Vec3& value);
    void doRawVector2(Vec3& value);
    void doRawVector3(Vec3& value);
    void doColour(UColor& value);
    void doAddress(NetAddress& value);
    // A negative maxLength means no limit below BUFFERSIZE - 1.
    void doUString(UString& text, int maxLength = -1, TextSource source = OWN_TEXT);
    // An object reference by UID; false for a null reference, so that lists
    // of references can end with one. A released object is written as null.
    virtual bool doPointer2(JexBase*& object);
    void doResourcePointer2(JexBase*& resource);
    void doClassID(RuntimeClass*& runtimeClass);
    void doHeader();

    // doPointer2 for a reference typed T: reading an object of another class
    // fails the packet.
    template <class T>
    bool doObject(T*& object) {
        JexBase* base = object;
        bool notNull = doPointer2(base);
        if (!bWriting) object = base ? checkedCast<T>(base) : nullptr;
        return notNull && object;
    }

    // Marks the content as malformed: for checks that only the caller can make.
    void setReadError();
    // A read failed: the content is malformed and every later read yields zero.
    bool failed() const { return bReadError; }
    bool isReading() const { return !bWriting; }
    bool isWriting() const { return bWriting; }
    // The content: the bytes written so far, or the bytes to read.
    const uint8_t* data() const { return buffer; }
    // Bytes written so far while writing; the content size while reading.
    int getLength() const;
    int getCapacity() const { return capacity; }
    // Where the cursor stands, counted from the start of the content.
    int position() const { return static_cast<int>(cursor - buffer); }
    // Reading: the bytes left after the cursor.
    int remaining() const { return static_cast<int>(buffer + size - cursor); }
    // Reading: no byte is left after the cursor.
    bool isAtEnd() const { return cursor >= buffer + size; }

    int flags;
    Node* node = nullptr;
    NetAddress address;
    double time = 0.0;
    int32_t sequence = -1;
    bool bMoreFragments = false;
    // A write past the capacity fails the packet, as a read past the content
    // does, and writes nothing more: for content whose size a peer drives,
    // as a recorded state.
    bool bFailsWhenFull = false;
    // Sees every value that the packet writes (PacketValueWatcher.h); none
    // but in the tools that change a value of a state.
    PacketValueWatcher* valueWatcher = nullptr;

private:
    template <class T>
    T* checkedCast(JexBase* base) {
        if (base->getClass()->isKindOf(&T::classInfo)) return static_cast<T*>(base);
        setReadError();
        return nullptr;
    }

    // Whether the watcher wrote a value in place of this one.
    bool replacedByWatcher(PacketValueWatcher::Encoding encoding, const void* value,
                           int width = 0) {
        return valueWatcher && askWatcher(encoding, value, width);
    }
    bool askWatcher(PacketValueWatcher::Encoding encoding, const void* value, int width);
    void beginReceive();
    bool endReceive(int length);
    Packet* makeSibling(int capacity) const;
    // Points bitByte at the byte that holds the next bit, opening a new one
    // at the cursor when none is open or the open one is full; false when
    // reading runs out of content.
    bool advanceBit();
    void putBit(bool bit);
    bool takeBit();
    void writeRaw(const void* data, int n);
    void failWriting(int n);
    void readRaw(void* data, int n);
    uint8_t readByte();
    void doRawFloat(float& value);
    void writeWord(uint32_t word);
    uint32_t readWord();
    void writeUInt(uint32_t value);
    uint32_t readUInt();
    void writeInt(int value);
    int readInt();
    void writeUString(const UString& text);
    void readUString(UString& text, int maxLength, TextSource source);

    bool bWriting = true;
    uint8_t* bitByte = nullptr;
    uint8_t bitMask = 0;
    int bitIndex = 0;
    int capacity;
    int size;
    uint8_t* buffer;
    uint8_t* cursor;
    bool bReadError = false;
};
