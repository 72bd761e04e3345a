#include "analysis/CurveFitMemo.h"

#include "analysis/FitFunction.h"
#include "analysis/FitStatistics.h"

#include <cstring>
#include <utility>

namespace Tarvik {

namespace {

// Equal bit for bit: a NaN point equals itself, and 0 and -0 differ.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

bool CurveFitMemo::Fit(const ExtLib::FunctionBase& model, std::vector<double> x, std::vector<double> y,
                       std::vector<double>& params) {
    if (!mKept || !SameBits(x, mX) || !SameBits(y, mY)) {
        mKept = false;
        mFitted = ExtLib::FitFunction(model, x, y, mParams);
        mX = std::move(x);
        mY = std::move(y);
        mStatistics = Statistics::NotFormed;
        mKept = true;
    }
    params = mParams;
    return mFitted;
}

bool CurveFitMemo::RSquared(const ExtLib::FunctionBase& model, double& rSquared) {
    if (mStatistics == Statistics::NotFormed) {
        std::vector<double> errors, lower, upper;
        double rss = 0.0, r2 = 0.0, s = 0.0;
        std::int32_t dof = 0;
        const bool formed =
            ExtLib::FitStatistics(mX, mY, mParams, errors, lower, upper, rss, r2, s, dof, model);
        mStatistics = formed ? Statistics::Formed : Statistics::Failed;
        mRSquared = r2;
    }
    if (mStatistics == Statistics::Failed)
        return false;
    rSquared = mRSquared;
    return true;
}

} // namespace Tarvik
