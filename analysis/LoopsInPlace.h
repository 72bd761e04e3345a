#pragma once
// Loops the host keeps in place (VChanData::HostLoopsInPlace, HostLoopsByIndexInPlace) read in parts on
// the module's workers: the loops stay as they are while the workers read them.

#include "analysis/TarvikEvent.h"
#include "core/ModuleWorkers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Tarvik {

// The parts loops are read in.
inline std::size_t LoopParts(Ovo::Workers& workers, std::size_t loops) {
    return std::min(workers.Parts(), loops);
}

// each(part, i, loop) for every loop i of each part, loop the event at at[i] (null where the host holds
// none), parts in turn on the workers (LoopParts of them).
template <class Each>
void ForEachLoopInPlace(Ovo::Workers& workers, const std::vector<const unsigned char*>& at, Each each) {
    const std::size_t loops = at.size(), parts = LoopParts(workers, loops);
    workers.Run(parts, [&](std::size_t p) {
        TarvikEvent loop;
        for (std::size_t i = loops * p / parts; i < loops * (p + 1) / parts; ++i) {
            const TarvikEvent* read = nullptr;
            if (at[i] != nullptr) {
                std::memcpy(static_cast<void*>(&loop), at[i], sizeof loop);
                read = &loop;
            }
            each(p, i, read);
        }
    });
}

} // namespace Tarvik
