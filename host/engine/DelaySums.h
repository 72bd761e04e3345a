#pragma once

// The sums a delay search on a noisy ECG makes: each delay's reads of the neighbours' profiles (their
// log-likelihoods at steps of a tenth of a sample), added in the neighbours' order.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace Vantrel {

/// A beat's profile as a delay search reads it: its values (at most 0), first tick, pressure beat and
/// last index.
struct ProfileAt {
    const double* l;
    double first, beat, last;
};

/// The profile at the step nearest where a delay puts its R wave (rounded half away from zero), and
/// -kClipped beyond it.
double profileAt(const ProfileAt& p, double delay);

/// Delays of a run summed at once, at most.
inline constexpr std::size_t kRunMost = 64;

/// Adds each profile's value at each of a run of delays (profileAt) to the delay's sum (sums[k] for
/// delays[k]; room for whole fours of them), in the profiles' order, four delays at a time. The run:
/// at most kRunMost delays, each made as one delay and a multiple of a tenth of a sample added (steps
/// 1) or of a sample (steps kProfileSteps), rising. A four whose sums all lie below floor or at most at
/// best is left there: a profile is at most 0, so that no sum rises as they come (a sum of doubles and
/// one at most 0 is at most the first). The fours still summed come back as bits (bit q: delays 4q to
/// 4q + 3); their sums are profileAt's, added in order, to the bit. The four delays are taken in the
/// lanes of a vector where the processor has them and mostLanes allows (the same sums).
std::uint64_t sumRun(std::span<const ProfileAt> profiles, std::span<const double> delays, double steps,
                     double* sums, double floor = -std::numeric_limits<double>::infinity(),
                     double best = -std::numeric_limits<double>::infinity(), std::size_t mostLanes = 4);

} // namespace Vantrel
