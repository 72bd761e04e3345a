/*
 * Composes formula strings from the set-up model, the loop data and the arguments given. The texts
 * put together here go through a stream fixed to the classic locale. The analyser text nests the
 * detector text, and the same region suffix closes both. The pressure-volume-area text first runs
 * fits and falls back on a fixed default when they do not give all its numbers. The short
 * functions at the end read single model parameters.
 */
#include "document/FormulaTexts.h"

#include <climits>
#include <locale>
#include <sstream>
#include <vector>

#include "analysis/TarvikData.h"
#include "document/TarvikDocument.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/VolumeCalibrator.h"

namespace Tarvik {

namespace {

constexpr std::int32_t kEcgSource = 1;
constexpr std::int32_t kLinear = 0;
constexpr std::int32_t kCurved = 1; // quadratic ESPVR, exponential EDPVR

// A wide stream whose numbers are written in the classic locale (%g with precision 6).
struct FormulaStream : std::wostringstream {
    // A locale with a decimal comma would write 0.5 as "0,5", which reads as two arguments. The
    // locale is set on this stream alone, so the global one stays as it is.
    FormulaStream() { imbue(std::locale::classic()); }
    Ovo::String Text() const { return Ovo::String(str()); }
};

// A word of a stored position as the signed 32-bit number the texts carry.
std::int32_t Signed(std::uint32_t word) {
    return static_cast<std::int32_t>(word);
}

// Channel numbers count from 1; a stored channel of 2147483647 wraps to -2147483648, as 32-bit
// arithmetic on Windows gives.
void WriteChannel(std::wostream& out, std::uint32_t channel) {
    // Index 0 gives "ch1". The 1 is added to the unsigned value, where wrapping is defined; a
    // signed sum would overflow.
    out << L"ch" << Signed(channel + 1u);
}

} // namespace

void AppendAnalysisLimits(std::wostream& out, const Model& setup) {
    // The pair is (tick, record), so second is written before first: (250, 3) gives ", 3, 250".
    const WordPair start = GetModelParam<ModelParam::AnalysisStart>(setup);
    out << L", " << Signed(start.second) << L", " << Signed(start.first);
    // Tested first, so online mode wins over a region set to the whole channel.
    if (GetModelParam<ModelParam::OnlineAnalysis>(setup)) {
        out << L", -1, -1";
    } else if (GetModelParam<ModelParam::AnalysisRegion>(setup) == kWholeChannel) {
        out << L", " << INT_MAX << L", " << INT_MAX;
    } else {
        const WordPair end = GetModelParam<ModelParam::AnalysisEnd>(setup);
        out << L", " << Signed(end.second) << L", " << Signed(end.first);
    }
}

Ovo::String BuildEdpDetectorFormula(bool omitLimits, const ModelPtr& setup) {
    FormulaStream out;
    if (GetModelParam<ModelParam::EndDiastoleSource>(setup) == kEcgSource) {
        out << L"PVEcgEdpDet(" << GetEcgSourceText(setup).ToWString();
    } else {
        const std::uint32_t pressure = GetModelParam<ModelParam::PressureChannel>(setup);
        const double height = GetModelParam<ModelParam::PeakMinHeight>(setup);
        // Channel and height each appear twice, in the inner peak detector and in the outer one.
        // Index 0, height 5 and period 0.1 without limits give "PVEdpDet(ch1, CMPeakDet(ch1, 5,
        // 0.1), 5)".
        out << L"PVEdpDet(";
        WriteChannel(out, pressure);
        out << L", CMPeakDet(";
        WriteChannel(out, pressure);
        out << L", " << height << L", " << GetModelParam<ModelParam::PeakMinPeriod>(setup) << L"), "
            << height;
    }
    // The limits need a model to read from, so a null one leaves them out as well.
    if (!omitLimits && setup)
        AppendAnalysisLimits(out, *setup);
    out << L")";
    return out.Text();
}

Ovo::String MakeEdpDetectorFormula(const ModelPtr& setup) {
    return BuildEdpDetectorFormula(true, setup);
}

Ovo::String BuildAnalyzerFormula(bool withVolumeChannel, const ModelPtr& setup) {
    FormulaStream out;
    out << L"TarvikAnalyzer(";
    WriteChannel(out, GetModelParam<ModelParam::PressureChannel>(setup));
    out << L", ";
    if (withVolumeChannel)
        WriteChannel(out, GetModelParam<ModelParam::VolumeChannel>(setup));
    else
        out << L"pvvolumewithoutvp";
    // The region is written twice, inside the detector and again for the analyser. Channels 0 and
    // 1, ECG source S, start (0, 0) and online mode give "TarvikAnalyzer(ch1, ch2, PVEcgEdpDet(S,
    // 0, 0, -1, -1), 0, 0, -1, -1)".
    out << L", " << BuildEdpDetectorFormula(false, setup).ToWString();
    if (setup)
        AppendAnalysisLimits(out, *setup);
    out << L")";
    return out.Text();
}

Ovo::String MakeAnalyzerFormula(const ModelPtr& setup) {
    return BuildAnalyzerFormula(true, setup);
}

Ovo::String MakeAnalyzerFormulaOnVirtualVolume(const ModelPtr& setup) {
    return BuildAnalyzerFormula(false, setup);
}

Ovo::String MakeVolumeFormula(VolumeCalibrator& calibrator, const ModelPtr& setup) {
    // The calibrator gets the stored index as it is, without the 1 that WriteChannel adds.
    return calibrator.BuildVolumeCalcText(Signed(GetModelParam<ModelParam::VolumeChannel>(setup)));
}

Ovo::String BuildMaxDetectorFormula(const Ovo::String& source, const ModelPtr&) {
    FormulaStream out;
    out << L"PVMaxDet(" << source.ToWString() << L")";
    return out.Text();
}

namespace {

// The fitted terms of the chosen relations; false when a chosen fit fails.
bool FitTerms(TarvikData& data, std::int32_t espvrType, std::int32_t edpvrType, double (&es)[3],
              double (&ed)[2]) {
    // The linear fits require a third output, which the formula has no place for.
    double unused = 0.0;
    // A type that is neither linear nor curved runs no fit, leaves its terms at zero and does not
    // count as a failure.
    if (espvrType == kLinear && !data.FitLinearESPVR(es[0], es[1], unused))
        return false;
    if (espvrType == kCurved) {
        std::vector<double> terms(3, 0.0);
        if (!data.FitQuadraticRelation(terms, nullptr, true))
            return false;
        // Bounded by both sizes: if the vector comes back shorter than three, the remaining terms
        // stay zero.
        for (std::size_t i = 0; i < 3 && i < terms.size(); ++i)
            es[i] = terms[i];
    }
    if (edpvrType == kLinear && !data.FitLinearEDPVR(ed[0], ed[1], unused))
        return false;
    // No r^2: the formula takes the terms only, and r^2 is a pass over every point of its own.
    if (edpvrType == kCurved && !data.FitExponentialRelation(&ed[0], &ed[1], nullptr, true))
        return false;
    return true;
}

} // namespace

Ovo::String BuildPvaCalcText(TarvikData& data, std::int32_t espvrType, std::int32_t edpvrType,
                             bool hostBusy) {
    static const Ovo::String kDefault(L"PVACalc(tarvik, -1 , 0, 0, 0, 0, 0, 0, 0)");
    double es[3] = {0.0, 0.0, 0.0};
    double ed[2] = {0.0, 0.0};
    double pressure = 0.0, volume = 0.0;
    // The tests stop at the first that fails, so no fit is run when the loops are too few or the
    // host is busy.
    if (!data.HasEnoughLoops() || hostBusy || !FitTerms(data, espvrType, edpvrType, es, ed) ||
        !data.FitPressureVolumeRelations(pressure, volume))
        return kDefault;
    FormulaStream out;
    out << L"PVACalc(tarvik, " << espvrType << L", " << edpvrType << L", " << pressure << L", " << volume;
    // All three ESPVR and both EDPVR terms are written whatever the types, which keeps the
    // argument count equal to the default's. Two linear fits meeting at pressure 80 and volume 40
    // could give "PVACalc(tarvik, 0, 0, 80, 40, 2.5, -10, 0, 0.1, 3)", where the 0 after -10 is
    // the quadratic term that a linear fit leaves alone.
    for (double term : es)
        out << L", " << term;
    for (double term : ed)
        out << L", " << term;
    out << L")";
    return out.Text();
}

Ovo::String BuildParamSelectorFormula(bool area, const Ovo::String& source, std::uint32_t parameter,
                                      double pressureFactor, double volumeFactor) {
    FormulaStream out;
    out << (area ? L"TarvikPVAParamSelector(" : L"TarvikParamSelector(") << source.ToWString() << L", "
        << parameter << L", " << pressureFactor << L", " << volumeFactor << L")";
    return out.Text();
}

std::uint32_t GetPressureChannelParam(const ModelPtr& setup) {
    return GetModelParam<ModelParam::PressureChannel>(setup);
}

std::uint32_t GetVolumeChannelParam(const ModelPtr& setup) {
    return GetModelParam<ModelParam::VolumeChannel>(setup);
}

Ovo::String GetEcgSourceText(const ModelPtr& setup) {
    // Only the first text of the pair goes into a formula.
    return GetModelParam<ModelParam::EcgEventSource>(setup).first;
}

std::int32_t GetEspvrRegressionType(const ModelPtr& loopView) {
    return GetModelParam<ModelParam::EsRelationType>(loopView);
}

std::int32_t GetEdpvrRegressionType(const ModelPtr& loopView) {
    return GetModelParam<ModelParam::EdRelationType>(loopView);
}

} // namespace Tarvik
