#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IncomingUpload.h"
#include "LogClock.h"
#include "RequestLog.h"
#include "ServerLog.h"
#include "UploadStore.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string UPLOAD_BOUNDARY = "b0undary";
constexpr uint64_t BLOCK = UploadStore::BLOCK_BYTES;

uint32_t clientIp(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

const uint32_t STORE_CLIENT = clientIp(192, 0, 2, 7);

std::string body(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [name, data] : fields) {
        text += "--" + UPLOAD_BOUNDARY + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"; filename=\"" + name + ".bin\"\r\n\r\n" + data + "\r\n";
    }
    return text + "--" + UPLOAD_BOUNDARY + "--\r\n";
}

// Each test's store, its log written into memory.
class UploadStoreTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        _out = open_memstream(&_text, &_size);
        _serverLog = std::make_unique<ServerLog>(_out, _clock);
        _log = std::make_unique<RequestLog>(*_serverLog, 16);
    }
    void TearDown() override {
        _log.reset();
        _serverLog.reset();
        fclose(_out);
        free(_text);
        ScratchFolder::TearDown();
    }

    std::unique_ptr<UploadStore> open(uint64_t quota = 1 << 20) {
        removed.clear();
        std::string error;
        std::unique_ptr<UploadStore> store =
            UploadStore::open(folder(), quota, *_log, removed, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string folder() const { return (fs::path(root) / "store").string(); }

    std::string log() {
        fflush(_out);
        return std::string(_text, _size);
    }

    // Sends a whole body from the client; returns the stored folder's name,
    // or the refusal as text.
    static std::string upload(UploadStore& store, const std::string& bytes,
                              uint32_t client = STORE_CLIENT) {
        int refusal = 0;
        std::unique_ptr<IncomingUpload> upload =
            store.begin(UPLOAD_BOUNDARY, bytes.size(), client, refusal);
        if (!upload) return std::to_string(refusal);
        refusal = upload->write(bytes.data(), bytes.size());
        if (refusal != 0) return std::to_string(refusal);
        const std::string name = store.store(*upload, "crashreport", refusal);
        return name.empty() ? std::to_string(refusal) : name;
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> removed;
    LogClock _clock;
    std::unique_ptr<ServerLog> _serverLog;
    std::unique_ptr<RequestLog> _log;

private:
    char* _text = nullptr;
    size_t _size = 0;
    FILE* _out = nullptr;
};

TEST_F(UploadStoreTest, StoresEachUploadAsAFolderOfItsParts) {
    std::unique_ptr<UploadStore> store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ("crashreport-1", upload(*store, body({{"crashLog", "log"}, {"../../up", "x"}})));
    const fs::path stored = fs::path(folder()) / "crashreport-1";
    EXPECT_EQ("log", readFile(stored / "01-crashLog"));
    EXPECT_EQ("x", readFile(stored / "02-______up"));
    EXPECT_EQ("01-crashLog\tcrashLog\tcrashLog.bin\n02-______up\t../../up\t../../up.bin\n",
              readFile(stored / IncomingUpload::PARTS_LIST));
    EXPECT_EQ("192.0.2.7\n", readFile(stored / UploadStore::CLIENT_FILE));
    EXPECT_EQ((std::vector<std::string>{"crashreport-1"}), entries());
}

// Whatever process left them (the server may run as process 1 each time, or
// under a number that now belongs to another process), the hidden folders
// of arriving uploads are left over once the store is opened again.
TEST_F(UploadStoreTest, OpeningRemovesEveryUnfinishedUpload) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::vector<std::string> leftovers = {
        ".incoming-1-1", ".incoming-" + std::to_string(getpid()) + "-2",
        ".incoming-" + std::to_string(gone) + "-3", ".incoming-7"};
    for (const std::string& name : leftovers) fs::create_directories(fs::path(folder()) / name);
    std::ofstream(fs::path(folder()) / ".incoming-7" / "01-f") << "part";
    fs::create_directories(fs::path(folder()) / "crashreport-1");
    fs::create_directories(fs::path(folder()) / ".kept");
    std::unique_ptr<UploadStore> store = open();
    ASSERT_TRUE(store);
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = leftovers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, removed);
    EXPECT_EQ((std::vector<std::string>{".kept", "crashreport-1"}), entries());
    // The names are free again: the first upload takes one of them.
    EXPECT_EQ("crashreport-2", upload(*store, body({{"f", "data"}})));
}

TEST_F(UploadStoreTest, OneServerAtATimeUsesAStore) {
    std::unique_ptr<UploadStore> first = open();
    ASSERT_TRUE(first);
    int refusal = 0;
    std::unique_ptr<IncomingUpload> arriving =
        first->begin(UPLOAD_BOUNDARY, 100, STORE_CLIENT, refusal);
    ASSERT_TRUE(arriving);
    std::string error;
    EXPECT_FALSE(UploadStore::open(folder(), 1 << 20, *_log, removed, error));
    EXPECT_NE(std::string::npos, error.find("another zrk-webd")) << error;
    EXPECT_TRUE(fs::exists(arriving->folder())) << "a refused second server removed nothing";
    arriving.reset();
    first.reset();
    EXPECT_TRUE(open());
}

// Names that something else took are passed over: an upload is never
// refused for them, and never takes the place of what is there.
TEST_F(UploadStoreTest, TakenNamesArePassedOver) {
    std::unique_ptr<UploadStore> store = open();
    ASSERT_TRUE(store);
    fs::create_directories(fs::path(folder()) / (std::string(UploadStore::INCOMING_PREFIX) + "1"));
    fs::create_directories(fs::path(folder()) / "crashreport-1");
    std::ofstream(fs::path(folder()) / "crashreport-2") << "a file";
    EXPECT_EQ("crashreport-3", upload(*store, body({{"f", "data"}})));
    EXPECT_TRUE(fs::is_empty(fs::path(folder()) / "crashreport-1"));
    EXPECT_EQ("a file", readFile(fs::path(folder()) / "crashreport-2"));
    EXPECT_EQ("data", readFile(fs::path(folder()) / "crashreport-3" / "01-f"));
}

// A store of twelve blocks, all of one client: what is stored, counted in
// the blocks of its files and its folder, and what arrives, counts.
TEST_F(UploadStoreTest, QuotaHoldsForStoredAndArrivingUploads) {
    std::unique_ptr<UploadStore> store = open(12 * BLOCK);
    ASSERT_TRUE(store);
    EXPECT_EQ("507", upload(*store, body({{"f", std::string(12 * BLOCK + 1, 'x')}})))
        << "refused at once by its length";
    EXPECT_EQ("crashreport-1", upload(*store, body({{"f", std::string(BLOCK, 'x')}})));
    EXPECT_EQ(4 * BLOCK, store->storedBytes()) << "its folder, its part, its list, its client";

    // Two uploads of one client: the second is refused at once, by its
    // length, while the first still claims what it needs; the first fits.
    int refusal = 0;
    const std::string first = body({{"a", std::string(5 * BLOCK, 'a')}});
    const std::string second = body({{"b", std::string(5 * BLOCK, 'b')}});
    std::unique_ptr<IncomingUpload> a =
        store->begin(UPLOAD_BOUNDARY, first.size(), STORE_CLIENT, refusal);
    ASSERT_TRUE(a);
    EXPECT_FALSE(store->begin(UPLOAD_BOUNDARY, second.size(), STORE_CLIENT, refusal));
    EXPECT_EQ(507, refusal);
    EXPECT_EQ(0, a->write(first.data(), first.size()));
    EXPECT_EQ(5 * BLOCK, store->arrivingBytes());
    EXPECT_EQ("crashreport-2", store->store(*a, "crashreport", refusal));
    a.reset();
    EXPECT_EQ(0u, store->arrivingBytes());
    EXPECT_EQ(12 * BLOCK, store->storedBytes());

    // The quota holds across a restart.
    store.reset();
    store = open(12 * BLOCK);
    ASSERT_TRUE(store);
    EXPECT_EQ(12 * BLOCK, store->storedBytes());
    EXPECT_EQ("507", upload(*store, body({{"f", std::string(100, 'x')}})));
    EXPECT_TRUE(log().empty()) << "nothing removed: " << log();
}

// A body of one block: an upload that takes four.
std::string oneBlockBody() {
    return body({{"f", std::string(BLOCK, 'x')}});
}

// A store of sixteen blocks filled from one address: its own next upload is
// refused, and another network's takes the room of its newest, each removal
// logged, until the two hold as much.
TEST_F(UploadStoreTest, TheNetworkHoldingTheMostGivesWayNewestFirst) {
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    const uint32_t crowd = clientIp(10, 1, 0, 1);
    const uint32_t player = clientIp(20, 0, 0, 1);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ("crashreport-" + std::to_string(i), upload(*store, oneBlockBody(), crowd));
    }
    EXPECT_EQ("507", upload(*store, oneBlockBody(), crowd)) << "its own never give way to it";
    EXPECT_EQ("crashreport-5", upload(*store, oneBlockBody(), player));
    EXPECT_FALSE(fs::exists(fs::path(folder()) / "crashreport-4"));
    EXPECT_NE(std::string::npos,
              log().find(" 20.0.0.1 made room: removed crashreport-4 of 10.1.0.1 (16384 bytes), "
                         "whose /16 holds more of the store\n"))
        << log();
    EXPECT_EQ("crashreport-6", upload(*store, oneBlockBody(), player));
    EXPECT_FALSE(fs::exists(fs::path(folder()) / "crashreport-3"));
    EXPECT_EQ("507", upload(*store, oneBlockBody(), player)) << "the two hold as much";
    EXPECT_EQ((std::vector<std::string>{"crashreport-1", "crashreport-2", "crashreport-5",
                                        "crashreport-6"}),
              entries());
    EXPECT_EQ(2u, store->uploadsOf(crowd));
    EXPECT_EQ(2u, store->uploadsOf(player));
}

// A store opened again knows who stored what: the player's upload takes
// from the network that holds the most, not from its own earlier one, which
// is the newest; and numbers go on from the highest stored.
TEST_F(UploadStoreTest, AStoreOpenedAgainKnowsWhoHoldsWhat) {
    const uint32_t crowd = clientIp(10, 1, 0, 1);
    const uint32_t player = clientIp(20, 0, 0, 1);
    {
        std::unique_ptr<UploadStore> store = open(16 * BLOCK);
        ASSERT_TRUE(store);
        for (int i = 0; i < 3; ++i) upload(*store, oneBlockBody(), crowd);
        EXPECT_EQ("crashreport-4", upload(*store, oneBlockBody(), player));
    }
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    EXPECT_EQ(3u, store->uploadsOf(crowd));
    EXPECT_EQ("crashreport-5", upload(*store, oneBlockBody(), player));
    EXPECT_EQ((std::vector<std::string>{"crashreport-1", "crashreport-2", "crashreport-4",
                                        "crashreport-5"}),
              entries());
}

// Uploads of a server that kept no client, and those whose client file
// does not read, are held together as one group; folders that are not
// uploads count against the quota and are never removed.
TEST_F(UploadStoreTest, UploadsThatNameNoClientAreHeldTogether) {
    const auto make = [this](const std::string& name, const std::string& client) {
        const fs::path upload = fs::path(folder()) / name;
        fs::create_directories(upload);
        std::ofstream(upload / "01-f") << std::string(BLOCK, 'x');
        std::ofstream(upload / IncomingUpload::PARTS_LIST) << "01-f\tf\t\n";
        if (!client.empty()) std::ofstream(upload / UploadStore::CLIENT_FILE) << client;
    };
    make("crashreport-1", "");
    make("highscoreupload-2", "10.0.0.300\n");
    make("careerupload-3", std::string(40, '1'));
    make("crashreport-04", "");
    fs::create_directories(fs::path(folder()) / "notes");
    std::ofstream(fs::path(folder()) / "notes" / "01-f") << "a note";
    // Two uploads of four blocks with their client files, two folders of
    // three without, one of two.
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    EXPECT_EQ(16 * BLOCK, store->storedBytes());
    EXPECT_EQ(3u, store->uploadsOf(UploadStore::UNKNOWN_CLIENT));
    EXPECT_EQ("crashreport-4", upload(*store, oneBlockBody(), STORE_CLIENT));
    EXPECT_EQ("crashreport-5", upload(*store, oneBlockBody(), STORE_CLIENT));
    EXPECT_EQ("507", upload(*store, oneBlockBody(), STORE_CLIENT));
    EXPECT_EQ((std::vector<std::string>{"crashreport-04", "crashreport-1", "crashreport-4",
                                        "crashreport-5", "notes"}),
              entries());
    EXPECT_NE(std::string::npos,
              log().find(" 192.0.2.7 made room: removed careerupload-3 of 0.0.0.0 (16384 bytes)"))
        << log();
}

// What an upload under way holds counts against its own network: when a
// player's upload needs room and the rule names a network whose uploads are
// under way, its newest upload under way is cut off, never a stored upload
// of a network that holds less; once it has nothing left, the next of its
// uploads that finds no room is refused.
TEST_F(UploadStoreTest, WhatAnUploadUnderWayHoldsCountsAgainstItsOwnNetwork) {
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    const uint32_t crowd = clientIp(10, 1, 0, 1);
    const uint32_t other = clientIp(30, 0, 0, 1);
    EXPECT_EQ("crashreport-1", upload(*store, oneBlockBody(), other));
    int refusal = 0;
    const std::string large = body({{"f", std::string(11 * BLOCK, 'c')}});
    std::unique_ptr<IncomingUpload> crowdUpload =
        store->begin(UPLOAD_BOUNDARY, large.size(), crowd, refusal);
    ASSERT_TRUE(crowdUpload);
    ASSERT_EQ(0, crowdUpload->write(large.data(), large.size() - 100));
    const std::string crowdFolder = crowdUpload->folder();
    EXPECT_EQ("crashreport-2", upload(*store, oneBlockBody(), clientIp(20, 0, 0, 1)));
    EXPECT_EQ(507, crowdUpload->refusal()) << "the crowd's upload gave way";
    EXPECT_EQ(507, crowdUpload->write(large.data() + large.size() - 100, 100));
    EXPECT_FALSE(fs::exists(crowdFolder));
    EXPECT_TRUE(fs::exists(fs::path(folder()) / "crashreport-1")) << "stored of a lighter one";
    EXPECT_NE(std::string::npos,
              log().find(" 20.0.0.1 made room: removed an upload under way of 10.1.0.1 ("))
        << log();
    crowdUpload.reset();
    EXPECT_EQ(0u, store->arrivingBytes());
    EXPECT_EQ(8 * BLOCK, store->storedBytes());
}

// A client's uploads begin only while what they claim together fits its
// network's share: its next upload is refused at once while its first still
// claims the room, while one of another client begins, its neighbour's
// included, as a claim holds nothing of anyone else's. Once the bytes are
// in, what they hold counts.
TEST_F(UploadStoreTest, AClientsUploadsBeginWhileTheirClaimsFitItsShare) {
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    int refusal = 0;
    const uint32_t client = clientIp(10, 1, 0, 1);
    const std::string large = body({{"f", std::string(10 * BLOCK, 'c')}});
    const std::string small = body({{"f", std::string(6 * BLOCK, 's')}});
    std::unique_ptr<IncomingUpload> first =
        store->begin(UPLOAD_BOUNDARY, large.size(), client, refusal);
    ASSERT_TRUE(first);
    EXPECT_FALSE(store->begin(UPLOAD_BOUNDARY, small.size(), client, refusal));
    EXPECT_EQ(507, refusal);
    for (const uint32_t other : {clientIp(10, 1, 0, 2), clientIp(20, 0, 0, 1)}) {
        EXPECT_TRUE(store->begin(UPLOAD_BOUNDARY, small.size(), other, refusal)) << other;
    }
    ASSERT_EQ(0, first->write(large.data(), large.size()));
    EXPECT_FALSE(store->begin(UPLOAD_BOUNDARY, small.size(), client, refusal));
    EXPECT_TRUE(store->begin(UPLOAD_BOUNDARY, body({{"f", "x"}}).size(), client, refusal));
}

// What an upload under way has brought counts for its group: it takes no
// stored upload of a group that holds no more than its own.
TEST_F(UploadStoreTest, WhatArrivesCountsForItsGroup) {
    std::unique_ptr<UploadStore> store = open(16 * BLOCK);
    ASSERT_TRUE(store);
    const uint32_t player = clientIp(20, 0, 0, 1);
    int refusal = 0;
    const std::string large = body({{"f", std::string(9 * BLOCK, 'c')}});
    std::unique_ptr<IncomingUpload> crowdUpload =
        store->begin(UPLOAD_BOUNDARY, large.size(), clientIp(10, 1, 0, 1), refusal);
    ASSERT_TRUE(crowdUpload);
    for (int i = 0; i < 2; ++i) upload(*store, oneBlockBody(), player);
    EXPECT_EQ(507, crowdUpload->write(large.data(), large.size()));
    EXPECT_EQ(2u, store->uploadsOf(player));
}

// However long a part's names, an upload keeps of them only what its list
// and its files' names use, from the moment the part begins; the list holds
// them cut.
TEST_F(UploadStoreTest, LongPartNamesAreCutAsEachPartBegins) {
    std::unique_ptr<UploadStore> store = open();
    ASSERT_TRUE(store);
    const std::string name(8000, 'n');
    std::vector<std::pair<std::string, std::string>> fields(MultipartReader::MAX_PARTS,
                                                            {name, "x"});
    const std::string whole = body(fields);
    int refusal = 0;
    std::unique_ptr<IncomingUpload> upload =
        store->begin(UPLOAD_BOUNDARY, whole.size(), STORE_CLIENT, refusal);
    ASSERT_TRUE(upload);
    // All but the last delimiter.
    const size_t last = ("--" + UPLOAD_BOUNDARY + "--\r\n").size();
    ASSERT_EQ(0, upload->write(whole.data(), whole.size() - last));
    ASSERT_EQ(MultipartReader::MAX_PARTS, upload->parts());
    const std::string line =
        "01-" + name.substr(0, 64) + "\t" + name.substr(0, 256) + "\t" + name.substr(0, 256) + "\n";
    EXPECT_EQ(MultipartReader::MAX_PARTS * line.size(), upload->partsList().size());
    EXPECT_EQ(0u, upload->partsList().rfind(line, 0));
    ASSERT_EQ(0, upload->write(whole.data() + whole.size() - last, last));
    const std::string folder = store->store(*upload, "crashreport", refusal);
    ASSERT_FALSE(folder.empty()) << refusal;
    EXPECT_EQ(upload->partsList(),
              readFile(fs::path(this->folder()) / folder / IncomingUpload::PARTS_LIST));
}

TEST_F(UploadStoreTest, MalformedUploadIsRefusedAndRemoved) {
    std::unique_ptr<UploadStore> store = open();
    ASSERT_TRUE(store);
    const std::string cut = body({{"f", "data"}}).substr(0, 60);
    int refusal = 0;
    std::unique_ptr<IncomingUpload> upload =
        store->begin(UPLOAD_BOUNDARY, cut.size(), STORE_CLIENT, refusal);
    ASSERT_TRUE(upload);
    EXPECT_EQ(0, upload->write(cut.data(), cut.size()));
    EXPECT_EQ("", store->store(*upload, "crashreport", refusal));
    EXPECT_EQ(400, refusal);
    upload.reset();
    EXPECT_TRUE(entries().empty());
}

}  // namespace
