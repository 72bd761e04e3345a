#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tarvik {

// Running statistics of one loop parameter over the loops added: empty (mean 0, maximum -DBL_MAX,
// minimum +DBL_MAX, count 0) until a finite value is added; values that are not finite are left out.
// The deviation takes a second pass over the same values once all are added (AddDeviation), from the
// mean of them all: it keeps its digits where the values lie far from 0 and close together.
struct ParamStats {
    double sum = 0.0;
    double maximum = -DBL_MAX;
    double minimum = DBL_MAX;
    std::int32_t count = 0;
    double squaredDeviations = 0.0; // from Mean(), of the values given to AddDeviation
    bool deviated = false;          // the second pass was made over all the values added

    void Add(double value) {
        if (!std::isfinite(value))
            return;
        if (value > maximum)
            maximum = value;
        if (value < minimum)
            minimum = value;
        count += 1;
        sum += value;
    }
    double Mean() const { return count > 0 ? sum / count : 0.0; }
    // The second pass: a value that was added.
    void AddDeviation(double value) {
        if (!std::isfinite(value))
            return;
        const double deviation = value - Mean();
        squaredDeviations += deviation * deviation;
    }
    // The sample standard deviation (n - 1) once the second pass is done; NaN for fewer than two values
    // or before the second pass.
    double SD() const {
        return count > 1 && deviated ? std::sqrt(squaredDeviations / (count - 1))
                                     : std::numeric_limits<double>::quiet_NaN();
    }
};

} // namespace Tarvik
