// Plays a crowd of senders to one matchmaking server: the input is a list of
// operations, each an operation byte and a sender byte, which stand for:
// - operation % 4 == 1: a heartbeat, written with the game's own writer from
//   a flags byte (1 in game, 2 reply requested, 4 do not match, 8 friends
//   game, 16 this product, 32 keyword "alpha" rather than "beta", 64 another
//   edition of this product, 128 sent as the sender keeps the interval it
//   was last told, after its datagram before), the players here and the most
//   players as little-endian 32-bit integers, the search range and the
//   version above 3.6 in tenths as bytes;
// - operation % 4 == 0: a raw datagram, a length byte and then its bytes;
// - operation % 4 == 2: a leave;
// - operation % 4 == 3: a crowd, the same heartbeat (one player of a game of
//   four, or of two with flag 128) from the sender and the senders after it,
//   a count byte (1 to 32) and a flags byte, so that the places a crowd takes
//   fill in a few bytes.
// Operation / 4 is the number of seconds that pass before it. Bytes missing
// at the end read as zero.
//
// The senders are 16 addresses of 16 ports each, four addresses in each of
// four /24s, two in each of two /16s, so that the places they share are
// shared at every level.
//
// Whatever its rules decide, the server keeps no more registrants than its
// capacity, and each datagram's replies hold to what its sessions read:
// - each reads cleanly as the reply of its kind;
// - a registered reply or an error goes to the sender of a registration,
//   and one at most;
// - a match never names its own recipient, and goes to and names only
//   senders that registered, none whose last datagram was a leave (so a
//   match held back for a host goes nowhere once it left);
// - nobody is paired before it has shown that it reads the replies: a match
//   goes to and names only senders one of whose heartbeats, not a
//   registration, came the interval they were last told after one of their
//   heartbeats before, or two, or after a registration with a round trip of
//   the slowest link besides (registrations alone are never paired);
// - nor once it fell silent in line: a guest whose last heartbeat or
//   registration said it waits (no running game, no game to host at once)
//   is sent and named only within two of the intervals it was last told,
//   the slowest link's round trip and a heartbeat's lateness after it, and
//   its host's match held back as long again as the server holds one (a
//   host may be a running game, which its reports keep, and the rules'
//   tests hold a host from the line to it);
// - every interval told lies within the server's shares of its own, and a
//   sender that keeps the server's own interval keeps none of them.
//
// The input is then read again from its start as cases of the rules, eight
// bytes each, and every combination of the facts of a guest sent once:
// `Stated` says again, from what MatchRules.h says each rule does and in
// shapes of its own, when a heartbeat keeps its interval, when a host's
// heartbeat crossed its match, when a leave came before its wait could end
// or as it ended, a host's room, a guest's outcome and what judging it
// does: whom it blames, whose proof it takes, which side said nothing of its
// match and which failed it, and whether the guest could not join. A
// difference stops the target, naming the case and both answers.
//
// What it does not check: which facts the server gathers for those rules,
// whom it pairs and in what order, and who gives way when the places run
// out; of reading, only that a sender kept an interval once, not that its
// heartbeats since its last registration kept more than they missed. The
// rules' tests (tools/matchd/tests) hold those to cases, and the crowds of
// the attack matrix to their figures.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MatchRules.h"
#include "Matchmaker.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Message = MasterServerMessage;
namespace Rules = MatchRules;

// Packets are engine objects: the engine object, made once.
struct Engine {
    Engine() { JEX = &jex; }

    Jex jex;
};

// Small enough that a crowd of senders fills it and the places it shares,
// so that the rule that shares them decides.
constexpr int CAPACITY = 16;
// Seconds between the server's looks at the time passing, where the input's
// datagrams leave longer gaps: the program looks ten times a second, and a
// match held back for a host goes out by then.
constexpr double TIME_STEP = 0.5;
// A millionth of a second: where the server and this target sum the same
// times in other orders, their answers may part within it.
constexpr double ROUNDING = 1e-6;

// Sender byte: address (high four bits) and port (low four bits). The 16
// addresses lie in two /16s of two /24s of four addresses each.
NetAddress senderAddress(uint8_t sender) {
    const uint32_t address = sender >> 4;
    return NetAddress(0x7F000001u + ((address / 8) << 16) + ((address / 4 % 2) << 8) + address % 4,
                      uint16_t(40000 + (sender & 15)));
}

// Reads the input front to back; past its end every byte is zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool atEnd() const { return _at >= _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    uint16_t int16() {
        const uint16_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    int32_t int32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(byte()) << (8 * i);
        return int32_t(value);
    }
    // Up to length bytes, fewer where the input ends.
    void bytes(Packet& datagram, int length) {
        const int available = int(std::min(size_t(length), _size - std::min(_at, _size)));
        if (available > 0) datagram.doBytes(const_cast<uint8_t*>(_data + _at), available);
        _at += size_t(available);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

uint64_t endpoint(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

[[noreturn]] void stop(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

// ---- the rules, stated again ------------------------------------------------------

namespace Stated {

// A session sends a heartbeat each interval, and one may be lost: the gap
// between two that arrive is one interval or two, each datagram's way longer
// or shorter than the one before's by the link's jitter, and the later one
// sent a frame or two late.
bool keepsItsInterval(double gap, double interval) {
    for (const double intervals : {interval, 2.0 * interval}) {
        const double late = gap - intervals;
        if (-Rules::HEARTBEAT_EARLY <= late && late <= Rules::HEARTBEAT_LATE) return true;
    }
    return false;
}

// The first heartbeat after a registration is timed from the reply: its gap
// carries the reply's round trip besides, the slowest link's at most and a
// frame or two, within the rounding.
constexpr double REPLY_ROUND_TRIP_MOST = Rules::ROUND_TRIP_MOST + Rules::HEARTBEAT_LATE;

bool keepsItsIntervalAfterReply(double gap, double interval) {
    for (const double intervals : {interval, 2.0 * interval}) {
        const double late = gap - intervals;
        if (-Rules::HEARTBEAT_EARLY - ROUNDING <= late &&
            late <= Rules::HEARTBEAT_LATE + REPLY_ROUND_TRIP_MOST + ROUNDING) {
            return true;
        }
    }
    return false;
}

// A match reaches its session within one way of the slowest link, and a
// heartbeat the session sent just before comes back within another.
bool crossedItsMatch(bool bMatchSent, double sinceMatchSent) {
    const double oneWay = Rules::LINK_ROUND_TRIP_MOST / 2.0 + Rules::LINK_JITTER_MOST;
    return !bMatchSent || sinceMatchSent < 2.0 * oneWay;
}

// When a leave, the seconds given after its side's match, came beside the
// side's wait for that match: a session leaves as its wait ends, its leave
// arriving no sooner than the window of a heartbeat allows and no later than
// a round trip of the slowest link and that window's late side.
enum class Leave { BEFORE_ITS_WAIT, AS_ITS_WAIT_ENDED, LATER };
Leave leaveOf(double after, double wait) {
    if (after < wait - Rules::HEARTBEAT_EARLY) return Leave::BEFORE_ITS_WAIT;
    if (after > wait + Rules::ROUND_TRIP_MOST + Rules::HEARTBEAT_LATE) return Leave::LATER;
    return Leave::AS_ITS_WAIT_ENDED;
}

// A host's free places are the fewer of two counts: what its last report
// leaves, less the guests on their way that its count has not named; and,
// while guests it was sent count against it, what the fewest players it
// reported since leave, less every guest sent.
int roomOf(int most, int players, int fewestPlayersSinceSent, int guestsSent, int guestsUncounted) {
    const int byItsReport = most - players - guestsUncounted;
    const int byItsGuests = most - fewestPlayersSinceSent - guestsSent;
    return byItsReport < byItsGuests ? byItsReport : byItsGuests;
}

using Outcome = Rules::Outcome;
using Facts = Rules::GuestFacts;

// What a guest said of its match, the strongest first: it quit before its
// tries could end, it left, it came back, or nothing.
enum GuestWord { G_QUIT, G_LEFT, G_BACK, G_SILENT, GUEST_WORDS };
GuestWord guestWord(const Facts& f) {
    if (f.bGuestQuit) return G_QUIT;
    if (f.bGuestLeft) return G_LEFT;
    return f.bGuestBack ? G_BACK : G_SILENT;
}

// What its host said, the strongest first: it quit before its wait could
// end; it is gone or never had the match (told to host, it left, or it
// still waits); its running game ended (it left); its count named the
// guest not come; its count named it come; it took the last place and
// nothing came since (a full game says nothing); nothing though its game
// had room to report; or it reported.
enum HostWord {
    H_QUIT,
    H_GONE,
    H_ENDED,
    H_NOT_COME,
    H_COUNTED,
    H_FULL,
    H_SILENT,
    H_REPORTED,
    HOST_WORDS
};
HostWord hostWord(const Facts& f) {
    if (f.bHostQuit) return H_QUIT;
    if (f.bHostWaits || (f.bHostLeft && !f.bToRunningHost)) return H_GONE;
    if (f.bHostLeft) return H_ENDED;
    if (f.bNamedNotCome) return H_NOT_COME;
    if (f.bCounted) return H_COUNTED;
    if (!f.bHostReported) return f.bLastPlace ? H_FULL : H_SILENT;
    return H_REPORTED;
}

// A side that quit did not keep the match, the guest's quit first. A guest
// that left did not get in, unless its host was gone too (a running game
// that ended with its guest on the way is no such host); one that came
// back tells nothing more. A guest that said nothing did not come where its
// host is gone, ended or named it not come; it came where the host counted
// it or fell silent full; neither kept it where neither said anything.
Outcome outcomeOf(const Facts& f) {
    constexpr Outcome CAME = Outcome::CAME;
    constexpr Outcome NOT_IN = Outcome::DID_NOT_GET_IN;
    constexpr Outcome NOT_COME = Outcome::DID_NOT_COME;
    constexpr Outcome NEITHER = Outcome::NEITHER_KEPT_IT;
    constexpr Outcome UNKNOWN = Outcome::UNKNOWN;
    static const Outcome table[GUEST_WORDS][HOST_WORDS] = {
        //        quit     gone      ended     not come  counted   full      silent    reported
        /*quit*/ {NOT_COME, NOT_COME, NOT_COME, NOT_COME, NOT_COME, NOT_COME, NOT_COME, NOT_COME},
        /*left*/ {NOT_IN, UNKNOWN, NOT_IN, NOT_IN, NOT_IN, NOT_IN, NOT_IN, NOT_IN},
        /*back*/ {NOT_IN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN},
        /*none*/ {NOT_IN, NOT_COME, NOT_COME, NOT_COME, CAME, CAME, NEITHER, UNKNOWN},
    };
    return table[guestWord(f)][hostWord(f)];
}

// Neither side kept a match that neither answered. A guest that did not
// get in tells against its host where the host quit, ran a game that said
// nothing since, or where the guest had shown it reads and the host's
// count of it stands on no earlier guest of another address.
bool blamesTheHost(const Facts& f, Outcome outcome) {
    switch (outcome) {
        case Outcome::NEITHER_KEPT_IT:
            return true;
        case Outcome::DID_NOT_GET_IN: {
            const bool bRunningAndSilent = f.bToRunningHost && !f.bHostReported;
            const bool bCountBacked = f.bCounted && f.bHostProven;
            return f.bHostQuit || bRunningAndSilent || (f.bGuestRead && !bCountBacked);
        }
        default:
            return false;
    }
}

// A guest that did not come is blamed where it quit, or where its host's
// word counts: the host had shown it reads, or a guest got into its game.
bool blamesTheGuest(const Facts& f, Outcome outcome) {
    switch (outcome) {
        case Outcome::NEITHER_KEPT_IT:
            return true;
        case Outcome::DID_NOT_COME:
            return f.bGuestQuit || f.bHostRead || f.bHostProven;
        default:
            return false;
    }
}

// A guest that said nothing, sent into the last place of a game that
// reported without its count telling of it, may be in that game: the game
// is full until it reports again.
bool mayHoldItsPlace(const Facts& f) {
    return guestWord(f) == G_SILENT && hostWord(f) == H_REPORTED && f.bLastPlace;
}

// A count of a guest that did not get in proves nothing.
bool takesTheHostsProof(const Facts& f, Outcome outcome) {
    return f.bCounted && outcome == Outcome::DID_NOT_GET_IN;
}

// The guest gave up as its tries ended on a host that was there: one that
// waited for it in vain, counted it, or runs a game that reported.
bool couldNotJoin(const Facts& f, Outcome outcome) {
    if (outcome == Outcome::CAME || !f.bGuestReacted) return false;
    return f.bHostReacted || f.bCounted || (f.bToRunningHost && f.bHostReported);
}

// One side of a match as the rules of silence and failure see it.
struct Side {
    bool bQuit;
    // Its partner quit, the guest's quit counting first as in the outcome.
    bool bPartnerQuitFirst;
    // It left as its wait ended, at a time only the server's match told it.
    bool bReactedUntimed;
    bool bKept;
    // It had shown it reads, and reacted as a session does, though its own
    // datagram brought the match; a guest not where its host from the line
    // gave up on it, at a time only the server's match told that host.
    bool bReaderAnswered;
    // A running game that reported since.
    bool bReported;
    // It had shown it reads when its match was sent.
    bool bRead;
    // A host that a guest of another address got into before.
    bool bProven;
};

Side sideOf(bool bGuest, const Facts& f) {
    if (bGuest) {
        const bool bHostGaveUpOnIt = f.bHostReacted && !f.bHostTimedIt && !f.bToRunningHost;
        return {f.bGuestQuit,
                f.bHostQuit && !f.bGuestQuit,
                f.bGuestReacted && !f.bGuestTimedIt,
                f.bGuestKept,
                f.bGuestRead && f.bGuestReacted && !bHostGaveUpOnIt,
                false,
                f.bGuestRead,
                false};
    }
    return {f.bHostQuit,
            f.bGuestQuit,
            f.bHostReacted && !f.bHostTimedIt,
            f.bHostKept,
            f.bHostRead && f.bHostReacted,
            f.bToRunningHost && f.bHostReported,
            f.bHostRead,
            f.bHostProven};
}

// A match that began asks nothing of either side, and a side whose partner
// quit first had nothing to say yet. Else a side that quit said nothing;
// one that reacted as only a reader could, kept its interval, answered as a
// reader, or reported its running game, said something.
bool saidNothingOfItsMatch(bool bGuest, const Facts& f, Outcome outcome) {
    const Side side = sideOf(bGuest, f);
    if (outcome == Outcome::CAME || side.bPartnerQuitFirst) return false;
    if (side.bQuit) return true;
    return !side.bReactedUntimed && !side.bKept && !side.bReaderAnswered && !side.bReported;
}

// A side failed a match that did not begin unless its partner quit first,
// or it reacted as only a reader could; a running host fails only where it
// is blamed.
bool failedItsMatch(bool bGuest, const Facts& f, Outcome outcome) {
    const Side side = sideOf(bGuest, f);
    if (outcome == Outcome::CAME || side.bPartnerQuitFirst) return false;
    if (!bGuest && f.bToRunningHost && !Stated::blamesTheHost(f, outcome)) return false;
    return !side.bReactedUntimed;
}

// A side that had read and still keeps its interval after a match that did
// not begin says its match was lost: a link's loss, or a guess that keeps
// sending. A proven host's game runs, and it guessed nothing.
bool claimedItsMatchLost(bool bGuest, const Facts& f, Outcome outcome) {
    const Side side = sideOf(bGuest, f);
    return outcome != Outcome::CAME && side.bRead && side.bKept && !side.bProven;
}

}  // namespace Stated

// The facts of a guest sent, one bit each.
constexpr int FACTS = 20;

Rules::GuestFacts factsOf(uint32_t bits) {
    Rules::GuestFacts f;
    bool* const each[FACTS] = {
        &f.bHostLeft,     &f.bGuestLeft,   &f.bGuestBack,    &f.bHostWaits,  &f.bCounted,
        &f.bNamedNotCome, &f.bLastPlace,   &f.bHostReported, &f.bGuestQuit,  &f.bHostQuit,
        &f.bGuestReacted, &f.bHostReacted, &f.bGuestKept,    &f.bHostKept,   &f.bGuestTimedIt,
        &f.bHostTimedIt,  &f.bGuestRead,   &f.bHostRead,     &f.bHostProven, &f.bToRunningHost,
    };
    for (int i = 0; i < FACTS; ++i) *each[i] = (bits >> i) & 1;
    return f;
}

void differ(const char* rule, const std::string& caseText) {
    std::fprintf(stderr, "MatchRules::%s and its statement differ for %s\n", rule,
                 caseText.c_str());
    __builtin_trap();
}

// The outcome and judging of every combination of the facts.
void checkJudging() {
    for (uint32_t bits = 0; bits < (1u << FACTS); ++bits) {
        const Rules::GuestFacts f = factsOf(bits);
        const Rules::Outcome outcome = Rules::outcomeOf(f);
        const auto named = [&] { return "the facts " + std::to_string(bits); };
        if (outcome != Stated::outcomeOf(f)) differ("outcomeOf", named());
        if (Rules::blamesTheHost(f, outcome) != Stated::blamesTheHost(f, outcome)) {
            differ("blamesTheHost", named());
        }
        if (Rules::blamesTheGuest(f, outcome) != Stated::blamesTheGuest(f, outcome)) {
            differ("blamesTheGuest", named());
        }
        if (Rules::takesTheHostsProof(f, outcome) != Stated::takesTheHostsProof(f, outcome)) {
            differ("takesTheHostsProof", named());
        }
        if (Rules::couldNotJoin(f, outcome) != Stated::couldNotJoin(f, outcome)) {
            differ("couldNotJoin", named());
        }
        if (Rules::mayHoldItsPlace(f, outcome) != Stated::mayHoldItsPlace(f)) {
            differ("mayHoldItsPlace", named());
        }
        for (const bool bGuest : {true, false}) {
            if (Rules::saidNothingOfItsMatch(bGuest, f, outcome) !=
                Stated::saidNothingOfItsMatch(bGuest, f, outcome)) {
                differ("saidNothingOfItsMatch", named() + (bGuest ? ", the guest" : ", the host"));
            }
            if (Rules::failedItsMatch(bGuest, f, outcome) !=
                Stated::failedItsMatch(bGuest, f, outcome)) {
                differ("failedItsMatch", named() + (bGuest ? ", the guest" : ", the host"));
            }
            if (Rules::claimedItsMatchLost(bGuest, f, outcome) !=
                Stated::claimedItsMatchLost(bGuest, f, outcome)) {
                differ("claimedItsMatchLost", named() + (bGuest ? ", the guest" : ", the host"));
            }
        }
    }
}

// Whether the statement gives the server's answer at the gap, or within a
// rounding of it: the two sum the same bounds in other orders, and a gap of
// whole milliseconds may fall on a bound, where their roundings part.
template <class Statement>
bool agreesNear(bool answer, double gap, Statement stated) {
    for (const double slack : {0.0, -ROUNDING, ROUNDING}) {
        if (stated(gap + slack) == answer) return true;
    }
    return false;
}

// One case of the timed rules and the room, from eight bytes: a gap and an
// interval in milliseconds (the gap also the time since a match, or a
// leave's time after it), and the counts of a host's room.
void checkCase(Input& input) {
    const double gap = input.int16() / 1000.0;
    const double interval = input.int16() / 1000.0;
    const uint8_t counts = input.byte();
    const int most = input.byte() % 9;
    const int players = input.byte() % 9;
    const int fewest = input.byte() % 9;
    const int sent = counts & 7;
    const int uncounted = (counts >> 3) & 7;
    const bool bMatchSent = counts & 64;
    const double wait = (counts & 128) ? Rules::HOST_WAITS_FOR_GUEST : Rules::GUEST_BACK_AFTER;
    const std::string times = "a gap of " + std::to_string(gap) + " s and an interval of " +
                              std::to_string(interval) + " s";
    if (!agreesNear(Rules::keepsItsInterval(gap, interval), gap,
                    [&](double near) { return Stated::keepsItsInterval(near, interval); })) {
        differ("keepsItsInterval", times);
    }
    if (!agreesNear(Rules::crossedItsMatch(bMatchSent, gap), gap,
                    [&](double near) { return Stated::crossedItsMatch(bMatchSent, near); })) {
        differ("crossedItsMatch", times);
    }
    if (!agreesNear(Rules::leftBeforeItsWait(gap, wait), gap, [&](double near) {
            return Stated::leaveOf(near, wait) == Stated::Leave::BEFORE_ITS_WAIT;
        })) {
        differ("leftBeforeItsWait", times);
    }
    if (!agreesNear(Rules::leftAsItsWaitEnded(gap, wait), gap, [&](double near) {
            return Stated::leaveOf(near, wait) == Stated::Leave::AS_ITS_WAIT_ENDED;
        })) {
        differ("leftAsItsWaitEnded", times);
    }
    if (Rules::roomOf(most, players, fewest, sent, uncounted) !=
        Stated::roomOf(most, players, fewest, sent, uncounted)) {
        differ("roomOf", "most " + std::to_string(most) + ", players " + std::to_string(players) +
                             ", fewest " + std::to_string(fewest) + ", sent " +
                             std::to_string(sent) + ", uncounted " + std::to_string(uncounted));
    }
}

// ---- the server's replies ------------------------------------------------------

// What the crowd's senders did last, as the server's own readers read their
// datagrams.
struct Sender {
    bool bRegistered = false;
    bool bLeftLast = false;
    // One of its heartbeats kept the interval it was last told.
    bool bKeptAnInterval = false;
    // When its last heartbeat or registration came, and whether it said that
    // it waits in line, or that it runs a game.
    double lastHeard = 0.0;
    bool bWaits = false;
    bool bRuns = false;
    // When its heartbeats and registrations came lately, and which were
    // registrations: a later heartbeat keeps its interval, or two, after one
    // of them, and after a registration with a round trip besides.
    struct Heard {
        double at;
        bool bRegistration;
    };
    std::vector<Heard> heard;
};

// Whether a heartbeat of the sender now keeps the interval after one of its
// heartbeats before, within a millionth of a second either way, so that
// the server's rounding of the same sums cannot set the two apart; after a
// registration, its gap may carry any round trip the slowest link takes
// besides, as the server takes off the one its address showed before. Those
// too old for any interval told to span are dropped.
bool keepsAnInterval(Sender& sender, double interval, double mostInterval, double now) {
    const auto old = [&](const Sender::Heard& heard) {
        return now - heard.at > 2.0 * mostInterval + Stated::REPLY_ROUND_TRIP_MOST +
                                    Rules::HEARTBEAT_LATE + ROUNDING;
    };
    sender.heard.erase(std::remove_if(sender.heard.begin(), sender.heard.end(), old),
                       sender.heard.end());
    for (const Sender::Heard& heard : sender.heard) {
        const double gap = now - heard.at;
        for (const double slack : {-ROUNDING, 0.0, ROUNDING}) {
            if (Stated::keepsItsInterval(gap + slack, interval)) return true;
        }
        if (heard.bRegistration && Stated::keepsItsIntervalAfterReply(gap, interval)) return true;
    }
    return false;
}

// Checks every reply as the game reads it, against what the datagram now
// and the senders before asked for.
class CheckedOutput : public MatchmakerOutput {
public:
    explicit CheckedOutput(double serverInterval) : _serverInterval(serverInterval) {}

    // A datagram arrives: from whom, whether it is a registration, and when.
    void arriving(const NetAddress& from, bool bRegistration, double now) {
        _from = endpoint(from);
        _bRegistration = bRegistration;
        _answers = 0;
        _now = now;
    }

    void send(const Packet& datagram, const NetAddress& to) override {
        Packet arrived(Packet::NETWORK, datagram.getLength());
        if (datagram.getLength() > 0) {
            arrived.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
        }
        arrived.rewindToRead();
        int type = -1;
        if (!Message::readReplyType(arrived, type)) stop("a reply of no kind");
        UString text;
        double interval = 0.0;
        Message::Match match;
        switch (type) {
            case Message::ERROR_REPLY:
                if (!Message::readErrorFields(arrived, text)) stop("an error that does not read");
                answers(to);
                break;
            case Message::REGISTERED:
                if (!Message::readRegisteredFields(arrived, interval)) {
                    stop("a registered reply that does not read");
                }
                answers(to);
                checkInterval(interval);
                intervals[endpoint(to)] = interval;
                break;
            case Message::MATCH:
                if (!Message::readMatchFields(arrived, match)) stop("a match that does not read");
                if (match.peer.sameEndpoint(to)) stop("a match names its own recipient");
                if (!mayBeMatched(endpoint(to)) || !mayBeMatched(endpoint(match.peer))) {
                    std::fprintf(stderr, "a match to %s naming %s: ", to.toString().c_str(),
                                 match.peer.toString().c_str());
                    stop("one of them never registered, left last, or never kept an interval");
                }
                if (!isHeardFrom(endpoint(match.bHostLocally ? match.peer : to))) {
                    std::fprintf(stderr, "a match to %s naming %s: ", to.toString().c_str(),
                                 match.peer.toString().c_str());
                    stop("its guest waited in line silent for two of its intervals");
                }
                if (!isHeardFrom(endpoint(match.bHostLocally ? to : match.peer))) {
                    std::fprintf(stderr, "a match to %s naming %s: ", to.toString().c_str(),
                                 match.peer.toString().c_str());
                    stop("its host waited in line, or ran a game, silent for two of its intervals");
                }
                break;
            default:
                stop("a reply of an unknown kind");
        }
    }

    // With ZRK_FUZZ_LOG in the environment, the server's lines go to the
    // error output, to read beside what stopped the target.
    void log(const char* line) override {
        if (_bPrintsLog) std::fprintf(stderr, "  log: %s\n", line);
    }

    std::unordered_map<uint64_t, Sender> senders;
    // The interval each endpoint was last told.
    std::unordered_map<uint64_t, double> intervals;

private:
    void answers(const NetAddress& to) {
        if (!_bRegistration || endpoint(to) != _from || ++_answers > 1) {
            stop("a registered reply or an error that answers no registration");
        }
    }

    bool isHeardFrom(uint64_t at) const {
        const Sender& sender = senders.at(at);
        const auto told = intervals.find(at);
        if (!(sender.bWaits || sender.bRuns) || told == intervals.end()) return true;
        const double silentMost = 2.0 * told->second + Rules::LINK_ROUND_TRIP_MOST +
                                  2.0 * Rules::LINK_JITTER_MOST + Rules::HEARTBEAT_LATE +
                                  Rules::HOST_MATCH_DELAY + TIME_STEP;
        return _now - sender.lastHeard <= silentMost + 1e-6;
    }

    bool mayBeMatched(uint64_t at) const {
        const auto sender = senders.find(at);
        return sender != senders.end() && sender->second.bRegistered && !sender->second.bLeftLast &&
               sender->second.bKeptAnInterval;
    }

    // Each registration's interval is a share of the server's: a short one,
    // or while guesses win a normal one, from above half of the server's by
    // half a heartbeat's window.
    void checkInterval(double interval) const {
        const double s = _serverInterval;
        const bool bShort = interval >= s * Rules::QUICK_INTERVAL_LEAST - 1e-9 &&
                            interval <= s * Rules::QUICK_INTERVAL_MOST + 1e-9;
        const bool bNormal =
            interval >= s * Rules::INTERVAL_LEAST + Rules::HEARTBEAT_WINDOW / 2.0 - 1e-9 &&
            interval <= s * Rules::INTERVAL_MOST + 1e-9;
        if (!bShort && !bNormal) stop("an interval told outside the server's shares");
        if (Stated::keepsItsInterval(s, interval)) {
            stop("an interval told that the server's own interval keeps");
        }
    }

    const double _serverInterval;
    const bool _bPrintsLog = std::getenv("ZRK_FUZZ_LOG") != nullptr;
    uint64_t _from = 0;
    bool _bRegistration = false;
    int _answers = 0;
    double _now = 0.0;
};

Message::Heartbeat fromFlags(uint8_t flags) {
    Message::Heartbeat h;
    h.bInGame = flags & 1;
    h.bReplyRequested = flags & 2;
    h.bDoNotMatch = flags & 4;
    h.bFriendsGame = flags & 8;
    h.productId = !(flags & 16) ? "OtherGame" : (flags & 64) ? "ZRKXmasdemoPlus" : "ZRKXmasdemo";
    h.keyword = (flags & 32) ? "alpha" : "beta";
    return h;
}

Message::Heartbeat heartbeatFrom(uint8_t flags, Input& input) {
    Message::Heartbeat h = fromFlags(flags);
    h.playersHere = input.int32();
    h.maxPlayers = input.int32();
    h.searchRange = input.byte();
    h.version = 3.6 + input.byte() / 10.0;
    return h;
}

// One heartbeat of a crowd: the players of one game of four, or of the
// game's default two, one of them here when it runs.
Message::Heartbeat crowdHeartbeat(uint8_t flags) {
    Message::Heartbeat h = fromFlags(flags);
    h.playersHere = 1;
    h.maxPlayers = (flags & 128) ? 2 : 4;
    h.version = 3.6;
    return h;
}

// What the datagram is, read as the server reads it: a registration,
// another heartbeat, a leave, or none of them. It reads the datagram
// through.
enum class Kind { REGISTRATION, HEARTBEAT, LEAVE, OTHER };
// bWaits: a heartbeat or registration that says it waits in line; bRuns:
// one that reports a running game.
Kind kindOf(Packet& datagram, bool& bWaits, bool& bRuns) {
    int type = -1;
    Message::Heartbeat heartbeat;
    bWaits = false;
    bRuns = false;
    if (!Message::readRequestType(datagram, type)) return Kind::OTHER;
    if (type == Message::LEAVE) return Kind::LEAVE;
    if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
        return Kind::OTHER;
    }
    bWaits = !heartbeat.bInGame && !heartbeat.bDoNotMatch;
    bRuns = heartbeat.bInGame;
    return heartbeat.bReplyRequested ? Kind::REGISTRATION : Kind::HEARTBEAT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    static const bool bJudgingChecked = (checkJudging(), true);
    (void)bJudgingChecked;
    Input input(data, size);
    Matchmaker::Settings settings;
    settings.capacity = CAPACITY;
    CheckedOutput output(settings.interval);
    const double mostInterval = settings.interval * Rules::INTERVAL_MOST;
    Matchmaker matchmaker(settings, output);
    Packet written(Packet::NETWORK, 512);
    Packet datagram(Packet::NETWORK, 512);
    double now = 0.0;
    // When each sender sent last, so that it may keep its interval.
    std::unordered_map<uint64_t, double> lastSent;
    // The datagram written, ready to read, from the sender.
    const auto copy = [&](const NetAddress& from) -> Packet& {
        datagram.rewindToWrite();
        if (written.getLength() > 0) {
            datagram.doBytes(const_cast<uint8_t*>(written.data()), written.getLength());
        }
        datagram.rewindToRead();
        datagram.address = from;
        return datagram;
    };
    double passed = 0.0;
    const auto arrive = [&](const NetAddress& from) {
        // The time before it passes first, in steps, as the program's loop
        // lets it.
        for (passed += TIME_STEP; passed < now; passed += TIME_STEP) {
            output.arriving(from, false, passed);
            matchmaker.advance(passed);
        }
        passed = now;
        output.arriving(from, false, now);
        matchmaker.advance(now);
        bool bWaits = false;
        bool bRuns = false;
        const Kind kind = kindOf(copy(from), bWaits, bRuns);
        lastSent[endpoint(from)] = now;
        const bool bRegistration = kind == Kind::REGISTRATION;
        output.arriving(from, bRegistration, now);
        // A sender's datagram counts as sent before the replies it brings.
        Sender& sender = output.senders[endpoint(from)];
        sender.bRegistered |= bRegistration;
        sender.bLeftLast = kind == Kind::LEAVE;
        const auto told = output.intervals.find(endpoint(from));
        if (kind == Kind::HEARTBEAT) {
            sender.bKeptAnInterval |= told != output.intervals.end() &&
                                      keepsAnInterval(sender, told->second, mostInterval, now);
        }
        const bool bHeard = bRegistration || kind == Kind::HEARTBEAT;
        if (bHeard && (sender.heard.empty() || sender.heard.back().at != now)) {
            sender.heard.push_back({now, bRegistration});
        }
        if (bHeard) {
            sender.lastHeard = now;
            sender.bWaits = bWaits;
            sender.bRuns = bRuns;
        }
        matchmaker.receive(copy(from), now);
        output.arriving(from, false, now);
        matchmaker.advance(now);
        if (matchmaker.registrantCount() > size_t(CAPACITY)) stop("more registrants than places");
    };
    while (!input.atEnd()) {
        const uint8_t operation = input.byte();
        const uint8_t sender = input.byte();
        now += operation / 4;
        written.rewindToWrite();
        switch (operation % 4) {
            case 0:
                input.bytes(written, input.byte());
                break;
            case 1: {
                const uint8_t flags = input.byte();
                Message::writeHeartbeat(written, heartbeatFrom(flags, input));
                const uint64_t key = endpoint(senderAddress(sender));
                const auto told = output.intervals.find(key);
                if ((flags & 128) && told != output.intervals.end()) {
                    now = std::max(now, lastSent[key] + told->second);
                }
                break;
            }
            case 2:
                Message::writeLeave(written);
                break;
            default: {
                // A crowd: one heartbeat from each of several senders in a row.
                const int count = 1 + input.byte() % 32;
                Message::writeHeartbeat(written, crowdHeartbeat(input.byte()));
                for (int n = 0; n < count; ++n) arrive(senderAddress(uint8_t(sender + n)));
                continue;
            }
        }
        arrive(senderAddress(sender));
    }
    Input cases(data, size);
    while (!cases.atEnd()) checkCase(cases);
    return 0;
}
