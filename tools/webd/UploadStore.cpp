#include "UploadStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "IncomingUpload.h"

std::unique_ptr<UploadStore> UploadStore::open(const std::string& folder, uint64_t quotaBytes,
                                               std::vector<std::string>& removed,
                                               std::string& error) {
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + strerror(errno);
        return nullptr;
    }
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) {
        error = "cannot open " + folder + ": " + strerror(errno);
        return nullptr;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? folder + " is the store of another zrk-webd that runs"
                                     : "cannot lock " + folder + ": " + strerror(errno);
        close(lock);
        return nullptr;
    }
    std::unique_ptr<UploadStore> store(new UploadStore(folder, quotaBytes, lock));
    store->removeLeftovers(removed);
    store->countStored();
    return store;
}

UploadStore::UploadStore(std::string folder, uint64_t quotaBytes, int lock)
    : _folder(std::move(folder)), _quota(quotaBytes), _lock(lock) {}

UploadStore::~UploadStore() {
    close(_lock);
}

// With the store locked, no server is writing into any hidden upload folder.
void UploadStore::removeLeftovers(std::vector<std::string>& removed) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(INCOMING_PREFIX, 0) != 0) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
        removed.push_back(name);
    }
}

void UploadStore::countStored() {
    std::error_code error;
    for (const auto& upload : std::filesystem::directory_iterator(_folder, error)) {
        if (upload.path().filename().string().rfind('.', 0) == 0 || !upload.is_directory(error)) {
            continue;
        }
        for (const auto& file : std::filesystem::directory_iterator(upload.path(), error)) {
            if (file.is_regular_file(error)) _stored += file.file_size(error);
        }
    }
}

std::unique_ptr<IncomingUpload> UploadStore::begin(const std::string& boundary, uint64_t length,
                                                   int& refusal) {
    if (_stored + length > _quota) {
        refusal = 507;
        return nullptr;
    }
    // A name that is taken, by whatever put it there, is passed over.
    std::string incoming;
    for (;;) {
        incoming = _folder + "/" + INCOMING_PREFIX + std::to_string(++_incomingCounter);
        if (mkdir(incoming.c_str(), 0755) == 0) break;
        if (errno != EEXIST) {
            refusal = 500;
            return nullptr;
        }
    }
    return std::make_unique<IncomingUpload>(*this, std::move(incoming), boundary);
}

std::string UploadStore::store(IncomingUpload& upload, const std::string& kind, int& refusal) {
    refusal = upload._body.finish();
    if (refusal != 0) return std::string();
    const std::string list = upload.partsList();
    const uint64_t size = upload.bytesWritten() + list.size();
    if (_stored + size > _quota) {
        refusal = 507;
        return std::string();
    }
    if (!upload.writeList(list)) {
        refusal = 500;
        return std::string();
    }
    // Names that are taken are passed over; rename() would put an upload in
    // the place of an empty folder, so each name is looked at first.
    std::string name;
    for (;;) {
        name = kind + "-" + std::to_string(++_counter);
        const std::string path = _folder + "/" + name;
        struct stat existing;
        if (lstat(path.c_str(), &existing) == 0) continue;
        if (rename(upload.folder().c_str(), path.c_str()) == 0) break;
        if (errno != EEXIST && errno != ENOTEMPTY) {
            refusal = 500;
            return std::string();
        }
    }
    upload._bStored = true;
    _stored += size;
    return name;
}
