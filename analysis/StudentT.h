#pragma once

#include <cstdint>

namespace ExtLib {

/// The value below which a Student t variable of degreesOfFreedom (at least 1) falls with the given
/// probability (between 0 and 1, exclusive): ALGLIB's invstudenttdistribution, from the statistics
/// library beside the module (libtarvikstatistics.so), loaded on the first call. Throws
/// std::runtime_error where that library cannot be loaded.
double InverseStudentT(std::int32_t degreesOfFreedom, double probability);

} // namespace ExtLib
