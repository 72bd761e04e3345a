#pragma once

#include "analysis/FunctionBase.h"

#include <vector>

namespace Tarvik {

// The last least-squares fit of one model, kept with the points it was fitted to: asked again for
// the same points (equal bit for bit), it answers without fitting. FitFunction and FitStatistics
// depend on nothing but the model and the points, so the kept answer is the one a new fit would give.
class CurveFitMemo {
public:
    // ExtLib::FitFunction of model through (x, y): its answer, and the parameters in params. The points
    // are taken, not copied, when they are kept.
    bool Fit(const ExtLib::FunctionBase& model, std::vector<double> x, std::vector<double> y,
             std::vector<double>& params);
    // r^2 of the last fit, written only when its statistics can be formed (ExtLib::FitStatistics);
    // false when they cannot. Only after Fit, with the same model.
    bool RSquared(const ExtLib::FunctionBase& model, double& rSquared);

private:
    enum class Statistics { NotFormed, Failed, Formed };

    bool mKept = false;
    std::vector<double> mX, mY, mParams;
    bool mFitted = false;
    Statistics mStatistics = Statistics::NotFormed;
    double mRSquared = 0.0;
};

} // namespace Tarvik
