#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace EcgDb {

/// The noises of ECG recordings, made up here in the manner of the noise stress test's records.
enum class Noise {
    BaselineWander,  // breathing and slow electrode drift: sines of 0.1 to 0.5 Hz and a slow drift
    ElectrodeMotion, // steps of the electrode's half-cell potential, each decaying over about a
                     // second, on low-frequency (1 to 10 Hz) motion noise
    Muscle,          // electromyographic noise: broadband (20 to 150 Hz) noise in bursts
    Mains,           // 60 Hz and its third harmonic, slowly varying in amplitude
    AllFour,         // the four together, in equal parts of the noise power
};

/// samples of a noise at sampleRate, the same for the same seed, scaled to a noise power of 1
/// (noisePower).
std::vector<float> makeNoise(Noise kind, std::size_t samples, double sampleRate, std::uint64_t seed);

/// The signal power of the noise stress test: the QRS amplitude A is the mean of the beats'
/// peak-to-peak amplitudes (over 50 ms either side of each beat's annotation), the largest and
/// smallest 5 % left out; S = A^2 / 8 (the power of a sine of that peak-to-peak amplitude).
double signalPower(std::span<const float> ecg, std::span<const std::int64_t> beats, double sampleRate);

/// The noise power of the noise stress test: the noise's mean square in one-second windows, each less
/// its mean, the largest and smallest 5 % of the windows left out.
double noisePower(std::span<const float> noise, double sampleRate);

/// The ECG with the noise added at a signal-to-noise ratio of snrDb (10 log10 S / N).
std::vector<float> withNoise(std::span<const float> ecg, std::span<const float> noise, double snrDb,
                             std::span<const std::int64_t> beats, double sampleRate);

/// The noise's name as the benchmark prints it ("em", "ma", "bw", "mains", "all").
const char* noiseName(Noise kind);

} // namespace EcgDb
