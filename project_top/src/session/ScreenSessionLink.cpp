// The session screen's side of SessionLink, installed while the program
// starts: the game's roles sit below the screen and cannot name it.

#include "campaign/SessionLink.h"
#include "core/UString.h"
#include "session/ContextNetManager.h"
#include "session/MasterServerRoute.h"
#include "widgets/MessageLog.h"

namespace {

class ScreenSessionLink : public SessionLink {
public:
    void addLogLine(const UString& line) override {
        if (ContextNetManager* screen = ContextNetManager::current()) {
            screen->_messageLog->addMessage(line);
        }
    }

    bool requestHeartbeatSoon() override {
        ContextNetManager* screen = ContextNetManager::current();
        if (!screen) return false;
        screen->requestHeartbeatSoon();
        return true;
    }

    bool divert(Packet& datagram) override { return MasterServerRoute::divert(datagram); }
};

ScreenSessionLink gScreenLink;
[[maybe_unused]] const bool kScreenLinkInstalled = SessionLink::install(&gScreenLink);

}  // namespace
