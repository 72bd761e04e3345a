/*
 * Turns a loop parameter and a display range into a formula that the host's evaluator works out
 * for a channel. ApplySettings is the main path: it converts the range to the parameter's unit,
 * sets the output format, takes the source channels from the loop data and gives the evaluator its
 * text. ScaleToData builds its text with the same SelectorText to ask the host for the range of
 * the data. The settings are held as a private copy, so objects passed in or handed out can change
 * without affecting the calculation.
 */
#include "document/TarvikChannelCalculation.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "analysis/LoopParamNames.h"
#include "analysis/LoopParameters.h"
#include "analysis/TarvikData.h"
#include "document/FormulaTexts.h"
#include "document/HostLoopData.h"
#include "document/ITarvikDocInterface.h"
#include "document/TarvikDocument.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/vantrel/HostDocObject.h"

namespace Tarvik {
namespace {

constexpr DWORD kSettingsVersion = 1;
constexpr DWORD kCalculationFlags = 0x10000000;
// Serves both as the width below which a range is widened and as the smallest step it is widened
// by.
constexpr double kNarrowestRange = 1e-5;
// Relative step kept by a double at any magnitude (2^-40, far above its 2^-52 resolution).
constexpr double kRelativeStep = 9.094947017729282e-13;
// The parameters read from the pressure-volume-area channel: PVA, PE, CE.
constexpr std::uint32_t kFirstAreaParameter = 26;
constexpr std::uint32_t kLastAreaParameter = 28;

// Gives null for a null pointer and for any other kind of IPersistObject; the callers answer that
// with E_INVALIDARG.
TarvikChannelCalculation::Settings* AsSettings(IPersistObject* object) {
    return dynamic_cast<TarvikChannelCalculation::Settings*>(object);
}

// The unit of the settings' parameter in the module document's pressure and volume units; the
// settings' own without a module document (settings read back from storage carry none).
Ovo::Unit ParameterUnit(const TarvikChannelCalculation::Settings& settings, IUnknown* hostDocument) {
    TarvikDocument* document = ModuleDocumentOf(hostDocument);
    if (document == nullptr)
        return settings.unit;
    return GetLoopParamUnitText(static_cast<std::int32_t>(settings.parameter), document->GetPressureUnit(),
                                document->GetVolumeUnit());
}

} // namespace

// --- Settings -----------------------------------------------------------------------------------

TarvikChannelCalculation::Settings* TarvikChannelCalculation::Settings::Create(LONG channel) {
    return new Settings(channel);
}

// Copies field by field, with the channel passed through Create, so a new field needs its own line
// here. The caller owns the copy's one reference.
TarvikChannelCalculation::Settings* TarvikChannelCalculation::Settings::Copy() const {
    Settings* copy = Create(channel);
    copy->enabled = enabled;
    copy->unit = unit;
    copy->loopSourceRef = loopSourceRef;
    copy->areaSourceRef = areaSourceRef;
    copy->loopSource = loopSource;
    copy->areaSource = areaSource;
    copy->parameter = parameter;
    copy->bottom = bottom;
    copy->top = top;
    copy->decimals = decimals;
    return copy;
}

HRESULT TarvikChannelCalculation::Settings::Load(IBinInStream* stream) {
    DWORD version = 0, id = 0;
    LONG low = 0, high = 0;
    if (FAILED(stream->ReadU32(&version)))
        return E_FAIL;
    if (version > kSettingsVersion)
        return kFormatTooNew;
    // No settings of version 0 were ever written; a parameter the module does not have would show nothing.
    if (version == 0 || FAILED(stream->ReadU32(&id)) || FAILED(stream->Read4(&low)) ||
        FAILED(stream->Read4(&high)) || id < static_cast<DWORD>(LP_First) || id > static_cast<DWORD>(LP_Last))
        return E_FAIL;
    // A bound that is no number or infinite leaves no scale to draw the channel on.
    const float lowest = std::bit_cast<float>(low), highest = std::bit_cast<float>(high);
    if (!std::isfinite(lowest) || !std::isfinite(highest))
        return E_FAIL;
    // The fields are assigned only after every check has passed, which is how a refused stream
    // leaves them untouched.
    parameter = id;
    bottom = lowest;
    top = highest;
    return S_OK;
}

// The order must stay the one Load reads: version, parameter, bottom, top. Load takes the bounds
// as four raw bytes each and reinterprets them as floats.
HRESULT TarvikChannelCalculation::Settings::Save(IBinOutStream* stream) {
    stream->WriteU32(kSettingsVersion);
    stream->WriteU32(parameter);
    stream->WriteFloat(bottom);
    stream->WriteFloat(top);
    return stream->GetStatus();
}

// Decides whether an unforced ApplySettings does anything: settings that differ only in their unit
// or sources count as equal there and are skipped.
bool TarvikChannelCalculation::Settings::operator==(const Settings& other) const {
    return parameter == other.parameter && bottom == other.bottom && top == other.top &&
           decimals == other.decimals && enabled == other.enabled;
}

// --- The calculation --------------------------------------------------------------------------

TarvikChannelCalculation::TarvikChannelCalculation(IChannelCalcContext* context, DWORD word1, DWORD word2,
                                                   IUnknown* hostDocument)
    : ChannelCalcBase(context, word1, word2), mHostDocument(hostDocument),
      mSettings(ComPtr<Settings>::Adopt(Settings::Create())) {
    // A plain pointer into the loop data, taken once and without a reference. If there is no loop
    // data at this moment it stays null, and ApplySettings then shows the constant 0.
    if (TarvikData* loops = LoopDataOf(hostDocument))
        mChannels = &loops->GetVChanData();
}

Ovo::String TarvikChannelCalculation::SelectorText(const Settings& settings, double pressureFactor,
                                                   double volumeFactor, VirtualChannelRef* source) {
    // Parameters 26, 27 and 28 use the area channel, 25 and 29 the loop channel. The name in the
    // text and the reference handed out are chosen by the same test, so they belong to one
    // channel.
    const bool area = settings.parameter >= kFirstAreaParameter && settings.parameter <= kLastAreaParameter;
    if (source != nullptr)
        *source = area ? settings.areaSourceRef : settings.loopSourceRef;
    return BuildParamSelectorFormula(area, area ? settings.areaSource : settings.loopSource,
                                     settings.parameter, pressureFactor, volumeFactor);
}

void TarvikChannelCalculation::WidenRange(double& top, double& bottom) {
    if (std::fabs(top - bottom) >= kNarrowestRange)
        return;
    // For top and bottom both 5, the relative part is about 4.5e-12, so the step is 1e-5 and the
    // range becomes 4.99999 to 5.00001. For both 1e9 the relative part wins with about 9.1e-4.
    const double step =
        std::max(kNarrowestRange, std::max(std::fabs(top), std::fabs(bottom)) * kRelativeStep);
    top += step;
    bottom -= step;
}

std::pair<double, double> TarvikChannelCalculation::PrefixFactors(IUnknown* hostDocument) {
    std::pair<double, double> factors{1.0, 1.0};
    const auto host = QueryInterfacePtr<IHostDocument>(hostDocument, IID_IHostDocument);
    ComPtr<IUnknown> module;
    if (!host || host->FindObject(DocMsgId<DocMsg::DocumentType>(), module.Put()) != S_OK)
        return factors;
    if (const auto document = QueryInterfacePtr<ITarvikDocInterface>(module.Get(), IID_ITarvikDocInterface)) {
        // Each factor falls back to 1 separately, so a failed pressure call does not cost the
        // volume factor, and nothing a failed call may have written is used.
        if (FAILED(document->GetPressureScale(0, &factors.first)))
            factors.first = 1.0;
        if (FAILED(document->GetVolumeScale(0, &factors.second)))
            factors.second = 1.0;
    }
    return factors;
}

void TarvikChannelCalculation::ScaleToData(Settings& settings, IUnknown* hostDocument) {
    if (!settings.enabled)
        return;
    if (TarvikData* loops = LoopDataOf(hostDocument))
        loops->GetVChanData().GetChannelRefs(settings.loopSourceRef, settings.areaSourceRef);
    // The same names as in ApplySettings, so that the range is asked for over the channels the
    // applied formula will read.
    settings.loopSource = Ovo::String(u"tarvik");
    settings.areaSource = Ovo::String(u"pva");
    const auto [pressure, volume] = PrefixFactors(hostDocument);
    VirtualChannelRef source;
    const Ovo::String text = SelectorText(settings, pressure, volume, &source);
    IClassRegistry* registry = GetClassRegistry();
    ComPtr<IChannelRangeQuery> query;
    if (registry == nullptr ||
        FAILED(registry->GetService(MsgIdClass<HostMsgGuidC203, kChannelFormulaClassNumber>::Id(),
                                    IID_IChannelRangeQuery, query.PutVoid())))
        return;
    // The query answers into locals, so a failure leaves the old bottom and top, though the source
    // references and names set above stay changed.
    double bottom = 0.0, top = 0.0;
    const auto textObject = ComPtr<IAutoOvoString>::Adopt(text.GetInterface());
    if (query->GetRange(textObject.Get(), source, kChannelFormulaFlags, settings.channel, hostDocument,
                        &bottom, &top) != S_OK)
        return;
    // The engine's values are in the parameter's unit; the settings keep the range in base units.
    settings.bottom = static_cast<float>(bottom * Ovo::SiPrefixScale(settings.unit.prefix));
    settings.top = static_cast<float>(top * Ovo::SiPrefixScale(settings.unit.prefix));
}

HRESULT TarvikChannelCalculation::ApplySettings(IPersistObject* object, BOOL force) {
    Settings* given = AsSettings(object);
    if (given == nullptr)
        return E_INVALIDARG;
    // S_FALSE means that nothing was done. Force is the way past the comparison when only the unit
    // or the sources have changed.
    if (!force && *given == *mSettings.Get())
        return S_FALSE;
    if (force)
        AttachToMessageId(MsgIdClass<HostMsgGuidC9C5, kChannelCalculationClassNumber>::Id());
    // The host's values are in the parameter's unit, and so is the mapping it is given; the
    // settings keep the range in base units.
    const Ovo::Unit unit = ParameterUnit(*given, mHostDocument.Get());
    double top = unit.ScaleFromBase(given->top), bottom = unit.ScaleFromBase(given->bottom);
    // Widened after the conversion because the 1e-5 limit is meant for displayed values. A range
    // of 0 to 5e-6 L would count as too narrow, while the same range as 0 to 5 uL is left alone.
    WidenRange(top, bottom);
    const auto unitText = ComPtr<IAutoOvoString>::Adopt(Ovo::String(unit.Text()).GetInterface());
    // The decimals are kept as a float and cut toward zero, so 4.9 gives 4.
    SetOutputFormat(top, bottom, static_cast<std::int32_t>(std::trunc(given->decimals)), unitText.Get());

    VirtualChannelRef loops, area;
    const bool available =
        mChannels != nullptr && mChannels->GetChannelRefs(loops, area) && loops.IsDefined();
    const auto [pressure, volume] = PrefixFactors(mHostDocument.Get());
    // The caller's object is left alone: the copy receives the unit worked out above and, when
    // loop data is available, the current sources. Otherwise it keeps the sources it came with.
    mSettings = ComPtr<Settings>::Adopt(given->Copy());
    mSettings->unit = unit;
    if (available) {
        mSettings->loopSourceRef = loops;
        mSettings->areaSourceRef = area;
        mSettings->loopSource = Ovo::String(u"tarvik");
        mSettings->areaSource = Ovo::String(u"pva");
    }
    // Without an evaluator the settings are still stored. Without a loop channel the text is "0"
    // with a default source reference, so the evaluator does not keep an earlier formula.
    if (IChannelFormula* evaluator = Evaluator()) {
        VirtualChannelRef source;
        const Ovo::String text =
            available ? SelectorText(*mSettings.Get(), pressure, volume, &source) : Ovo::String(u"0");
        evaluator->SetText(ComPtr<IAutoOvoString>::Adopt(text.GetInterface()).Get(), source,
                           kChannelFormulaFlags);
    }
    return ApplyEvaluatorResult();
}

// Stores the settings without setting the output format or the formula. An unforced ApplySettings
// with equal settings then finds no difference and returns S_FALSE, so they need force to take
// effect.
HRESULT TarvikChannelCalculation::SetSettings(IPersistObject* object) {
    Settings* given = AsSettings(object);
    if (given == nullptr)
        return E_INVALIDARG;
    mSettings = ComPtr<Settings>::Adopt(given->Copy());
    return S_OK;
}

// The copy's one reference passes to the caller, who has to release it.
HRESULT TarvikChannelCalculation::GetSettings(IPersistObject** settings) {
    if (settings == nullptr)
        return E_POINTER;
    *settings = mSettings->Copy();
    return S_OK;
}

HRESULT TarvikChannelCalculation::GetFlags(DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    *flags = kCalculationFlags;
    return S_OK;
}

HRESULT TarvikChannelCalculation::GetName(BSTR* name) {
    return Ovo::String(u"Tarvik").PutBSTR(name);
}

} // namespace Tarvik
