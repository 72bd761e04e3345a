/*
 * Makes repeatable synthetic ECG noise and mixes it into a recording at a chosen signal-to-noise
 * ratio. One seeded generator is passed by reference through the functions that shape the noise,
 * so the order of the draws is part of the result: reordering them changes what a seed gives. The
 * shaped noise is scaled to unit power with the same trimmed window measure that noisePower
 * reports, and withNoise derives its gain from that measure and from the QRS amplitudes around the
 * given beats.
 */
#include "tools/ecgdb/StressNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace EcgDb {

namespace {

constexpr double kPi = std::numbers::pi;

// Gaussian deviates from 53-bit uniforms (Box-Muller), the same with every standard library.
class Gauss {
public:
    explicit Gauss(std::uint64_t seed) : mRandom(seed) {}
    // The shift keeps the top 53 bits, as many as a double holds exactly, so the result lies in
    // [0, 1) and is never rounded up to 1.
    double uniform() { return static_cast<double>(mRandom() >> 11) * 0x1.0p-53; }
    double operator()() {
        // Turning [0, 1) into (0, 1] keeps the logarithm finite. Each deviate uses up two
        // uniforms, this one for the radius and the next for the angle.
        const double u1 = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * uniform());
    }

private:
    std::mt19937_64 mRandom;
};

// A second-order band-pass (the audio cookbook's, 0 dB at its centre) run over the values in place.
void bandPass(std::vector<double>& values, double low, double high, double sampleRate) {
    // Keeps the upper edge below the Nyquist frequency: at 250 Hz a limit of 150 Hz becomes 112.5
    // Hz. If that leaves no band, the values stay unfiltered.
    high = std::min(high, 0.45 * sampleRate);
    if (!(high > low))
        return;
    // The centre is the geometric mean of the edges. For 20 to 150 Hz it is about 54.8 Hz, with q
    // about 0.42.
    const double centre = std::sqrt(low * high);
    const double q = centre / (high - low);
    const double w = 2.0 * kPi * centre / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) { // twice: fourth order
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : values) {
            // There is no term in x1 because this filter's middle input coefficient is zero. The
            // input must go into x1 before v is overwritten with the output.
            const double y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
}

std::vector<double> wander(std::size_t n, double rate, Gauss& gauss) {
    std::vector<double> out(n, 0.0);
    for (int k = 0; k < 3; ++k) {
        const double f = 0.1 + 0.4 * gauss.uniform();
        const double a = 0.5 + gauss.uniform();
        const double phase = 2.0 * kPi * gauss.uniform();
        for (std::size_t i = 0; i < n; ++i)
            out[i] += a * std::sin(2.0 * kPi * f * static_cast<double>(i) / rate + phase);
    }
    // A drift: a random walk kept from running away.
    double drift = 0.0;
    // With this step the walk's variance grows by about 1 per second at any rate. The factor
    // 0.9999 works per sample instead, so its pull back to zero takes about 10000 samples, 40 s at
    // 250 Hz.
    const double step = 1.0 / std::sqrt(rate);
    for (std::size_t i = 0; i < n; ++i) {
        drift = 0.9999 * drift + step * gauss();
        out[i] += drift;
    }
    return out;
}

// Gaussian noise band-passed to low .. high Hz.
std::vector<double> bandNoise(std::size_t n, double low, double high, double rate, Gauss& gauss) {
    std::vector<double> out(n);
    for (double& v : out)
        v = gauss();
    bandPass(out, low, high, rate);
    return out;
}

std::vector<double> electrodeMotion(std::size_t n, double rate, Gauss& gauss) {
    std::vector<double> out = bandNoise(n, 1.0, 10.0, rate, gauss);
    double motion = 0.0;
    for (const double v : out)
        motion += v * v;
    // Brings the motion noise to an RMS of 0.5 in the loop below. The floor prevents a division by
    // zero for silent noise.
    const double scale = 1.0 / std::sqrt(std::max(1e-30, motion / static_cast<double>(n)));
    for (double& v : out)
        v *= 0.5 * scale;
    // Steps about every 1.5 s, each reached over a few milliseconds and decaying over 0.3 to 1.5 s.
    double level = 0.0, target = 0.0, decay = 1.0;
    const double rise = 1.0 - std::exp(-1.0 / (0.004 * rate));
    for (std::size_t i = 0; i < n; ++i) {
        // One chance in 375 per sample at 250 Hz. A new step adds to what is left of the earlier
        // ones, and its decay then applies to the whole remainder.
        if (gauss.uniform() < 1.0 / (1.5 * rate)) {
            target += 2.0 * gauss();
            decay = std::exp(-1.0 / ((0.3 + 1.2 * gauss.uniform()) * rate));
        }
        target *= decay;
        level += rise * (target - level);
        out[i] += level;
    }
    return out;
}

std::vector<double> muscle(std::size_t n, double rate, Gauss& gauss) {
    std::vector<double> out = bandNoise(n, 20.0, 150.0, rate, gauss);
    // Bursts: an envelope between 0.3 and 1.7 that wanders over a second or so.
    double envelope = 1.0;
    const double pull = 1.0 / rate;
    for (double& v : out) {
        // The pull towards 1 has a time constant of one second, and the square root keeps the
        // envelope's spread about the same at any rate. The clamped value is what the next sample
        // continues from.
        envelope += pull * (1.0 - envelope) + 1.2 * std::sqrt(pull) * gauss();
        envelope = std::clamp(envelope, 0.3, 1.7);
        v *= envelope;
    }
    return out;
}

std::vector<double> mains(std::size_t n, double rate, Gauss& gauss) {
    std::vector<double> out(n);
    const double phase = 2.0 * kPi * gauss.uniform();
    // Leaves the harmonic out where it would come too near the Nyquist frequency: at 360 Hz the
    // limit is 162 Hz and it is dropped, at 500 Hz it is 225 Hz and it stays.
    const bool third = 180.0 < 0.45 * rate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double a = 1.0 + 0.1 * std::sin(2.0 * kPi * 0.05 * t);
        out[i] = a * (std::sin(2.0 * kPi * 60.0 * t + phase) +
                      (third ? 0.2 * std::sin(2.0 * kPi * 180.0 * t) : 0.0));
    }
    return out;
}

// Averages the variances of consecutive, non-overlapping windows. Samples after the last whole
// window do not count, and a run shorter than one window gives 0.
template <class T> double trimmedWindowPower(std::span<const T> values, double sampleRate) {
    const auto window = static_cast<std::size_t>(std::max(1.0, std::round(sampleRate)));
    std::vector<double> powers;
    for (std::size_t start = 0; start + window <= values.size(); start += window) {
        double sum = 0.0, squares = 0.0;
        for (std::size_t i = start; i < start + window; ++i) {
            sum += values[i];
            squares += static_cast<double>(values[i]) * values[i];
        }
        const double mean = sum / static_cast<double>(window);
        powers.push_back(squares / static_cast<double>(window) - mean * mean);
    }
    if (powers.empty())
        return 0.0;
    std::sort(powers.begin(), powers.end());
    // Rounds down, so fewer than 20 windows are all kept, while 60 windows lose 3 at each end and
    // 54 are averaged. At least one always remains.
    const std::size_t cut = powers.size() / 20;
    double sum = 0.0;
    for (std::size_t i = cut; i < powers.size() - cut; ++i)
        sum += powers[i];
    return sum / static_cast<double>(powers.size() - 2 * cut);
}

std::vector<double> unitPower(std::vector<double> values, double rate) {
    const double power = trimmedWindowPower(std::span<const double>(values), rate);
    // A power of 0, which input shorter than one window also has, gives zeros rather than a
    // division by zero.
    const double scale = power > 0.0 ? 1.0 / std::sqrt(power) : 0.0;
    for (double& v : values)
        v *= scale;
    return values;
}

std::vector<double> component(Noise kind, std::size_t n, double rate, Gauss& gauss) {
    switch (kind) {
    case Noise::BaselineWander:
        return wander(n, rate, gauss);
    case Noise::ElectrodeMotion:
        return electrodeMotion(n, rate, gauss);
    case Noise::Muscle:
        return muscle(n, rate, gauss);
    case Noise::Mains:
        return mains(n, rate, gauss);
    case Noise::AllFour:
        break;
    }
    std::vector<double> sum(n, 0.0);
    // Each part draws from the shared generator in this order. The recursion ends after one level
    // because the list does not contain AllFour.
    for (const Noise part : {Noise::BaselineWander, Noise::ElectrodeMotion, Noise::Muscle, Noise::Mains}) {
        const std::vector<double> one = unitPower(component(part, n, rate, gauss), rate);
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += 0.5 * one[i]; // a quarter of the power each
    }
    return sum;
}

} // namespace

std::vector<float> makeNoise(Noise kind, std::size_t samples, double sampleRate, std::uint64_t seed) {
    Gauss gauss(seed);
    // The sum of four parts has a power only close to 1, as they are not exactly uncorrelated, so
    // it is scaled once more here.
    const std::vector<double> noise = unitPower(component(kind, samples, sampleRate, gauss), sampleRate);
    return std::vector<float>(noise.begin(), noise.end());
}

double signalPower(std::span<const float> ecg, std::span<const std::int64_t> beats, double sampleRate) {
    const auto reach = static_cast<std::int64_t>(std::llround(0.05 * sampleRate));
    std::vector<double> amplitudes;
    for (const std::int64_t beat : beats) {
        const std::int64_t first = std::max<std::int64_t>(0, beat - reach);
        const std::int64_t last =
            std::min<std::int64_t>(static_cast<std::int64_t>(ecg.size()) - 1, beat + reach);
        // Skips a beat whose whole window lies outside the ECG. One cut off by an edge still
        // counts with the samples it has.
        if (first > last)
            continue;
        float high = ecg[static_cast<std::size_t>(first)], low = high;
        for (std::int64_t i = first; i <= last; ++i) {
            high = std::max(high, ecg[static_cast<std::size_t>(i)]);
            low = std::min(low, ecg[static_cast<std::size_t>(i)]);
        }
        amplitudes.push_back(static_cast<double>(high) - low);
    }
    if (amplitudes.empty())
        return 0.0;
    std::sort(amplitudes.begin(), amplitudes.end());
    const std::size_t cut = amplitudes.size() / 20;
    double sum = 0.0;
    for (std::size_t i = cut; i < amplitudes.size() - cut; ++i)
        sum += amplitudes[i];
    const double a = sum / static_cast<double>(amplitudes.size() - 2 * cut);
    // An amplitude of 2 gives a power of 0.5.
    return a * a / 8.0;
}

double noisePower(std::span<const float> noise, double sampleRate) {
    return trimmedWindowPower(noise, sampleRate);
}

std::vector<float> withNoise(std::span<const float> ecg, std::span<const float> noise, double snrDb,
                             std::span<const std::int64_t> beats, double sampleRate) {
    if (noise.size() < ecg.size())
        throw std::invalid_argument("the noise is shorter than the ECG");
    const double s = signalPower(ecg, beats, sampleRate);
    // Measures only the stretch of noise that is added, so the ratio holds for this ECG even if
    // the noise is longer.
    const double n = noisePower(noise.first(ecg.size()), sampleRate);
    // With s = 0.5, n = 1 and 6 dB the gain is sqrt(0.5 * 0.251), about 0.35. Without usable beats
    // s is 0, so the gain is 0.
    const double gain = n > 0.0 ? std::sqrt(s / n * std::pow(10.0, -snrDb / 10.0)) : 0.0;
    std::vector<float> out(ecg.size());
    for (std::size_t i = 0; i < ecg.size(); ++i)
        out[i] = static_cast<float>(ecg[i] + gain * noise[i]);
    return out;
}

const char* noiseName(Noise kind) {
    switch (kind) {
    case Noise::BaselineWander:
        return "bw";
    case Noise::ElectrodeMotion:
        return "em";
    case Noise::Muscle:
        return "ma";
    case Noise::Mains:
        return "mains";
    case Noise::AllFour:
        break;
    }
    return "all";
}

} // namespace EcgDb
