/*
 * Works out which connections may give up their place to a newcomer, when, and in what order.
 * shareStanding() tests what the groups hold and mayGiveWayByShareFrom() the time; both the
 * forecasts, roomForFrom() and roomForAnOutsiderFrom(), and the actual choice in giversTo() rest
 * on them, so a change to either moves both. giversTo() fills the candidates and takeFirst() then
 * removes them one by one in the order of goesFirst(). Nothing here closes a connection or changes
 * a count.
 */
#include "RoomPolicy.h"

#include <algorithm>

namespace {

// BEHIND before SHARE before WAITED, the order of the reasons.
bool goesFirst(const RoomPolicy::Candidate& a, const RoomPolicy::Candidate& b) {
    if (a.reason != b.reason) return a.reason < b.reason;
    if (a.reason == RoomPolicy::Reason::BEHIND) return a.behindFrom < b.behindFrom;
    if (a.reason == RoomPolicy::Reason::SHARE) {
        if (a.standing < b.standing) return true;
        if (b.standing < a.standing) return false;
    }
    // WAITED comes straight here without a look at standing, while SHARE gets here only between
    // equal standings.
    return a.bytesPerSecond < b.bytesPerSecond;
}

}  // namespace

bool RoomPolicy::isBehind(const Holder& holder, TimePoint now) {
    return !holder.bUnread && holder.pace->behindFrom() <= now;
}

bool RoomPolicy::givesWayOnlyAfterTheWait(const Holder& holder) {
    return holder.pace->isStoring();
}

// By share, a group gives way to one that would hold no more than it with
// the place; after the wait, also to one that would hold as much.
std::optional<AddressShares::Standing> RoomPolicy::shareStanding(const Holder& holder,
                                                                 const Newcomer& newcomer) const {
    // A holder that is storing needs a lead of 0 places and any other a lead of 1. Towards an
    // outsider, a /16 with a single place therefore gives way only if that holder is storing.
    const uint64_t wanted = givesWayOnlyAfterTheWait(holder) ? PLACE - 1 : PLACE;
    if (newcomer) return _places.asGiverTo(holder.address, *newcomer, wanted);
    // Beside a /16 that holds nothing, its /16 gives way; an outsider is
    // never given one holder before another, so what it holds is not ranked.
    if (_places.heldBy(holder.address, AddressShares::NETWORK16) <= wanted) return std::nullopt;
    return AddressShares::Standing{AddressShares::NETWORK16, {}};
}

RoomPolicy::TimePoint RoomPolicy::mayGiveWayByShareFrom(const Holder& holder, TimePoint came) {
    const ConnectionPace& pace = *holder.pace;
    // The largest time stands for never, and loses in each std::min of the callers.
    if (!pace.isReading()) return TimePoint::max();
    const TimePoint from = pace.taken() + ConnectionPace::ROOM_SILENCE;
    // For a newcomer that came at 100 s, a storing holder gives way by share at 110 s at the
    // earliest, even if it was taken long before.
    return givesWayOnlyAfterTheWait(holder) ? std::max(from, came + PLACE_WAIT) : from;
}

RoomPolicy::TimePoint RoomPolicy::mayGiveWayFrom(const Holder& holder, const Newcomer& newcomer,
                                                 TimePoint came) const {
    const TimePoint behind = holder.pace->behindFrom();
    return shareStanding(holder, newcomer) ? std::min(behind, mayGiveWayByShareFrom(holder, came))
                                           : behind;
}

RoomPolicy::TimePoint RoomPolicy::roomForAnOutsiderFrom(const std::vector<Holder>& holders,
                                                        TimePoint now) const {
    TimePoint from = TimePoint::max();
    for (const Holder& holder : holders) {
        // The outsider counts as arriving now, so a storing holder offers room by share only a
        // full PLACE_WAIT from now. With no holders the result stays at the largest time.
        from = std::min(from, mayGiveWayFrom(holder, std::nullopt, now));
    }
    return from;
}

RoomPolicy::TimePoint RoomPolicy::roomForFrom(const std::vector<Holder>& holders, uint32_t newcomer,
                                              TimePoint came) const {
    TimePoint from = TimePoint::max();
    for (const Holder& holder : holders)
        from = std::min(from, mayGiveWayFrom(holder, newcomer, came));
    return from;
}

void RoomPolicy::giversTo(const std::vector<Holder>& holders, uint32_t newcomer, TimePoint now,
                          TimePoint came, std::vector<Candidate>& candidates) const {
    candidates.clear();
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        Candidate candidate{i, Reason::BEHIND, holder.pace->behindFrom(), {}, 0};
        // A holder past its pace with unread bytes is not dropped from the choice: it can still
        // qualify by share.
        if (!isBehind(holder, now)) {
            const std::optional<AddressShares::Standing> standing = shareStanding(holder, newcomer);
            if (!standing || mayGiveWayByShareFrom(holder, came) > now) continue;
            candidate.reason = givesWayOnlyAfterTheWait(holder) ? Reason::WAITED : Reason::SHARE;
            candidate.standing = *standing;
            const std::chrono::duration<double> held = now - holder.pace->taken();
            // The time check above has passed, so held is at least ROOM_SILENCE. 20000 bytes in 5
            // s rank as 4000.
            candidate.bytesPerSecond = double(holder.pace->movedSinceTaken()) / held.count();
        }
        candidates.push_back(candidate);
    }
}

RoomPolicy::Candidate RoomPolicy::takeFirst(std::vector<Candidate>& candidates) {
    const auto first = std::min_element(candidates.begin(), candidates.end(), goesFirst);
    // Copied before the erase, which makes first invalid. An empty list must not get here, as
    // there would be nothing to read.
    const Candidate taken = *first;
    candidates.erase(first);
    return taken;
}
