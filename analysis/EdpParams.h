#pragma once
// Parameters of "PVEdpDet": the least rise of the first peak above its
// preceding minimum ("Minimum Peak Height", in pressure units) and the
// processing range. Sources: [0] a cursor over the pressure channel, [1] a
// second, independent cursor over the same channel (so the cycle's samples can
// be read while [0] stays at the peak), [2] the peak events of the same
// pressure, one per cycle (OvoEventBase, value = peak pressure).

#include "analysis/EEH3EventWrapper.h"
#include "analysis/EEH3FloatExWrapper.h"
#include "analysis/EEH3ParamsBase.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tarvik {

class EdpParams : public EEH3::ParamsBase {
public:
    // The table's minimum of "Minimum Peak Height": the double epsilon, as a float.
    static constexpr float kDefaultMinPeakHeight = 2.220446049250313e-16f;

    void ReadArgs(std::wistream& in) override;
    void WriteArgs(std::wostream& out) const override;
    // Fails when source 0 is not a sample channel that can hand out a second cursor, or source 1
    // is not an event series.
    bool BuildSources(IUnknown* const* sources, std::int32_t count) override;

    EEH3::FloatExWrapper& Pressure() const { return static_cast<EEH3::FloatExWrapper&>(*sources[0]); }
    EEH3::FloatExWrapper& SecondCursor() const { return static_cast<EEH3::FloatExWrapper&>(*sources[1]); }
    EEH3::EventWrapper& Peaks() const { return static_cast<EEH3::EventWrapper&>(*sources[2]); }

    float minPeakHeight = kDefaultMinPeakHeight;
    std::vector<double> upstroke; // a cycle's samples, reused from cycle to cycle

    // End-diastolic points located ahead of the detector, on the module's workers, by the ticks of
    // the two peaks that bound their cycle (previous << 32 | current) in record aheadRecord, in the
    // order of their keys. A point depends on nothing but the samples from the previous peak to the
    // current one, which do not change once read; new sources forget them all.
    struct AheadPoint {
        std::int32_t tick = 0;
        double value = 0.0;
    };
    std::vector<std::pair<std::uint64_t, AheadPoint>> ahead;
    std::size_t aheadNext = 0; // the point after the one last taken
    std::int32_t aheadRecord = -1;
    std::int32_t aheadThrough = -1;  // the last peak tick a look-ahead of aheadRecord took in
    std::vector<float> aheadSamples; // the samples of the cycles of one look-ahead
};

} // namespace Tarvik
