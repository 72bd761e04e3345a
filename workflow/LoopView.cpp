/*
 * Saves the loop view's relation settings in the first block and its loop inclusion set in the
 * second. The set goes through WriteIntSet and ReadIntSet, free functions that write a count and
 * then the members, and must stay in step with each other.
 */
#include "workflow/LoopView.h"

#include <algorithm>
#include <vector>

#include "workflow/ModelState.h"

namespace Tarvik {

using namespace ModelState;

LoopView::LoopView(ModelDocument* document) : ModelBase(document) {
    Register<ModelParam::ShowEsRelation>(mShowEspvr);
    Register<ModelParam::ShowEdRelation>(mShowEdpvr);
    Register<ModelParam::EsRelationType>(mEspvrType);
    Register<ModelParam::EdRelationType>(mEdpvrType);
    Register<ModelParam::LoopInclusion>(mLoops);
}

// Reads straight into the members, so a failed load may already have changed some of them.
bool LoopView::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mShowEspvr);
    Read(in, mShowEdpvr);
    Read(in, mEspvrType);
    Read(in, mEdpvrType);
    return in.Good();
}

void LoopView::SaveState(Ovo::BinOStream& out) const {
    Write(out, mShowEspvr);
    Write(out, mShowEdpvr);
    Write(out, mEspvrType);
    Write(out, mEdpvrType);
}

bool LoopView::LoadExtraState(Ovo::BinIStream& in, std::uint32_t) {
    return ReadIntSet(in, mLoops);
}

void LoopView::SaveExtraState(Ovo::BinOStream& out) const {
    WriteIntSet(out, mLoops);
}

// In ascending order, so that a set is saved as the same bytes however it was filled (a hash
// set's own order depends on that).
void WriteIntSet(Ovo::BinOStream& out, const IntSet& set) {
    std::vector<std::int32_t> members(set.begin(), set.end());
    std::sort(members.begin(), members.end());
    // The set {7, 2, 5} is written as 3, 2, 5, 7.
    Write(out, static_cast<std::uint32_t>(members.size()));
    for (std::int32_t member : members)
        Write(out, member);
}

bool ReadIntSet(Ovo::BinIStream& in, IntSet& set) {
    std::uint32_t count = 0;
    Read(in, count);
    // Each member takes 4 bytes, so a count of 1000 needs 4000 bytes in the stream.
    if (!CountFits(in, count, sizeof(std::uint32_t)))
        return false;
    IntSet read;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t member = 0;
        Read(in, member);
        // A member that occurs twice is kept once, so the set can end up smaller than the count.
        read.insert(member);
    }
    if (!in.Good())
        return false;
    set = std::move(read);
    return true;
}

} // namespace Tarvik
