/*
 * Turns the pressure and volume samples of one heart cycle into the values of a loop event. A
 * first pass finds the extremes, the mean pressure and end-systole; the derivatives then go into
 * the workspace, and a second pass searches them. The loop areas and the relaxation time follow,
 * and a last step brings NaN results to one pattern. The order matters: the ejection fraction
 * needs the volume extremes of the first pass, the systolic area needs its end-systole index, and
 * the relaxation needs the pressure derivative. Results gather in the event, while the workspace
 * holds scratch vectors.
 */
#include "analysis/LoopComputation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/Saturate.h"
#include "analysis/TauFit.h"

namespace Tarvik {

namespace {

// A running extreme: its start value until a strictly greater (or smaller) value replaces it.
struct Extreme {
    double value;
    bool greater;
    bool Offer(double v) {
        // A comparison with NaN is false, so a NaN sample never replaces the value; being strict,
        // it keeps the first of several equal extremes.
        if (greater ? v > value : v < value) {
            value = v;
            return true;
        }
        return false;
    }
    // The value, or "no value" when nothing replaced the start value.
    double Result() const { return value == (greater ? -DBL_MAX : DBL_MAX) ? NoValue() : value; }
};

Extreme Max() {
    return {-DBL_MAX, true};
}
Extreme Min() {
    return {DBL_MAX, false};
}

// Extremes, mean and end-systole over the first n samples.
void FirstPass(TarvikEvent& out, std::span<const float> P, std::span<const float> V, std::size_t n) {
    Extreme pMax = Max(), pMin = Min(), vMax = Max(), vMin = Min(), ratio = Max();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double p = P[i], v = V[i];
        sum += p;
        pMax.Offer(p);
        pMin.Offer(p);
        vMax.Offer(v);
        vMin.Offer(v);
        // End-systole moves along with each new greatest ratio: samples 80/40, 90/30 and 100/25
        // give 2, 3 and 4, so the third one stays. When no ratio is accepted, the fields keep what
        // Compute set before the pass.
        if (ratio.Offer(p / v)) {
            out.pes = p;
            out.ves = v;
            out.endSystoleIndex = static_cast<std::int32_t>(i);
            out.endSystoleTick = out.loopStartTick + static_cast<std::int32_t>(i);
        }
    }
    // Unlike the extremes, the mean does not skip NaN: one such sample makes the whole sum NaN.
    out.pMean = n > 0 ? sum / static_cast<double>(n) : NoValue();
    out.pMax = pMax.Result();
    out.pMin = pMin.Result();
    out.vMax = vMax.Result();
    out.vMin = vMin.Result();
}

// dP/dt and dV/dt extremes with the pressure and volume where they occur, ejection power, EF.
void SecondPass(TarvikEvent& out, std::span<const float> P, std::span<const float> V,
                std::span<const float> dP, std::span<const float> dV) {
    Extreme dpMax = Max(), dpMin = Min(), dvMax = Max(), dvMin = Min(), power = Max();
    // The shortest of the four spans bounds the loop, since pressure and volume may differ in
    // length and each derivative is as long as its source.
    const std::size_t n = std::min({dP.size(), dV.size(), P.size(), V.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (dpMax.Offer(dP[i])) {
            out.vAtDPdtMax = V[i];
            out.pAtDPdtMax = P[i];
        }
        if (dpMin.Offer(dP[i]))
            out.vAtDPdtMin = V[i];
        if (dvMax.Offer(dV[i]))
            out.pAtDVdtMax = P[i];
        dvMin.Offer(dV[i]);
        // Ejection lowers the volume, so the sign is turned to make its power positive: a pressure
        // of 100 at dV/dt = -50 gives 5000.
        power.Offer(static_cast<double>(P[i]) * -static_cast<double>(dV[i]));
    }
    // Reads vMax and vMin from the first pass. With volumes between 16 and 40, and 40 at the dP/dt
    // maximum, the result is 60.
    out.ef = (out.vMax - out.vMin) * 100.0 / out.vAtDPdtMax;
    out.powMax = power.Result();
    out.dPdtMax = dpMax.Result();
    out.dPdtMin = dpMin.Result();
    out.dVdtMax = dvMax.Result();
    out.dVdtMin = dvMin.Result();
    // When no dV/dt sample was accepted, the loop above never wrote this pressure, and the event
    // would keep an earlier value.
    if (std::isnan(out.dVdtMax))
        out.pAtDVdtMax = NoValue();
}

// Twice the signed area swept about (P[ref], V[ref]) by samples first .. last, with the last
// differences of the sum.
double FanSum(std::span<const float> P, std::span<const float> V, std::size_t ref, std::size_t first,
              std::size_t last, double& lastX, double& lastY) {
    double sum = 0.0;
    lastX = lastY = 0.0;
    for (std::size_t k = first; k <= last; ++k) {
        // The cast comes before the subtraction, so the difference is formed in double and small
        // offsets between large samples are not rounded to float.
        const double x = static_cast<double>(V[k]) - V[ref];
        const double y = static_cast<double>(P[k]) - P[ref];
        // Each step adds twice the signed triangle between the reference, the previous sample and
        // this one. With the reference at (0, 0), the points (1, 0) and (1, 1) as (V, P) add 0 and
        // then 1, twice the triangle's 0.5. The first sample adds nothing because the previous
        // differences start at zero.
        sum += lastX * y - x * lastY;
        lastX = x;
        lastY = y;
    }
    return sum;
}

// Needs n of at least 1 and the end-systole index of the first pass. Stroke work is halved here,
// but systolicArea stays twice the area, because FillPVAEvent adds one more step to the sum before
// halving it. The reference point and the last differences are stored so that this step needs no
// samples.
void Areas(TarvikEvent& out, std::span<const float> P, std::span<const float> V, std::size_t n) {
    double x = 0.0, y = 0.0;
    out.sw = 0.5 * FanSum(P, V, n - 1, 0, n - 1, x, y);
    const auto es = static_cast<std::size_t>(out.endSystoleIndex);
    out.systolicArea = es >= 1 ? FanSum(P, V, 0, 1, es, x, y) : 0.0;
    // Without a systolic part, x and y still hold the differences of the stroke-work sum, so they
    // are cleared.
    if (es < 1)
        x = y = 0.0;
    out.systolicRefP = P[0];
    out.systolicRefV = V[0];
    out.systolicLastDV = x;
    out.systolicLastDP = y;
}

// Every loop value that came out NaN (from NaN samples, or 0 / 0) holds the one "no value" pattern.
void MarkMissing(TarvikEvent& out) {
    static constexpr double TarvikEvent::*kValues[] = {&TarvikEvent::vMax,
                                                       &TarvikEvent::vMin,
                                                       &TarvikEvent::pMax,
                                                       &TarvikEvent::pMin,
                                                       &TarvikEvent::pMean,
                                                       &TarvikEvent::ved,
                                                       &TarvikEvent::ped,
                                                       &TarvikEvent::sw,
                                                       &TarvikEvent::ves,
                                                       &TarvikEvent::pes,
                                                       &TarvikEvent::hr,
                                                       &TarvikEvent::powMax,
                                                       &TarvikEvent::ef,
                                                       &TarvikEvent::dPdtMax,
                                                       &TarvikEvent::dPdtMin,
                                                       &TarvikEvent::dVdtMax,
                                                       &TarvikEvent::dVdtMin,
                                                       &TarvikEvent::vAtDPdtMax,
                                                       &TarvikEvent::vAtDPdtMin,
                                                       &TarvikEvent::pAtDVdtMax,
                                                       &TarvikEvent::pAtDPdtMax,
                                                       &TarvikEvent::tau,
                                                       &TarvikEvent::systolicRefP,
                                                       &TarvikEvent::systolicRefV,
                                                       &TarvikEvent::systolicLastDV,
                                                       &TarvikEvent::systolicLastDP};
    // Infinity is not NaN and passes through unchanged.
    for (double TarvikEvent::*value : kValues)
        if (std::isnan(out.*value))
            out.*value = NoValue();
}

} // namespace

// Uses a workspace of its own, so the vectors are allocated anew on each call; a caller looping
// over many cycles can pass one instead.
void LoopComputation::Compute(TarvikEvent& out, std::span<const float> P, std::span<const float> V,
                              double nextPosition, double dt) {
    Workspace work;
    Compute(out, P, V, nextPosition, dt, work);
}

void LoopComputation::Compute(TarvikEvent& out, std::span<const float> P, std::span<const float> V,
                              double nextPosition, double dt, Workspace& work) {
    const std::size_t n = std::min(P.size(), V.size());
    if (n == 0)
        return;
    // The first pass writes these fields just when it accepts a ratio, so they need a defined
    // start.
    out.pes = out.ves = NoValue();
    out.endSystoleTick = 0;
    out.endSystoleIndex = 0;
    FirstPass(out, P, V, n);
    const double start = out.GetPosition();
    // Positions count ticks: from 1000 to 1200 at dt = 0.001 the cycle lasts 0.2 s, which gives
    // 300 beats per minute. If the condition fails, state and hr keep what the caller left in
    // them.
    if (nextPosition > 0.0 && dt > 0.0) {
        out.state = TarvikEvent::Valid;
        out.hr = 60.0 / ((nextPosition - start) * dt);
    }
    // The return value is not used: for a cycle of one or two samples the derivative is all zeros,
    // and the dP/dt and dV/dt extremes come out as 0, not as "no value".
    Derivative(P, work.dPdt, dt);
    Derivative(V, work.dVdt, dt);
    SecondPass(out, P, V, work.dPdt, work.dVdt);
    out.ped = P[0];
    out.ved = V[0];
    Areas(out, P, V, n);
    Relaxation(P, work.dPdt, out, dt, work.pressure);
    // Has to stay last, so that it sees the results of every step before it.
    MarkMissing(out);
}

bool LoopComputation::Derivative(std::span<const float> x, std::vector<float>& out, double dt) {
    // The negated comparison also turns away a NaN dt.
    if (x.size() < 3 || !(dt > 0.0)) {
        out.assign(x.size(), 0.0f);
        return false;
    }
    out.resize(x.size()); // every element is written below
    const double s = 1.0 / dt;
    // The first element equals the second: 10, 12, 11 at dt = 0.001 gives 2000, 2000, -1000. An
    // extreme found there is therefore reported at sample 0.
    out[0] = SaturateToFloat((static_cast<double>(x[1]) - x[0]) * s);
    for (std::size_t i = 1; i < x.size(); ++i)
        out[i] = SaturateToFloat((static_cast<double>(x[i]) - x[i - 1]) * s);
    return true;
}

// A failed fit stores "no value", never the fit's starting guess.
void LoopComputation::Relaxation(std::span<const float> P, std::span<const float> dP, TarvikEvent& out,
                                 double dt, std::vector<double>& samples) {
    out.tau = NoValue();
    if (P.empty() || dP.size() != P.size() || !(dt > 0.0))
        return;
    // Takes the first of equal minima; the size check above guarantees that dP is not empty.
    const std::size_t m = static_cast<std::size_t>(std::min_element(dP.begin(), dP.end()) - dP.begin());
    const double ped = P[0];
    std::size_t e = m;
    // Stops at the last sample when the pressure never returns to ped. The negated test steps over
    // NaN samples.
    while (e < P.size() - 1 && !(P[e] <= ped))
        ++e;
    // Both ends belong to the stretch, so m = 10 and e = 13 is the shortest accepted one, with 4
    // samples.
    if (!(m < e && e - m > 2))
        return;
    // The fit reads no further than e.
    samples.assign(P.begin(), P.begin() + static_cast<std::ptrdiff_t>(e) + 1);
    double amplitude = 0.0, tau = 0.0, asymptote = 0.0;
    // The indices refer to the copy, which starts at sample 0 like P. The factor 1000 turns
    // seconds into milliseconds, 0.008 into 8.
    if (ExtLib::FitTau(samples, static_cast<std::int32_t>(m), static_cast<std::int32_t>(e), 1.0 / dt, 0.0,
                       amplitude, tau, asymptote))
        out.tau = 1000.0 * tau;
}

} // namespace Tarvik
