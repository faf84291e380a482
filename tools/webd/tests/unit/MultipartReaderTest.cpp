/*
 * Feeds multipart/form-data bodies to MultipartReader and checks what reaches a recording sink and
 * which status comes back. The helpers build a body from part() and field() closed by END, and
 * readBody() writes it in pieces, then calls finish(), so a test can give the same bytes whole or
 * split and expect the same outcome. The reader drives the sink by beginPart(), partData() and
 * endPart(), and Parts stores each call for the checks. A status of 0 means go on; 400 is a
 * malformed body, and another value is the sink's own refusal passed through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MultipartReader.h"

namespace {

// Keeps the parts as they are handed on; fails, when asked to, at the first
// part's data.
class Parts : public MultipartSink {
public:
    struct Part {
        std::string field;
        std::string file;
        std::string data;
        bool bEnded = false;
    };

    int beginPart(std::string_view field, std::string_view file) override {
        // The views are copied into strings, since the bytes under a string_view need not outlive
        // the call.
        parts.push_back({std::string(field), std::string(file), "", false});
        return 0;
    }
    int partData(const char* bytes, size_t size) override {
        // Data may come only between a part's begin and its end; it may come in several calls, so
        // it is appended.
        EXPECT_FALSE(parts.empty());
        EXPECT_FALSE(parts.back().bEnded);
        parts.back().data.append(bytes, size);
        return failure;
    }
    int endPart() override {
        parts.back().bEnded = true;
        return 0;
    }

    std::vector<Part> parts;
    // What partData() returns, after it has stored the bytes: the data of a refused call is still
    // in parts.
    int failure = 0;
};

// Without the two dashes that part() and END put before it. It must stay defined above END, which
// is built from it at start-up in the order of definition.
const std::string BOUNDARY = "7d33992b80330";

// The CR LF after the data belongs to the next delimiter and not to the data, so a part needs
// another part or END behind it to be ended.
std::string part(const std::string& head, const std::string& data) {
    return "--" + BOUNDARY + "\r\n" + head + "\r\n\r\n" + data + "\r\n";
}

std::string field(const std::string& name, const std::string& data) {
    return part("Content-Disposition: form-data; name=\"" + name + "\"", data);
}

const std::string END = "--" + BOUNDARY + "--\r\n";

// Reads a body in pieces of the given size (0: whole): the status of the
// writes, then of the finish.
int readBody(const std::string& body, Parts& sink, size_t piece = 0) {
    MultipartReader reader(BOUNDARY, sink);
    // An empty body gives a step of 0, but then the loop does not run and only finish() is called.
    const size_t step = piece == 0 ? body.size() : piece;
    for (size_t at = 0; at < body.size(); at += step) {
        // The last piece may be shorter: 10 bytes in pieces of 4 go as 4, 4 and 2.
        const int status = reader.write(body.data() + at, std::min(step, body.size() - at));
        // A refused write ends the reading without finish(); a body that is merely cut short can
        // still get its status from finish().
        if (status != 0) return status;
    }
    return reader.finish();
}

TEST(MultipartReader, HandsOnEveryPartAsSentHoweverTheBodyArrives) {
    // Data that holds what nearly makes a delimiter: a shorter boundary, the
    // boundary without the CR LF before it, and CR LF pairs.
    const std::string log = "one\r\n--7d33992b8033\r\n\r\nx--" + BOUNDARY + "\r\n-";
    std::string binary(3000, '\0');
    // Multiplying by 7 runs through all 256 byte values in each 256 bytes, CR, LF and NUL among
    // them; the shift starts each run one value later, so that byte 256 is 1 where byte 0 is 0.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 + (i >> 8));
    const std::string body =
        "a preamble\r\n" + field("gameName", "ZRKXmasdemo") +
        part(
            "Content-Disposition: form-data; name=\"crashLog\"; filename=\"/p/crash.log\"\r\n"
            "Content-Type: application/octet-stream",
            log) +
        field("empty", "") + field("screenshot", binary) + END + "an epilogue";
    // Pieces of 1, 2 and 7 bytes are shorter than a delimiter, so it has to be recognized across
    // several writes.
    for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(64), size_t(4096)}) {
        Parts sink;
        ASSERT_EQ(0, readBody(body, sink, piece)) << piece;
        // Stops the test on a wrong count, because the checks below index parts 0 to 3.
        ASSERT_EQ(4u, sink.parts.size()) << piece;
        EXPECT_EQ("gameName", sink.parts[0].field);
        EXPECT_EQ("", sink.parts[0].file);
        EXPECT_EQ("ZRKXmasdemo", sink.parts[0].data) << piece;
        EXPECT_EQ("crashLog", sink.parts[1].field);
        EXPECT_EQ("/p/crash.log", sink.parts[1].file);
        EXPECT_EQ(log, sink.parts[1].data) << piece;
        EXPECT_EQ("", sink.parts[2].data) << piece;
        EXPECT_EQ(binary, sink.parts[3].data) << piece;
        for (const Parts::Part& p : sink.parts) EXPECT_TRUE(p.bEnded) << piece;
    }
}

// The body is complete once its closing delimiter is in, before its line
// end, and nothing after it is taken, however much follows.
TEST(MultipartReader, IsCompleteOnceItsClosingDelimiterIsIn) {
    const std::string body = field("f", "data") + "--" + BOUNDARY + "--";
    Parts sink;
    MultipartReader reader(BOUNDARY, sink);
    for (size_t at = 0; at < body.size(); ++at) {
        // Asked before each byte, so the reader must still be incomplete when only the last dash
        // is missing.
        EXPECT_FALSE(reader.isComplete()) << at;
        ASSERT_EQ(0, reader.write(body.data() + at, 1));
    }
    EXPECT_TRUE(reader.isComplete());
    // Holds a well-formed part and a second closing delimiter, which would show up as a second
    // part if the reader went on parsing.
    const std::string epilogue = "\r\n" + field("g", "more") + END + std::string(70000, 'e');
    EXPECT_EQ(0, reader.write(epilogue.data(), epilogue.size()));
    EXPECT_EQ(0, reader.finish());
    ASSERT_EQ(1u, sink.parts.size());
    EXPECT_EQ("data", sink.parts[0].data);
    EXPECT_TRUE(sink.parts[0].bEnded);
}

// A part's header lines, their end included, take at most MAX_PART_HEAD
// bytes, whether they arrive in one piece or in many.
TEST(MultipartReader, PartHeadIsLimited) {
    const std::string disposition = "Content-Disposition: form-data; name=\"f\"\r\nX-Pad: ";
    // The 4 is the CR LF CR LF that part() puts after the head, so with no extra bytes the head
    // takes exactly MAX_PART_HEAD.
    const size_t padding = MultipartReader::MAX_PART_HEAD - disposition.size() - 4;
    for (size_t piece : {size_t(0), size_t(1000), size_t(65536)}) {
        for (size_t extra : {size_t(0), size_t(1), size_t(40000)}) {
            Parts sink;
            const std::string body =
                part(disposition + std::string(padding + extra, 'p'), "data") + END;
            EXPECT_EQ(extra == 0 ? 0 : 400, readBody(body, sink, piece))
                << "piece " << piece << ", " << extra << " bytes past the limit";
            // A head over the limit is refused before beginPart(), so the sink hears nothing of
            // the part.
            EXPECT_EQ(extra == 0 ? 1u : 0u, sink.parts.size());
        }
    }
}

TEST(MultipartReader, RefusesMalformedBodies) {
    std::string manyParts;
    // Runs up to and including MAX_PARTS, which makes one part more than allowed.
    for (size_t i = 0; i <= MultipartReader::MAX_PARTS; ++i) manyParts += field("f", "x");
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // The first case drops the first part by cutting at the next "--": the search starts at 1 to
    // pass over the one at the very start. The cut at 50 falls in a part's head, after 17 bytes of
    // delimiter line and 33 of the header.
    const Case cases[] = {
        {"the most parts", manyParts.substr(manyParts.find("--", 1)) + END, 0},
        {"a part too many", manyParts + END, 400},
        {"no final delimiter", field("f", "x"), 400},
        {"cut off inside a part", field("f", "x").substr(0, 50), 400},
        {"no delimiter at all", "plain text", 400},
        {"a delimiter followed by other bytes", "--" + BOUNDARY + "xx\r\n" + END, 400},
        {"a part head that never ends", "--" + BOUNDARY + "\r\nContent-Disposition: x\r\n", 400},
        {"no part at all", END, 0},
    };
    for (const Case& c : cases) {
        Parts sink;
        EXPECT_EQ(c.status, readBody(c.body, sink)) << c.name;
    }
}

// The sink's refusal stops the body: nothing more is handed on.
TEST(MultipartReader, SinkRefusalStopsTheBody) {
    Parts sink;
    sink.failure = 507;
    MultipartReader reader(BOUNDARY, sink);
    const std::string body = field("a", "first") + field("b", "second") + END;
    // Calls the reader directly, as readBody() would stop at the first refusal; here the same
    // status has to come back from a further write and from finish().
    EXPECT_EQ(507, reader.write(body.data(), body.size()));
    EXPECT_EQ(507, reader.write(body.data(), body.size()));
    EXPECT_EQ(507, reader.finish());
    ASSERT_EQ(1u, sink.parts.size());
    EXPECT_EQ("first", sink.parts[0].data);
}

TEST(MultipartReader, BoundaryOfContentType) {
    struct Case {
        const char* type;
        const char* boundary;
    };
    // The type is matched in any case, quotes around the value are removed and a following
    // parameter is cut off. A boundary on a type other than multipart/form-data does not count.
    const Case cases[] = {
        {"multipart/form-data; boundary=abc", "abc"},
        {"Multipart/Form-Data; boundary=\"a b\"", "a b"},
        {"multipart/form-data; boundary=abc; charset=x", "abc"},
        {"multipart/form-data", ""},
        {"application/x-www-form-urlencoded", ""},
        {"text/plain; boundary=abc", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.boundary, MultipartReader::boundaryOf(c.type)) << c.type;
    }
}

}  // namespace
