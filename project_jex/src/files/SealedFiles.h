#pragma once

#include <cstdint>

#include "core/UString.h"

// The user files that hold progress, each a record sealed under a key made
// from the file's name (see SealedData). They always live on the disk, come
// from the user's folder and never stop the program: every failure is a
// false result.
class SealedFiles {
public:
    // The record sealed to dir + "/" + name under the key made from name and
    // suffix. Nothing for a length of 0. False when the file could not be
    // written; the earlier file is then left as it was.
    static bool save(const UString& dir, const UString& name, const UString& suffix,
                     const void* record, int32_t length);
    // True when the sealed file opens under its key and holds exactly length
    // bytes, which are copied to buffer; otherwise false and the buffer is
    // untouched. True at once for a length of 0.
    static bool load(const UString& dir, const UString& name, const UString& suffix, void* buffer,
                     int32_t length);
    // A file that is there but did not load is moved beside itself as a
    // damaged copy (keepDamagedCopy), with one log line naming it: the
    // defaults saved over it later then lose nothing the user could still
    // recover, and earlier copies stay. True when a file was set aside.
    static bool setAside(const UString& dir, const UString& name);
    // load for files of the older sealed form, without a length field.
    static bool loadFixed(const UString& dir, const UString& name, const UString& suffix,
                          void* buffer, int32_t length);
    static bool readFixed(const UString& path, int32_t key, void* buffer, int32_t length);
    // The key of a sealed file: the class-name hash of name followed by suffix.
    static int32_t key(const UString& name, const UString& suffix);
};
