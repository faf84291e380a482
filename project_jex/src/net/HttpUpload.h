#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/UString.h"

// One web request on a thread of its own: the owner adds form fields and
// files, starts it and polls its status once per frame; after failed or done
// it reads the error text or the reply. Sent as a multipart/form-data POST, or
// as a plain GET when nothing was added.
//
// The worker shares with its owner only the status and the result texts, held
// in a block that lives as long as either side needs it, and works on its own
// copies of the address and the body. So the owner may delete the upload at
// any time, even while it runs.
class HttpUpload {
public:
    enum : int32_t { STATUS_IDLE = 0, STATUS_RUNNING = 1, STATUS_FAILED = 2, STATUS_DONE = 3 };

    // host may carry ":" and a port; path begins with "/".
    HttpUpload(const UString& host, const UString& path);
    virtual ~HttpUpload();

    // Appends one part, copying the data: a plain form field when fileName is
    // empty, otherwise a file part of type application/octet-stream. Refuses
    // (returns false, adds nothing) a name or file name with a double quote,
    // CR or LF, which would break the part's header line.
    bool addField(const UString& name, const UString& fileName, const char* data, int32_t length);
    // Appends raw bytes to the body.
    bool appendBody(const char* bytes, int32_t length);
    // Closes a non-empty body and starts the worker; the status reads running
    // from here on. An upload is started once.
    void start();
    // The status; failed or done is handed out once and reads idle afterwards.
    int32_t poll();
    int32_t status() const;

    // Valid once poll has returned failed or done.
    const UString& errorText() const;
    const UString& responseText() const;
    const std::vector<UString>& responseLines() const;

private:
    struct Outcome {
        std::atomic<int32_t> status{STATUS_IDLE};
        UString errorText;
        UString responseText;
        std::vector<UString> responseLines;
    };
    // Everything the worker reads, handed over before it starts.
    struct Job {
        std::shared_ptr<Outcome> outcome;
        std::string url;
        std::string body;
        std::string contentType;
    };

    static void threadMain(std::shared_ptr<Job> job);
    static void run(Job& job);
    static void splitLines(const UString& text, std::vector<UString>& lines);
    std::string chooseBoundary() const;
    void appendDelimiter();

    std::shared_ptr<Outcome> _outcome;
    UString _host;
    UString _path;
    std::string _body;
    // Where the boundary text of each delimiter line sits in the body, so that
    // a boundary found inside a part's data can be replaced by another.
    std::vector<size_t> _boundaryOffsets;
    bool _started = false;
};
