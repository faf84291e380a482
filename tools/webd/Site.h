#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reply.h"
#include "RequestHeadReader.h"

class IncomingUpload;
class UploadStore;

// The pages the server answers:
// - multipart/form-data POSTs to the three upload pages are stored in the
//   upload store, each as a folder named after the page ("highscoreupload-3");
//   the reply names the folder;
// - "/zrk/nettest.php" answers the matchmaking server's address, or, for
//   testing the client, the reply that its kind names (see NETTEST_KINDS);
// - the pages the menus link to answer with a simple page;
// - anything else is "404 Not Found", and methods other than GET, HEAD and
//   POST are "501 Not Implemented".
// A POST to a page that stores nothing may carry SMALL_BODY bytes at most:
// its body is read and dropped, and a larger one is refused (413) at once,
// as is a POST to an upload page that is not multipart/form-data (400),
// which could never be stored.
class Site {
public:
    // The network test's replies: the address; a text that is not one; a
    // missing page; a head that never ends; a reply far beyond what a client
    // keeps; lines holding control bytes and the font's escape bytes.
    static constexpr const char* NETTEST_KINDS[] = {"address",  "text", "missing",
                                                    "noheader", "huge", "control"};
    static constexpr size_t HUGE_REPLY = 3u << 20;
    // The network test's form of two short fields, many times over.
    static constexpr uint64_t SMALL_BODY = 16384;

    static bool isNetTestKind(const std::string& kind);

    // matchmaker is the address the network test answers ("A.B.C.D:P").
    Site(std::string matchmaker, std::string netTestKind, UploadStore& store);

    // The longest body the request's page takes.
    static uint64_t bodyLimit(const Request& request);
    // Whether the request is an upload, to be stored: a POST to an upload
    // page.
    static bool isUpload(const Request& request);
    // The refusal of a POST whose body is never to be read, or none.
    static std::optional<Reply> refusalBeforeBody(const Request& request);

    // Begins the body of a POST from the client's address (IPv4, host
    // order): an upload when the page takes one and the body is multipart,
    // else null (the body is then read and dropped), with refusal set when
    // the store cannot take it.
    std::unique_ptr<IncomingUpload> beginUpload(const Request& request, uint32_t client,
                                                int& refusal);

    // The reply to a request whose body, if any, has arrived: upload is the
    // one beginUpload made, or null.
    Reply answer(const Request& request, IncomingUpload* upload);

private:
    Reply acceptUpload(const Request& request, const char* kind, IncomingUpload* upload);
    Reply netTest() const;

    const std::string _matchmaker;
    const std::string _netTestKind;
    UploadStore& _store;
};
