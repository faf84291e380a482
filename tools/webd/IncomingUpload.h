#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MultipartReader.h"

class UploadStore;

// An upload from one client while its body arrives: each part is written as
// it comes into a file of a hidden folder of the store, which is renamed
// when the upload is stored, so an upload's folder appears complete or not
// at all. One that is dropped (malformed, over the quota, cut off, timed
// out, or given way to another network's upload) takes its folder with it.
//
// A part's file is named after its number and its field name ("01-HSTfile"),
// and "parts.txt" lists one line per part: its file's name, its field name
// and its file name, separated by tabs; the store adds the file that names
// the client. Names are cut to what the list and the file names keep of
// them as each part begins, so that an upload holds a few hundred bytes for
// each of its parts, however long their names.
class IncomingUpload : public MultipartSink {
public:
    static constexpr const char* PARTS_LIST = "parts.txt";

    // client: the client's address (IPv4, host order); length: its body's.
    IncomingUpload(UploadStore& store, std::string folder, const std::string& boundary,
                   uint32_t client, uint64_t length);
    ~IncomingUpload() override;
    IncomingUpload(const IncomingUpload&) = delete;
    IncomingUpload& operator=(const IncomingUpload&) = delete;

    // Takes the body's next bytes: 0, or the status to refuse the upload with
    // (400 for a malformed body, 500 for a file that could not be written,
    // 507 past the quota or once it gave way).
    int write(const char* bytes, size_t size);
    // 507 once it gave way to another network's upload, and the store let it
    // go; else 0.
    int refusal() const { return _refusal; }

    size_t parts() const { return _body.parts(); }
    // Whether its body's closing delimiter is in: the upload is whole.
    bool isComplete() const { return _body.isComplete(); }
    // The lines of "parts.txt" for the parts begun so far.
    const std::string& partsList() const { return _partsList; }
    // The bytes of every part's file together, and what the files of the
    // parts that ended take on disk.
    uint64_t bytesWritten() const { return _written; }
    uint64_t partsOnDisk() const { return _partsOnDisk; }
    const std::string& folder() const { return _folder; }
    uint32_t client() const { return _client; }
    // What its body's length claims beyond what its parts brought.
    uint64_t claimed() const { return _claimed; }

    int beginPart(std::string_view field, std::string_view file) override;
    int partData(const char* bytes, size_t size) override;
    int endPart() override;

private:
    friend class UploadStore;

    // Writes a file of the upload's own beside its parts.
    bool writeFile(const char* name, const std::string& text);
    // The store lets it go for another network's upload: its part's file is
    // closed and its folder removed.
    void giveWay();

    UploadStore& _store;
    const std::string _folder;
    const uint32_t _client;
    MultipartReader _body;
    int _file = -1;
    std::string _partsList;
    uint64_t _written = 0;
    uint64_t _partWritten = 0;
    uint64_t _partsOnDisk = 0;
    uint64_t _claimed;
    int _refusal = 0;
    // Until it is stored, gives way or ends, the store counts it as under
    // way.
    bool _bUnderWay = true;
    bool _bStored = false;
};
