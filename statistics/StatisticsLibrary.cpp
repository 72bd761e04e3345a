// libtarvikstatistics.so: the special functions of the fits' statistics, from ALGLIB. A library of its
// own, which the module loads when a fit first needs one: ALGLIB takes milliseconds to load, and most
// analyses fit no relation that does.

#include <libalglib/specialfunctions.h>

#include <cstdint>

/// The value below which a Student t variable of degreesOfFreedom (at least 1) falls with the given
/// probability (between 0 and 1, exclusive): ALGLIB's invstudenttdistribution.
extern "C" __attribute__((visibility("default"))) double TarvikInverseStudentT(std::int32_t degreesOfFreedom,
                                                                               double probability) {
    return alglib::invstudenttdistribution(degreesOfFreedom, probability);
}
