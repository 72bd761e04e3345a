#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ExtLib {

// What a model keeps between evaluations of one fit over the same x: terms that depend on one
// parameter only, with that parameter's bits, the newest first.
struct ValueMemo {
    struct Kept {
        bool set = false;
        double key = 0.0;
        std::vector<double> terms;
    };
    Kept kept[2];
};

// A fit model y = f(x; p) with a fixed number of parameters, adjusted to x-y data by FitFunction and
// judged by FitStatistics. Parameter sequences always hold GetParamCount() elements.
class FunctionBase {
public:
    // Number of parameters n (at least 1).
    virtual int32_t GetParamCount() const = 0;

    // Writes starting parameters derived from the data into `params` (already sized to n).
    // Returns false when the data cannot give a usable start; `params` then holds NaN.
    virtual bool InitialGuess(const std::vector<double>& x, const std::vector<double>& y,
                              std::vector<double>& params) const = 0;

    // The model value at x.
    virtual double Value(double x, const std::vector<double>& params) const = 0;

    // Value at every x, into values (resized to x's size); bit for bit what Value gives. A model may
    // keep in memo what a later call over the same x can use again.
    virtual void Values(const std::vector<double>& x, const std::vector<double>& params,
                        std::vector<double>& values, ValueMemo& memo) const {
        (void)memo;
        values.resize(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            values[i] = Value(x[i], params);
    }

    // The n partial derivatives df/dp_j at x, written into `gradient` (already sized to n).
    virtual void Gradient(double x, const std::vector<double>& params,
                          std::vector<double>& gradient) const = 0;

    virtual ~FunctionBase() = default;
};

} // namespace ExtLib
