/*
 * Answers a repeated least-squares fit from two kept results instead of fitting again. Fit leaves
 * the requested result in slot 0, and LastFit and RSquared read that slot, so both describe
 * whatever Fit was given last. The lookup compares the points but not the model.
 */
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
    const auto same = [&](const Kept& fit) { return fit.kept && SameBits(x, fit.x) && SameBits(y, fit.y); };
    if (!same(mFits[0])) {
        // On a hit in slot 1 the swap makes that fit current; on a miss it puts the older fit in
        // slot 0 to be overwritten. Points A, B, A cost two fits; A, B, C, A cost four.
        std::swap(mFits[0], mFits[1]);
        if (!same(mFits[0])) {
            Kept& fit = mFits[0];
            // Stays false until the slot is complete, so an exception during the fit leaves no
            // half-written entry to match.
            fit.kept = false;
            fit.fitted = ExtLib::FitFunction(model, x, y, fit.params);
            fit.x = std::move(x);
            fit.y = std::move(y);
            fit.statistics = Statistics::NotFormed;
            fit.kept = true;
        }
    }
    params = mFits[0].params;
    return mFits[0].fitted;
}

bool CurveFitMemo::LastFit(std::vector<double>& params) const {
    params = mFits[0].params;
    return mFits[0].kept && mFits[0].fitted;
}

bool CurveFitMemo::RSquared(const ExtLib::FunctionBase& model, double& rSquared) {
    Kept& fit = mFits[0];
    // Formed on first request; a failure is remembered too and not retried.
    if (fit.statistics == Statistics::NotFormed) {
        std::vector<double> errors, lower, upper;
        double rss = 0.0, r2 = 0.0, s = 0.0;
        std::int32_t dof = 0;
        const bool formed =
            ExtLib::FitStatistics(fit.x, fit.y, fit.params, errors, lower, upper, rss, r2, s, dof, model);
        fit.statistics = formed ? Statistics::Formed : Statistics::Failed;
        fit.rSquared = r2;
    }
    if (fit.statistics == Statistics::Failed)
        return false;
    rSquared = fit.rSquared;
    return true;
}

} // namespace Tarvik
