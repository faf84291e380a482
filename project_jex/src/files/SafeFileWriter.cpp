/*
 * Carries one write from a uniquely named temporary file to a rename: the constructor opens the
 * stream, the write calls fill it, and commit puts it in place of the target. The steps share two
 * members: a null _file means nothing more can be written, and a non-empty _tempPath names a file
 * that discard still has to unlink. Separately, removeStale lists a folder, keeps the names that
 * isTemporaryName accepts and deletes those whose lock it can take.
 */
#include "files/SafeFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Logger.h"

namespace {

constexpr const char* TEMP_SUFFIX = ".tmp";
constexpr size_t TEMP_SUFFIX_LENGTH = 4;
// mkstemps replaces the six X with letters and digits.
constexpr size_t UNIQUE_LENGTH = 6;

// Reads six characters without looking for the end of the text, so the caller must have checked
// the length first, as isTemporaryName does.
bool isUniquePart(const char* text) {
    for (size_t i = 0; i < UNIQUE_LENGTH; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the file when it is a regular file of this user that no writer
// holds locked; the lock is kept until the name is gone.
bool removeUnheld(const UString& path) {
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open from waiting on a pipe that
    // happens to bear such a name.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // The order matters: unlink comes last, so it runs only once the type, the owner and the lock
    // have all passed. LOCK_NB makes a held lock fail at once instead of waiting for the writer.
    const bool bRemoved = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          info.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                          unlink(path.c_str()) == 0;
    close(fd);
    return bRemoved;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const UString& path) : _path(path) {
    // For "a/save.dat" this may become "a/save.dat.Ab12Cd.tmp". Staying in the target's folder
    // keeps the later rename within one file system.
    UString pattern = path + ".XXXXXX" + TEMP_SUFFIX;
    // mkstemps writes the chosen name into its argument, so it needs a writable copy that includes
    // the ending NUL.
    std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
    const int fd = mkstemps(name.data(), int(TEMP_SUFFIX_LENGTH));
    if (fd < 0) {
        fail();
        return;
    }
    _tempPath = UString(name.data());
    // Tells a start of the program that this file is still being written; a
    // file system without locks only keeps it from being cleaned up.
    flock(fd, LOCK_EX | LOCK_NB);
    // mkstemps makes the file private; the program's files have always been
    // readable by others, as a plain create under the usual umask leaves them.
    fchmod(fd, 0644);
    _file = fdopen(fd, "wb");
    if (!_file) {
        // Called before close and unlink, which could overwrite the errno value that fdopen left.
        fail();
        close(fd);
        unlink(_tempPath.c_str());
        _tempPath.clear();
    }
}

SafeFileWriter::~SafeFileWriter() {
    discard();
}

void SafeFileWriter::write(const void* data, size_t length) {
    if (!_file || _bFailed || length == 0) return;
    if (fwrite(data, 1, length, _file) != length) fail();
}

void SafeFileWriter::writeAt(int64_t offset, const void* data, size_t length) {
    if (!_file || _bFailed) return;
    // After a failed seek the write below does nothing, because it sees _bFailed; the bytes cannot
    // land at a wrong offset.
    if (fseeko(_file, off_t(offset), SEEK_SET) != 0) fail();
    write(data, length);
    if (fseeko(_file, 0, SEEK_END) != 0) fail();
}

void SafeFileWriter::writeLine(const UString& text) {
    write(text.data(), text.length());
    write("\n", 1);
}

bool SafeFileWriter::commit() {
    // Reached by a second commit or after a failed constructor. EBADF fills in only when no
    // earlier error is recorded.
    if (!_file) {
        if (_error == 0) _error = EBADF;
        return false;
    }
    // fflush hands the buffered bytes to the system and fsync waits for them to be stored; both
    // must precede the rename, or a crash could leave the target's name on incomplete contents.
    bool bOk = !_bFailed && fflush(_file) == 0 && fsync(fileno(_file)) == 0;
    if (!bOk) fail();
    if (fclose(_file) != 0) {
        fail();
        bOk = false;
    }
    _file = nullptr;
    if (bOk && rename(_tempPath.c_str(), _path.c_str()) == 0) {
        // The temporary name no longer exists; clearing it keeps the destructor from trying to
        // unlink it.
        _tempPath.clear();
        return true;
    }
    fail();
    discard();
    return false;
}

void SafeFileWriter::fail() {
    _bFailed = true;
    // EIO stands in when errno is 0, so error() is nonzero after any failure.
    if (_error == 0) _error = errno ? errno : EIO;
}

void SafeFileWriter::discard() {
    if (_file) fclose(_file);
    _file = nullptr;
    if (!_tempPath.isEmpty()) unlink(_tempPath.c_str());
    _tempPath.clear();
}

bool SafeFileWriter::isTemporaryName(const UString& fileName,
                                     const std::vector<UString>& prefixes) {
    const size_t length = fileName.length();
    // The added part is 1 + 6 + 4 = 11 characters. "save.dat.Ab12Cd.tmp" has 19, so dot is 8 and
    // the target's name is the 8 characters before it.
    const size_t added = 1 + UNIQUE_LENGTH + TEMP_SUFFIX_LENGTH;
    if (length <= added) return false;
    const size_t dot = length - added;
    const char* text = fileName.c_str();
    if (strcmp(text + length - TEMP_SUFFIX_LENGTH, TEMP_SUFFIX) != 0 || text[dot] != '.' ||
        !isUniquePart(text + dot + 1))
        return false;
    for (const UString& prefix : prefixes) {
        // An empty prefix would match every target, so it is skipped. The prefix must also fit
        // within the target's own name, without reaching into the added part.
        if (!prefix.isEmpty() && dot >= prefix.length() &&
            fileName.str().compare(0, prefix.length(), prefix.str()) == 0)
            return true;
    }
    return false;
}

int SafeFileWriter::removeStale(const UString& folder, const std::vector<UString>& prefixes) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    // Names are collected first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<UString> found;
    while (const dirent* entry = readdir(dir)) {
        const UString name(entry->d_name);
        if (isTemporaryName(name, prefixes)) found.push_back(name);
    }
    closedir(dir);
    const UString separator = folder.isEmpty() || folder[folder.length() - 1] == '/' ? "" : "/";
    int removed = 0;
    for (const UString& name : found) {
        const UString path = folder + separator + name;
        if (!removeUnheld(path)) continue;
        ++removed;
        logComponent("SafeFileWriter",
                     "Removed " + path + ", left by a write that never finished.");
    }
    return removed;
}
