#pragma once

#include <string>

// A reply to one request, and the line it adds to the log.
struct Reply {
    // A refusal with the status's usual reason and a one-line text.
    static Reply refusal(int code);

    // What is sent: the status line, the head and, but for a HEAD request,
    // the body; or the body alone when it is raw.
    std::string message(const std::string& method) const;

    int code = 200;
    std::string reason = "OK";
    std::string type = "text/plain";
    std::string body;
    std::string note;   // for the log line
    bool bRaw = false;  // the body is the whole reply, with no head of its own
};
