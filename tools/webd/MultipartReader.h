#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the parts of a multipart body go as they are read.
class MultipartSink {
public:
    virtual ~MultipartSink() = default;
    // Each returns 0, or the status to refuse the body with, which stops it.
    // A part begins, with the names its header gives ("" when none), as
    // they stand in the header, which goes once the call returns: a sink
    // keeps what it uses of them.
    virtual int beginPart(std::string_view field, std::string_view file) = 0;
    // The next bytes of the part that began last.
    virtual int partData(const char* bytes, size_t size) = 0;
    // The part that began last is complete.
    virtual int endPart() = 0;
};

// Reads a multipart/form-data body as it arrives, in any number of pieces,
// and hands its parts to a sink. A part runs from the end of its header lines
// to the CR LF that begins the next delimiter line, and its bytes are handed
// on as they come: only the bytes that may begin a delimiter, or a part's
// unfinished header lines, are held back, so memory does not grow with the
// body. What comes before the first delimiter is not part of any part; the
// body is complete once its closing delimiter is in, and what follows it is
// not taken.
//
// A body is refused with 400 when a delimiter is followed by neither CR LF
// nor "--", when it has more than MAX_PARTS parts, when a part's header
// lines, their end included, take more than MAX_PART_HEAD bytes, or when it
// ends before its last delimiter.
class MultipartReader {
public:
    static constexpr size_t MAX_PART_HEAD = 16384;
    static constexpr size_t MAX_PARTS = 64;

    // The boundary of a Content-Type "multipart/form-data; boundary=...":
    // empty for any other type.
    static std::string boundaryOf(const std::string& contentType);

    MultipartReader(const std::string& boundary, MultipartSink& sink);
    MultipartReader(const MultipartReader&) = delete;
    MultipartReader& operator=(const MultipartReader&) = delete;

    // Takes the body's next bytes. Returns 0, or, once the body cannot be
    // taken, the status to refuse it with (the sink's own, or 400).
    int write(const char* bytes, size_t size);
    // The body is complete: 0 when it ended its last part properly.
    int finish();

    // Whether its closing delimiter is in: nothing after it is taken.
    bool isComplete() const { return _stage == Stage::END; }
    size_t parts() const { return _parts; }

private:
    enum class Stage { PREAMBLE, AFTER_DELIMITER, PART_HEAD, PART_DATA, END };

    bool advance(size_t& at);
    bool beginPart(size_t& at);

    MultipartSink& _sink;
    const std::string _delimiter;
    std::string _pending;  // received and not yet handed on
    // Where the search for a part header's end goes on.
    size_t _searched = 0;
    Stage _stage = Stage::PREAMBLE;
    int _failure = 0;
    size_t _parts = 0;
};
