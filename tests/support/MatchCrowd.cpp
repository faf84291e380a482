/*
 * Plays a simulated crowd around a matchmaking server, in steps of the link's clock, and sums up
 * how the honest players fared. Each step delivers the player-to-player datagrams that are due,
 * ticks each member once with the same time and then advances the link. An honest player is a
 * state machine that registers, waits for a match, hosts or joins, plays and perhaps tries again;
 * the attackers send heartbeats of their own and count towards the attackers' cost. Members write
 * and read datagrams in one packet that the crowd lends out, so its content lasts only until the
 * next loan.
 */
#include "support/MatchCrowd.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

using Message = MasterServerMessage;

// The session screen's timings.
constexpr double REGISTER_TIMEOUT = 3.0;
// Counts the first registration too: it goes out at 0 s, again at 3 s and 6 s, and the player
// gives up at 9 s.
constexpr int REGISTER_ATTEMPTS = 3;
// Must stay longer than REMOTE_HOST_DELAY: the guest first asks 3 s after its match, which leaves
// about 2 s for its request to reach the host.
constexpr double REMOTE_CLIENT_TIMEOUT = 5.0;
constexpr double REMOTE_HOST_DELAY = 3.0;
constexpr double LOCAL_CONNECT_TIMEOUT = 5.0;
constexpr double HEARTBEAT_SOON = 1.0;
constexpr double AFTER_MATCH_HEARTBEAT = 5.0;
// The client role asks its server to take it once a second.
constexpr double CONNECT_INTERVAL = 1.0;
// A server drops a node it has not heard from for this long (the engine's
// node timeout): a guest that gave up before its acceptance reached it.
constexpr double NODE_TIMEOUT = 5.0;
// A session's own client connects to its server at once.
constexpr double LOCAL_CLIENT_TIME = 0.1;
// A liar that claims a guest came does so as a game would, a second after
// the guest could have joined, and claims it gone a second later.
constexpr double LIAR_CLAIMS_AFTER = 4.0;
constexpr double LIAR_CLAIM_LASTS = 1.0;

// Packs an endpoint into one integer for the map of players. The address is widened before the
// shift, so that its upper bits survive, and the port fills the low 16 bits.
uint64_t keyOf(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

}  // namespace

// ---- the honest player ------------------------------------------------------

void HonestPlayer::tick(MatchCrowd& crowd, double now) {
    if (_state == State::DONE) return;
    if (_state == State::IDLE) {
        if (now >= _settings.start) startTry(crowd, now);
        return;
    }
    // Replies come before the timers, so one that is there at the deadline still counts. Reading
    // them can change the state, and the switch then acts on the new one.
    readReplies(crowd, now);
    switch (_state) {
        case State::REGISTERING:
            if (now < _deadline) break;
            // _attempt numbers the registrations after the first, so the third timeout ends the
            // try instead of sending a fourth.
            if (++_attempt >= REGISTER_ATTEMPTS) {
                stop(crowd, now, true);
            } else {
                sendHeartbeat(crowd, true, false, now);
                _deadline = now + REGISTER_TIMEOUT;
            }
            break;
        case State::WAITING:
            if (now >= _nextHeartbeat) sendHeartbeat(crowd, false, false, now);
            // A negative startAnywayAfter turns this off, and the player then waits for a match
            // without end.
            if (_settings.startAnywayAfter >= 0.0 &&
                now >= _waitingSince + _settings.startAnywayAfter) {
                startServer(now);
            }
            break;
        case State::WAITING_FOR_GUEST:
            // Silent guests go first, so that a guest that gave up is not taken for the one
            // awaited. Until its own client joins, _nodes counts guests alone.
            dropSilentGuests(now);
            if (_nodes >= 1) {
                _state = State::LOCAL_CLIENT_CONNECTING;
                _deadline = now + LOCAL_CLIENT_TIME;
            } else if (now >= _deadline) {
                stop(crowd, now, true);
            }
            break;
        case State::TOLD_TO_JOIN:
            if (now < _deadline) break;
            _state = State::CONNECTING;
            // The guest asks at 0, 1, 2, 3 and 4 s from here and gives up at 5 s, which is 8 s
            // after its match.
            _deadline = now + LOCAL_CONNECT_TIMEOUT;
            _nextConnect = now;
            break;
        case State::CONNECTING:
            if (now >= _nextConnect) {
                _nextConnect = now + CONNECT_INTERVAL;
                crowd.sendToPeer(_endpoint, _peer, MatchCrowd::PeerDatagram::CONNECT);
                // On a perfect link, its host accepted it at once.
                if (_state != State::CONNECTING) break;
            }
            if (now >= _deadline) stop(crowd, now, true);
            break;
        case State::LOCAL_CLIENT_CONNECTING:
            dropSilentGuests(now);
            if (now < _deadline) break;
            // Guests may have taken all places before the host's own client joins. It then waits
            // up to 5 s more for one of them to be dropped, and gives the try up if none is.
            if (_nodes < _settings.maxPlayers) {
                // Its own client joins its server, which asks for a
                // heartbeat soon, as a join does.
                ++_nodes;
                _nextHeartbeat = now + HEARTBEAT_SOON;
                _state = State::PLAYING;
                _playingSince = now;
                // Guests that began to play before this moment were noted without starting the
                // host's own game time, so that is made up for here.
                if (holdsPlayingGuest()) beginPlaying(now);
            } else if (now >= _deadline + LOCAL_CONNECT_TIMEOUT) {
                stop(crowd, now, true);
            }
            break;
        case State::PLAYING:
            tickPlaying(crowd, now);
            break;
        case State::STOPPED:
            // stop() set this deadline. The tries in the settings include the first, so a player
            // with 2 tries starts once more and is then done.
            if (now < _deadline) break;
            if (_triesUsed < _settings.tries) {
                startTry(crowd, now);
            } else {
                _state = State::DONE;
            }
            break;
        default:
            break;
    }
}

// Ends the game after playSeconds, where 0 or less means that it goes on until the other side ends
// it. A guest in this state has a valid _host, as onAccepted() sets it before the state and stop()
// clears it as it leaves the state.
void HonestPlayer::tickPlaying(MatchCrowd& crowd, double now) {
    const bool bOver = _settings.playSeconds > 0.0 && now >= _playingSince + _settings.playSeconds;
    if (!_bServer) {
        if (!bOver) return;
        // A direct call and not a datagram, so the host learns of the leave in the same step.
        // _host is cleared before stop(), as this player is no longer in that host's list.
        _host->guestLeft(*this, now);
        _host = nullptr;
        stop(crowd, now, false);
        return;
    }
    if (bOver) {
        stop(crowd, now, false);
        return;
    }
    dropSilentGuests(now);
    // A full server stays silent. The heartbeat goes out once a place is free again, a second
    // after the guest left or was dropped, since both set _nextHeartbeat anew.
    if (now >= _nextHeartbeat && _nodes < _settings.maxPlayers) {
        sendHeartbeat(crowd, false, true, now);
    }
}

// Takes a guest in, or answers one it already holds. A repeated request means that the acceptance
// may not have arrived, so it is sent again without counting the guest twice. A full server gives
// no answer, and the guest runs into its own timeout.
void HonestPlayer::onConnectRequest(MatchCrowd& crowd, HonestPlayer& guest, const NetAddress& from,
                                    double now) {
    if (!_bServer) return;
    const auto held = heldAt(from);
    if (held != _guests.end()) {
        held->lastHeard = now;
    } else {
        if (_nodes >= _settings.maxPlayers) return;
        // The place is taken from the request on, before the guest knows of it. dropSilentGuests()
        // gives it back if the guest never comes to play.
        ++_nodes;
        _guests.push_back({&guest, from, now, false});
        _nextHeartbeat = now + HEARTBEAT_SOON;
    }
    // Must come last: over a link without delay this call runs the guest's onAccepted() at once,
    // which looks itself up in _guests and calls guestPlays() back on this host.
    crowd.sendToPeer(_endpoint, from, MatchCrowd::PeerDatagram::ACCEPT);
}

// Accepts only the host that the match named, and only while connecting, so the second of two
// acceptances changes nothing.
void HonestPlayer::onAccepted(const MatchCrowd& crowd, const NetAddress& host, double now) {
    if (_state != State::CONNECTING || !host.sameEndpoint(_peer)) return;
    // A host that dropped it meanwhile no longer has it.
    HonestPlayer* const server = crowd.playerAt(host);
    if (!server || server->heldAt(_endpoint) == server->_guests.end()) return;
    _host = server;
    _joined.push_back(server);
    _state = State::PLAYING;
    _playingSince = now;
    beginPlaying(now);
    // Marks the guest as playing at the host, which from then on no longer drops it for silence.
    server->guestPlays(_endpoint, now);
}

// The guest must be one that this host holds, because _nodes goes down by one without a check. The
// early heartbeat tells the server of the free place.
void HonestPlayer::guestLeft(HonestPlayer& guest, double now) {
    _guests.erase(std::remove_if(_guests.begin(), _guests.end(),
                                 [&](const HeldGuest& held) { return held.player == &guest; }),
                  _guests.end());
    --_nodes;
    _nextHeartbeat = now + HEARTBEAT_SOON;
}

// Called from the host's stop(). The player is done and does not try again, even with tries left,
// since it did get its game.
void HonestPlayer::hostEnded(MatchCrowd& crowd, double now) {
    _host = nullptr;
    stop(crowd, now, false);
}

// Each try plays from a new endpoint, as a new session would. The crowd's map moves along with it,
// so datagrams still under way to the old endpoint no longer find this player.
void HonestPlayer::startTry(MatchCrowd& crowd, double now) {
    const NetAddress old = _endpoint;
    if (_triesUsed > 0) crowd.link().close(old);
    // Counts the try that just ended, so it must come before the flag is cleared. A player's last
    // try is not counted, as no other follows it.
    _triesLostToForgers += _bTryMetAForger ? 1 : 0;
    _bTryMetAForger = false;
    _endpoint = crowd.link().open(_ip);
    crowd.moved(*this, old, _endpoint);
    ++_triesUsed;
    _attempt = 0;
    // Holds only until a REGISTERED reply brings the server's own interval.
    _interval = 600.0;
    _state = State::REGISTERING;
    sendHeartbeat(crowd, true, false, now);
    _deadline = now + REGISTER_TIMEOUT;
}

void HonestPlayer::readReplies(MatchCrowd& crowd, double now) {
    Packet& reply = crowd.datagram();
    // The state is checked before each read, because a reply can stop the player and the rest of
    // the queue is then no longer its concern.
    while (_state != State::STOPPED && _state != State::DONE &&
           crowd.link().receive(_endpoint, reply)) {
        int type = -1;
        if (Message::readReplyType(reply, type)) onReply(crowd, reply, type, now);
    }
}

// The reply lies in the crowd's shared packet, which stop() overwrites with its leave. Whatever is
// needed from it must be read out before that.
void HonestPlayer::onReply(MatchCrowd& crowd, Packet& reply, int type, double now) {
    if (_state == State::REGISTERING) {
        if (type == Message::ERROR_REPLY) {
            UString text;
            if (!Message::readErrorFields(reply, text)) return;
            _refusals.push_back(text.str());
            stop(crowd, now, true);
        } else if (type == Message::REGISTERED) {
            // The fields are read before isLost() is asked, so a reply that does not parse does
            // not use up the one loss.
            if (!Message::readRegisteredFields(reply, _interval) ||
                isLost(SessionDatagram::REGISTERED)) {
                return;
            }
            // Counts anew from the reply, because the registration had set the next heartbeat by
            // the interval held before.
            _nextHeartbeat = now + _interval;
            if (_settings.bHostsAtOnce) {
                startServer(now);
            } else {
                _state = State::WAITING;
                _waitingSince = now;
            }
        }
        return;
    }
    Message::Match match;
    if (type != Message::MATCH || !Message::readMatchFields(reply, match)) return;
    if (_state == State::WAITING) {
        if (isLost(SessionDatagram::MATCH)) return;
        notePartner(crowd, match, now);
        _peer = match.peer;
        // The match says which side hosts. The host opens its server at once and waits 5 s for a
        // guest, while the guest holds back 3 s so that the server is up when it asks.
        if (match.bHostLocally) {
            _bServer = true;
            _nodes = 0;
            _state = State::WAITING_FOR_GUEST;
            _deadline = now + REMOTE_CLIENT_TIMEOUT;
        } else {
            _state = State::TOLD_TO_JOIN;
            _deadline = now + REMOTE_HOST_DELAY;
        }
        return;
    }
    // A guest's session takes no more matches; a running server's takes
    // those that name its next guest.
    if (!_bServer || isLost(SessionDatagram::IN_GAME_MATCH) || !match.bHostLocally) return;
    notePartner(crowd, match, now);
    // Before its own client has joined, that client's place is taken too.
    const int taken = _nodes + (_state == State::PLAYING ? 0 : 1);
    // With 4 places and 3 guests held before the host's own client is in, taken is 3 + 1 = 4, so a
    // match that arrives now counts as one too many.
    if (taken >= _settings.maxPlayers) ++_matchesWhileFull;
    _nextHeartbeat = now + AFTER_MATCH_HEARTBEAT;
}

// A peer endpoint where no honest player is now counts as a forger's, which includes one that its
// player has left. _pairedFrom keeps the first match with a player, while the flag follows the
// latest match of the try.
void HonestPlayer::notePartner(const MatchCrowd& crowd, const Message::Match& match, double now) {
    const bool bPlayer = crowd.playerAt(match.peer) != nullptr;
    if (_pairedFrom < 0.0 && bPlayer) _pairedFrom = now;
    _bTryMetAForger = !bPlayer;
}

// Opens the server with no nodes in it; its own client takes its place 0.1 s later. Both a host at
// once and a player tired of waiting come this way.
void HonestPlayer::startServer(double now) {
    _bServer = true;
    _nodes = 0;
    _state = State::LOCAL_CLIENT_CONNECTING;
    _deadline = now + LOCAL_CLIENT_TIME;
}

// Its session leaves the server as it drops its guests, whose sessions stop
// once they hear of it.
void HonestPlayer::stop(MatchCrowd& crowd, double now, bool bTryAgain) {
    Packet& leave = crowd.datagram();
    Message::writeLeave(leave);
    send(crowd, leave, SessionDatagram::LEAVE);
    _bServer = false;
    _nodes = 0;
    _host = nullptr;
    _state = bTryAgain ? State::STOPPED : State::DONE;
    _deadline = now + HonestPlayer::TRY_AGAIN_DELAY;
    // The list is emptied before the guests hear of it, as each hostEnded() runs a stop() of its
    // own and this player should already be without guests by then.
    std::vector<HeldGuest> guests;
    guests.swap(_guests);
    for (const HeldGuest& guest : guests) {
        // A guest that is not playing yet is not told. It goes on asking an endpoint that no
        // longer answers, until its own timeout.
        if (guest.bPlaying) guest.player->hostEnded(crowd, now);
    }
}

// Sets the next regular heartbeat as well, so a caller that wants one sooner must set
// _nextHeartbeat after this call. Outside a game the player count is sent as 0, whatever _nodes
// holds.
void HonestPlayer::sendHeartbeat(MatchCrowd& crowd, bool bReplyRequested, bool bInGame,
                                 double now) {
    Packet& datagram = crowd.datagram();
    Message::writeHeartbeat(
        datagram,
        MatchCrowd::heartbeat(bReplyRequested, bInGame, _settings.bHostsAtOnce,
                              bInGame ? _nodes : 0, _settings.maxPlayers, _settings.keyword));
    send(crowd, datagram,
         bReplyRequested ? SessionDatagram::REGISTRATION
         : bInGame       ? SessionDatagram::IN_GAME_HEARTBEAT
                         : SessionDatagram::LOBBY_HEARTBEAT);
    _nextHeartbeat = now + _interval;
}

void HonestPlayer::send(MatchCrowd& crowd, Packet& datagram, SessionDatagram kind) {
    if (!isLost(kind)) crowd.send(_endpoint, datagram, false);
}

// Loses the first datagram of the kind named in the settings, and only that one in the player's
// whole life, over all its tries. With REGISTRATION, for example, the first is lost and the one
// sent 3 s later gets through. Asking uses the loss up, so ask once for each datagram.
bool HonestPlayer::isLost(SessionDatagram kind) {
    if (_bLossDone || kind != _settings.lost) return false;
    _bLossDone = true;
    return true;
}

// Keeps the first time only. A negative value means that the player has not played with anyone
// yet, which the counts further down rely on.
void HonestPlayer::beginPlaying(double now) {
    if (_withOthersFrom < 0.0) _withOthersFrom = now;
}

std::vector<HonestPlayer::HeldGuest>::iterator HonestPlayer::heldAt(const NetAddress& endpoint) {
    return std::find_if(_guests.begin(), _guests.end(), [&](const HeldGuest& held) {
        return held.endpoint.sameEndpoint(endpoint);
    });
}

// Counts a guest once, however often it is reported. If the host's own client is not in yet, the
// host's game time starts later, in tick().
void HonestPlayer::guestPlays(const NetAddress& endpoint, double now) {
    const auto held = heldAt(endpoint);
    if (held == _guests.end() || held->bPlaying) return;
    held->bPlaying = true;
    ++_guestsHosted;
    if (_state == State::PLAYING) beginPlaying(now);
}

bool HonestPlayer::holdsPlayingGuest() const {
    return std::any_of(_guests.begin(), _guests.end(),
                       [](const HeldGuest& held) { return held.bPlaying; });
}

// Only guests that do not play yet can time out: a playing guest sends no more requests, so its
// lastHeard stands still. One last heard at 10 s is dropped at 15 s, and the server then reports
// the free place a second later.
void HonestPlayer::dropSilentGuests(double now) {
    for (auto held = _guests.begin(); held != _guests.end();) {
        if (held->bPlaying || now < held->lastHeard + NODE_TIMEOUT) {
            ++held;
            continue;
        }
        held = _guests.erase(held);
        --_nodes;
        _nextHeartbeat = now + HEARTBEAT_SOON;
    }
}

// ---- the attackers ----------------------------------------------------------

RegistrationFlood::RegistrationFlood(std::vector<uint32_t> ips, int portsPerAddress,
                                     double datagramsPerSecond, bool bHostsAtOnce)
    : _ips(std::move(ips)),
      _portsPerAddress(portsPerAddress),
      _perSecond(datagramsPerSecond),
      _bHostsAtOnce(bHostsAtOnce) {}

// Opens its endpoints on the first tick, portsPerAddress for each address, and then registers from
// them in turn. At least one endpoint is needed, as the turn is taken modulo their number.
void RegistrationFlood::tick(MatchCrowd& crowd, double now) {
    if (_endpoints.empty()) {
        for (uint32_t ip : _ips) {
            for (int port = 0; port < _portsPerAddress; ++port) {
                _endpoints.push_back(crowd.link().open(ip));
            }
        }
        _sentUntil = now;
    }
    const MasterServerMessage::Heartbeat registration =
        MatchCrowd::heartbeat(true, false, _bHostsAtOnce, 0, 4);
    // The pace does not depend on the length of a step: at 100 datagrams a second, a step of 50 ms
    // sends about 5. The fraction left over carries on in _sentUntil.
    for (; _sentUntil <= now; _sentUntil += 1.0 / _perSecond) {
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram, registration);
        crowd.send(_endpoints[_next], datagram, true);
        _next = (_next + 1) % _endpoints.size();
    }
    for (const NetAddress& endpoint : _endpoints) crowd.discardReplies(endpoint);
}

// The interval starts as the liar's own and gives way to the server's only with bKeepsItsInterval.
LiarHost::LiarHost(uint32_t ip, const Settings& settings)
    : _ip(ip), _settings(settings), _interval(settings.interval) {}

// Registers as a host at once and then reports games that nobody plays. It answers no guest, and
// with bCountsItsGuests it claims each one that the server sends. A match at 10 s makes it report
// one player more at 14 s and one less again at 15 s.
void LiarHost::tick(MatchCrowd& crowd, double now) {
    if (now < _settings.start) return;
    if (!_bRegistered || (_settings.bRegistersAgain && now >= _nextRegistration)) {
        if (!_bRegistered) _endpoint = crowd.link().open(_ip);
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram,
                                            MatchCrowd::heartbeat(true, false, true, 0, 4));
        crowd.send(_endpoint, datagram, true);
        _bRegistered = true;
        _nextReport = now + 1.0;
        _nextRegistration = now + _settings.interval;
    }
    Packet& reply = crowd.datagram();
    while (crowd.link().receive(_endpoint, reply)) {
        int type = -1;
        Message::Match match;
        if (!Message::readReplyType(reply, type)) continue;
        if (type == Message::REGISTERED && _settings.bKeepsItsInterval) {
            Message::readRegisteredFields(reply, _interval);
        } else if (_settings.bCountsItsGuests && type == Message::MATCH &&
                   Message::readMatchFields(reply, match) && match.bHostLocally) {
            _comes.push_back(now + LIAR_CLAIMS_AFTER);
        }
    }
    // The delay is the same for each claim, so the list is in order of time and looking at its
    // front is enough.
    while (!_comes.empty() && _comes.front() <= now) {
        _comes.erase(_comes.begin());
        ++_claimed;
        report(crowd);
        _goes.push_back(now + LIAR_CLAIM_LASTS);
    }
    while (!_goes.empty() && _goes.front() <= now) {
        _goes.erase(_goes.begin());
        --_claimed;
        report(crowd);
    }
    if (now >= _nextReport) report(crowd);
}

// Reports itself and its claimed guests, up to the 4 places: with 5 claims it still says 4. Each
// report puts off the next regular one by a full interval.
void LiarHost::report(MatchCrowd& crowd) {
    Packet& datagram = crowd.datagram();
    MasterServerMessage::writeHeartbeat(
        datagram, MatchCrowd::heartbeat(false, true, true, std::min(1 + _claimed, 4), 4));
    crowd.send(_endpoint, datagram, true);
    _nextReport = crowd.link().now() + _interval;
}

Griefer::Griefer(std::vector<uint32_t> networks, double period, double start)
    : _networks(std::move(networks)), _period(period), _next(start) {}

// Registers once a period as a player who waits for a match, and then neither reads the replies
// nor joins anyone. Adding the period to _next, not to now, keeps the pace from drifting with the
// steps.
void Griefer::tick(MatchCrowd& crowd, double now) {
    if (now < _next) return;
    _next += _period;
    // A fresh address of the next network, 127.a.b.1 and on: an address
    // that nobody kept away yet.
    const uint32_t network = _networks[_count % _networks.size()];
    // With 2 networks, the count 5 gives the second network and the address 1 + 5 / 2 = 3 in it.
    // The last byte stays within 1 to 254 and starts over after 254 addresses of each network.
    const uint32_t ip = network + 1 + (_count / uint32_t(_networks.size())) % 254;
    ++_count;
    const NetAddress endpoint = crowd.link().open(ip);
    Packet& datagram = crowd.datagram();
    MasterServerMessage::writeHeartbeat(datagram, MatchCrowd::heartbeat(true, false, false, 0, 4));
    crowd.send(endpoint, datagram, true);
}

ForgedGames::ForgedGames(std::vector<uint32_t> ips, double interval, double start)
    : _ips(std::move(ips)), _interval(interval), _start(start) {}

void ForgedGames::tick(MatchCrowd& crowd, double now) {
    if (now < _start) return;
    if (_endpoints.empty()) {
        // The games begin spread over the first second.
        for (size_t i = 0; i < _ips.size(); ++i) {
            _endpoints.push_back(crowd.link().open(_ips[i]));
            // With 100 addresses the games begin 10 ms apart.
            _next.push_back(now + double(i) / double(_ips.size()));
        }
    }
    for (size_t i = 0; i < _endpoints.size(); ++i) {
        if (now >= _next[i]) {
            const bool bRegisters = _next[i] < _start + 1.0;
            Packet& datagram = crowd.datagram();
            // Each game has a keyword of its own, "forged0" and on, which heartbeat() turns into a
            // friends' game.
            MasterServerMessage::writeHeartbeat(
                datagram, MatchCrowd::heartbeat(bRegisters, false, false, 0, 4,
                                                "forged" + std::to_string(i)));
            crowd.send(_endpoints[i], datagram, true);
            _next[i] += _interval;
        }
        // Its source addresses are not its own: the replies go elsewhere.
        crowd.discardReplies(_endpoints[i]);
    }
}

// ---- the crowd --------------------------------------------------------------

MasterServerMessage::Heartbeat MatchCrowd::heartbeat(bool bReplyRequested, bool bInGame,
                                                     bool bHostsAtOnce, int playersHere,
                                                     int maxPlayers, const std::string& keyword) {
    // The product and version are the same for the whole crowd, so the server sees players and
    // attackers of one game, who differ only in what the arguments say.
    MasterServerMessage::Heartbeat h;
    h.bReplyRequested = bReplyRequested;
    h.bInGame = bInGame;
    h.bDoNotMatch = bHostsAtOnce;
    h.bFriendsGame = !keyword.empty();
    h.keyword = UString(keyword);
    h.productId = "ZRKXmasdemo";
    h.version = 3.6;
    h.playersHere = playersHere;
    h.maxPlayers = maxPlayers;
    return h;
}

HonestPlayer& MatchCrowd::addPlayer(uint32_t ip, const HonestPlayer::Settings& settings) {
    _link.setConditions(ip, settings.link);
    auto player = std::make_unique<HonestPlayer>(ip, settings);
    HonestPlayer& added = *player;
    // _members owns the player and _players only points to it. Each player has its own allocation,
    // so these pointers and the returned reference stay valid as the vectors grow.
    _players.push_back(&added);
    _members.push_back(std::move(player));
    return added;
}

void MatchCrowd::addAttacker(std::unique_ptr<CrowdMember> attacker) {
    // Kept out of _players, so an attacker is ticked like the rest but never shows up in the
    // counts of honest players.
    _members.push_back(std::move(attacker));
}

void MatchCrowd::runUntil(double end) {
    while (_link.now() < end) {
        const double now = _link.now();
        while (!_betweenPlayers.empty() && _betweenPlayers.top().due <= now) {
            // A copy, taken off the queue before it arrives, because a request that arrives can
            // push its acceptance onto the same queue.
            const PeerFlight flight = _betweenPlayers.top();
            _betweenPlayers.pop();
            arrive(flight, now);
        }
        // No member may be added from within a tick, as that could move the vector under this
        // loop.
        for (const std::unique_ptr<CrowdMember>& member : _members) member->tick(*this, now);
        _link.step();
    }
}

// A negative trip means that the datagram is lost. A trip of 0 delivers it within this call, so
// the state of the sender may have changed when the call returns.
void MatchCrowd::sendToPeer(const NetAddress& from, const NetAddress& to, PeerDatagram kind) {
    const double trip = _link.peerTrip(from.getIP(), to.getIP());
    if (trip < 0.0) return;
    const double now = _link.now();
    const PeerFlight flight{now + trip, _peerOrder++, from, to, kind};
    if (trip > 0.0) {
        _betweenPlayers.push(flight);
    } else {
        arrive(flight, now);
    }
}

// A datagram to an endpoint that its player left, or from one, goes nowhere.
void MatchCrowd::arrive(const PeerFlight& flight, double now) {
    // Both ends are looked up on arrival and not when sending, so a move during the flight counts.
    HonestPlayer* const to = playerAt(flight.to);
    HonestPlayer* const from = playerAt(flight.from);
    if (!to || !from) return;
    if (flight.kind == PeerDatagram::CONNECT) {
        to->onConnectRequest(*this, *from, flight.from, now);
    } else {
        to->onAccepted(*this, flight.from, now);
    }
}

// There is one packet for the whole crowd, and each call rewinds it. Send or read what is in it
// before anything else asks for it.
Packet& MatchCrowd::datagram() {
    _datagram.rewindToWrite();
    return _datagram;
}

void MatchCrowd::send(const NetAddress& from, Packet& datagram, bool bAttacker) {
    if (bAttacker) {
        ++_attackerDatagrams;
        _attackerBytes += datagram.getLength();
    }
    _link.send(from, datagram);
}

// Empties the queue of an endpoint whose owner does not look at replies. It takes the shared
// packet, so a datagram being written there must have been sent before.
void MatchCrowd::discardReplies(const NetAddress& endpoint) {
    Packet& reply = datagram();
    while (_link.receive(endpoint, reply)) {
    }
}

// Walks through the /16 networks in turn, whose low 16 bits must be 0 as the rest is or-ed in.
// With one network, the count 0 gives x.y.1.1, 253 gives x.y.1.254 and 254 gives x.y.2.1. After
// 254 * 254 = 64516 addresses of a network they repeat.
uint32_t MatchCrowd::freshAddress(const std::vector<uint32_t>& networks, uint32_t count) {
    const uint32_t network = networks[count % networks.size()];
    const uint32_t nth = count / uint32_t(networks.size());
    return network | (1 + nth / 254 % 254) << 8 | (1 + nth % 254);
}

void MatchCrowd::sendForged(uint32_t ip, const MasterServerMessage::Heartbeat& heartbeat) {
    Packet& forged = datagram();
    MasterServerMessage::writeHeartbeat(forged, heartbeat);
    // Counted here because the datagram goes out by sendOnce() and not through send(), which
    // counts the others.
    ++_attackerDatagrams;
    _attackerBytes += forged.getLength();
    _link.sendOnce(ip, forged);
}

// Null for an attacker's endpoint as well as for one that its player has left.
HonestPlayer* MatchCrowd::playerAt(const NetAddress& endpoint) const {
    const auto found = _playerAt.find(keyOf(endpoint));
    return found != _playerAt.end() ? found->second : nullptr;
}

void MatchCrowd::moved(HonestPlayer& player, const NetAddress& from, const NetAddress& to) {
    // The old entry goes first: were both endpoints the same, erasing after the insertion would
    // remove the player altogether.
    _playerAt.erase(keyOf(from));
    _playerAt[keyOf(to)] = &player;
}

// Counts players who have played with someone at any time, even if their game is over by now. Late
// partners count here too, while honestShare() lists them apart.
int MatchCrowd::honestPlaying() const {
    return int(std::count_if(_players.begin(), _players.end(), [](const HonestPlayer* p) {
        return !p->settings().bHostsAtOnce && p->playingWithOthersFrom() >= 0.0;
    }));
}

int MatchCrowd::hostsAtOnceJoined() const {
    return int(std::count_if(_players.begin(), _players.end(), [](const HonestPlayer* p) {
        return p->settings().bHostsAtOnce && p->playingWithOthersFrom() >= 0.0;
    }));
}

std::string MatchCrowd::honestShare() const {
    std::vector<double> waits;
    std::vector<double> hostWaits;
    std::map<std::string, int> refusals;
    int players = 0;
    int hostsAtOnce = 0;
    int triesAgain = 0;
    int partners = 0;
    int partnersPlaying = 0;
    for (const HonestPlayer* player : _players) {
        for (const std::string& text : player->refusals()) ++refusals[text];
        // A player whose start has not come yet has used 0 tries, which must not count as -1.
        triesAgain += std::max(player->triesUsed() - 1, 0);
        // Partners are sorted out first, so one that also hosts at once appears among the partners
        // alone.
        if (player->settings().bPartnerOnly) {
            ++partners;
            partnersPlaying += player->playingWithOthersFrom() >= 0.0;
            continue;
        }
        if (player->settings().bHostsAtOnce) {
            ++hostsAtOnce;
            if (player->playingWithOthersFrom() >= 0.0) hostWaits.push_back(player->waited());
            continue;
        }
        ++players;
        if (player->playingWithOthersFrom() >= 0.0) waits.push_back(player->waited());
    }
    std::sort(waits.begin(), waits.end());
    char text[256];
    std::snprintf(text, sizeof text, "%zu of %d play", waits.size(), players);
    std::string share = text;
    if (!waits.empty()) {
        // Of an even number of waits, the median shown is the upper of the middle two: with 4
        // waits it is the third.
        std::snprintf(text, sizeof text, " (median wait %.1f s, longest %.1f s)",
                      waits[waits.size() / 2], waits.back());
        share += text;
    }
    // Appended as strings and not through the buffer, so a long text from the server is not cut
    // off. The map puts them in the order of their texts.
    for (const auto& [why, count] : refusals) {
        share += ", " + std::to_string(count) + " refusals '" + why + "'";
    }
    if (triesAgain > 0) share += ", " + std::to_string(triesAgain) + " tries again";
    if (partners > 0) {
        std::snprintf(text, sizeof text, "; %d of %d late partners play", partnersPlaying,
                      partners);
        share += text;
    }
    if (hostsAtOnce > 0) {
        std::sort(hostWaits.begin(), hostWaits.end());
        std::snprintf(text, sizeof text, "; %zu of %d hosts at once got a guest", hostWaits.size(),
                      hostsAtOnce);
        share += text;
        if (!hostWaits.empty()) {
            std::snprintf(text, sizeof text, " (median %.1f s, longest %.1f s)",
                          hostWaits[hostWaits.size() / 2], hostWaits.back());
            share += text;
        }
    }
    return share;
}

// Formats as printf does, so the arguments must fit the format. A result longer than 511
// characters is cut off there.
std::string printedText(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}
