/*
 * Scores a beat detector by pairing each reference beat with the closest unused detection within a
 * time window. References are handled in order and a taken detection is not given back, so an
 * earlier beat can claim one that a later beat also reaches. Unpaired references count as misses
 * and unpaired detections as false positives; the counts give the percentages, and the pairs'
 * distances the error figures in milliseconds. Both lists must be in ascending order.
 */
#include "tools/ecgdb/BeatScore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace EcgDb {

BeatScore scoreBeats(std::span<const std::int64_t> reference, std::span<const std::int64_t> detected,
                     double sampleRate, double window) {
    // Turns the window from seconds into samples: 0.15 at 360 samples per second gives 54.
    const double reach = window * sampleRate;
    std::vector<bool> used(detected.size(), false);
    std::vector<double> errors;
    BeatScore score;
    std::size_t from = 0;
    for (const std::int64_t beat : reference) {
        // Detections too early for this beat are too early for the later ones too, so the start
        // never moves back.
        while (from < detected.size() &&
               static_cast<double>(detected[from]) < static_cast<double>(beat) - reach)
            ++from;
        std::size_t best = detected.size();
        double bestError = reach;
        for (std::size_t d = from; d < detected.size() && static_cast<double>(detected[d]) <= beat + reach;
             ++d) {
            const double error = std::fabs(static_cast<double>(detected[d] - beat));
            // A detection exactly at the edge still counts. On a tie the earlier one stays, since
            // only a smaller error replaces it.
            if (!used[d] && error <= bestError) {
                if (best == detected.size() || error < bestError)
                    best = d;
                bestError = error;
            }
        }
        if (best == detected.size()) {
            ++score.misses;
            continue;
        }
        used[best] = true;
        ++score.truePositives;
        errors.push_back(bestError / sampleRate * 1000.0);
    }
    score.falsePositives = static_cast<std::int64_t>(std::count(used.begin(), used.end(), false));
    const auto percent = [](std::int64_t part, std::int64_t whole) {
        return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    };
    score.sensitivity = percent(score.truePositives, score.truePositives + score.misses);
    score.positivePredictivity = percent(score.truePositives, score.truePositives + score.falsePositives);
    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        // Interpolates between sorted neighbours: for errors 2, 4, 10 and 20 the median index is
        // 1.5, giving 4 + 0.5 * 6 = 7. The limit on the upper index covers a single error.
        const auto at = [&](double q) {
            const double index = q * static_cast<double>(errors.size() - 1);
            const auto below = static_cast<std::size_t>(index);
            const std::size_t above = std::min(below + 1, errors.size() - 1);
            return errors[below] + (index - static_cast<double>(below)) * (errors[above] - errors[below]);
        };
        score.medianError = at(0.5);
        score.error95 = at(0.95);
    }
    return score;
}

} // namespace EcgDb
