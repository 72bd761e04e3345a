#pragma once
// The statistics of the loop parameters over the loops of an analysis, as a module's loop data (the
// child data it hands the host document) computes them for its own table: a host prints these instead
// of summing the loops' values itself, and which loops the user left out of them.

#include "platform/win32/unknown.h"

#include <cstddef>
#include <cstdint>

inline constexpr IID IID_ILoopStatistics = MakeGuid("{91D66490-C55E-4630-9AE7-2C97744C69AD}");

// One loop parameter over the loops taking part (those of the analysis the user did not leave out),
// in the units the analysed channels show (their unit conversions applied); values that are not
// finite are left out.
struct LoopParamStatistics {
    std::int32_t count = 0; // the finite values
    std::int32_t reserved = 0;
    double mean = 0.0;    // NaN without values
    double sd = 0.0;      // the sample standard deviation (n - 1); NaN for fewer than two values
    double minimum = 0.0; // NaN without values
    double maximum = 0.0;
};

static_assert(sizeof(LoopParamStatistics) == 40);
static_assert(offsetof(LoopParamStatistics, mean) == 8);
static_assert(offsetof(LoopParamStatistics, maximum) == 32);

struct ILoopStatistics : IUnknown {
    // The statistics of the loop parameters ids[0 .. count - 1] (the module's parameter numbers) into
    // statistics[0 .. count - 1]. A parameter the module does not give, or cannot give now, has count
    // 0 and NaNs. E_POINTER for null arrays with a count above 0; E_INVALIDARG for a negative count.
    virtual HRESULT GetParamStatistics(std::int32_t count, const std::int32_t* ids,
                                       LoopParamStatistics* statistics) = 0; // slot 3
    // The loops the user left out (unchecked in the loop view, or kept unchecked by the settings the
    // module loaded): their indices among the analysis's loops in order (from 0, the loops a host
    // numbers from 1), increasing, into loops[0 .. capacity - 1]; *count receives how many there are,
    // also when they do not all fit. E_POINTER for a null count, or null loops with a capacity above 0;
    // E_INVALIDARG for a negative capacity.
    virtual HRESULT GetLoopsLeftOut(std::int32_t capacity, std::int32_t* loops,
                                    std::int32_t* count) = 0; // slot 4

protected:
    ~ILoopStatistics() = default;
};
