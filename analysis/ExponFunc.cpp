/*
 * Evaluates a two-parameter exponential in the forms a fit needs. InitialGuess solves it exactly
 * through two data points, giving FitFunction its start, and FitStatistics uses Value and Gradient
 * at the final parameters. The object holds no state: what Values reuses lives in the caller's
 * memo.
 */
#include "analysis/ExponFunc.h"

#include "core/NumericHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Tarvik {

bool ExponFunc::InitialGuess(const std::vector<double>& x, const std::vector<double>& y,
                             std::vector<double>& params) const {
    params.assign(2, std::numeric_limits<double>::quiet_NaN());
    const std::size_t count = std::min(x.size(), y.size());
    std::size_t a = count; // index of the smallest usable x; count while none
    std::size_t b = count; // index of the largest usable x
    for (std::size_t i = 0; i < count; ++i) {
        // Written as a negation so that a NaN, which fails each comparison, is skipped too.
        if (!(x[i] >= 0.0 && y[i] > 0.0 && std::isfinite(x[i]) && std::isfinite(y[i])))
            continue;
        if (a == count || x[i] < x[a])
            a = i;
        if (b == count || x[i] > x[b])
            b = i;
    }
    // Guards the division below; a and b are set together, so testing a suffices.
    if (a == count || ApproxEqual(x[a], x[b]))
        return false;
    // For (0, 2) and (10, 2e) the rate is -1 / -10 = 0.1 and the amplitude 2.
    const double rate = (std::log(y[a]) - std::log(y[b])) / (x[a] - x[b]);
    params[0] = rate;
    params[1] = y[a] * std::exp(-rate * x[a]);
    return true;
}

double ExponFunc::Value(double x, const std::vector<double>& params) const {
    return params[1] * std::exp(params[0] * x);
}

void ExponFunc::Values(const std::vector<double>& x, const std::vector<double>& params,
                       std::vector<double>& values, ExtLib::ValueMemo& memo) const {
    const double rate = params[0];
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN rate match itself. Of x only the size
    // is checked, so a memo must stay with one data set.
    const auto sameRate = [&](const ExtLib::ValueMemo::Kept& kept) {
        return kept.set && std::bit_cast<std::uint64_t>(kept.key) == std::bit_cast<std::uint64_t>(rate) &&
               kept.terms.size() == x.size();
    };
    if (!sameRate(memo.kept[0])) {
        // On a miss the older entry comes forward, to be reused or overwritten; the former newest
        // survives as second. Rates A, B, A thus compute exponentials only twice.
        std::swap(memo.kept[0], memo.kept[1]);
        if (!sameRate(memo.kept[0])) {
            ExtLib::ValueMemo::Kept& kept = memo.kept[0];
            kept.set = true;
            kept.key = rate;
            kept.terms.resize(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                kept.terms[i] = std::exp(rate * x[i]);
        }
    }
    const std::vector<double>& exponentials = memo.kept[0].terms;
    values.resize(x.size());
    // Same factors as in Value, so both give identical results.
    for (std::size_t i = 0; i < x.size(); ++i)
        values[i] = params[1] * exponentials[i];
}

void ExponFunc::Gradient(double x, const std::vector<double>& params, std::vector<double>& gradient) const {
    const double e = std::exp(params[0] * x);
    gradient[0] = x * params[1] * e;
    gradient[1] = e;
}

} // namespace Tarvik
