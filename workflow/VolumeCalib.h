#pragma once
// The volume calibration step of the large-mammal workflow (model 11): two
// points, kept as recorded, recorded, known, known; the flag that applies the
// calibration; and the unit of the known values. It observes the set-up model
// and is switched off when the volume channel changes.

#include "workflow/ModelBase.h"
#include "workflow/TwoPointCalib.h"

namespace Tarvik {

class VolumeCalib : public ModelBase<kVolumeModel> {
public:
    explicit VolumeCalib(ModelDocument* document);

    // ApplyVolumeCalibration bool; VolumeFirstRecorded, VolumeSecondRecorded, VolumeFirstKnown,
    // VolumeSecondKnown f64; VolumeUnit as u32 prefix code and base text.
    bool LoadState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveState(Ovo::BinOStream& out) const override;
    StepMessage Validate() override;
    StepMessage CheckCanApply() override;
    void OnModelParamsChanged(Model* source, const ModelParamSet& changed) override;

private:
    TwoPointValues Values() const;

    bool mApply = false;
    double mRecorded1;
    double mRecorded2;
    double mKnown1;
    double mKnown2;
    Ovo::Unit mUnit;
};

} // namespace Tarvik
