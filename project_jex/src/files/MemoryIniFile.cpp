/*
 * Turns ini text into a map of sections, each a map of text values, and writes that map back.
 * parse fills _sections; typed setters format their value and end in setString, and typed getters
 * convert what requireValue finds, so text is the only stored form. Lookups go through getSection,
 * which inserts, so even asking for a missing key leaves its section behind, and save writes it
 * out. Lines that parse skipped remain only in the file, so keepWhenDamaged has to run before
 * save.
 */
#include "files/MemoryIniFile.h"

#include <cstring>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/FileManager.h"
#include "files/FileSystem.h"
#include "files/MemoryFile.h"
#include "files/SafeFileWriter.h"

namespace {

// Whether a trimmed line without "=" is a "[section]" header.
bool isSectionHeader(const UString& line) {
    // The length test comes first, so that a lone "[" is not taken for both brackets. "[]" passes
    // and names the empty section.
    return line.length() >= 2 && line[0] == '[' && line[line.length() - 1] == ']';
}

}  // namespace

MemoryIniFile::MemoryIniFile(const UString& path) : _path(path) {
    JEX_ASSERT_TEXT(JEX && JEX->_fileManager, "Files are read through the file manager.");
    if (!JEX->_fileManager->exists(path)) return;
    MemoryFile file(path);
    parse(reinterpret_cast<const char*>(file.data()), size_t(file.size()));
}

MemoryIniFile::~MemoryIniFile() = default;

void MemoryIniFile::parse(const char* text, size_t length) {
    // Each call starts in the section with the empty name, which takes the keys that stand before
    // a header. save writes it as "[]", which reads back as the same section.
    UString section;
    size_t lineStart = 0;
    int number = 0;
    while (lineStart < length) {
        // The search is bounded by what remains, as the text need not end in a zero byte. In
        // "ab\ncd" the first line ends at 3, past its newline; the second has none and ends at
        // length, 5.
        const void* newline = memchr(text + lineStart, '\n', length - lineStart);
        const size_t lineEnd =
            newline ? size_t(static_cast<const char*>(newline) - text) + 1 : length;
        UString line(text + lineStart, lineEnd - lineStart);
        lineStart = lineEnd;
        // Blank lines are counted too, so that the number in the log matches the line in the file.
        ++number;
        trim(line);
        if (line.isEmpty()) continue;
        // Looking for "=" before brackets makes "[a=b]" the key "[a" with the value "b]". Only the
        // first "=" splits, so "a=b=c" gives "a" the value "b=c".
        const size_t equals = line.find('=');
        if (equals != UString::npos) {
            // A key line is taken whatever bytes its key and value hold.
            // emplace keeps an existing key: the first occurrence wins.
            getSection(section).emplace(line.substr(0, equals), line.substr(equals + 1));
        } else if (isSectionHeader(line)) {
            // A repeated header goes on filling the same section. A header without keys creates
            // nothing, because only the key branch calls getSection.
            section = line.substr(1, line.length() - 2);
        } else {
            // The plain ini rule takes every line without "=" as a header,
            // stripped of its first and last byte; here only a bracketed line
            // switches the section. A note or a header cut in half would
            // otherwise move every key after it into a section that nothing
            // reads and lose the user's settings without a word, so the line
            // is reported and skipped instead, named by its number, as its
            // bytes may be anything.
            ++_unreadableLines;
            logComponent("MemoryIniFile",
                         formatString("Could not read line %d of '%s': it is neither a [section] "
                                      "header nor a key=value line.",
                                      number, _path.c_str()));
        }
    }
}

void MemoryIniFile::keepWhenDamaged() const {
    if (_unreadableLines == 0) return;
    // The file is copied rather than moved, as this object goes on with the keys it could read. An
    // empty name also comes back when _path does not open on disk, and is logged as a copy that
    // could not be kept.
    const UString kept = keepDamagedCopy(_path, false);
    logComponent("MemoryIniFile",
                 kept.isEmpty()
                     ? formatString("Could not keep a copy of '%s'.", _path.c_str())
                     : formatString("Kept '%s' as it was read, with %d unreadable lines, as '%s'.",
                                    _path.c_str(), _unreadableLines, kept.c_str()));
}

MemoryIniFile::KeyMap& MemoryIniFile::getSection(const UString& section) {
    // The reference stays valid while other sections are added, since std::map does not move its
    // elements.
    return _sections[section];
}

bool MemoryIniFile::hasKey(const UString& section, const UString& key) {
    return getSection(section).count(key) != 0;
}

const UString& MemoryIniFile::requireValue(const UString& section, const UString& key) {
    KeyMap& keys = getSection(section);
    auto found = keys.find(key);
    if (found == keys.end()) {
        // The return below relies on raiseError not coming back, as found is end() here. The
        // message names getString whichever typed getter asked.
        ErrorManager::raiseError("Error: %s\n Function: %s()\n File: %s\n Line: %d",
                                 formatString("Key '%s' could not be found in section '%s'.",
                                              key.c_str(), section.c_str())
                                     .c_str(),
                                 "getString", __FILE__, __LINE__);
    }
    return found->second;
}

UString MemoryIniFile::getString(const UString& section, const UString& key) {
    return requireValue(section, key);
}

bool MemoryIniFile::getBool(const UString& section, const UString& key) {
    // Only the first byte decides: "Yes" and "Y" are true, "yes" and "1" are false.
    return requireValue(section, key)[0] == 'Y';
}

int32_t MemoryIniFile::getInt(const UString& section, const UString& key) {
    return toInt(requireValue(section, key));
}

double MemoryIniFile::getDouble(const UString& section, const UString& key) {
    return toDouble(requireValue(section, key));
}

UString MemoryIniFile::getString(const UString& section, const UString& key,
                                 const UString& defaultValue) {
    if (!hasKey(section, key)) setString(section, key, defaultValue);
    return getString(section, key);
}

bool MemoryIniFile::getBool(const UString& section, const UString& key, bool defaultValue) {
    if (!hasKey(section, key)) setBool(section, key, defaultValue);
    return getBool(section, key);
}

int32_t MemoryIniFile::getInt(const UString& section, const UString& key, int32_t defaultValue) {
    if (!hasKey(section, key)) setInt(section, key, defaultValue);
    return getInt(section, key);
}

double MemoryIniFile::getDouble(const UString& section, const UString& key, double defaultValue) {
    // The default passes through its text form as well: 0.123456789 comes back as 0.12345679, the
    // same value that a save and a reload would give.
    if (!hasKey(section, key)) setDouble(section, key, defaultValue);
    return getDouble(section, key);
}

void MemoryIniFile::setString(const UString& section, const UString& key, const UString& value) {
    // Assignment replaces an existing value, unlike the emplace in parse, which keeps it.
    getSection(section)[key] = value;
}

void MemoryIniFile::setBool(const UString& section, const UString& key, bool value) {
    setString(section, key, value ? "Yes" : "No");
}

void MemoryIniFile::setInt(const UString& section, const UString& key, int32_t value) {
    setString(section, key, formatString("%d", value));
}

void MemoryIniFile::setDouble(const UString& section, const UString& key, double value) {
    setString(section, key, formatString("%.8lf", value));
}

int MemoryIniFile::removeKey(const UString& section, const UString& key) {
    return int(getSection(section).erase(key));
}

bool MemoryIniFile::save(int* error) const {
    SafeFileWriter writer(_path);
    for (const auto& [name, keys] : _sections) {
        writer.writeLine("[" + name + "]");
        for (const auto& [key, value] : keys) writer.writeLine(key + "=" + value);
        writer.writeLine("");
    }
    if (writer.commit()) return true;
    // error is written only on failure; after a successful save the caller's variable is
    // unchanged.
    if (error) *error = writer.error();
    return false;
}
