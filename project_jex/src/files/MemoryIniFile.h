#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "core/UString.h"

// An ini file held in memory: sections of keys with text values, typed getters
// and setters, written back as text. Lines are "[section]" and "key=value";
// a line is trimmed of blanks, tabs and line ends before it is parsed, but key
// and value are not trimmed apart ("k = v" is the key "k " with the value
// " v"). There is no comment syntax, and the first occurrence of a key in a
// section wins. Booleans are "Yes" and "No", integers "%d", reals "%.8lf".
//
// Ini files may come from the user's folder, so parsing accepts any bytes and
// never fails; only a key read without a default that is missing is fatal. A
// key line keeps its key and value whatever bytes they hold (a value may hold
// anything but a line end). Only a bracketed line without "=" is a section
// header; any other line without "=" cannot be read: it is left out, with one
// log line giving its number, and counted.
class MemoryIniFile {
public:
    using KeyMap = std::map<UString, UString>;

    // Reads and parses the file when the file manager finds it; otherwise the
    // ini starts empty. Callers that want the disk copy set the file manager's
    // bForceDisk around the construction.
    explicit MemoryIniFile(const UString& path);
    MemoryIniFile(const MemoryIniFile&) = delete;
    MemoryIniFile& operator=(const MemoryIniFile&) = delete;
    virtual ~MemoryIniFile();

    // Adds the keys of ini text held in memory, by the rules above.
    void parse(const char* text, size_t length);
    // The lines that parsing could not read.
    int unreadableLines() const { return _unreadableLines; }
    // When a line of the file could not be read, keeps the file as it was
    // read beside it (keepDamagedCopy), with one log line, so that the next
    // save, which leaves that line out, loses nothing the user wrote. The
    // owner of a file the user may edit calls it after reading.
    void keepWhenDamaged() const;

    // The section's keys; a missing section is created empty first.
    KeyMap& getSection(const UString& section);
    bool hasKey(const UString& section, const UString& key);

    // A missing key is fatal: "Key '%s' could not be found in section '%s'.".
    UString getString(const UString& section, const UString& key);
    // True exactly when the value starts with a capital Y.
    bool getBool(const UString& section, const UString& key);
    // 0 when the value does not start with a number.
    int32_t getInt(const UString& section, const UString& key);
    double getDouble(const UString& section, const UString& key);

    // The configuration rule: a missing key first gets the default, so that
    // the next save writes it; then the stored value is read.
    UString getString(const UString& section, const UString& key, const UString& defaultValue);
    bool getBool(const UString& section, const UString& key, bool defaultValue);
    int32_t getInt(const UString& section, const UString& key, int32_t defaultValue);
    double getDouble(const UString& section, const UString& key, double defaultValue);

    void setString(const UString& section, const UString& key, const UString& value);
    void setBool(const UString& section, const UString& key, bool value);
    void setInt(const UString& section, const UString& key, int32_t value);
    void setDouble(const UString& section, const UString& key, double value);

    // The number of keys removed, 0 or 1.
    int removeKey(const UString& section, const UString& key);

    // Replaces the file with the whole ini through a safe write: sections and
    // keys in byte order, each section followed by an empty line. False when
    // the file could not be written; the old file is then left in place and
    // error, when given, receives the reason as an errno value.
    bool save(int* error = nullptr) const;

    const UString& path() const { return _path; }

private:
    const UString& requireValue(const UString& section, const UString& key);

    UString _path;
    std::map<UString, KeyMap> _sections;
    int _unreadableLines = 0;
};
