// zrk-webd: the project's own small HTTP/1.0 server, the web server the game
// uploads to and takes its network test from.
//
//   zrk-webd --port PORT --store FOLDER --matchmaker A.B.C.D:P [--bind A.B.C.D]
//            [--nettest KIND] [--quota MIB]
//
// It listens on 127.0.0.1 unless told otherwise: the maker's server, which
// every player uploads to, listens on 0.0.0.0. It answers the upload pages,
// the network test and the pages the menus link to (webd/Site.h), keeps the
// uploads in the store folder (webd/UploadStore.h), and serves every
// connection from one event loop (webd/HttpServer.h) until SIGTERM or
// SIGINT. Its connections and its store are shared out between networks by
// one rule (shares/AddressShares.h): once every place is held, the cheapest
// connections make room for those who wait (webd/RoomPolicy.h), and once the
// store is full, the newest uploads of the network holding the most make
// room for another network's (webd/StoreShares.h). An upload is whole at its
// closing delimiter, and a body must keep the pace of the game's uploads
// (webd/ConnectionPace.h). Every request, and every upload removed, is
// logged as one line on standard output, at a bounded rate for each client
// address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddressText.h"
#include "HttpServer.h"
#include "RequestLog.h"
#include "Site.h"
#include "UploadStore.h"

namespace {

constexpr uint64_t DEFAULT_QUOTA_MIB = 1024;
constexpr uint64_t MAX_QUOTA_MIB = uint64_t(1) << 20;

struct Options {
    int port = 0;
    uint32_t bind = INADDR_LOOPBACK;
    std::string store;
    std::string matchmaker;  // "A.B.C.D:P" as it is answered
    std::string nettest = "address";
    uint64_t quotaBytes = DEFAULT_QUOTA_MIB << 20;
};

const char* const USAGE =
    "usage: %s --port PORT --store FOLDER --matchmaker A.B.C.D:P [--bind A.B.C.D]\n"
    "          [--nettest KIND] [--quota MIB]\n"
    "  --port PORT          the TCP port to listen on\n"
    "  --bind A.B.C.D       the address to listen on (127.0.0.1); 0.0.0.0 listens\n"
    "                       on every address of the machine, to serve players\n"
    "  --store FOLDER       where uploads are stored, one folder each; one server\n"
    "                       at a time uses a store\n"
    "  --matchmaker A.B.C.D:P\n"
    "                       the matchmaking server the network test answers\n"
    "  --nettest KIND       the network test's reply: address (the default), text,\n"
    "                       missing, noheader, huge or control\n"
    "  --quota MIB          the MiB the stored uploads may take at most (1024); an\n"
    "                       upload past it takes the room of the newest uploads of\n"
    "                       the network that holds the most, or is refused with 507\n"
    "It serves %zu connections at once; once all are held, a newcomer takes the\n"
    "place of a body behind the game's pace or of a connection of the network that\n"
    "holds the most, and a request that stores nothing is answered without one.\n"
    "SIGTERM or SIGINT stops it; the uploads still arriving are removed.\n";

bool parseMatchmaker(const char* text, std::string& out) {
    int a, b, c, d, port;
    char tail;
    if (sscanf(text, "%d.%d.%d.%d:%d%c", &a, &b, &c, &d, &port, &tail) != 5) return false;
    for (int byte : {a, b, c, d}) {
        if (byte < 0 || byte > 255) return false;
    }
    if (port < 1 || port > 65535) return false;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%d.%d.%d.%d:%d", a, b, c, d, port);
    out = buffer;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--port") {
            char* end = nullptr;
            const long port = strtol(value, &end, 10);
            if (*end != 0 || port < 1 || port > 65535) return false;
            options.port = static_cast<int>(port);
        } else if (key == "--store") {
            options.store = value;
        } else if (key == "--nettest") {
            options.nettest = value;
            if (!Site::isNetTestKind(options.nettest)) return false;
        } else if (key == "--matchmaker") {
            if (!parseMatchmaker(value, options.matchmaker)) return false;
        } else if (key == "--bind") {
            const std::optional<uint32_t> address = parseDottedIpv4(value);
            if (!address) return false;
            options.bind = *address;
        } else if (key == "--quota") {
            char* end = nullptr;
            const unsigned long long mib = strtoull(value, &end, 10);
            if (!isdigit(static_cast<unsigned char>(value[0])) || *end != 0 ||
                mib > MAX_QUOTA_MIB) {
                return false;
            }
            options.quotaBytes = mib << 20;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.port != 0 && !options.store.empty() &&
           !options.matchmaker.empty();
}

int listenOn(uint32_t host, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(host);
    // Connections beyond those the server holds wait in a backlog as long
    // as the system allows.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printf(USAGE, argv[0], HttpServer::MAX_CONNECTIONS);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        fprintf(stderr, USAGE, argv[0], HttpServer::MAX_CONNECTIONS);
        return 2;
    }
    // Each line reaches the log as it is written, also into a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    signal(SIGPIPE, SIG_IGN);
    RequestLog log(stdout, HttpServer::MAX_CONNECTIONS);
    std::vector<std::string> removed;
    std::string error;
    std::unique_ptr<UploadStore> store =
        UploadStore::open(options.store, options.quotaBytes, log, removed, error);
    if (!store) {
        fprintf(stderr, "zrk-webd: %s\n", error.c_str());
        return 1;
    }
    const std::string host = dottedIpv4(options.bind);
    const int listener = listenOn(options.bind, options.port);
    if (listener < 0) {
        fprintf(stderr, "zrk-webd: cannot listen on %s:%d: %s\n", host.c_str(), options.port,
                strerror(errno));
        return 1;
    }
    for (const std::string& name : removed) {
        printf("Removed the unfinished upload %s of an earlier run\n", name.c_str());
    }
    printf(
        "The store takes %llu of %llu bytes; %zu of its uploads name no client and are held "
        "as %s\n",
        static_cast<unsigned long long>(store->storedBytes()),
        static_cast<unsigned long long>(options.quotaBytes),
        store->uploadsOf(UploadStore::UNKNOWN_CLIENT),
        dottedIpv4(UploadStore::UNKNOWN_CLIENT).c_str());
    Site site(options.matchmaker, options.nettest, *store);
    HttpServer server(listener, site, log);
    printf("zrk-webd listening on %s:%d, storing in %s\n", host.c_str(), options.port,
           options.store.c_str());
    server.run();
    close(listener);
    return 0;
}
