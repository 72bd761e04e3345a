#pragma once
// The cuvette calibration step of the small-mammal workflow (model 5): a
// linear relation from conductance to volume (slope, intercept) found from wells
// of known volume, the flag that applies it, the unit of the well volumes, one
// value per well column and the calibration table. It observes the conductance
// and set-up models.

#include <optional>

#include "workflow/ModelBase.h"

namespace Tarvik {

class CuvetteCalib : public ModelBase<kCuvetteModel> {
public:
    explicit CuvetteCalib(ModelDocument* document);

    // CuvetteSlope, CuvetteIntercept f64; ApplyCuvetteCalibration bool; CuvetteVolumeUnit; u32 N and
    // the N f64 of CuvetteWellVolumes.
    bool LoadState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveState(Ovo::BinOStream& out) const override;
    // u32 rows, u32 columns, then rows * columns f64 cells row by row (a missing cell is written
    // empty).
    bool LoadExtraState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveExtraState(Ovo::BinOStream& out) const override;
    StepMessage Validate() override;
    StepMessage CheckCanApply() override;
    void OnModelParamsChanged(Model* source, const ModelParamSet& changed) override;

    // The bounds of slope and intercept.
    static constexpr double kLimit = 100000.0;

private:
    double mSlope;
    double mIntercept;
    bool mApply = false;
    Ovo::Unit mUnit;
    std::vector<double> mWells;
    CuvetteTable mTable;
    // The wells and line as they stood when the conductance calibration or the volume channel
    // changed under them: their conductances were read through what changed, so the line is refused
    // until the wells or the line change. Not persisted.
    struct Measured {
        CuvetteTable table;
        double slope;
        double intercept;
    };
    std::optional<Measured> mStale;
    bool IsStale() const;
};

} // namespace Tarvik
