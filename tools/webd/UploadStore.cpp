/*
 * Takes an upload through a hidden folder into a visible one and keeps the whole within the quota.
 * begin checks the length and makes the hidden folder, arrive counts bytes as they come, store
 * adds two files and renames the folder, and depart ends the upload's time under way. _stored,
 * _arriving and _shares must change together, since madeRoomFor decides by the first two whether
 * something must go and by the third whose it is. open takes the folder's lock before it reads or
 * removes anything there.
 */
#include "UploadStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "AddressText.h"
#include "IncomingUpload.h"
#include "RequestLog.h"

namespace {

// The numbers of names the store writes stay below a billion.
constexpr size_t MAX_NUMBER_DIGITS = 9;

// The kind and number of an upload's folder name, "<kind>-<number>": a kind
// of lower-case letters, a number as the store writes it; false for any
// other name.
bool readUploadName(const std::string& name, std::string& kind, uint32_t& number) {
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0) return false;
    const std::string digits = name.substr(dash + 1);
    // A leading zero is turned down because nameOf rebuilds the name from the number:
    // "crashreport-07" would come back as "crashreport-7", another folder. Nine digits, at most
    // 999999999, fit in uint32_t.
    if (digits.empty() || digits.size() > MAX_NUMBER_DIGITS || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return isdigit(uint8_t(c)); }) ||
        !std::all_of(name.begin(), name.begin() + dash,
                     [](char c) { return islower(uint8_t(c)); })) {
        return false;
    }
    kind = name.substr(0, dash);
    number = uint32_t(strtoul(digits.c_str(), nullptr, 10));
    return true;
}

// The client a stored upload's folder names; UNKNOWN_CLIENT when its file is
// missing or does not hold an address alone.
uint32_t readClient(const std::filesystem::path& upload) {
    const int fd = ::open((upload / UploadStore::CLIENT_FILE).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return UploadStore::UNKNOWN_CLIENT;
    // More than an address and its line end ever takes.
    char text[32];
    const ssize_t got = read(fd, text, sizeof text);
    close(fd);
    if (got <= 0) return UploadStore::UNKNOWN_CLIENT;
    std::string_view line(text, size_t(got));
    if (line.back() == '\n') line.remove_suffix(1);
    return parseDottedIpv4(line).value_or(UploadStore::UNKNOWN_CLIENT);
}

}  // namespace

uint64_t UploadStore::onDisk(uint64_t fileBytes) {
    // Rounds up to whole blocks: 0, 1 and 4096 bytes give 4096, and 4097 give 8192.
    return std::max<uint64_t>(1, (fileBytes + BLOCK_BYTES - 1) / BLOCK_BYTES) * BLOCK_BYTES;
}

// An upload is a folder of files made in the store, and then renamed: so
// is the probe, which is removed at once.
bool UploadStore::canHold(const std::string& folder, std::string& why) {
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        why = strerror(errno);
        return false;
    }
    const std::string probe = folder + "/" + INCOMING_PREFIX + "probe-" + std::to_string(getpid());
    const std::string file = probe + "/" + CLIENT_FILE;
    const std::string renamed = probe + "-renamed";
    // Reads errno, so it must run right after the call that failed. Once bHolds is false it is not
    // called again, which keeps the first reason in why.
    const auto failed = [&why]() {
        why = strerror(errno);
        return false;
    };
    bool bHolds = mkdir(probe.c_str(), 0755) == 0 || failed();
    const int fd =
        bHolds ? ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) : -1;
    bHolds = bHolds && (fd >= 0 || failed()) && (write(fd, "\n", 1) == 1 || failed());
    if (fd >= 0 && close(fd) != 0) bHolds = bHolds && failed();
    bHolds = bHolds && (rename(probe.c_str(), renamed.c_str()) == 0 || failed());
    for (const std::string& made : {probe, renamed}) {
        unlink((made + "/" + CLIENT_FILE).c_str());
        rmdir(made.c_str());
    }
    return bHolds;
}

std::unique_ptr<UploadStore> UploadStore::open(const std::string& folder, uint64_t quotaBytes,
                                               RequestLog& log, std::vector<std::string>& removed,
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
    // From here the store owns the descriptor. One already past its quota is opened as it is;
    // uploads give way only when a later one needs room.
    std::unique_ptr<UploadStore> store(new UploadStore(folder, quotaBytes, lock, log));
    store->removeLeftovers(removed);
    store->countStored();
    return store;
}

UploadStore::UploadStore(std::string folder, uint64_t quotaBytes, int lock, RequestLog& log)
    : _folder(std::move(folder)), _quota(quotaBytes), _lock(lock), _log(log) {}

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
    std::vector<std::pair<uint32_t, StoreShares::Stored>> uploads;
    std::error_code error;
    for (const auto& folder : std::filesystem::directory_iterator(_folder, error)) {
        const std::string name = folder.path().filename().string();
        if (name.rfind('.', 0) == 0 || !folder.is_directory(error)) continue;
        // One block for the folder itself. With files of 5000, 60 and 10 bytes the sum is 4096 +
        // 8192 + 4096 + 4096 = 20480.
        uint64_t bytes = BLOCK_BYTES;
        for (const auto& file : std::filesystem::directory_iterator(folder.path(), error)) {
            if (file.is_regular_file(error)) bytes += onDisk(file.file_size(error));
        }
        _stored += bytes;
        std::string kind;
        uint32_t number = 0;
        if (!readUploadName(name, kind, number) ||
            !std::filesystem::is_regular_file(folder.path() / IncomingUpload::PARTS_LIST, error)) {
            continue;
        }
        uploads.push_back({readClient(folder.path()), {number, kindIndex(kind), bytes}});
        _counter = std::max(_counter, number);
    }
    // A directory lists its entries in no set order, while takeNewest trusts the last one kept to
    // be the newest, so all are gathered and sorted before keep sees them.
    std::sort(uploads.begin(), uploads.end(),
              [](const auto& a, const auto& b) { return a.second.number < b.second.number; });
    for (const auto& [client, upload] : uploads) _shares.keep(client, upload, 0);
}

uint32_t UploadStore::kindIndex(const std::string& kind) {
    const auto found = std::find(_kinds.begin(), _kinds.end(), kind);
    if (found != _kinds.end()) return uint32_t(found - _kinds.begin());
    _kinds.push_back(kind);
    return uint32_t(_kinds.size() - 1);
}

std::string UploadStore::nameOf(const StoreShares::Stored& upload) const {
    return _kinds[upload.kind] + "-" + std::to_string(upload.number);
}

std::unique_ptr<IncomingUpload> UploadStore::begin(const std::string& boundary, uint64_t length,
                                                   uint32_t client, int& refusal) {
    // The store may hold more than the quota, for instance when opened with a smaller one, and the
    // unsigned difference would then wrap to a huge free space.
    const uint64_t held = _stored + _arriving;
    if (!_shares.fits(client, length, held < _quota ? _quota - held : 0)) {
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
    auto upload =
        std::make_unique<IncomingUpload>(*this, std::move(incoming), boundary, client, length);
    // Nothing is refused from here on, so the refusals above have no tally to undo. _underWay
    // keeps a bare pointer to an upload the caller owns, so depart must run before it is
    // destroyed.
    _shares.claim(client, length);
    _underWay[client].push_back(upload.get());
    return upload;
}

bool UploadStore::arrive(uint32_t client, uint64_t bytes, uint64_t claimed) {
    _arriving += bytes;
    _shares.arrive(client, bytes, claimed);
    // Both figures are 0 because the new bytes are already in the tallies. On false they stay
    // counted until depart takes them out.
    return madeRoomFor(client, 0, 0);
}

void UploadStore::depart(IncomingUpload& upload) {
    const uint32_t client = upload.client();
    _arriving -= upload.bytesWritten();
    _shares.depart(client, upload._bStored ? 0 : upload.bytesWritten(), upload.claimed());
    const auto found = _underWay.find(client);
    std::vector<IncomingUpload*>& uploads = found->second;
    // The upload must be in the list, so depart runs once for each. An emptied list is erased,
    // since an entry stands for at least one upload and madeRoomFor takes its back().
    uploads.erase(std::find(uploads.begin(), uploads.end(), &upload));
    if (uploads.empty()) _underWay.erase(found);
    upload._bUnderWay = false;
}

bool UploadStore::madeRoomFor(uint32_t client, uint64_t wanted, uint64_t extra) {
    // With a quota of 100, 98 stored, 1 arriving and 3 extra, the store is 2 over; removing an
    // upload of 4 brings the sum to 98 and ends the loop.
    while (_stored + _arriving + extra > _quota) {
        // Asked anew each round, as the last removal may have changed who holds more. When nobody
        // is left, what already gave way is not brought back.
        const std::optional<uint32_t> giver = _shares.giverTo(client, wanted);
        if (!giver) return false;
        if (_shares.uploadsOf(*giver) == 0) {
            // What it holds is under way: the newest of that goes.
            cut(*_underWay.at(*giver).back(), client);
            continue;
        }
        // It leaves the shares even if its folder cannot be removed, so the next round goes on to
        // another upload rather than trying this one again.
        const StoreShares::Stored upload = _shares.takeNewest(*giver);
        const std::string name = nameOf(upload);
        std::error_code error;
        std::filesystem::remove_all(_folder + "/" + name, error);
        // What could not be removed still takes its room.
        if (!error) _stored -= upload.bytes;
        _log.removed(client, name, upload.bytes, *giver, std::chrono::steady_clock::now());
    }
    return true;
}

void UploadStore::cut(IncomingUpload& upload, uint32_t newcomer) {
    const uint64_t bytes = upload.bytesWritten();
    depart(upload);
    upload.giveWay();
    _log.removed(newcomer, "an upload under way", bytes, upload.client(),
                 std::chrono::steady_clock::now());
}

std::string UploadStore::store(IncomingUpload& upload, const std::string& kind, int& refusal) {
    refusal = upload._body.finish();
    if (refusal != 0) return std::string();
    const std::string list = upload.partsList();
    const std::string client = dottedIpv4(upload.client()) + "\n";
    const uint64_t size =
        BLOCK_BYTES + upload.partsOnDisk() + onDisk(list.size()) + onDisk(client.size());
    // The bytes written are already in _arriving, so only the rest needs room: for a part of 5000
    // bytes taking 8192, with a block each for folder, list and client file, 20480 - 5000 = 15480.
    if (!madeRoomFor(upload.client(), size - upload.bytesWritten(), size - upload.bytesWritten())) {
        refusal = 507;
        return std::string();
    }
    // Both files are written while the folder is hidden, so a visible name stands for a finished
    // upload; a server that stops in between leaves a folder that the next open removes.
    if (!upload.writeFile(IncomingUpload::PARTS_LIST, list) ||
        !upload.writeFile(CLIENT_FILE, client)) {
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
        // lstat also sees a link that leads nowhere, and such a name counts as taken. Numbers
        // passed over are not tried again.
        if (lstat(path.c_str(), &existing) == 0) continue;
        if (rename(upload.folder().c_str(), path.c_str()) == 0) break;
        if (errno != EEXIST && errno != ENOTEMPTY) {
            refusal = 500;
            return std::string();
        }
    }
    // Set before depart, which would otherwise take the arrived bytes out of the client's share,
    // where keep counts on them.
    upload._bStored = true;
    _stored += size;
    _shares.keep(upload.client(), {_counter, kindIndex(kind), size}, upload.bytesWritten());
    depart(upload);
    return name;
}
