#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IncomingUpload;

// The folder that uploads are stored in, one folder each, held to a quota.
//
// One server at a time uses a store: it holds a lock on the folder while it
// runs, which the system releases however the server ends. So the hidden
// folders of uploads that were arriving when a server stopped
// ("INCOMING_PREFIX..."), whatever its process number, are known to be left
// over when the next one opens the store, and are removed.
//
// The stored uploads (the store's visible folders) and those on their way in
// are held together to the quota: an upload whose body would not fit beside
// what is stored is refused at once, one is refused as soon as the bytes
// written for all arriving uploads would take the store past the quota, and
// one is stored only when its files fit. Only bytes actually received count
// for the arriving ones, so that clients that announce large bodies and send
// nothing cannot use the quota up.
class UploadStore {
public:
    static constexpr const char* INCOMING_PREFIX = ".incoming-";

    // Opens the folder, which is made when missing, and counts what it
    // stores. Returns null, with the reason in error, when the folder cannot
    // be made or another server uses it. removed lists the left-over folders
    // it removed.
    static std::unique_ptr<UploadStore> open(const std::string& folder, uint64_t quotaBytes,
                                             std::vector<std::string>& removed, std::string& error);
    ~UploadStore();
    UploadStore(const UploadStore&) = delete;
    UploadStore& operator=(const UploadStore&) = delete;

    // Begins receiving a multipart upload whose body has the given length.
    // Returns null with the status to refuse it with when it cannot be taken.
    std::unique_ptr<IncomingUpload> begin(const std::string& boundary, uint64_t length,
                                          int& refusal);

    // Stores a complete upload as the next folder named "<kind>-<counter>"
    // and returns that folder's name; empty, with the status to refuse it
    // with, when it fails.
    std::string store(IncomingUpload& upload, const std::string& kind, int& refusal);

    uint64_t storedBytes() const { return _stored; }
    // The bytes written so far for the uploads on their way in.
    uint64_t arrivingBytes() const { return _arriving; }

private:
    friend class IncomingUpload;

    UploadStore(std::string folder, uint64_t quotaBytes, int lock);
    void removeLeftovers(std::vector<std::string>& removed);
    void countStored();
    bool isPastQuota() const { return _stored + _arriving > _quota; }

    const std::string _folder;
    const uint64_t _quota;
    // The folder, open and locked.
    const int _lock;
    uint64_t _stored = 0;
    uint64_t _arriving = 0;
    unsigned _counter = 0;
    unsigned _incomingCounter = 0;
};
