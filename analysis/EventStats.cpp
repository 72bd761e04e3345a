/*
 * Keeps running event counts per record and converts between global and included indices from
 * them. AddEvent extends the counts in ascending record order and fixes where each record begins;
 * the searches walk those records from the front. States sit in a separate array by global index,
 * so a mark can be set before its event is counted and never alters the counts.
 */
#include "analysis/EventStats.h"

#include <algorithm>

namespace Tarvik {

EventStats::EventStats() {
    mRecords.reserve(8);
}

std::int32_t* EventStats::StateSlot(std::int32_t i, bool grow) {
    if (i < 0)
        return nullptr;
    const auto k = static_cast<std::size_t>(i);
    if (k >= mStates.size()) {
        if (!grow)
            return nullptr;
        mStates.resize(k + 1, 0);
    }
    return &mStates[k];
}

void EventStats::AddEvent(std::int32_t record, const TarvikEvent& e) {
    if (record < 0)
        return;
    ++mChanges;
    const auto r = static_cast<std::size_t>(record);
    if (r >= mRecords.size()) {
        // Records skipped here keep count 0, so neither search can settle on them.
        mRecords.resize(r + 1);
        mRecords[r].first = mTotal;
    }
    // mTotal is not yet raised, so it is this event's own global index.
    std::int32_t* slot = StateSlot(mTotal, true);
    if (e.state != TarvikEvent::Valid && *slot == 0) { // a mark set before the event was counted stays
        *slot = static_cast<std::int32_t>(e.state);
        ++mStated;
    }
    const bool included = e.state != TarvikEvent::LastInBlock;
    mRecords[r].count += 1;
    mTotal += 1;
    if (included) {
        mRecords[r].includedCount += 1;
        mIncluded += 1;
    }
}

void EventStats::SetEventState(std::int32_t i, std::int32_t state) {
    if (i == -1)
        return;
    // Raised even when nothing ends up stored, so changes() may grow without a visible difference.
    ++mChanges;
    // Only a mark may grow the array; clearing an index past its end has nothing to clear.
    std::int32_t* slot = StateSlot(i, state == TarvikEvent::Marked);
    if (slot == nullptr)
        return;
    if (*slot != 0) {
        *slot = state;
        if (state == TarvikEvent::Valid)
            --mStated;
    } else if (state == TarvikEvent::Marked) {
        *slot = state;
        ++mStated;
    }
}

std::int32_t EventStats::FindRecord(std::int32_t i, std::int32_t& offset) const {
    if (i < 0 || i >= mTotal)
        return 0;
    for (std::size_t r = 0; r < mRecords.size(); ++r) {
        const RecordStats& s = mRecords[r];
        // With counts 3, 0, 2 the filled records start at 0 and 3; i = 4 passes records 0 and 1
        // and gives record 2, offset 1.
        if (s.count > 0 && i <= s.first + s.count - 1) {
            offset = i - s.first;
            return static_cast<std::int32_t>(r);
        }
    }
    return 0;
}

std::int32_t EventStats::FindRecordIncluded(std::int32_t i, std::int32_t& offset) const {
    if (i < 0 || i >= mIncluded)
        return 0;
    std::int32_t before = 0;
    for (std::size_t r = 0; r < mRecords.size(); ++r) {
        if (i < before + mRecords[r].includedCount) {
            offset = i - before;
            return static_cast<std::int32_t>(r);
        }
        before += mRecords[r].includedCount;
    }
    return 0;
}

std::int32_t EventStats::RecordIndexAt(std::int32_t i) const {
    std::int32_t offset = 0;
    const std::int32_t r = FindRecord(i, offset);
    // FindRecord's 0 also means not found; without this test an empty mRecords would be indexed
    // below.
    if (i < 0 || i >= mTotal)
        return 0;
    std::int32_t before = 0;
    for (std::int32_t k = 0; k < r; ++k)
        before += mRecords[static_cast<std::size_t>(k)].includedCount;
    // The clamp serves trailing LastInBlock events: with 5 included before and 2 of 3 here, offset
    // 2 gives 7. After the last loop the result equals mIncluded, one past the valid included
    // indices.
    return before + std::min(offset, mRecords[static_cast<std::size_t>(r)].includedCount);
}

std::int32_t EventStats::IncludedToRow(std::int32_t i) const {
    std::int32_t offset = 0;
    const std::int32_t r = FindRecordIncluded(i, offset);
    if (i < 0 || i >= mIncluded)
        return 0;
    return mRecords[static_cast<std::size_t>(r)].first + offset;
}

} // namespace Tarvik
