#pragma once

#include "core/UString.h"

// The one home of the web server's address, where the uploads, the network
// test and the web links go. The configuration reader sets it at start-up,
// before any upload begins; until then it holds the default. The host may
// carry ":" and a port.
class WebServerSettings {
public:
    static constexpr const char* DEFAULT_HOST = "127.0.0.1";

    static const UString& host();
    static void setHost(const UString& host);

private:
    static UString& stored();
};
