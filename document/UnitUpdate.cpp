/*
 * Brings a channel's unit in line with a calibrator's result. UpdateChannelUnits asks the
 * calibrator for the calibrated conversion and stops if the channel already shows it. Otherwise
 * the unit goes one of two ways: straight to the host's data, or, if the channel's calculation
 * does not take units at once, as a document message describing the change. That message is built
 * from a conversion that UnitConvHandle has first checked for its record size.
 */
#include "document/UnitUpdate.h"

#include "core/ChannelUnitCache.h"
#include "core/XOvo.h"
#include "document/MergedEventReader.h"
#include "document/TarvikDocument.h"
#include "module/HostServices.h"
#include "module/SendDocMessage.h"
#include "module/ZARDocument.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/vantrel/IUnitService.h"
#include "workflow/CalibratorBase.h"

namespace Tarvik {

namespace {

constexpr DWORD kUnitRecordSize = 144;
constexpr DWORD kUnitChangeKind = 2;

// Whether the channel takes a new unit at once: it has no calculation, or its calculation says so.
bool TakesUnitAtOnce(IUnknown* settings, std::int32_t channel) {
    // A channel that cannot be looked up or has no calculation counts as taking the unit at once.
    // A calculation whose flags cannot be read does not, and its unit goes by message.
    const auto lookup = QueryInterfacePtr<IChannelLookup>(settings, IID_IChannelLookup);
    ComPtr<IUnknown> object;
    if (!lookup || lookup->GetChannel(channel, kChannelObject, object.Put()) != S_OK)
        return true;
    const auto calculation = object.Query<IChannelCalcFlags>(IID_IChannelCalcFlags);
    DWORD flags = 0;
    if (!calculation)
        return true;
    if (FAILED(calculation->GetFlags(&flags)))
        return false;
    return (flags & kCalcTakesUnitAtOnce) != 0;
}

Ovo::String PointText(IUnitConversion* conversion, LONG index) {
    ComPtr<IAutoOvoString> text;
    if (FAILED(conversion->GetPointText(index, text.Put())))
        return {};
    return Ovo::String(text.Get());
}

Ovo::String PrefixText(LONG code) {
    Ovo::Unit unit;
    unit.SetPrefixCode(code);
    return Ovo::String(unit.PrefixText());
}

void SendUnitChange(IUnknown* conversion, std::int32_t channel, ZARDocument& target) {
    UnitConvHandle handle;
    handle.Bind(conversion);
    const auto info = QueryInterfacePtr<IUnitConversion>(handle.Get(), IID_IUnitConversion);
    UnitRawInfo raw;
    UnitScalingInfo scaling;
    raw.flags = scaling.flags = scaling.hasScaling = 0;
    ComPtr<IAutoOvoString> scaledName;
    // Without the conversion's details there is nothing to describe, so no message is sent.
    if (!info || FAILED(info->GetConversionInfo(&raw, nullptr, &scaling, scaledName.Put())))
        return;
    // Stays null when there is no view service, and the message is then sent without it.
    ComPtr<IUnknown> travelling;
    if (IHostViewService* views = GetHostViewService())
        views->MakeViewObject(kUnitChangeMessage, static_cast<ULONG_PTR>(channel), kUnitChangeKind, 0,
                              travelling.Put());
    // The points are passed in the order 0, 2, 1, 3, as FormatRangeText takes them, not in index
    // order.
    const Ovo::String range =
        FormatRangeText(PointText(info.Get(), 0), PointText(info.Get(), 2), PointText(info.Get(), 1),
                        PointText(info.Get(), 3), Ovo::String(scaledName.Get()));
    const Ovo::String rawPrefix = PrefixText(raw.prefixCode), shownPrefix = PrefixText(scaling.prefixCode);
    // Each Adopt takes over the reference GetInterface returns. The record below holds bare
    // pointers, so these three owners must live until the send has returned.
    const ComPtr<IAutoOvoString> rangeObject = ComPtr<IAutoOvoString>::Adopt(range.GetInterface());
    const ComPtr<IAutoOvoString> rawObject = ComPtr<IAutoOvoString>::Adopt(rawPrefix.GetInterface());
    const ComPtr<IAutoOvoString> shownObject = ComPtr<IAutoOvoString>::Adopt(shownPrefix.GetInterface());
    MsgData6 record;
    record.channel = channel;
    record.hasScaling = scaling.hasScaling != 0 ? 1 : 0;
    record.rangeText = rangeObject.Get();
    record.rawPrefix = rawObject.Get();
    record.shownPrefix = shownObject.Get();
    record.decimals = static_cast<std::int32_t>(scaling.decimals);
    const auto handler = QueryInterfacePtr<IMessageHandler>(target.Identity(), IID_IMessageHandler);
    SendDocMessageWithArg(record, target, handler.Get(), travelling.Get(), 0);
}

} // namespace

void UnitConvHandle::Bind(IUnknown* conversion) {
    // Stored only after the size check, so when Bind throws, the handle keeps the conversion it
    // had.
    ComPtr<IUnknown> held(conversion);
    DWORD size = 0;
    IUnitService* service = GetUnitService();
    if (!held || service == nullptr || FAILED(service->GetConversionRecordSize(held.Get(), &size)) ||
        size != kUnitRecordSize)
        throw XOvo(Ovo::String(L"Units size mismatch in UnitConvHandle::Bind()"), OVO_E_MESSAGE_ONLY);
    mConversion = std::move(held);
}

bool UpdateChannelUnits(CalibratorBase& source, ISampleBlocks* data, std::int32_t channel,
                        ZARDocument& target) {
    // Returns true only when a unit was passed on. No channel, no data, no calibrated conversion
    // or an unchanged unit all give false.
    if (static_cast<std::uint32_t>(channel) == kNoChannel || channel < 0 || data == nullptr)
        return false;
    ComPtr<IUnknown> unit;
    if (!source.GetCalibratedConversion(channel, unit.Put()) || !unit)
        return false;
    LONG records = 0;
    ComPtr<IUnknown> shown;
    // The unit shown in the last record is the one compared: with 12 records that is index 11.
    // Without records it stays null.
    if (SUCCEEDED(data->GetRecordTotal(0, &records)) && records > 0)
        data->GetChannelConversion(kChannelConversionShown, records - 1, channel, shown.Put());
    // Without this test an unchanged unit would be passed on again at each refresh.
    if (Ovo::ChannelUnitCache::SameConversion(shown.Get(), unit.Get()))
        return false;
    ComPtr<IUnknown> settings;
    data->GetChannelSettings(0, settings.Put());
    if (TakesUnitAtOnce(settings.Get(), channel))
        data->ApplyChannelUnit(0, 0, channel, 1, unit.Get());
    else
        SendUnitChange(unit.Get(), channel, target);
    // True for both ways alike: it says that the unit was handed on, not which way it went.
    return true;
}

} // namespace Tarvik
