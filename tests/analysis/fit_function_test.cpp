#include "analysis/CurveFitMemo.h"
#include "analysis/ExponFunc.h"
#include "analysis/FitFunction.h"
#include "analysis/QuadraticFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

using ExtLib::FitFunction;

// Noise-free data leave a zero-residual problem on which Levenberg-Marquardt converges quadratically;
// the last accepted step is far below xtol = 1e-8, so the parameters come out to a few ulps of the
// data's own rounding, well inside 1e-9 relative.
constexpr double kNoiseFreeTolerance = 1e-9;

TEST(FitFunction, RecoversANoiseFreeParabolaFromAFarStart) {
    // An end-systolic relation: P = -40 + 3.5 V - 0.012 V^2 (mmHg, uL), started from (0, 0, -1).
    const std::vector<double> truth{-40.0, 3.5, -0.012};
    std::vector<double> v, p;
    for (double x = 20; x <= 120; x += 10) {
        v.push_back(x);
        p.push_back(truth[0] + truth[1] * x + truth[2] * x * x);
    }
    std::vector<double> params;
    ASSERT_TRUE(FitFunction(Tarvik::QuadraticFunc(), v, p, params));
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_NEAR(params[j], truth[j], kNoiseFreeTolerance * std::fabs(truth[j])) << j;
}

TEST(FitFunction, RecoversANoiseFreeExponential) {
    // An end-diastolic relation P = 0.8 e^(0.021 V); the points at negative volume or below zero
    // pressure cannot start the fit but are fitted all the same.
    const double rate = 0.021, amplitude = 0.8;
    std::vector<double> v{-15.0, 30, 55, 70, 95, 130, 160};
    std::vector<double> p;
    for (double x : v)
        p.push_back(amplitude * std::exp(rate * x));
    std::vector<double> params;
    ASSERT_TRUE(FitFunction(Tarvik::ExponFunc(), v, p, params));
    EXPECT_NEAR(params[0], rate, kNoiseFreeTolerance * rate);
    EXPECT_NEAR(params[1], amplitude, kNoiseFreeTolerance * amplitude);
}

// A model whose value is NaN everywhere: lmdif cannot reduce anything.
class NotANumber : public Tarvik::QuadraticFunc {
public:
    double Value(double, const std::vector<double>&) const override {
        return std::numeric_limits<double>::quiet_NaN();
    }
};

TEST(FitFunction, RefusesWhatCannotBeFitted) {
    const Tarvik::QuadraticFunc quadratic;
    const Tarvik::ExponFunc exponential;
    const NotANumber nan;
    struct Case {
        const char* what;
        const ExtLib::FunctionBase& model;
        std::vector<double> x, y;
    };
    const std::vector<Case> cases{
        {"fewer points than parameters", quadratic, {1, 2}, {3, 4}},
        {"x and y of different lengths", quadratic, {1, 2, 3, 4}, {1, 2, 3}},
        {"no usable start", exponential, {10, 20, 30}, {0, 0, -1}},
        {"model without a value", nan, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<double> params{7.0};
        EXPECT_FALSE(FitFunction(c.model, c.x, c.y, params)) << c.what;
        EXPECT_EQ(params.size(), static_cast<std::size_t>(c.model.GetParamCount())) << c.what;
    }
}

// The exponential's values over many points keep the exponentials of the last two rates: in any
// order of rates and amplitudes they are bit for bit Value's, and a fit through them gives the
// parameters bit for bit of a fit through Value alone.
class PlainExponential : public ExtLib::FunctionBase {
public:
    int32_t GetParamCount() const override { return mModel.GetParamCount(); }
    bool InitialGuess(const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<double>& params) const override {
        return mModel.InitialGuess(x, y, params);
    }
    double Value(double x, const std::vector<double>& params) const override {
        return mModel.Value(x, params);
    }
    void Gradient(double x, const std::vector<double>& params, std::vector<double>& gradient) const override {
        mModel.Gradient(x, params, gradient);
    }

private:
    Tarvik::ExponFunc mModel;
};

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(FitFunction, TheExponentialsKeptGiveTheValuesAndTheFitOfValueAlone) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.4);
    std::vector<double> v, p;
    for (int i = 0; i < 5000; ++i) {
        const double x = 20.0 + 40.0 * static_cast<double>(i % 997) / 997.0;
        v.push_back(x);
        p.push_back(1.2 * std::exp(0.035 * x) + noise(random));
    }
    const Tarvik::ExponFunc model;
    ExtLib::ValueMemo memo;
    const std::vector<std::vector<double>> steps{{0.035, 1.2}, {0.036, 1.2}, {0.035, 1.3}, {0.036, 1.1},
                                                 {0.02, 1.1},  {0.035, 1.2}, {-0.0, 2.0},  {0.0, 2.0}};
    std::vector<double> values;
    for (const std::vector<double>& params : steps) {
        model.Values(v, params, values, memo);
        std::vector<double> expected;
        for (double x : v)
            expected.push_back(model.Value(x, params));
        EXPECT_TRUE(SameBits(values, expected)) << params[0] << ", " << params[1];
    }

    std::vector<double> kept, plain;
    ASSERT_TRUE(FitFunction(model, v, p, kept));
    ASSERT_TRUE(FitFunction(PlainExponential(), v, p, plain));
    EXPECT_TRUE(SameBits(kept, plain))
        << testing::PrintToString(kept) << " against " << testing::PrintToString(plain);
}

// An exponential that counts the fits made with it: each asks for one initial guess.
class CountedExponential : public Tarvik::ExponFunc {
public:
    bool InitialGuess(const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<double>& params) const override {
        ++guesses;
        return ExponFunc::InitialGuess(x, y, params);
    }
    mutable int guesses = 0;
};

// A loop left out and put back asks again for the fit before the last: the memo answers it, and the
// last, without fitting, with the parameters and r^2 of a fit made afresh, bit for bit; a third set of
// points takes the place of the one asked for least recently.
TEST(CurveFitMemo, TheLastTwoFitsAreAnsweredWithoutFittingBitForBit) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> v, p;
    for (int i = 0; i < 400; ++i) {
        v.push_back(20.0 + 0.05 * i);
        p.push_back(1.2 * std::exp(0.035 * v.back()) + noise(random));
    }
    // The points without the loop given (none: all of them).
    const auto without = [&](std::size_t loop) {
        std::vector<double> x, y;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (i != loop) {
                x.push_back(v[i]);
                y.push_back(p[i]);
            }
        return std::pair{x, y};
    };
    constexpr std::size_t kAll = SIZE_MAX;
    const struct {
        std::size_t leftOut;
        int fits; // made so far
    } steps[] = {{kAll, 1}, {7, 2}, {kAll, 2}, {7, 2}, {7, 2}, {200, 3}, {7, 3}, {kAll, 4}, {200, 5}};
    const CountedExponential model;
    Tarvik::CurveFitMemo memo;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "without " << step.leftOut);
        auto [x, y] = without(step.leftOut);
        std::vector<double> params;
        const double r2Unset = -1.0;
        double r2 = r2Unset;
        ASSERT_TRUE(memo.Fit(model, x, y, params));
        ASSERT_TRUE(memo.RSquared(model, r2));
        EXPECT_EQ(model.guesses, step.fits);
        Tarvik::CurveFitMemo afresh;
        std::vector<double> expected;
        double expectedR2 = r2Unset;
        ASSERT_TRUE(afresh.Fit(Tarvik::ExponFunc(), x, y, expected));
        ASSERT_TRUE(afresh.RSquared(Tarvik::ExponFunc(), expectedR2));
        EXPECT_TRUE(SameBits(params, expected));
        EXPECT_TRUE(SameBits({r2}, {expectedR2}));
    }
}

} // namespace
