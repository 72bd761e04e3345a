/*
 * Turns each parameter vector lmdif tries into residuals: the static callback recovers the object
 * from its opaque pointer, and the model computes all x values in one call.
 */
#include "analysis/TPlugin.h"

#include <algorithm>

namespace ExtLib {

void TPlugin::Evaluate(const double* p, int m, double* residuals) {
    std::copy(p, p + mParams.size(), mParams.begin());
    mModel.Values(mX, mParams, mValues, mMemo);
    for (int i = 0; i < m; ++i) {
        const auto k = static_cast<std::size_t>(i);
        residuals[i] = mY[k] - mValues[k];
    }
}

int TPlugin::Callback(void* self, int m, int, const double* p, double* residuals, int) {
    static_cast<TPlugin*>(self)->Evaluate(p, m, residuals);
    return 0;
}

} // namespace ExtLib
