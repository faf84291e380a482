/*
 * Builds HTTP/1.0 replies as text: refusal() fills one in for an error status, and message() puts
 * the head before the body unless the reply is raw.
 */
#include "Reply.h"

Reply Reply::refusal(int code) {
    struct Reason {
        int code;
        const char* text;
    };
    static const Reason REASONS[] = {
        {400, "Bad Request"},           {404, "Not Found"},
        {405, "Method Not Allowed"},    {411, "Length Required"},
        {413, "Payload Too Large"},     {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"}, {501, "Not Implemented"},
        {503, "Service Unavailable"},   {507, "Insufficient Storage"},
    };
    Reply reply;
    reply.code = code;
    // Stays for a code the table lacks, such as 418.
    reply.reason = "Error";
    for (const Reason& reason : REASONS) {
        if (reason.code == code) reply.reason = reason.text;
    }
    // For 404 this is "404 Not Found" and a line feed, 14 bytes.
    reply.body = std::to_string(code) + " " + reply.reason + "\n";
    return reply;
}

std::string Reply::message(const std::string& method) const {
    if (bRaw) return body;
    std::string message = "HTTP/1.0 " + std::to_string(code) + " " + reason +
                          "\r\nContent-Type: " + type +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    // Content-Length still gives the size of the body that HEAD leaves out.
    if (method != "HEAD") message += body;
    return message;
}
