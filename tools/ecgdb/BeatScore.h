#pragma once

#include <cstdint>
#include <span>

namespace EcgDb {

/// A beat-by-beat comparison of detected beats with reference ones: each reference beat is matched
/// to the nearest detection within the match window not matched before (in the order of the
/// reference), one to one.
struct BeatScore {
    std::int64_t truePositives = 0;
    std::int64_t falsePositives = 0;   // detections matched to no reference beat
    std::int64_t misses = 0;           // reference beats matched to no detection
    double sensitivity = 0.0;          // TP / (TP + misses), percent
    double positivePredictivity = 0.0; // TP / (TP + FP), percent
    double medianError = 0.0;          // of the matched pairs' |detected - reference|, milliseconds
    double error95 = 0.0;              // its 95th percentile
};

inline constexpr double kMatchWindow = 0.150; // s

/// Both lists in samples at sampleRate, ascending.
BeatScore scoreBeats(std::span<const std::int64_t> reference, std::span<const std::int64_t> detected,
                     double sampleRate, double window = kMatchWindow);

} // namespace EcgDb
