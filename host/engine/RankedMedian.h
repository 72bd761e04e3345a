#pragma once

// The running median of full windows of finite samples, by the ranks of a window's samples among
// themselves: a step takes the leaving sample out of every rank and puts the entering one in, and
// the median is the sample of the middle rank. Vector code without a branch that depends on the
// samples, so that noise costs no more than a smooth signal.

#include <cstddef>
#include <span>

namespace Vantrel {

/// The widest window rankedMedians takes.
inline constexpr std::size_t kRankedWidest = 47;

/// The median of the width samples (odd) about x[i] into out[i], for i from first up to end, while
/// the window lies inside x (with a few samples to spare after it) and holds finite samples only;
/// returns the index after the last one done: first where none is (or width is wider than
/// kRankedWidest). Equal samples take their order from where they lie. The vectors are the widest
/// the processor has (four, eight or sixteen lanes), of at most mostLanes lanes.
std::size_t rankedMedians(std::span<const float> x, std::size_t width, std::size_t first, std::size_t end,
                          std::span<float> out, std::size_t mostLanes = 16);

} // namespace Vantrel
