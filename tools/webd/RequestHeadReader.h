#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the server uses of a request head.
struct Request {
    std::string method;
    std::string target;
    std::string path;  // the target without its query
    std::string contentType;
    // The body's length, for a POST; other requests are answered without
    // reading a body.
    uint64_t bodyLength = 0;
};

// Reads a request head from the bytes of a connection as they arrive, in
// any number of pieces, up to the empty line that ends it.
//
// The head, its end included, may take MAX_HEAD bytes (else 431). It is
// refused with 400 when its request line is not "METHOD TARGET HTTP/x" or a
// header line is not "Name: value" (a name holds no white space, and a
// folded line is not taken); with 501 when it names a Transfer-Encoding,
// since the server reads only bodies of a plain Content-Length; and, for a
// POST, with 411 without a Content-Length, with 400 when two disagree, and
// with 413 past MAX_BODY.
class RequestHeadReader {
public:
    static constexpr size_t MAX_HEAD = 16384;
    static constexpr uint64_t MAX_BODY = 64u << 20;

    enum class State { INCOMPLETE, COMPLETE, REFUSED };

    // Takes the next bytes while the head is incomplete; returns how many of
    // them belong to the head: the rest, once it is complete, begin the body.
    size_t take(const char* bytes, size_t size);

    State state() const { return _state; }
    // Whether no byte has arrived.
    bool isEmpty() const { return _head.empty() && _state == State::INCOMPLETE; }
    // The status to refuse the request with, once REFUSED.
    int refusal() const { return _refusal; }
    // The request, once COMPLETE; as far as it was read, once REFUSED.
    const Request& request() const { return _request; }

private:
    int parse();

    std::string _head;
    // Where the search for the end goes on: the end was not found before.
    size_t _searched = 0;
    State _state = State::INCOMPLETE;
    int _refusal = 0;
    Request _request;
};
