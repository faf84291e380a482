#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IncomingUpload.h"
#include "UploadStore.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string UPLOAD_BOUNDARY = "b0undary";

std::string body(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [name, data] : fields) {
        text += "--" + UPLOAD_BOUNDARY + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"; filename=\"" + name + ".bin\"\r\n\r\n" + data + "\r\n";
    }
    return text + "--" + UPLOAD_BOUNDARY + "--\r\n";
}

class UploadStoreTest : public ScratchFolder {
protected:
    std::unique_ptr<UploadStore> open(uint64_t quota = 1 << 20) {
        removed.clear();
        std::string error;
        std::unique_ptr<UploadStore> store = UploadStore::open(folder(), quota, removed, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string folder() const { return (fs::path(root) / "store").string(); }

    // Sends a whole body; returns the stored folder's name, or the refusal as text.
    static std::string upload(UploadStore& store, const std::string& bytes) {
        int refusal = 0;
        std::unique_ptr<IncomingUpload> upload =
            store.begin(UPLOAD_BOUNDARY, bytes.size(), refusal);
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
    std::unique_ptr<IncomingUpload> arriving = first->begin(UPLOAD_BOUNDARY, 100, refusal);
    ASSERT_TRUE(arriving);
    std::string error;
    EXPECT_FALSE(UploadStore::open(folder(), 1 << 20, removed, error));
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

// A store of 1000 bytes: what is stored, and what arrives, counts.
TEST_F(UploadStoreTest, QuotaHoldsForStoredAndArrivingUploads) {
    std::unique_ptr<UploadStore> store = open(1000);
    ASSERT_TRUE(store);
    EXPECT_EQ("507", upload(*store, body({{"f", std::string(1001, 'x')}})))
        << "refused at once by its length";
    EXPECT_EQ("crashreport-1", upload(*store, body({{"f", std::string(600, 'x')}})));
    const uint64_t stored = store->storedBytes();
    EXPECT_EQ(600u + std::string("01-f\tf\tf.bin\n").size(), stored);

    // Two uploads on their way: the second is refused once both together
    // would not fit, and the first then fits.
    int refusal = 0;
    const std::string first = body({{"a", std::string(250, 'a')}});
    const std::string second = body({{"b", std::string(250, 'b')}});
    std::unique_ptr<IncomingUpload> a = store->begin(UPLOAD_BOUNDARY, first.size(), refusal);
    std::unique_ptr<IncomingUpload> b = store->begin(UPLOAD_BOUNDARY, second.size(), refusal);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0, a->write(first.data(), first.size()));
    EXPECT_EQ(507, b->write(second.data(), second.size()));
    const std::string bFolder = b->folder();
    b.reset();
    EXPECT_FALSE(fs::exists(bFolder)) << "a refused upload leaves nothing behind";
    EXPECT_EQ(250u, store->arrivingBytes());
    EXPECT_EQ("crashreport-2", store->store(*a, "crashreport", refusal));
    a.reset();
    EXPECT_EQ(0u, store->arrivingBytes());

    // The quota holds across a restart.
    const uint64_t before = store->storedBytes();
    store.reset();
    store = open(1000);
    ASSERT_TRUE(store);
    EXPECT_EQ(before, store->storedBytes());
    EXPECT_EQ("507", upload(*store, body({{"f", std::string(100, 'x')}})));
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
    std::unique_ptr<IncomingUpload> upload = store->begin(UPLOAD_BOUNDARY, whole.size(), refusal);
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
    std::unique_ptr<IncomingUpload> upload = store->begin(UPLOAD_BOUNDARY, cut.size(), refusal);
    ASSERT_TRUE(upload);
    EXPECT_EQ(0, upload->write(cut.data(), cut.size()));
    EXPECT_EQ("", store->store(*upload, "crashreport", refusal));
    EXPECT_EQ(400, refusal);
    upload.reset();
    EXPECT_TRUE(entries().empty());
}

}  // namespace
