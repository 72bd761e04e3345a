#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel {

/// What a finished run no longer needs (the recording, the results and their text), left to the
/// process: one that ends at once with std::_Exit lets the system reclaim it in one go instead of
/// freeing it piece by piece. Freed with the leftovers otherwise.
class Leftovers {
public:
    template <class T> void keep(T&& value) {
        mKept.push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
    }
    bool empty() const { return mKept.empty(); }

private:
    std::vector<std::shared_ptr<void>> mKept;
};

} // namespace Vantrel
