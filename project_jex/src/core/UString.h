#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A byte string in the current language's code page. No encoding is ever
// converted: comparisons, hashes and case changes all work on bytes.
class UString {
public:
    static constexpr size_t npos = std::string::npos;

    UString() = default;
    UString(const char* text) : _bytes(text ? text : "") {}
    UString(const char* bytes, size_t length) : _bytes(bytes, length) {}
    UString(std::string bytes) : _bytes(std::move(bytes)) {}
    // The text of a fixed-size record field: up to its first zero byte, and
    // never past its size when it has none.
    static UString fromField(const char* field, size_t size) {
        return UString(field, strnlen(field, size));
    }

    const char* c_str() const { return _bytes.c_str(); }
    const char* data() const { return _bytes.data(); }
    size_t length() const { return _bytes.length(); }
    bool isEmpty() const { return _bytes.empty(); }
    const std::string& str() const { return _bytes; }
    std::string& str() { return _bytes; }

    char operator[](size_t i) const { return _bytes[i]; }
    char& operator[](size_t i) { return _bytes[i]; }

    UString& operator+=(const UString& other) {
        _bytes += other._bytes;
        return *this;
    }
    UString& operator+=(char c) {
        _bytes += c;
        return *this;
    }
    friend UString operator+(UString a, const UString& b) { return a += b; }
    friend UString operator+(UString a, const char* b) { return a += UString(b); }
    friend UString operator+(const char* a, const UString& b) { return UString(a) += b; }

    friend bool operator==(const UString& a, const UString& b) { return a._bytes == b._bytes; }
    friend bool operator!=(const UString& a, const UString& b) { return a._bytes != b._bytes; }
    // Plain byte order (bytes compared unsigned, a prefix first): the order
    // in which names are sorted.
    friend bool operator<(const UString& a, const UString& b) { return a._bytes < b._bytes; }

    UString substr(size_t pos, size_t count = npos) const {
        return UString(_bytes.substr(pos, count));
    }
    size_t find(char c, size_t from = 0) const { return _bytes.find(c, from); }
    size_t find(const UString& text, size_t from = 0) const {
        return _bytes.find(text._bytes, from);
    }
    void erase(size_t pos, size_t count = npos) { _bytes.erase(pos, count); }
    void clear() { _bytes.clear(); }

    // h := 5h + c over the bytes taken as signed 8-bit values, in unsigned
    // 32-bit arithmetic: the key of every table indexed by text.
    uint32_t hash() const;

private:
    std::string _bytes;
};

UString makeString(const char* literal);

// printf-style formatting through a 65,536-byte buffer: a longer result is
// cut at the buffer's end, never written past it. The text ends at the first
// zero byte the formatting produced.
UString formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void formatInto(UString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void vformatString(UString& out, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

int toInt(const UString& text);
double toDouble(const UString& text);
void toLower(UString& text);
void toUpper(UString& text);
void trim(UString& text);
void replaceAll(UString& text, const UString& from, const UString& to);
UString popLine(UString& text);
