/*
 * Gives request heads to RequestHeadReader and checks the state it ends in, the refusal status,
 * the bytes it took and the request it read. Most checks run twice, once through readWhole() with
 * a single take() and once through readByBytes(), and expect the same Outcome, since the reader
 * keeps what it has between calls. A reader goes from INCOMPLETE to COMPLETE or REFUSED and serves
 * one head, so each run makes a new one. The count of bytes taken matters because whatever follows
 * the head is left for the body's reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "RequestHeadReader.h"

namespace {

using State = RequestHeadReader::State;

struct Outcome {
    State state;
    // The HTTP status to refuse with, 0 for a head that is complete.
    int refusal;
    size_t taken;  // of the bytes given
};

Outcome readWhole(RequestHeadReader& reader, const std::string& bytes) {
    const size_t taken = reader.take(bytes.data(), bytes.size());
    return {reader.state(), reader.refusal(), taken};
}

// Byte by byte, as a client may trickle it: counts the bytes taken until
// the reader stops taking.
Outcome readByBytes(RequestHeadReader& reader, const std::string& bytes) {
    size_t taken = 0;
    for (char byte : bytes) {
        // Checked before each byte, so bytes behind the head's end are never offered and the count
        // can be compared with that of readWhole().
        if (reader.state() != State::INCOMPLETE) break;
        taken += reader.take(&byte, 1);
    }
    return {reader.state(), reader.refusal(), taken};
}

// The length of 42 need not match the bytes sent after the head: the test adds only 7, and the
// head is complete without them.
const char POST_HEAD[] =
    "POST /zrk/crashreport.php HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 42\r\n"
    "Content-Type: multipart/form-data; boundary=xyz\r\n\r\n";

TEST(RequestHeadReader, ReadsWhatTheServerUses) {
    for (bool bByBytes : {false, true}) {
        RequestHeadReader reader;
        const std::string body = "--xyz\r\n";
        const std::string bytes = POST_HEAD + body;
        const Outcome outcome = bByBytes ? readByBytes(reader, bytes) : readWhole(reader, bytes);
        // The request's fields are looked at only once the head is known to be complete.
        ASSERT_EQ(State::COMPLETE, outcome.state) << bByBytes;
        // What follows the head is the body's, and is not taken.
        EXPECT_EQ(bytes.size() - body.size(), outcome.taken) << bByBytes;
        const Request& request = reader.request();
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("/zrk/crashreport.php", request.target);
        EXPECT_EQ("/zrk/crashreport.php", request.path);
        EXPECT_EQ("multipart/form-data; boundary=xyz", request.contentType);
        EXPECT_EQ(42u, request.bodyLength);
        EXPECT_EQ(0u, reader.take("more", 4)) << "a complete head takes nothing more";
    }
}

TEST(RequestHeadReader, RefusesHeadsItCannotServe) {
    struct Case {
        const char* name;
        std::string head;
        int refusal;  // 0: complete
    };
    // A transfer coding gets 501 whether it stands before or after a length, and on a GET too. A
    // space before the colon or a folded line is a 400, not repaired. Equal lengths may repeat,
    // differing ones may not. The largest body is 64 MiB, 64 * 1024 * 1024 = 67108864; a number of
    // 23 digits, too long for 64 bits, must give 413 as well and not wrap to a small length.
    const Case cases[] = {
        {"a GET with its query", "GET /zrk/careertable.php?x=1 HTTP/1.0\r\n\r\n", 0},
        {"names in any case, values without the space around them",
         "POST / HTTP/1.0\r\ncontent-length:  7 \r\nCONTENT-TYPE:text/plain\r\n\r\n", 0},
        {"the same length twice",
         "POST / HTTP/1.0\r\nContent-Length: 7\r\nContent-Length: 7\r\n\r\n", 0},
        {"no version", "GET /\r\n\r\n", 400},
        {"not HTTP", "GET / FTP/1.0\r\n\r\n", 400},
        {"no target", "GET  HTTP/1.0\r\n\r\n", 400},
        {"no method", " / HTTP/1.0\r\n\r\n", 400},
        {"a header line without a colon", "GET / HTTP/1.0\r\nHost 127.0.0.1\r\n\r\n", 400},
        {"a header without a name", "GET / HTTP/1.0\r\n: x\r\n\r\n", 400},
        {"white space before the colon",
         "POST / HTTP/1.0\r\nContent-Length: 9\r\nTransfer-Encoding : chunked\r\n\r\n", 400},
        {"a folded line", "POST / HTTP/1.0\r\nContent-Length: 9\r\nX-A: b\r\n chunked\r\n\r\n",
         400},
        {"a chunked body with a length",
         "POST / HTTP/1.0\r\nContent-Length: 9\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"any transfer coding, in any case",
         "POST / HTTP/1.0\r\ntransfer-encoding: gzip\r\nContent-Length: 9\r\n\r\n", 501},
        {"a transfer coding on a GET", "GET / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"a POST without a length", "POST / HTTP/1.0\r\nContent-Type: text/plain\r\n\r\n", 411},
        {"two lengths that differ",
         "POST / HTTP/1.0\r\nContent-Length: 7\r\nContent-Length: 8\r\n\r\n", 400},
        {"a length that is not a number", "POST / HTTP/1.0\r\nContent-Length: 7a\r\n\r\n", 400},
        {"a signed length", "POST / HTTP/1.0\r\nContent-Length: -1\r\n\r\n", 400},
        {"an empty length", "POST / HTTP/1.0\r\nContent-Length:\r\n\r\n", 400},
        {"the largest body", "POST / HTTP/1.0\r\nContent-Length: 67108864\r\n\r\n", 0},
        {"a body past it", "POST / HTTP/1.0\r\nContent-Length: 67108865\r\n\r\n", 413},
        {"a length past any integer",
         "POST / HTTP/1.0\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        for (bool bByBytes : {false, true}) {
            RequestHeadReader reader;
            const Outcome outcome =
                bByBytes ? readByBytes(reader, c.head) : readWhole(reader, c.head);
            EXPECT_EQ(c.refusal == 0 ? State::COMPLETE : State::REFUSED, outcome.state) << c.name;
            EXPECT_EQ(c.refusal, outcome.refusal) << c.name;
            // Refused heads are taken to their end too, so these faults are judged only when the
            // blank line is in: "GET /" with its line end is already wrong after 7 bytes, yet all
            // 9 are taken. Refusing earlier would break this check in the run by bytes.
            EXPECT_EQ(c.head.size(), outcome.taken) << c.name;
        }
    }
}

// The head, its end included, takes at most MAX_HEAD bytes, however they
// arrive.
TEST(RequestHeadReader, HeadIsLimited) {
    const std::string line = "GET / HTTP/1.0\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    // What is left for the padding when the fixed text and the blank line are counted, so that the
    // largest head is exactly MAX_HEAD bytes.
    const size_t padding = RequestHeadReader::MAX_HEAD - line.size() - end.size();
    const std::string largest = line + std::string(padding, 'p') + end;
    const std::string tooLarge = line + std::string(padding + 1, 'p') + end;
    for (bool bByBytes : {false, true}) {
        RequestHeadReader fits;
        EXPECT_EQ(State::COMPLETE,
                  (bByBytes ? readByBytes(fits, largest) : readWhole(fits, largest)).state);
        RequestHeadReader refused;
        const Outcome outcome =
            bByBytes ? readByBytes(refused, tooLarge) : readWhole(refused, tooLarge);
        EXPECT_EQ(State::REFUSED, outcome.state) << bByBytes;
        EXPECT_EQ(431, outcome.refusal) << bByBytes;
        // The head is one byte too long, so its final LF is still to come when MAX_HEAD bytes are
        // in; the reader refuses without taking that byte.
        EXPECT_EQ(RequestHeadReader::MAX_HEAD, outcome.taken) << bByBytes;
    }
}

TEST(RequestHeadReader, EndSplitAcrossPiecesIsFound) {
    const std::string head = "GET /zrk/onlinehelp.php HTTP/1.0\r\nHost: a\r\n\r\n";
    // Each cut leaves at least one byte on both sides. The head has 45 bytes, so cuts at 42, 43
    // and 44 fall inside the closing CR LF CR LF, and the reader has to join it from both pieces.
    for (size_t cut = 1; cut < head.size(); ++cut) {
        RequestHeadReader reader;
        EXPECT_TRUE(reader.isEmpty());
        EXPECT_EQ(cut, reader.take(head.data(), cut));
        // A single byte is enough to make the reader no longer empty, while its state stays
        // INCOMPLETE.
        EXPECT_FALSE(reader.isEmpty());
        EXPECT_EQ(State::INCOMPLETE, reader.state()) << cut;
        EXPECT_EQ(head.size() - cut, reader.take(head.data() + cut, head.size() - cut)) << cut;
        EXPECT_EQ(State::COMPLETE, reader.state()) << cut;
        EXPECT_EQ("/zrk/onlinehelp.php", reader.request().path) << cut;
    }
}

}  // namespace
