/*
 * Reads and writes the detector's arguments in one order, height then limits, and turns two host
 * sources into the three cursors it runs on.
 */
#include "analysis/EdpParams.h"

#include <cfloat>
#include <iomanip>
#include <istream>
#include <ostream>

namespace Tarvik {

void EdpParams::ReadArgs(std::wistream& in) {
    minPeakHeight = kDefaultMinPeakHeight;
    double height = minPeakHeight;
    if (EEH3::ReadNumber(in, height))
        minPeakHeight = SaturateToFloat(height);
    ReadLimits(in);
}

void EdpParams::WriteArgs(std::wostream& out) const {
    // Nine significant digits bring a finite float back exactly.
    out << std::setprecision(9) << minPeakHeight << L' ';
    WriteLimits(out);
}

bool EdpParams::BuildSources(IUnknown* const* host, std::int32_t count) {
    // Cleared before the checks, so a failed rebuild leaves no points of the old sources either.
    ahead.clear();
    aheadRecord = aheadThrough = -1;
    if (count < 2 || !host[0])
        return false;
    const auto channel = QueryInterfacePtr<ISampleChannel>(host[0], IID_ISampleChannel);
    if (!channel)
        return false;
    ComPtr<ISampleChannel> second;
    const HRESULT cloned = channel->CloneCursor(second.Put());
    auto peaks = EEH3::EventWrapper::Create(host[1], sizeof(OvoEventBase));
    if (FAILED(cloned) || !second || !peaks)
        return false;
    // Added only once all three exist, in the order the accessors index them.
    sources.push_back(std::make_unique<EEH3::FloatExWrapper>(channel.Get()));
    sources.push_back(std::make_unique<EEH3::FloatExWrapper>(second.Get()));
    sources.push_back(std::move(peaks));
    return true;
}

} // namespace Tarvik
