/*
 * Builds the pressure channel's conversion from parameters read out of the calibration model at
 * each call, so edited points take effect without being copied here.
 */
#include "workflow/PressureCalibrator.h"

#include "workflow/ModelDocument.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

PressureCalibrator::PressureCalibrator(ModelDocument& document)
    : CalibratorBase(document), mPressure(document.GetModel(kPressureModel)) {}

bool PressureCalibrator::IsApplied() {
    return GetModelParam<ModelParam::ApplyPressureCalibration>(mPressure);
}

Ovo::Unit PressureCalibrator::GetUnit(std::int32_t) {
    return Ovo::Unit(L"mmHg");
}

bool PressureCalibrator::GetCalibratedConversion(std::int32_t channel, IUnknown** conversion) {
    const Start start = BeginCalibratedConversion(channel, conversion);
    // The base class may settle the request by itself; its result is then final and the points are
    // not read.
    if (start.done)
        return start.result;
    const double raw1 = GetModelParam<ModelParam::PressureFirstRecorded>(mPressure),
                 known1 = GetModelParam<ModelParam::PressureFirstKnown>(mPressure);
    const double raw2 = GetModelParam<ModelParam::PressureSecondRecorded>(mPressure),
                 known2 = GetModelParam<ModelParam::PressureSecondKnown>(mPressure);
    if (IsNaN(raw1) || IsNaN(known1) || IsNaN(raw2) || IsNaN(known2))
        return false;
    // Both raw values go first, then both known ones, unlike the point-by-point order of the
    // parameters.
    return MakeTwoPointConversion(start.info, raw1, raw2, known1, known2, GetUnit(channel), conversion);
}

} // namespace Tarvik
