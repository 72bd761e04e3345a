/*
 * Turns a channel's samples into volume through the calibrations held by five models, offers that
 * chain to the host as a conversion and writes its lines as a formula text. FirstStage picks at
 * most one line and hands back the factor of its unit; ComputeVolume carries the value through the
 * later stages, and GetCalibratedConversion samples the result at two points. Value and unit must
 * be chosen by the same tests, so GetUnit and GetConductanceUnit repeat the conditions of
 * ComputeVolume and FirstStage; change them together.
 */
#include "workflow/VolumeCalibrator.h"

#include <locale>
#include <sstream>

#include "workflow/ModelDocument.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

// The line through (b1, k1) and (b2, k2), as slope and offset. For 1 -> 5 and 3 -> 9 the slope is
// (5 - 9) / (1 - 3) = 2 and the offset 5 - 2 * 1 = 3. b1 and b2 must differ, which
// ValidateTwoPoint tests for.
std::pair<double, double> TwoPointLine(double b1, double k1, double b2, double k2) {
    const double slope = (k1 - k2) / (b1 - b2);
    return {slope, k1 - slope * b1};
}

// 10 to the power of the unit's prefix; 1 without one.
double Factor(const Ovo::Unit& unit) {
    return Ovo::SiPrefixScale(unit.prefix);
}

} // namespace

VolumeCalibrator::VolumeCalibrator(ModelDocument& document)
    : CalibratorBase(document), mConductance(document.GetModel(kConductanceModel)),
      mVolume(document.GetModel(kVolumeModel)), mCuvette(document.GetModel(kCuvetteModel)),
      mSaline(document.GetModel(kSalineModel)), mAlpha(document.GetModel(kAlphaModel)) {}

bool VolumeCalibrator::IsApplied() {
    return GetModelParam<ModelParam::ApplyConductanceCalibration>(mConductance) ||
           GetModelParam<ModelParam::ApplyVolumeCalibration>(mVolume) ||
           GetModelParam<ModelParam::ApplyCuvetteCalibration>(mCuvette) ||
           GetModelParam<ModelParam::ApplySalineCalibration>(mSaline) ||
           GetModelParam<ModelParam::ApplyAlpha>(mAlpha);
}

std::int32_t VolumeCalibrator::Kind() {
    return GetWorkflowKind(mDocument);
}

bool VolumeCalibrator::InUse() {
    return GetModelParam<ModelParam::WorkflowInUse>(mDocument.FindModel());
}

// The large-mammal workflow calibrates a volume channel and has no cuvette step; any other state, the
// workflow off or on with none chosen yet, keeps a cuvette calibration applied.
bool VolumeCalibrator::CuvetteApplies() {
    return GetModelParam<ModelParam::ApplyCuvetteCalibration>(mCuvette) && Kind() != 2;
}

std::pair<double, double> VolumeCalibrator::GetConductanceTwoPoint() const {
    return TwoPointLine(GetModelParam<ModelParam::ConductanceFirstRecorded>(mConductance),
                        GetModelParam<ModelParam::ConductanceFirstKnown>(mConductance),
                        GetModelParam<ModelParam::ConductanceSecondRecorded>(mConductance),
                        GetModelParam<ModelParam::ConductanceSecondKnown>(mConductance));
}

std::pair<double, double> VolumeCalibrator::GetVolumeTwoPoint() const {
    return TwoPointLine(GetModelParam<ModelParam::VolumeFirstRecorded>(mVolume),
                        GetModelParam<ModelParam::VolumeFirstKnown>(mVolume),
                        GetModelParam<ModelParam::VolumeSecondRecorded>(mVolume),
                        GetModelParam<ModelParam::VolumeSecondKnown>(mVolume));
}

bool VolumeCalibrator::CachedConversion(std::int32_t channel, ConversionInfo& info) {
    const ComPtr<IUnknown> cached = ComPtr<IUnknown>::Adopt(mCache.Find(channel));
    return cached && GetConversionInfo(cached.Get(), info);
}

bool VolumeCalibrator::CachedScaling(std::int32_t channel, UnitScalingInfo& scaling) {
    ConversionInfo info;
    if (!CachedConversion(channel, info) || info.scaling.hasScaling == 0)
        return false;
    scaling = info.scaling;
    return true;
}

double VolumeCalibrator::FirstStage(std::int32_t channel, double x, double& u) {
    const std::int32_t kind = Kind();
    // When none of the branches below runs, x goes back unchanged with a factor of 1.
    u = 1.0;
    ConversionInfo cached;
    if (kind == 1 && GetModelParam<ModelParam::ApplyConductanceCalibration>(mConductance)) {
        const auto [slope, offset] = GetConductanceTwoPoint();
        u = Factor(GetModelParam<ModelParam::ConductanceUnit>(mConductance));
        // The line gives an unprefixed value, and dividing by u puts it in the step's unit. With
        // slope 2, offset 0.003 and a milli unit, x = 0.001 gives 0.005 / 0.001 = 5.
        x = (slope * x + offset) / u;
    } else if (kind == 2 && GetModelParam<ModelParam::ApplyVolumeCalibration>(mVolume)) {
        const auto [slope, offset] = GetVolumeTwoPoint();
        u = Factor(GetModelParam<ModelParam::VolumeUnit>(mVolume));
        x = (slope * x + offset) / u;
    } else if (CachedConversion(channel, cached)) {
        // A conversion without a scaling of its own shows x in the raw unit's prefix, which is also
        // the unit GetUnit gives.
        const bool scales = cached.scaling.hasScaling != 0;
        u = Ovo::PrefixCodeScale(scales ? cached.scaling.prefixCode : cached.raw.prefixCode);
        x = (scales ? cached.scaling.scale * x + cached.scaling.offset : x) / u;
    }
    return x;
}

double VolumeCalibrator::ComputeConductance(std::int32_t channel, double x) {
    double u = 1.0;
    x = FirstStage(channel, x, u);
    // Undoes the division by u in FirstStage, so the result carries no prefix.
    return x * u;
}

double VolumeCalibrator::ComputeVolume(std::int32_t channel, double x, double factor) {
    const bool inUse = InUse();
    double u = 1.0;
    x = FirstStage(channel, x, u);
    // u * x takes the first stage's value back to unprefixed conductance before the cuvette line,
    // and dividing both terms by uc leaves the volume in the cuvette's volume unit. With x = 2, u
    // = 0.001, slope 0.01, intercept 0.000005 and uc = 0.000001 the result is 5 + 10000 * 0.001 *
    // 2 = 25. Without this stage x stays in the first stage's unit.
    if (CuvetteApplies()) {
        const double uc = Factor(GetModelParam<ModelParam::CuvetteVolumeUnit>(mCuvette));
        x = GetModelParam<ModelParam::CuvetteIntercept>(mCuvette) / uc +
            (GetModelParam<ModelParam::CuvetteSlope>(mCuvette) / uc) * u * x;
    }
    // The parallel conductance is brought to the prefix of the calibrated unit first: 0.000005
    // with factor 0.000001 takes off 5. This has to come before alpha: (25 - 5) / 0.8 is 25, while
    // dividing first would give 31.25 - 5 = 26.25.
    if (GetModelParam<ModelParam::ApplySalineCalibration>(mSaline))
        x -= GetModelParam<ModelParam::SalineParallelConductance>(mSaline) / factor;
    if (inUse && GetModelParam<ModelParam::ApplyAlpha>(mAlpha))
        x /= GetModelParam<ModelParam::Alpha>(mAlpha);
    return x;
}

Ovo::Unit VolumeCalibrator::GetUnit(std::int32_t channel) {
    if (CuvetteApplies())
        return Ovo::Unit(L"L", Ovo::Unit::kMicro);
    return GetConductanceUnit(channel);
}

Ovo::Unit VolumeCalibrator::GetConductanceUnit(std::int32_t channel) {
    const std::int32_t kind = Kind();
    if (kind == 1 && GetModelParam<ModelParam::ApplyConductanceCalibration>(mConductance))
        return GetModelParam<ModelParam::ConductanceUnit>(mConductance);
    if (kind == 2 && GetModelParam<ModelParam::ApplyVolumeCalibration>(mVolume))
        return GetModelParam<ModelParam::VolumeUnit>(mVolume);
    // Each source is asked only while the earlier ones have left the pointer empty: the cache,
    // then the document's data, then the unit service's default.
    ComPtr<IUnknown> conversion = ComPtr<IUnknown>::Adopt(mCache.Find(channel));
    if (IDocumentData* data = mDocument.DocumentData(); !conversion && data != nullptr)
        data->GetChannelUnit(channel, kDataAnyRecord, kDataUnitFlags, conversion.Put());
    if (IUnitService* service = mDocument.UnitService(); !conversion && service != nullptr)
        service->GetDefaultConversion(conversion.Put());
    ConversionInfo info;
    // With no conversion to be had, or none that can be read, the channel gets a
    // default-constructed unit.
    if (!conversion || !GetConversionInfo(conversion.Get(), info))
        return Ovo::Unit();
    // Name and prefix must come from the same side of the conversion, scaled or raw, so both lines
    // test hasScaling.
    Ovo::Unit unit((info.scaling.hasScaling != 0 ? info.scaledUnitName : info.rawUnitName).ToWString());
    unit.SetPrefixCode(info.scaling.hasScaling != 0 ? info.scaling.prefixCode : info.raw.prefixCode);
    return unit;
}

bool VolumeCalibrator::GetCalibratedConversion(std::int32_t channel, IUnknown** conversion) {
    // BeginCalibratedConversion can settle the request by itself; its result is then final and the
    // chain is not evaluated.
    const Start start = BeginCalibratedConversion(channel, conversion);
    if (start.done)
        return start.result;
    const Ovo::Unit target = GetUnit(channel);
    const double factor = Factor(target);
    // Each stage is a line, so two samples describe the whole chain: for y = 2x + 3 they are 5 and
    // 23, and (23 - 5) / (10 - 1) gives back the slope 2. The factor must come from the same
    // target unit that is passed on below, because the saline stage is scaled by it.
    const double y1 = ComputeVolume(channel, 1.0, factor), y2 = ComputeVolume(channel, 10.0, factor);
    // An empty value in an applied stage arrives here as NaN, and no conversion is made from it.
    if (IsNaN(y1) || IsNaN(y2))
        return false;
    return MakeTwoPointConversion(start.info, 1.0, 10.0, y1, y2, target, conversion);
}

Ovo::String VolumeCalibrator::BuildVolumeCalcText(std::int32_t channel) {
    const bool conductance = GetModelParam<ModelParam::ApplyConductanceCalibration>(mConductance),
               volume = GetModelParam<ModelParam::ApplyVolumeCalibration>(mVolume);
    const bool cuvette = GetModelParam<ModelParam::ApplyCuvetteCalibration>(mCuvette);
    const ComPtr<IUnknown> cached = ComPtr<IUnknown>::Adopt(mCache.Find(channel));
    std::wostringstream text;
    // A locale with a decimal comma would write 0,5 into the formula instead of 0.5.
    text.imbue(std::locale::classic());
    // Channel numbers count from 1; channel 2147483647 wraps to -2147483648, as 32-bit arithmetic on
    // Windows gives.
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(channel) + 1u);
    // With nothing to wrap, the plain form is enough: channel 2 gives ch3.
    if (!cached && !cuvette && !conductance && !volume) {
        text << L"ch" << number;
        return Ovo::String(text.str());
    }
    text << L"ch(" << number << L", \"base\")";
    // Puts the text so far inside a new line, so the stage applied first ends up innermost. The
    // text must be copied before the stream is cleared. Starting from ch(3, "base"), wrap(2, 0.5)
    // gives (2 * ch(3, "base") + 0.5), and a further wrap(10, 1) gives (10 * (2 * ch(3, "base") +
    // 0.5) + 1).
    const auto wrap = [&text](double slope, double offset) {
        const std::wstring inner = text.str();
        text.str(std::wstring());
        text << L"(" << slope << L" * " << inner << L" + " << offset << L")";
    };
    UnitScalingInfo scaling;
    // At most one first line is written, conductance before volume before the channel's own
    // scaling. If the cached conversion has no scaling, the base text stays as it is.
    if (conductance) {
        const auto [slope, offset] = GetConductanceTwoPoint();
        wrap(slope, offset);
    } else if (volume) {
        const auto [slope, offset] = GetVolumeTwoPoint();
        wrap(slope, offset);
    } else if (CachedScaling(channel, scaling)) {
        wrap(scaling.scale, scaling.offset);
    }
    if (cuvette)
        wrap(GetModelParam<ModelParam::CuvetteSlope>(mCuvette),
             GetModelParam<ModelParam::CuvetteIntercept>(mCuvette));
    return Ovo::String(text.str());
}

} // namespace Tarvik
