#include "RoomPolicy.h"

#include <algorithm>
#include <optional>

namespace {

bool goesFirst(const RoomPolicy::Candidate& a, const RoomPolicy::Candidate& b) {
    if (a.reason != b.reason) return a.reason == RoomPolicy::Reason::BEHIND;
    if (a.reason == RoomPolicy::Reason::BEHIND) return a.behindFrom < b.behindFrom;
    if (a.standing < b.standing) return true;
    if (b.standing < a.standing) return false;
    return a.bytesPerSecond < b.bytesPerSecond;
}

}  // namespace

RoomPolicy::TimePoint RoomPolicy::mayGiveWayByShareFrom(const ConnectionPace& pace) {
    return pace.isReading() ? pace.taken() + ConnectionPace::ROOM_SILENCE : TimePoint::max();
}

RoomPolicy::TimePoint RoomPolicy::roomForAnOutsiderFrom(const std::vector<Holder>& holders) const {
    TimePoint from = TimePoint::max();
    for (const Holder& holder : holders) {
        from = std::min(from, holder.pace->behindFrom());
        if (_places.heldBy(holder.address, AddressShares::NETWORK16) > PLACE) {
            from = std::min(from, mayGiveWayByShareFrom(*holder.pace));
        }
    }
    return from;
}

bool RoomPolicy::isAnyBehindBy(const std::vector<Holder>& holders, TimePoint time) {
    return std::any_of(holders.begin(), holders.end(),
                       [time](const Holder& holder) { return holder.pace->behindFrom() <= time; });
}

RoomPolicy::TimePoint RoomPolicy::roomForFrom(const std::vector<Holder>& holders, uint32_t newcomer,
                                              TimePoint waitsUntil) const {
    const bool bUploadsKept = isAnyBehindBy(holders, waitsUntil);
    TimePoint from = TimePoint::max();
    for (const Holder& holder : holders) {
        from = std::min(from, holder.pace->behindFrom());
        if (!(bUploadsKept && holder.pace->isStoring()) &&
            _places.asGiverTo(holder.address, newcomer, PLACE)) {
            from = std::min(from, mayGiveWayByShareFrom(*holder.pace));
        }
    }
    return from;
}

void RoomPolicy::giversTo(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                          TimePoint waitsUntil, std::vector<Candidate>& candidates) const {
    const bool bUploadsKept = isAnyBehindBy(holders, waitsUntil);
    candidates.clear();
    for (size_t i = 0; i < holders.size(); ++i) {
        const ConnectionPace& pace = *holders[i].pace;
        Candidate candidate{i, Reason::BEHIND, pace.behindFrom(), {}, 0};
        if (candidate.behindFrom > now) {
            if (mayGiveWayByShareFrom(pace) > now || (bUploadsKept && pace.isStoring())) continue;
            const std::optional<AddressShares::Standing> standing =
                _places.asGiverTo(holders[i].address, newcomer, PLACE);
            if (!standing) continue;
            candidate.reason = Reason::SHARE;
            candidate.standing = *standing;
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
