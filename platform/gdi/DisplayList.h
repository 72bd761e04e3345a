#pragma once
// The calls drawn through a device context, in order. A window manager can
// give several device contexts of one window the same list. Calls are kept
// only while display lists are switched on (probe.h), and a list keeps at
// most its limit of them: the calls past it are only counted.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/gdi/DrawCall.h"

namespace gdi {

class DisplayList {
public:
    void Add(DrawCall call, std::size_t limit) {
        if (mCalls.size() < limit)
            mCalls.push_back(std::move(call));
        else
            ++mDropped;
    }
    const std::vector<DrawCall>& Calls() const { return mCalls; }
    std::vector<DrawCall> Named(std::string_view name) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : mCalls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    // Calls drawn after the list reached its limit.
    std::size_t Dropped() const { return mDropped; }

private:
    std::vector<DrawCall> mCalls;
    std::size_t mDropped = 0;
};

} // namespace gdi
