#include "RoomPolicy.h"

#include <algorithm>

#include "PlaceShares.h"

namespace {

size_t over(size_t held, size_t other) {
    return held > other ? held - other : 0;
}

bool goesFirst(const RoomPolicy::Candidate& a, const RoomPolicy::Candidate& b) {
    if (a.reason != b.reason) return a.reason == RoomPolicy::Reason::BEHIND;
    if (a.reason == RoomPolicy::Reason::BEHIND) return a.behindFrom < b.behindFrom;
    if (a.surplus != b.surplus) return a.surplus > b.surplus;
    return a.bytesPerSecond < b.bytesPerSecond;
}

}  // namespace

RoomPolicy::TimePoint RoomPolicy::shareFrom(const ConnectionPace& pace) {
    return pace.isReading() ? pace.taken() + ConnectionPace::ROOM_SILENCE : TimePoint::max();
}

size_t RoomPolicy::surplus(uint32_t holder, const Newcomer& newcomer) const {
    if (PlaceShares::networkOf(holder) != PlaceShares::networkOf(newcomer.address)) {
        return over(_shares.ofNetwork(holder), newcomer.ofNetwork);
    }
    return over(_shares.ofAddress(holder), newcomer.ofAddress);
}

RoomPolicy::TimePoint RoomPolicy::roomFrom(const std::vector<Holder>& holders) const {
    TimePoint from = TimePoint::max();
    for (const Holder& holder : holders) {
        from = std::min(from, holder.pace->roomFrom());
        if (_shares.ofNetwork(holder.address) >= SHARE_MARGIN) {
            from = std::min(from, shareFrom(*holder.pace));
        }
    }
    return from;
}

void RoomPolicy::candidatesFor(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                               std::vector<Candidate>& candidates) const {
    const Newcomer comer{newcomer, _shares.ofAddress(newcomer), _shares.ofNetwork(newcomer)};
    candidates.clear();
    for (size_t i = 0; i < holders.size(); ++i) {
        const ConnectionPace& pace = *holders[i].pace;
        Candidate candidate{i, Reason::BEHIND, pace.roomFrom(), 0, 0};
        if (candidate.behindFrom > now) {
            candidate.reason = Reason::SHARE;
            candidate.surplus = surplus(holders[i].address, comer);
            if (candidate.surplus < SHARE_MARGIN || shareFrom(pace) > now) continue;
            const std::chrono::duration<double> held = now - pace.taken();
            candidate.bytesPerSecond = double(pace.movedSinceTaken()) / held.count();
        }
        candidates.push_back(candidate);
    }
}

RoomPolicy::Candidate RoomPolicy::takeFirst(std::vector<Candidate>& candidates) {
    const auto first = std::min_element(candidates.begin(), candidates.end(), goesFirst);
    const Candidate taken = *first;
    candidates.erase(first);
    return taken;
}
