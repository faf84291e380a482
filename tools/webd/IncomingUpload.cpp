#include "IncomingUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "UploadStore.h"

namespace {

// What a part's file name keeps of its field name, and what the list keeps
// of each name.
constexpr size_t MAX_STORED_NAME = 64;
constexpr size_t MAX_LISTED_NAME = 4 * MAX_STORED_NAME;

// A field name from the client becomes part of a file name: only letters,
// digits, "_" and "-" are kept, so it can never leave the upload's folder.
std::string storedName(size_t index, std::string_view field) {
    std::string safe;
    for (char c : field.substr(0, MAX_STORED_NAME)) {
        safe += (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    }
    char prefix[24];
    snprintf(prefix, sizeof prefix, "%02zu-", index + 1);
    return prefix + safe;
}

// Names from the client are listed with every byte outside printable ASCII,
// and the tab that separates the columns, as "?".
std::string listedName(std::string_view name) {
    std::string out(name.substr(0, MAX_LISTED_NAME));
    for (char& c : out) {
        if (c < 32 || c > 126) c = '?';
    }
    return out;
}

bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int createFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

}  // namespace

IncomingUpload::IncomingUpload(UploadStore& store, std::string folder, const std::string& boundary,
                               uint32_t client, uint64_t length)
    : _store(store),
      _folder(std::move(folder)),
      _client(client),
      _body(boundary, *this),
      _claimed(length) {}

IncomingUpload::~IncomingUpload() {
    if (_file >= 0) close(_file);
    if (_bUnderWay) _store.depart(*this);
    if (!_bStored) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

int IncomingUpload::write(const char* bytes, size_t size) {
    return _refusal != 0 ? _refusal : _body.write(bytes, size);
}

void IncomingUpload::giveWay() {
    _refusal = 507;
    if (_file >= 0) close(_file);
    _file = -1;
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

int IncomingUpload::beginPart(std::string_view field, std::string_view file) {
    const std::string stored = storedName(_body.parts() - 1, field);
    _partsList += stored + "\t" + listedName(field) + "\t" + listedName(file) + "\n";
    _file = createFile(_folder + "/" + stored);
    _partWritten = 0;
    return _file < 0 ? 500 : 0;
}

int IncomingUpload::partData(const char* bytes, size_t size) {
    if (!writeAll(_file, bytes, size)) return 500;
    _written += size;
    _partWritten += size;
    const uint64_t claimed = std::min<uint64_t>(size, _claimed);
    _claimed -= claimed;
    return _store.arrive(_client, size, claimed) ? 0 : 507;
}

int IncomingUpload::endPart() {
    const int closed = close(_file);
    _file = -1;
    _partsOnDisk += UploadStore::onDisk(_partWritten);
    return closed == 0 ? 0 : 500;
}

bool IncomingUpload::writeFile(const char* name, const std::string& text) {
    const int fd = createFile(_folder + "/" + name);
    if (fd < 0) return false;
    const bool bWritten = writeAll(fd, text.data(), text.size());
    return close(fd) == 0 && bWritten;
}
