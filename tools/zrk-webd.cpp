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
// SIGINT. Its connections, the queue of those that wait for one and its
// store are shared out between networks by one rule
// (shares/AddressShares.h): once every place is held, the cheapest
// connections make room for those who wait (webd/RoomPolicy.h), and once the
// store is full, the newest uploads of the network holding the most make
// room for another network's (webd/StoreShares.h). An upload is whole at its
// closing delimiter, and a body must keep the pace of the game's uploads
// (webd/ConnectionPace.h). Every request, and every upload removed, is
// logged as one line on standard output, at a bounded rate for each client
// address, in a log bounded as a whole (serverbase/ServerLog.h). A command
// line that cannot work is refused with the reason, and status 2.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddressText.h"
#include "CommandLine.h"
#include "HttpServer.h"
#include "LogClock.h"
#include "RequestLog.h"
#include "ServerLog.h"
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
    "holds the most, and a request that stores nothing is answered without one;\n"
    "those that wait for a place are shared out between networks by the same rule.\n"
    "SIGTERM or SIGINT stops it; the uploads still arriving are removed.\n";

// "A.B.C.D:P", as the network test answers it.
bool readMatchmaker(CommandLine& line, std::string& out) {
    std::string text;
    if (!line.readText("--matchmaker", text)) return false;
    const size_t colon = text.find(':');
    const std::string_view view = text;
    const std::optional<uint32_t> address =
        colon != std::string::npos ? parseDottedIpv4(view.substr(0, colon)) : std::nullopt;
    const std::optional<uint64_t> port =
        address ? CommandLine::wholeNumber(view.substr(colon + 1), 1, 65535) : std::nullopt;
    if (!port) {
        return line.refuse("--matchmaker " + text +
                           " is not an address of four numbers and a port, A.B.C.D:P");
    }
    // The game refuses a matchmaking server of any of these, and would never
    // reach one.
    if (*address == 0 || isBroadcast(*address) || isMulticast(*address)) {
        return line.refuse("--matchmaker " + text +
                           " is no address a game sends to: it refuses 0.0.0.0, the broadcast "
                           "address and multicast addresses");
    }
    out = dottedIpv4(*address) + ":" + std::to_string(*port);
    return true;
}

bool readOptions(CommandLine& line, Options& options) {
    uint64_t port = 0;
    uint64_t quotaMib = DEFAULT_QUOTA_MIB;
    const bool bRead = line.require("--port") && line.require("--store") &&
                       line.require("--matchmaker") && line.readWhole("--port", 1, 65535, port) &&
                       line.readText("--store", options.store) &&
                       readMatchmaker(line, options.matchmaker) &&
                       line.readListenAddress("--bind", options.bind) &&
                       line.readText("--nettest", options.nettest) &&
                       line.readWhole("--quota", 1, MAX_QUOTA_MIB, quotaMib);
    if (!bRead) return false;
    if (!Site::isNetTestKind(options.nettest)) {
        return line.refuse("--nettest " + options.nettest +
                           " is not one of address, text, missing, noheader, huge, control");
    }
    if (options.store.empty()) return line.refuse("--store names no folder");
    std::string why;
    if (!UploadStore::canHold(options.store, why)) {
        return line.refuse("--store " + options.store + " cannot hold uploads: " + why);
    }
    options.port = int(port);
    options.quotaBytes = quotaMib << 20;
    return true;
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
    CommandLine line(argc, argv,
                     {"--port", "--store", "--matchmaker", "--bind", "--nettest", "--quota"});
    Options options;
    if (!readOptions(line, options)) {
        fprintf(stderr, "zrk-webd: %s\n", line.fault().c_str());
        fprintf(stderr, USAGE, argv[0], HttpServer::MAX_CONNECTIONS);
        return CommandLine::REFUSED_STATUS;
    }
    signal(SIGPIPE, SIG_IGN);
    LogClock clock;
    ServerLog log(stdout, clock);
    // An error that keeps it from starting goes to the log and to the
    // terminal it was started from.
    const auto cannotStart = [&log](const std::string& why) {
        log.essential("zrk-webd cannot start: %s", why.c_str());
        fprintf(stderr, "zrk-webd: %s\n", why.c_str());
        return 1;
    };
    RequestLog requests(log, HttpServer::MAX_CONNECTIONS);
    std::vector<std::string> removed;
    std::string error;
    std::unique_ptr<UploadStore> store =
        UploadStore::open(options.store, options.quotaBytes, requests, removed, error);
    if (!store) return cannotStart(error);
    const std::string host = dottedIpv4(options.bind);
    const int listener = listenOn(options.bind, options.port);
    if (listener < 0) {
        return cannotStart("cannot listen on " + host + ":" + std::to_string(options.port) + ": " +
                           strerror(errno));
    }
    for (const std::string& name : removed) {
        log.essential("Removed the unfinished upload %s of an earlier run", name.c_str());
    }
    log.essential(
        "The store takes %llu of %llu bytes; %zu of its uploads name no client and are held "
        "as %s",
        static_cast<unsigned long long>(store->storedBytes()),
        static_cast<unsigned long long>(options.quotaBytes),
        store->uploadsOf(UploadStore::UNKNOWN_CLIENT),
        dottedIpv4(UploadStore::UNKNOWN_CLIENT).c_str());
    Site site(options.matchmaker, options.nettest, *store);
    HttpServer server(listener, site, requests);
    log.essential(
        "zrk-webd listening on %s:%d, storing in %s; %zu connections at once, %zu more waiting",
        host.c_str(), options.port, options.store.c_str(), HttpServer::MAX_CONNECTIONS,
        HttpServer::MAX_WAITING);
    const HttpServer::Stopped stopped = server.run();
    log.summarise();
    log.essential("Stopping on %s: %zu connections closed, %zu arriving uploads removed",
                  stopped.signal, stopped.connections, stopped.arrivingUploads);
    close(listener);
    return 0;
}
