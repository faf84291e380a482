#include "support/MatchCrowd.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using Message = MasterServerMessage;

// The session screen's timings.
constexpr double REGISTER_TIMEOUT = 3.0;
constexpr int REGISTER_ATTEMPTS = 3;
constexpr double REMOTE_CLIENT_TIMEOUT = 5.0;
constexpr double REMOTE_HOST_DELAY = 3.0;
constexpr double LOCAL_CONNECT_TIMEOUT = 5.0;
constexpr double HEARTBEAT_SOON = 1.0;
constexpr double AFTER_MATCH_HEARTBEAT = 5.0;
// A player who reads that its game stopped presses "Try again".
constexpr double TRY_AGAIN_DELAY = 1.0;
// A session's own client connects to its server at once.
constexpr double LOCAL_CLIENT_TIME = 0.1;

uint64_t keyOf(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

}  // namespace

// ---- the honest player ------------------------------------------------------

void HonestPlayer::tick(MatchCrowd& crowd, double now) {
    if (_state == State::IDLE) {
        if (now >= _settings.start) startTry(crowd, now);
        return;
    }
    readReplies(crowd, now);
    switch (_state) {
        case State::REGISTERING:
            if (now < _deadline) break;
            if (++_attempt >= REGISTER_ATTEMPTS) {
                stop(crowd, now);
            } else {
                sendHeartbeat(crowd, true, false, now);
                _deadline = now + REGISTER_TIMEOUT;
            }
            break;
        case State::WAITING:
            if (now >= _nextHeartbeat) sendHeartbeat(crowd, false, false, now);
            break;
        case State::HOSTING:
            if (!_bServing && now >= _deadline) {
                stop(crowd, now);
            } else if (_bServing && _players < _settings.maxPlayers && now >= _nextHeartbeat) {
                sendHeartbeat(crowd, false, true, now);
            }
            break;
        case State::JOINING:
            if (now < _deadline) break;
            if (HonestPlayer* host = crowd.playerAt(_peer); host && host->acceptGuest(now)) {
                _state = State::PLAYING_GUEST;
                beginPlaying(now);
            } else if (now >= _deadline + LOCAL_CONNECT_TIMEOUT) {
                stop(crowd, now);
            }
            break;
        case State::PLAYING_GUEST:
            if (_settings.playSeconds > 0.0 && now >= _withOthersFrom + _settings.playSeconds) {
                if (HonestPlayer* host = crowd.playerAt(_peer)) host->guestLeft(now);
                _state = State::DONE;
            }
            break;
        case State::STOPPED:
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

bool HonestPlayer::acceptGuest(double now) {
    if (_state != State::HOSTING || _players >= _settings.maxPlayers) return false;
    ++_players;
    if (!_bServing) {
        // The guest came to a session told to host: its game begins.
        _bServing = true;
        ++_players;
    }
    beginPlaying(now);
    _nextHeartbeat = now + HEARTBEAT_SOON;
    return true;
}

void HonestPlayer::guestLeft(double now) {
    --_players;
    _nextHeartbeat = now + HEARTBEAT_SOON;
}

void HonestPlayer::startTry(MatchCrowd& crowd, double now) {
    const NetAddress old = _endpoint;
    _endpoint = crowd.link().open(_ip);
    crowd.moved(*this, old, _endpoint);
    ++_triesUsed;
    _attempt = 0;
    _players = 0;
    _bServing = false;
    _state = State::REGISTERING;
    sendHeartbeat(crowd, true, false, now);
    _deadline = now + REGISTER_TIMEOUT;
}

void HonestPlayer::readReplies(MatchCrowd& crowd, double now) {
    Packet& reply = crowd.datagram();
    while (_state != State::STOPPED && _state != State::DONE &&
           crowd.link().receive(_endpoint, reply)) {
        int type = -1;
        if (Message::readReplyType(reply, type)) onReply(crowd, reply, type, now);
    }
}

void HonestPlayer::onReply(MatchCrowd& crowd, Packet& reply, int type, double now) {
    if (_state == State::REGISTERING) {
        if (type == Message::ERROR_REPLY) {
            UString text;
            if (!Message::readErrorFields(reply, text)) return;
            _refusals.push_back(text.str());
            stop(crowd, now);
        } else if (type == Message::REGISTERED) {
            if (!Message::readRegisteredFields(reply, _interval)) return;
            if (_settings.bHostsAtOnce) {
                _state = State::HOSTING;
                _bServing = true;
                _players = 1;
                _nextHeartbeat = now + LOCAL_CLIENT_TIME + HEARTBEAT_SOON;
            } else {
                _state = State::WAITING;
                _nextHeartbeat = now + _interval;
            }
        }
        return;
    }
    Message::Match match;
    if (type != Message::MATCH || !Message::readMatchFields(reply, match)) return;
    if (_state == State::WAITING) {
        if (match.bHostLocally) {
            _state = State::HOSTING;
            _players = 0;
            _deadline = now + REMOTE_CLIENT_TIMEOUT;
        } else {
            _state = State::JOINING;
            _peer = match.peer;
            _deadline = now + REMOTE_HOST_DELAY;
        }
    } else if (_state == State::HOSTING && _bServing && match.bHostLocally) {
        _nextHeartbeat = now + AFTER_MATCH_HEARTBEAT;
    }
}

void HonestPlayer::stop(MatchCrowd& crowd, double now) {
    Packet& leave = crowd.datagram();
    Message::writeLeave(leave);
    crowd.send(_endpoint, leave, false);
    _state = State::STOPPED;
    _deadline = now + TRY_AGAIN_DELAY;
}

void HonestPlayer::sendHeartbeat(MatchCrowd& crowd, bool bReplyRequested, bool bInGame,
                                 double now) {
    Packet& datagram = crowd.datagram();
    Message::writeHeartbeat(datagram,
                            MatchCrowd::heartbeat(bReplyRequested, bInGame, _settings.bHostsAtOnce,
                                                  bInGame ? _players : 0, _settings.maxPlayers));
    crowd.send(_endpoint, datagram, false);
    _nextHeartbeat = now + _interval;
}

void HonestPlayer::beginPlaying(double now) {
    if (_withOthersFrom < 0.0) _withOthersFrom = now;
}

// ---- the attackers ----------------------------------------------------------

RegistrationFlood::RegistrationFlood(std::vector<uint32_t> ips, int portsPerAddress,
                                     double datagramsPerSecond, bool bHostsAtOnce)
    : _ips(std::move(ips)),
      _portsPerAddress(portsPerAddress),
      _perSecond(datagramsPerSecond),
      _bHostsAtOnce(bHostsAtOnce) {}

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
    for (; _sentUntil <= now; _sentUntil += 1.0 / _perSecond) {
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram, registration);
        crowd.send(_endpoints[_next], datagram, true);
        _next = (_next + 1) % _endpoints.size();
    }
    // Replies are read and dropped, so that they wait nowhere.
    Packet& reply = crowd.datagram();
    for (const NetAddress& endpoint : _endpoints) {
        while (crowd.link().receive(endpoint, reply)) {
        }
    }
}

LiarHost::LiarHost(uint32_t ip, double start, double interval)
    : _ip(ip), _start(start), _interval(interval) {}

void LiarHost::tick(MatchCrowd& crowd, double now) {
    if (now < _start) return;
    if (!_bRegistered) {
        _endpoint = crowd.link().open(_ip);
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram,
                                            MatchCrowd::heartbeat(true, false, true, 0, 4));
        crowd.send(_endpoint, datagram, true);
        _bRegistered = true;
        _nextReport = now + 1.0;
    }
    if (now >= _nextReport) {
        Packet& datagram = crowd.datagram();
        MasterServerMessage::writeHeartbeat(datagram,
                                            MatchCrowd::heartbeat(false, true, true, 1, 4));
        crowd.send(_endpoint, datagram, true);
        _nextReport = now + _interval;
    }
    Packet& reply = crowd.datagram();
    while (crowd.link().receive(_endpoint, reply)) {
    }
}

Griefer::Griefer(std::vector<uint32_t> networks, double period, double start)
    : _networks(std::move(networks)), _period(period), _next(start) {}

void Griefer::tick(MatchCrowd& crowd, double now) {
    if (now < _next) return;
    _next += _period;
    // A fresh address of the next network, 127.a.b.1 and on: an address
    // that nobody kept away yet.
    const uint32_t network = _networks[_count % _networks.size()];
    const uint32_t ip = network + 1 + (_count / uint32_t(_networks.size())) % 254;
    ++_count;
    const NetAddress endpoint = crowd.link().open(ip);
    Packet& datagram = crowd.datagram();
    MasterServerMessage::writeHeartbeat(datagram, MatchCrowd::heartbeat(true, false, false, 0, 4));
    crowd.send(endpoint, datagram, true);
}

// ---- the crowd --------------------------------------------------------------

MasterServerMessage::Heartbeat MatchCrowd::heartbeat(bool bReplyRequested, bool bInGame,
                                                     bool bHostsAtOnce, int playersHere,
                                                     int maxPlayers) {
    MasterServerMessage::Heartbeat h;
    h.bReplyRequested = bReplyRequested;
    h.bInGame = bInGame;
    h.bDoNotMatch = bHostsAtOnce;
    h.productId = "ZRKXmasdemo";
    h.version = 3.6;
    h.playersHere = playersHere;
    h.maxPlayers = maxPlayers;
    return h;
}

HonestPlayer& MatchCrowd::addPlayer(uint32_t ip, const HonestPlayer::Settings& settings) {
    auto player = std::make_unique<HonestPlayer>(ip, settings);
    HonestPlayer& added = *player;
    _players.push_back(&added);
    _members.push_back(std::move(player));
    return added;
}

void MatchCrowd::addAttacker(std::unique_ptr<CrowdMember> attacker) {
    _members.push_back(std::move(attacker));
}

void MatchCrowd::runUntil(double end) {
    while (_link.now() < end) {
        const double now = _link.now();
        for (const std::unique_ptr<CrowdMember>& member : _members) member->tick(*this, now);
        _link.step();
    }
}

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

HonestPlayer* MatchCrowd::playerAt(const NetAddress& endpoint) const {
    const auto found = _playerAt.find(keyOf(endpoint));
    return found != _playerAt.end() ? found->second : nullptr;
}

void MatchCrowd::moved(HonestPlayer& player, const NetAddress& from, const NetAddress& to) {
    _playerAt.erase(keyOf(from));
    _playerAt[keyOf(to)] = &player;
}

int MatchCrowd::honestPlaying() const {
    return int(std::count_if(_players.begin(), _players.end(), [](const HonestPlayer* p) {
        return !p->hostsAtOnce() && p->playingWithOthersFrom() >= 0.0;
    }));
}

std::string MatchCrowd::honestShare() const {
    std::vector<double> waits;
    std::map<std::string, int> refusals;
    int players = 0;
    for (const HonestPlayer* player : _players) {
        if (player->hostsAtOnce()) continue;
        ++players;
        if (player->playingWithOthersFrom() >= 0.0) waits.push_back(player->waited());
        for (const std::string& text : player->refusals()) ++refusals[text];
    }
    std::sort(waits.begin(), waits.end());
    char text[256];
    std::snprintf(text, sizeof text, "%zu of %d play", waits.size(), players);
    std::string share = text;
    if (!waits.empty()) {
        std::snprintf(text, sizeof text, " (median wait %.1f s, longest %.1f s)",
                      waits[waits.size() / 2], waits.back());
        share += text;
    }
    for (const auto& [why, count] : refusals) {
        share += ", " + std::to_string(count) + " refusals '" + why + "'";
    }
    return share;
}
