#pragma once

#include "analysis/FunctionBase.h"

#include <vector>

namespace Tarvik {

// The last two least-squares fits of one model, each kept with the points it was fitted to: asked again
// for the same points as either (equal bit for bit), it answers without fitting. FitFunction and
// FitStatistics depend on nothing but the model and the points, so the kept answer is the one a new
// fit would give. Two, so that a loop left out and put back again finds the fit of the loops before.
class CurveFitMemo {
public:
    // ExtLib::FitFunction of model through (x, y): its answer, and the parameters in params. The points
    // are taken, not copied, when they are kept.
    bool Fit(const ExtLib::FunctionBase& model, std::vector<double> x, std::vector<double> y,
             std::vector<double>& params);
    // The answer and parameters of the last fit asked for (false with none before).
    bool LastFit(std::vector<double>& params) const;
    // r^2 of the last fit, written only when its statistics can be formed (ExtLib::FitStatistics);
    // false when they cannot. Only after Fit, with the same model.
    bool RSquared(const ExtLib::FunctionBase& model, double& rSquared);

private:
    enum class Statistics { NotFormed, Failed, Formed };
    struct Kept {
        bool kept = false;
        std::vector<double> x, y, params;
        bool fitted = false;
        Statistics statistics = Statistics::NotFormed;
        double rSquared = 0.0;
    };

    Kept mFits[2]; // the last fit asked for first
};

} // namespace Tarvik
