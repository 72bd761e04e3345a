/*
 * Keeps running sums of point offsets from the first accepted point and solves the least-squares
 * line from them on request, so points can be added between solves.
 */
#include "analysis/LineFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace Tarvik {

namespace {

// Also false for NaN, for infinity and for a negative sum left by rounding.
bool HasSpread(double d) {
    return d > DBL_EPSILON && std::isfinite(d);
}

} // namespace

void LineFit::Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (mN == 0) {
        mX0 = x;
        mY0 = y;
    }
    // The sums hold offsets, not raw coordinates.
    const double dx = x - mX0, dy = y - mY0;
    mSx += dx;
    mSy += dy;
    mSxx += dx * dx;
    mSyy += dy * dy;
    mSxy += dx * dy;
    // The first point is recognised by mN still being 0, so the count has to be raised last.
    mLowX = mN == 0 ? x : std::fmin(mLowX, x);
    mHighX = mN == 0 ? x : std::fmax(mHighX, x);
    mN += 1;
}

double LineFit::lowestX() const {
    return mN > 0 ? mLowX : std::numeric_limits<double>::quiet_NaN();
}

double LineFit::highestX() const {
    return mN > 0 ? mHighX : std::numeric_limits<double>::quiet_NaN();
}

double LineFit::meanX() const {
    return mN > 0 ? mX0 + mSx / mN : std::numeric_limits<double>::quiet_NaN();
}

bool LineFit::Solve(double& intercept, double& slope, double& rSquared) const {
    if (mN < 2)
        return false;
    const double n = mN;
    const double mx = mSx / n;
    const double my = mSy / n;
    const double dxx = mSxx - n * mx * mx;
    const double dxy = mSxy - n * mx * my;
    const double dyy = mSyy - n * my * my;
    if (!HasSpread(dxx) || !HasSpread(dyy))
        return false;
    slope = dxy / dxx;
    // The means are offsets, so the first point is added back: (100, 5) and (102, 9) give slope 2
    // and intercept 7 - 2 * 101 = -195.
    intercept = (mY0 + my) - slope * (mX0 + mx);
    // Rounding can lift the quotient just above 1.
    rSquared = std::min(1.0, dxy * dxy / (dxx * dyy));
    return true;
}

} // namespace Tarvik
