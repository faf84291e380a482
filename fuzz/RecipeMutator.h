#pragma once

// libFuzzer's mutations for a recipe of the message builder (FuzzMode.h,
// MessageBuilder.h). Its byte mutations change a command's choices; a chain
// of commands grows, shrinks and meets the steps of another input only
// command by command. So half the mutations act on whole commands: a
// command's window copied to another place of the message, one taken out,
// two swapped, one's call repeated many times over (a flood of one call);
// and a cross-over puts a command of the other input into the message. The
// count of commands follows each change, and the commands around it keep
// their bytes, so a chain kept for one of its steps gains the next step from
// any input that holds it.
//
// A plain message is mutated by libFuzzer byte by byte, and one mutation in
// eight repeats a slice of it many times over, so that a message whose
// calls each make the receiver send more than they take grows to the
// largest size in a few steps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "FuzzMode.h"
#include "MessageBuilder.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzzgame {

// The bytes of a recipe before its count of commands: the state's byte, and
// for the join target its join's changes (fuzz_game_join.cpp sets it).
inline size_t recipeHead = 1;

class RecipeCommands {
public:
    RecipeCommands(uint8_t* data, size_t size, size_t maxSize)
        : _data(data), _size(size), _maxSize(maxSize) {}

    // The bytes before the windows: the recipe's head and the count of
    // commands.
    static size_t head() { return recipeHead + 1; }

    // The windows in the input, counting a window cut short by its end.
    size_t count() const {
        if (_size < head()) return 0;
        const size_t held = (_size - head() + kCommandBytes - 1) / kCommandBytes;
        return std::min<size_t>(1 + _data[recipeHead] % kMostCommands, held);
    }

    // Copies the window into the message before the window at `at`; false
    // when the message is full or the input has no room.
    bool insert(size_t at, const uint8_t* window) {
        const size_t n = count();
        if (n >= size_t(kMostCommands) || end(n + 1) > _maxSize || at > n) return false;
        uint8_t copied[kCommandBytes];
        std::memcpy(copied, window, kCommandBytes);
        fill(n);
        std::memmove(place(at + 1), place(at), end(n) - start(at));
        std::memcpy(place(at), copied, kCommandBytes);
        setCount(n + 1);
        return true;
    }

    bool remove(size_t at) {
        const size_t n = count();
        if (n < 2 || at >= n) return false;
        fill(n);
        std::memmove(place(at), place(at + 1), end(n) - start(at + 1));
        setCount(n - 1);
        return true;
    }

    bool swap(size_t a, size_t b) {
        const size_t n = count();
        if (a == b || a >= n || b >= n) return false;
        fill(n);
        uint8_t held[kCommandBytes];
        std::memcpy(held, place(a), kCommandBytes);
        std::memcpy(place(a), place(b), kCommandBytes);
        std::memcpy(place(b), held, kCommandBytes);
        return true;
    }

    // The command's call written as many times as `code` says (repeatsOf).
    bool repeat(size_t at, uint8_t code) {
        const size_t n = count();
        if (at >= n) return false;
        fill(n);
        place(at)[kCommandBytes - 1] = code;
        return true;
    }

    // The window, whole (a window cut short is filled with zeros first).
    const uint8_t* window(size_t at) {
        fill(count());
        return place(at);
    }

    size_t size() const { return _size; }

private:
    static size_t start(size_t window) { return head() + window * kCommandBytes; }
    static size_t end(size_t windows) { return start(windows); }
    uint8_t* place(size_t window) { return _data + start(window); }

    // The first n windows made whole: what the builder reads as zeros past
    // the input's end is written out; what follows them is dropped.
    void fill(size_t n) {
        const size_t whole = end(n);
        if (_size < whole) std::memset(_data + _size, 0, whole - _size);
        _size = whole;
    }

    void setCount(size_t n) {
        uint8_t& count = _data[recipeHead];
        count = static_cast<uint8_t>((count / kMostCommands) * kMostCommands + (n - 1));
    }

    uint8_t* _data;
    size_t _size;
    size_t _maxSize;
};

// A command-wise mutation of the recipe, or 0 when none applies.
inline size_t mutateCommands(uint8_t* data, size_t size, size_t maxSize, std::minstd_rand& random) {
    RecipeCommands commands(data, size, maxSize);
    const size_t n = commands.count();
    if (n == 0) return 0;
    const size_t a = random() % n;
    const size_t b = random() % (n + 1);
    bool bDone = false;
    switch (random() % 4) {
        case 0:
            bDone = commands.insert(b, commands.window(a));
            break;
        case 1:
            bDone = commands.remove(a);
            break;
        case 2:
            bDone = commands.swap(a, b % n);
            break;
        case 3:
            bDone = commands.repeat(a, uint8_t(kFirstRepeat + random() % (256 - kFirstRepeat)));
            break;
    }
    return bDone ? commands.size() : 0;
}

// The input's bytes from `start` on, `length` of them, written again right
// after themselves `copies` times, where the input has room for them; the
// new size.
inline size_t repeatAfter(uint8_t* data, size_t size, size_t start, size_t length,
                          size_t copies) {
    const size_t end = start + length;
    std::memmove(data + end + copies * length, data + end, size - end);
    for (size_t i = 1; i <= copies; ++i)
        std::memcpy(data + start + i * length, data + start, length);
    return size + copies * length;
}

// A slice of a plain message (after the state's byte) written again right
// after itself as many times as the input has room for, or a power of two
// of times. A quarter of the time the slice is the whole message, whose
// commands then follow each other again and again (the bits of a message's
// first commands share a byte that the message begins with), a quarter of
// the time it starts with the message, and half the time anywhere.
inline size_t repeatSlice(uint8_t* data, size_t size, size_t maxSize, std::minstd_rand& random) {
    if (size < 2 || size >= maxSize) return 0;
    const unsigned where = random() % 4;
    const size_t start = where < 2 ? 1 : 1 + random() % (size - 1);
    const size_t length = where == 0 ? size - 1 : 1 + random() % (size - start);
    size_t copies = (maxSize - size) / length;
    if (random() % 2) copies = std::min(copies, size_t(1) << (random() % 14));
    if (copies == 0) return 0;
    return repeatAfter(data, size, start, length, copies);
}

inline size_t mutatePlain(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (random() % 8 == 0) {
        if (const size_t mutated = repeatSlice(data, size, maxSize, random)) return mutated;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// Half the time a command-wise mutation, else libFuzzer's own.
inline size_t mutateRecipe(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (random() % 2 == 0) {
        if (const size_t mutated = mutateCommands(data, size, maxSize, random)) return mutated;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// The first input with one command of the second put in at a place of its own.
inline size_t crossRecipes(const uint8_t* first, size_t firstSize, const uint8_t* second,
                           size_t secondSize, uint8_t* out, size_t maxOutSize, unsigned seed) {
    std::minstd_rand random(seed);
    const size_t copied = std::min(firstSize, maxOutSize);
    std::memcpy(out, first, copied);
    RecipeCommands into(out, copied, maxOutSize);
    if (secondSize < RecipeCommands::head() || into.count() == 0) return copied;
    std::vector<uint8_t> other(RecipeCommands::head() + kMostCommands * kCommandBytes);
    const size_t otherSize = std::min(secondSize, other.size());
    std::memcpy(other.data(), second, otherSize);
    RecipeCommands from(other.data(), otherSize, other.size());
    const size_t taken = random() % std::max<size_t>(from.count(), 1);
    if (from.count() > 0) into.insert(random() % (into.count() + 1), from.window(taken));
    return into.size();
}

}  // namespace fuzzgame

// The fuzz target's mutations (this header is included by the target's one
// source file): a plain message is mutated byte by byte or a slice of it
// repeated, and two are crossed by joining the first's start to the second's
// end.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    if (fuzzgame::buildsCalls()) return fuzzgame::mutateRecipe(data, size, maxSize, seed);
    return fuzzgame::mutatePlain(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t firstSize,
                                            const uint8_t* second, size_t secondSize, uint8_t* out,
                                            size_t maxOutSize, unsigned seed) {
    if (fuzzgame::buildsCalls())
        return fuzzgame::crossRecipes(first, firstSize, second, secondSize, out, maxOutSize, seed);
    std::minstd_rand random(seed);
    const size_t head = std::min<size_t>(random() % (firstSize + 1), maxOutSize);
    const size_t from = random() % (secondSize + 1);
    const size_t tail = std::min(secondSize - from, maxOutSize - head);
    std::memcpy(out, first, head);
    std::memcpy(out + head, second + from, tail);
    return head + tail;
}
