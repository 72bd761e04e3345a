#pragma once

#include <cstdint>

namespace Tarvik {

// Ordinary least-squares line y = intercept + slope x through points added one at a time, from the
// sums of the points' offsets from the first point taken: with their means mx, my, Dxx = Sxx - n mx^2,
// Dxy = Sxy - n mx my, Dyy = Syy - n my^2, slope = Dxy / Dxx, intercept = my - slope mx (in the
// points' own origin), r^2 = Dxy^2 / (Dxx Dyy). Summing offsets keeps Dxx and Dyy exact enough
// for points far from the origin whose spread is tiny beside their size (thousands of nearly equal
// end-systolic volumes): plain sums would leave rounding noise that may even be negative there.
class LineFit {
public:
    // Adds the point; a pair with a NaN or infinite member takes no part.
    void Add(double x, double y);

    // Writes the line and returns true; false, writing nothing, for fewer than two points or when x
    // or y has no spread (Dxx or Dyy not above DBL_EPSILON, or not finite), where slope or r^2 would
    // be 0/0 or infinite. r^2 lies in 0 .. 1.
    bool Solve(double& intercept, double& slope, double& rSquared) const;

    std::int32_t count() const { return mN; }
    // The smallest, largest and mean x of the points taken; NaN for none.
    double lowestX() const;
    double highestX() const;
    double meanX() const;

private:
    double mX0 = 0.0, mY0 = 0.0; // the first point taken: the origin of the sums
    double mSx = 0.0, mSy = 0.0, mSxx = 0.0, mSyy = 0.0, mSxy = 0.0;
    double mLowX = 0.0, mHighX = 0.0;
    std::int32_t mN = 0;
};

} // namespace Tarvik
