/*
 * Builds a recording from the formulas of a data source and answers reads of it. Control runs from
 * SetupChannel through NewRecord and repeated AddTicks to EndRecord; the first NewRecord creates
 * the recording and fixes its channels. Reads are passed on to mData, which stands on an empty
 * recording until then and on the real one afterwards. Configuration channels live apart in
 * mConfiguration, take no part in sampling and only keep the formula that AssignCalculation gives
 * them.
 */
#include "host/testbed/TestDocument.h"

#include "host/engine/CalcObject.h"
#include "host/engine/FormulaError.h"
#include "host/engine/FormulaParser.h"
#include "host/framework/Text.h"
#include "platform/vantrel/ICalcEnum.h"
#include "platform/vantrel/IUnitService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Vantrel {
namespace {

// Cross-multiplying lets unreduced fractions match: 1/1000 equals 2/2000 because 1 * 2000 == 2 *
// 1000. The products are formed in 128 bits so that they are not cut to the width of the terms. A
// zero denominator matches nothing, not even itself, so CanSample refuses such a period.
bool samePeriod(const PeriodFraction& a, const PeriodFraction& b) {
    if (a.denominator == 0 || b.denominator == 0)
        return false;
    return static_cast<__int128>(a.numerator) * b.denominator ==
           static_cast<__int128>(b.numerator) * a.denominator;
}

// An object without IUnitName gives an empty text instead of an error, so its channel can still be
// declared.
std::string unitText(IUnknown* unit) {
    ComPtr<IUnitName> name = ComPtr<IUnknown>(unit).Query<IUnitName>(IID_IUnitName);
    if (!name)
        return {};
    IAutoOvoString* base = nullptr;
    name->GetBaseText(&base);
    return Utf16ToUtf8(TakeString(base));
}

/// The formula of a channel source of the host's formula calculation.
std::u16string formulaOf(IUnknown* source) {
    // A source without ICalcEnum gives an empty text, which readFormulas passes to the parser like
    // any other formula.
    ComPtr<ICalcEnum> calc = ComPtr<IUnknown>(source).Query<ICalcEnum>(IID_ICalcEnum);
    if (!calc)
        return {};
    IAutoOvoString* text = nullptr;
    calc->GetArgs(&text);
    return TakeString(text);
}

} // namespace

// Each cast to the interface has to happen before the conversion to void*: with several interface
// bases, each has its own address within the object, and a bare this would be wrong for most of
// them.
void* TestDocument::find(REFIID iid) {
    if (iid == IID_IRecordData)
        return static_cast<IRecordData*>(this);
    if (iid == IID_IDocumentData)
        return static_cast<IDocumentData*>(this);
    if (iid == IID_IChannelLookup)
        return static_cast<IChannelLookup*>(this);
    if (iid == IID_IOnlineDataSinkRegistry)
        return static_cast<IOnlineDataSinkRegistry*>(this);
    if (iid == IID_IRecordingHost)
        return static_cast<IRecordingHost*>(this);
    if (iid == IID_IDataAcquisition)
        return static_cast<IDataAcquisition*>(this);
    if (iid == IID_IStrevDataSink)
        return static_cast<IStrevDataSink*>(this);
    if (iid == IID_IVirtualChannelService)
        return static_cast<IVirtualChannelService*>(this);
    if (iid == IID_IChannelCalcAssign)
        return static_cast<IChannelCalcAssign*>(this);
    return nullptr;
}

// --- Configuration channels ----------------------------------------------------------------------

namespace {

// The object of a configuration channel: it has no unit and no data of its own to drop.
class ConfigChannelObject : public ComObject<IChannelInfo, IChannelDataReset> {
public:
    HRESULT GetUnit(IUnknown** unit) override {
        if (!unit)
            return E_POINTER;
        *unit = nullptr;
        // S_FALSE is a success code, so a caller that tests only FAILED has to check the unit for
        // null as well.
        return S_FALSE;
    }
    HRESULT DropData() override { return S_OK; }

private:
    void* find(REFIID iid) override {
        if (iid == IID_IChannelInfo)
            return static_cast<IChannelInfo*>(this);
        if (iid == IID_IChannelDataReset)
            return static_cast<IChannelDataReset*>(this);
        return nullptr;
    }
};

} // namespace

// The pointer is good only until CreateChannel adds a channel, since growing the vector may move
// its elements.
TestDocument::ConfigChannel* TestDocument::configChannel(LONG number) {
    for (ConfigChannel& channel : mConfiguration)
        if (static_cast<LONG>(channel.ref.channel) == number)
            return &channel;
    return nullptr;
}

HRESULT TestDocument::CreateChannel(BSTR name, VirtualChannelRef* ref, BSTR* key) {
    if (!ref || !key)
        return E_POINTER;
    // A null name and an empty one are treated alike: with two channels present, the name becomes
    // "config3".
    std::u16string text = name ? std::u16string(name) : std::u16string();
    if (text.empty())
        text = u"config" + Utf8ToUtf16(std::to_string(mConfiguration.size() + 1));
    auto found = std::find_if(mConfiguration.begin(), mConfiguration.end(),
                              [&](const ConfigChannel& channel) { return channel.key == text; });
    if (found == mConfiguration.end()) {
        // Entries are not removed from mConfiguration, so its size gives the next unused number:
        // the third channel gets 0x10002.
        const auto number = kFirstConfigChannel + static_cast<LONG>(mConfiguration.size());
        mConfiguration.push_back(
            {text,
             {static_cast<DWORD>(number), 0xC0000000u},
             {},
             ComPtr<IUnknown>::Adopt(static_cast<IChannelInfo*>(new ConfigChannelObject))});
        // push_back may have invalidated found, so it is set again to the new last element.
        found = mConfiguration.end() - 1;
    }
    *ref = found->ref;
    *key = MakeBstr(found->key);
    return S_OK;
}

HRESULT TestDocument::GetChannelKey(VirtualChannelRef ref, BSTR* key) {
    if (!key)
        return E_POINTER;
    const ConfigChannel* channel = configChannel(static_cast<LONG>(ref.channel));
    if (!channel)
        return E_INVALIDARG;
    *key = MakeBstr(channel->key);
    return S_OK;
}

HRESULT TestDocument::ReleaseChannel(VirtualChannelRef ref) {
    ConfigChannel* channel = configChannel(static_cast<LONG>(ref.channel));
    if (!channel)
        return E_INVALIDARG;
    // Only the formula goes. The entry stays, because CreateChannel derives new numbers from the
    // size of the list, and its key still finds the same channel.
    channel->formula.clear();
    return S_OK;
}

HRESULT TestDocument::AssignCalculation(IUnknown* channel, IUnknown* calculation, IUnknown*) {
    // The formula is read from the CalcObject class itself, so another implementation of
    // ICalcObject is refused with E_INVALIDARG.
    const auto text = QueryInterfacePtr<ICalcObject>(calculation, IID_ICalcObject);
    const auto* object = dynamic_cast<const CalcObject*>(text.Get());
    // Channels are matched by address against the pointer stored at creation, the one GetChannel
    // hands out. Callers have to pass that pointer, not another interface of the same object.
    for (ConfigChannel& config : mConfiguration)
        if (config.object.Get() == channel) {
            if (!object)
                return E_INVALIDARG;
            config.formula = object->formula();
            return S_OK;
        }
    return E_INVALIDARG;
}

HRESULT TestDocument::GetRecordEnd(LONG record, RecordPosition* end) {
    if (!end)
        return E_POINTER;
    LONG tick = 0;
    // The end is filled in only after this succeeds; a failure leaves the caller's structure as it
    // was.
    const HRESULT hr = mData->GetRecordEndTick(record, &tick);
    if (FAILED(hr))
        return hr;
    end->mRecord = record;
    end->mRecordOffset = tick;
    return S_OK;
}

// Record 2 and tick 5 give 0x0000000200000005. Going through ULONG keeps a negative tick from
// spreading its sign bits into the record half.
HRESULT TestDocument::TickToPosition(LONG tick, LONG record, LONGLONG* position) {
    if (!position)
        return E_POINTER;
    *position = static_cast<LONGLONG>(static_cast<ULONGLONG>(static_cast<ULONG>(record)) << 32 |
                                      static_cast<ULONG>(tick));
    return S_OK;
}

// Keeps the low 32 bits and drops the record, so 0x0000000200000005 gives tick 5.
HRESULT TestDocument::PositionToTick(LONGLONG position, LONG* tick) {
    if (!tick)
        return E_POINTER;
    *tick = static_cast<LONG>(static_cast<ULONG>(static_cast<ULONGLONG>(position) & 0xFFFFFFFFu));
    return S_OK;
}

HRESULT TestDocument::GetRecordCount(LONG* count) {
    return mData->GetRecordCount(count);
}

HRESULT TestDocument::GetRecordEndTick(LONG record, LONG* tick) {
    return mData->GetRecordEndTick(record, tick);
}

HRESULT TestDocument::GetChannelCount(LONG record, DWORD flags, LONG* count) {
    return mData->GetChannelCount(record, flags, count);
}

HRESULT TestDocument::GetChannelEvents(LONG channel, LONG record, LONG endTick, IEnumEventEx** out) {
    return mData->GetChannelEvents(channel, record, endTick, out);
}

HRESULT TestDocument::GetChannelSamples(LONG channel, DWORD flags, LONG record, LONG endTick,
                                        ISampleChannel** out) {
    return mData->GetChannelSamples(channel, flags, record, endTick, out);
}

HRESULT TestDocument::GetChannelUnit(LONG channel, LONG record, DWORD flags, IUnknown** unit) {
    return mData->GetChannelUnit(channel, record, flags, unit);
}

HRESULT TestDocument::GetChannel(LONG channel, DWORD kind, IUnknown** out) {
    // Configuration numbers are tried first, since the recording does not know them. The caller
    // receives a reference of its own; with a null out the call goes on to mData.
    if (const ConfigChannel* config = configChannel(channel); config && out) {
        *out = config->object.Get();
        (*out)->AddRef();
        return S_OK;
    }
    return mData->GetChannel(channel, kind, out);
}

HRESULT TestDocument::AddSink(IOnlineDataSink* sink) {
    return mData->AddSink(sink);
}

HRESULT TestDocument::RemoveSink(IOnlineDataSink* sink) {
    return mData->RemoveSink(sink);
}

HRESULT TestDocument::SetupChannel(LONG channel, LONG enabled, VARIANT_BOOL, IUnknown* unit,
                                   PeriodFraction samplePeriod, const PeriodFraction* tickPeriod, HRESULT,
                                   IStrevDataSource*) {
    if (channel < 0 || !tickPeriod)
        return E_INVALIDARG;
    // Declarations are frozen while a record is open, because AddTicks sizes its columns by
    // mChannels and uses the formulas read for that record.
    if (mRecording && mRecording->sampling())
        return E_UNEXPECTED;
    // Channels may be declared in any order. Declaring channel 2 first makes three entries, and
    // CanSample refuses until 0 and 1 are declared too.
    if (static_cast<std::size_t>(channel) >= mChannels.size())
        mChannels.resize(static_cast<std::size_t>(channel) + 1);
    Channel& entry = mChannels[static_cast<std::size_t>(channel)];
    entry.declared = true;
    entry.enabled = enabled != 0;
    entry.unit = unitText(unit);
    entry.unitObject = ComPtr<IUnknown>(unit);
    entry.period = samplePeriod;
    // One tick period serves the whole document: the latest call replaces it, and CanSample then
    // compares every channel with the new value.
    mTickPeriod = *tickPeriod;
    return S_OK;
}

HRESULT TestDocument::CanSample(VARIANT_BOOL* canSample) {
    if (!canSample)
        return E_POINTER;
    // Once a recording exists its channel count is fixed, so declaring an additional channel
    // afterwards blocks further records.
    bool can = !mChannels.empty() && !(mRecording && mRecording->sampling()) &&
               (!mRecording || mRecording->channelCount() == mChannels.size());
    // Channels that are switched off are checked as well: they too must be declared and sample at
    // the tick rate.
    for (const Channel& channel : mChannels)
        can = can && channel.declared && samePeriod(channel.period, mTickPeriod);
    *canSample = can ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Names and units are copied as they stand at the first record; a later SetupChannel changes
// mChannels but not these. Channel index 0 is named "Channel 1".
void TestDocument::createRecording() {
    std::vector<ChannelInfo> channels;
    for (std::size_t k = 0; k < mChannels.size(); ++k)
        channels.push_back({"Channel " + std::to_string(k + 1), mChannels[k].unit});
    mRecording = std::make_unique<Recording>(std::move(channels));
    auto data = ComPtr<DocumentData>::Adopt(new DocumentData(*mRecording));
    // The sinks have to be taken over before mData is replaced, since the assignment below gives
    // up the reference to the old object that holds them.
    data->takeSinks(*mData.Get()); // those added before the first record
    mData = data;
}

HRESULT TestDocument::readFormulas(IStrevDataSource* source) {
    for (std::size_t k = 0; k < mChannels.size(); ++k) {
        Channel& channel = mChannels[k];
        // Cleared before the enabled check, so that a channel switched off since the last record
        // does not keep its old formula; AddTicks takes null to mean "no value".
        channel.formula.reset();
        if (!channel.enabled)
            continue;
        ComPtr<IUnknown> channelSource;
        source->CreateChannelSource(0, static_cast<LONG>(k), channelSource.Put());
        const std::u16string text = formulaOf(channelSource.Get());
        try {
            channel.formula =
                std::make_shared<SampleExpression>(FormulaParser::parse(text), mRecording->channelCount());
        } catch (const FormulaError&) {
            // Channels before the failing one keep their newly read formulas, but NewRecord opens
            // nothing and its next call reads them all again.
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

HRESULT TestDocument::NewRecord(LONG, IStrevDataSource* source, double tickPeriod, double startTime, double,
                                LONG, LONG, DWORD, VARIANT_BOOL) {
    VARIANT_BOOL can = VARIANT_FALSE;
    CanSample(&can);
    if (!source || can != VARIANT_TRUE || !std::isfinite(tickPeriod) || tickPeriod <= 0.0 ||
        !std::isfinite(startTime))
        return E_INVALIDARG;
    // The recording has to exist before the formulas are read, since readFormulas needs its
    // channel count. Sampling starts last, so a refused formula leaves no record open.
    if (!mRecording)
        createRecording();
    const HRESULT hr = readFormulas(source);
    if (FAILED(hr))
        return hr;
    mRecording->startSampling(tickPeriod, startTime);
    return S_OK;
}

HRESULT TestDocument::AddTicks(LONG count) {
    if (!mRecording || !mRecording->sampling())
        return E_UNEXPECTED;
    // Zero ticks are accepted and change nothing; a negative count is an error.
    if (count <= 0)
        return count == 0 ? S_OK : E_INVALIDARG;
    const std::int32_t record = mRecording->recordCount() - 1;
    // The open record is the last one, and its tick count is the first new tick: with 100 ticks
    // recorded and a count of 20, ticks 100 to 119 are computed.
    const Tick first = mRecording->record(record).tickCount();
    std::vector<std::vector<float>> columns(mChannels.size());
    std::vector<double> values(static_cast<std::size_t>(count));
    // Every column is computed before anything is appended, so all formulas see the recording as
    // it was before this block and the order of the channels does not affect the values.
    for (std::size_t k = 0; k < mChannels.size(); ++k) {
        if (mChannels[k].formula)
            mChannels[k].formula->evaluate(*mRecording, record, first, values);
        else
            std::fill(values.begin(), values.end(), std::numeric_limits<double>::quiet_NaN());
        // Narrows the computed doubles to the float samples that appendBlock takes; NaN stays NaN.
        columns[k].assign(values.begin(), values.end());
    }
    mRecording->appendBlock(columns);
    return S_OK;
}

// Ends whichever record is open, whatever number is passed. The recording is kept, so a later
// NewRecord adds to it.
HRESULT TestDocument::EndRecord(LONG) {
    if (!mRecording || !mRecording->sampling())
        return S_FALSE;
    mRecording->stopSampling();
    return S_OK;
}

} // namespace Vantrel
