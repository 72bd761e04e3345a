/*
 * Stores two table options and the set of shown columns as plain flags. A flag's place in the
 * stream is its only link to an id, so loading and saving must walk the same range in the same
 * order.
 */
#include "workflow/HemoTable.h"

#include "workflow/ModelState.h"

namespace Tarvik {

namespace {
// Id 0 lies outside this range, so a load neither shows nor hides it.
constexpr std::int32_t kFirstStored = 1;
constexpr std::int32_t kLastStored = 29;
} // namespace

HemoTable::HemoTable(ModelDocument* document) : ModelBase(document) {
    Register<ModelParam::ShowTableSummary>(mShowSummary);
    Register<ModelParam::KeepLatestLoopInView>(mKeepLatestInView);
    Register<ModelParam::TableColumns>(mShown);
    for (std::int32_t id = 0; id <= kLastStored; ++id)
        mShown.insert(id);
}

bool HemoTable::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    ModelState::Read(in, mShowSummary);
    ModelState::Read(in, mKeepLatestInView);
    for (std::int32_t id = kFirstStored; id <= kLastStored && in.Good(); ++id) {
        bool shown = false;
        ModelState::Read(in, shown);
        // Without this stop a failed read would leave shown false and hide the id.
        if (!in.Good())
            break;
        if (shown)
            mShown.insert(id);
        else
            mShown.erase(id);
    }
    return in.Good();
}

void HemoTable::SaveState(Ovo::BinOStream& out) const {
    ModelState::Write(out, mShowSummary);
    ModelState::Write(out, mKeepLatestInView);
    for (std::int32_t id = kFirstStored; id <= kLastStored; ++id)
        ModelState::Write(out, mShown.count(id) != 0);
}

} // namespace Tarvik
