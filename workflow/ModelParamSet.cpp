/*
 * Converts a set of parameter ids to and from the two 32-bit words that change notifications
 * carry, and to an ascending id list.
 */
#include "workflow/ModelParamSet.h"

namespace Tarvik {

ModelParamSet ModelParamSet::FromWords(std::uint32_t first, std::uint32_t second) {
    ModelParamSet set;
    // Id 33 is read from bit 1 of second; choosing the word first keeps each shift below 32, and
    // bits past the last id are dropped.
    for (std::int32_t id = 0; id < kModelParamCount; ++id)
        if (((id < 32 ? first >> id : second >> (id - 32)) & 1u) != 0)
            set.Set(static_cast<ModelParam>(id));
    return set;
}

ModelParamSet ModelParamSet::All() {
    ModelParamSet set;
    set.mBits.set();
    return set;
}

std::uint32_t ModelParamSet::Word(int index) const {
    std::uint32_t word = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (Test(static_cast<ModelParam>(index * 32 + bit)))
            word |= 1u << bit;
    return word;
}

std::vector<ModelParam> ModelParamSet::Ids() const {
    std::vector<ModelParam> ids;
    for (std::int32_t id = 0; id < kModelParamCount; ++id)
        if (Test(static_cast<ModelParam>(id)))
            ids.push_back(static_cast<ModelParam>(id));
    return ids;
}

} // namespace Tarvik
