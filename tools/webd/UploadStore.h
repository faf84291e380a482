#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "StoreShares.h"

class IncomingUpload;
class RequestLog;

// The folder that uploads are stored in, one folder each, held to a quota
// that is shared out between the clients' networks.
//
// One server at a time uses a store: it holds a lock on the folder while it
// runs, which the system releases however the server ends. So the hidden
// folders of uploads that were arriving when a server stopped
// ("INCOMING_PREFIX..."), whatever its process number, are known to be left
// over when the next one opens the store, and are removed.
//
// The stored uploads (the store's visible folders) and those on their way in
// are held together to the quota. What a stored upload takes is counted as a
// file system stores it, each file and the folder in whole blocks, so that
// many small uploads take their room on disk and in the server's memory from
// the quota. An upload begins only when its body's length fits its network's
// share (StoreShares::fits), else it is refused at once (507). When its bytes
// would take the store past the quota (the bytes written for all arriving
// uploads, as its bytes arrive; its files, as it is stored), the address the
// rule of StoreShares names gives way, each upload removed and logged, until
// it fits: its newest stored upload, or, when it stored none, its newest
// upload under way, which is cut off (507); when the rule names nobody, the
// upload is refused (507). Only bytes actually received count for the
// arriving uploads of other networks, so that clients that announce large
// bodies and send nothing can neither use the quota up nor have anything
// removed.
//
// Each stored upload names its client's address in its folder's
// CLIENT_FILE, so that a store opened again knows who holds what. Folders
// named as uploads ("<kind>-<number>", with the list of their parts) that
// name no client, such as those of a server that wrote no such file, are
// held together by UNKNOWN_CLIENT. Other visible folders count against the
// quota and are never removed.
class UploadStore {
public:
    static constexpr const char* INCOMING_PREFIX = ".incoming-";
    // "192.0.2.7\n".
    static constexpr const char* CLIENT_FILE = "client.txt";
    // An address no client connects from: a group of its own.
    static constexpr uint32_t UNKNOWN_CLIENT = 0;
    // The unit a file system stores files and folders in.
    static constexpr uint64_t BLOCK_BYTES = 4096;

    // What a file of the size takes on disk: a block at least.
    static uint64_t onDisk(uint64_t fileBytes);

    // Whether the folder, made when missing, can hold uploads: an upload's
    // files can be written in it. False, with the reason in why, for a folder
    // of the kernel's or of a file system that is read only.
    static bool canHold(const std::string& folder, std::string& why);
    // Opens the folder, which is made when missing, and counts what it
    // stores. Returns null, with the reason in error, when the folder cannot
    // be made or another server uses it. removed lists the left-over folders
    // it removed; log takes a line for each stored upload removed later.
    static std::unique_ptr<UploadStore> open(const std::string& folder, uint64_t quotaBytes,
                                             RequestLog& log, std::vector<std::string>& removed,
                                             std::string& error);
    ~UploadStore();
    UploadStore(const UploadStore&) = delete;
    UploadStore& operator=(const UploadStore&) = delete;

    // Begins receiving a multipart upload from the client's address (IPv4,
    // host order) whose body has the given length. Returns null with the
    // status to refuse it with when it cannot be taken: 507 when its length
    // does not fit its network's share.
    std::unique_ptr<IncomingUpload> begin(const std::string& boundary, uint64_t length,
                                          uint32_t client, int& refusal);

    // Stores a complete upload as the next folder named "<kind>-<number>"
    // and returns that folder's name; empty, with the status to refuse it
    // with, when it fails. Numbers go on from the highest the store holds,
    // so that they give the order in which uploads came, also across runs.
    std::string store(IncomingUpload& upload, const std::string& kind, int& refusal);

    uint64_t storedBytes() const { return _stored; }
    // The bytes written so far for the uploads on their way in.
    uint64_t arrivingBytes() const { return _arriving; }
    // The stored uploads of a client's address.
    size_t uploadsOf(uint32_t client) const { return _shares.uploadsOf(client); }

private:
    friend class IncomingUpload;

    UploadStore(std::string folder, uint64_t quotaBytes, int lock, RequestLog& log);
    void removeLeftovers(std::vector<std::string>& removed);
    void countStored();
    uint32_t kindIndex(const std::string& kind);
    std::string nameOf(const StoreShares::Stored& upload) const;

    // Bytes of an upload of the client arrived, claimed of them by its
    // body's length: false when they take the store past the quota and
    // nobody gives way.
    bool arrive(uint32_t client, uint64_t bytes, uint64_t claimed);
    // An upload under way goes: stored, given way or ended.
    void depart(IncomingUpload& upload);
    // Removes uploads, by the rule, for the client that wants the bytes more
    // than it holds, until extra bytes fit beside what the store holds:
    // whether they fit, false once nobody is left to give way.
    bool madeRoomFor(uint32_t client, uint64_t wanted, uint64_t extra);
    // Cuts off an upload under way of the giver's for the newcomer's.
    void cut(IncomingUpload& upload, uint32_t newcomer);

    const std::string _folder;
    const uint64_t _quota;
    // The folder, open and locked.
    const int _lock;
    RequestLog& _log;
    uint64_t _stored = 0;
    uint64_t _arriving = 0;
    StoreShares _shares;
    // The uploads under way of each address that has one, oldest first.
    std::unordered_map<uint32_t, std::vector<IncomingUpload*>> _underWay;
    // The kinds of the stored uploads' names, by their index.
    std::vector<std::string> _kinds;
    uint32_t _counter = 0;
    unsigned _incomingCounter = 0;
};
