#pragma once
// The alpha calibration step (model 10): the factor alpha by which the volume
// is divided, found by comparing the catheter's cardiac output or stroke volume
// with a reference; the flag that applies it; and the pairs it was found from.
// It observes the set-up, cuvette, saline, volume and conductance models.

#include "workflow/ModelBase.h"

namespace Tarvik {

class AlphaCalib : public ModelBase<kAlphaModel> {
public:
    explicit AlphaCalib(ModelDocument* document);

    // Alpha f64; ApplyAlpha bool; AlphaSource i32; CatheterCardiacOutput, ReferenceCardiacOutput,
    // CatheterStrokeVolume, ReferenceStrokeVolume f64.
    bool LoadState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveState(Ovo::BinOStream& out) const override;
    StepMessage Validate() override;
    StepMessage CheckCanApply() override;
    void OnModelParamsChanged(Model* source, const ModelParamSet& changed) override;

    static constexpr std::int32_t kFromCardiacOutput = 1;
    static constexpr std::int32_t kFromStrokeVolume = 2;

private:
    double mAlpha;
    bool mApply = false;
    std::int32_t mSource = kFromStrokeVolume;
    double mCatheterCO;
    double mReferenceCO;
    double mCatheterSV;
    double mReferenceSV;
};

} // namespace Tarvik
