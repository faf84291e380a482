#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/SetLogClock.h"

// A server's log written into memory, on a clock the test sets: what it
// wrote, and how many times a text stands in it.
class MemoryLogFixture : public ::testing::Test {
protected:
    void SetUp() override { _out = open_memstream(&_text, &_size); }
    void TearDown() override {
        fclose(_out);
        free(_text);
    }

    std::string text() {
        fflush(_out);
        return std::string(_text, _size);
    }

    size_t bytes() {
        fflush(_out);
        return _size;
    }

    size_t linesWith(const std::string& part) {
        const std::string log = text();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    FILE* _out = nullptr;
    char* _text = nullptr;
    size_t _size = 0;
    SetLogClock _clock;
};
