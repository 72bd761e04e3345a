#pragma once
// The pressure calibration step (model 2): two points (recorded value, known
// pressure in mmHg) and the flag that applies the calibration. It observes the
// set-up model and is switched off when the pressure channel changes.

#include "workflow/ModelBase.h"

namespace Tarvik {

class PressureCalib : public ModelBase<kPressureModel> {
public:
    explicit PressureCalib(ModelDocument* document);

    // PressureFirstRecorded, PressureFirstKnown, PressureSecondRecorded, PressureSecondKnown f64;
    // ApplyPressureCalibration bool.
    bool LoadState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveState(Ovo::BinOStream& out) const override;
    StepMessage Validate() override;
    StepMessage CheckCanApply() override;
    void OnModelParamsChanged(Model* source, const ModelParamSet& changed) override;

private:
    double mRecorded1;
    double mKnown1;
    double mRecorded2;
    double mKnown2;
    bool mApply = false;
};

} // namespace Tarvik
