/*
 * Connects a module's channel calculations to the host: it hands a calculation an evaluator that
 * holds formula text, and turns that formula into sample values. A DerivedChannel creates the
 * calculation with itself as context; when SetResult brings the evaluator back, the channel takes
 * its text and compiles it against the recording's data. From then on values() evaluates the
 * compiled formula for the record asked for, and codes() scales the values to 16 bits by the
 * format from SetOutputFormat. The functions at the end find the module's calculation classes and
 * translate class ids between processes, whose numbering can differ.
 */
#include "host/document/ChannelCalculations.h"

#include "host/framework/ByteStreams.h"
#include "host/framework/Text.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/vantrel/EventRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

// --- The evaluator ------------------------------------------------------------------------------

/// The evaluator's own IUnknown: its count and the interfaces it hands the calculation.
class ChannelFormula::Own final : public IUnknown {
public:
    explicit Own(ChannelFormula& formula) : mFormula(formula) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is answered with this object and not the outer one, as COM aggregation asks:
        // the outer object holds the evaluator through this pointer and controls its life by it.
        if (iid == IID_IUnknown)
            *out = static_cast<IUnknown*>(this);
        else if (iid == IID_IChannelFormula)
            *out = static_cast<IChannelFormula*>(&mFormula);
        else if (iid == IID_IChannelFormulaResult)
            *out = static_cast<IChannelFormulaResult*>(&mFormula);
        else if (iid == IID_IChannelDataReset)
            *out = static_cast<IChannelDataReset*>(&mFormula);
        else
            return E_NOINTERFACE;
        // The reference goes through the pointer handed out: for IUnknown it counts here, for the
        // other interfaces ChannelFormula passes it on to the outer object.
        static_cast<IUnknown*>(*out)->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mReferences; }
    ULONG Release() override {
        const ULONG left = --mReferences;
        // Deleting the formula destroys this object too, since the formula owns it through mOwn;
        // the count is therefore returned from a local.
        if (left == 0)
            delete &mFormula;
        return left;
    }

private:
    ChannelFormula& mFormula;
    std::atomic<ULONG> mReferences{1};
};

// The outer object is kept as a plain pointer without a reference: it holds the evaluator, and a
// counted pointer back would keep both alive for ever.
ChannelFormula::ChannelFormula(IUnknown* outer) : mOuter(outer), mOwn(std::make_unique<Own>(*this)) {}

IUnknown* ChannelFormula::Create(IUnknown* outer) {
    auto* formula = new ChannelFormula(outer);
    return formula->mOwn.get();
}

HRESULT ChannelFormula::SetText(IAutoOvoString* text, VirtualChannelRef source, DWORD flags) {
    mText = ReadString(text);
    mSource = source;
    mFlags = flags;
    return S_OK;
}

HRESULT ChannelFormula::Start(DWORD, LONG, LONG) {
    ++mStarts;
    return S_OK;
}

HRESULT ChannelFormula::DropData() {
    return S_OK;
}

// For 6 ticks and events of value 5 at tick 1 and 7 at tick 4, the later event fills ticks 4 and 5
// first, then the earlier one fills 1 to 3, and tick 0 keeps its 0.
std::vector<double> HeldEventValues(std::span<const std::byte> events, std::size_t eventSize, Tick ticks) {
    std::vector<double> values(static_cast<std::size_t>(std::max<Tick>(ticks, 0)), 0.0);
    // A shorter record could not hold an EventRecord, and a size of 0 would divide by zero below.
    if (eventSize < sizeof(EventRecord))
        return values;
    // From the last event back, each holds the ticks from its own up to the first one a later event
    // holds: every tick is written once.
    Tick held = static_cast<Tick>(values.size());
    for (std::size_t at = events.size() / eventSize * eventSize; at >= eventSize; at -= eventSize) {
        const auto event = ReadEventRecord<EventRecord>(events.data() + at - eventSize);
        // An event before the record holds from tick 0. One at or after held has nothing left to
        // fill, which also covers ticks past the end and events listed out of order.
        const Tick from = std::clamp<Tick>(event.tick, 0, held);
        if (from < held) {
            std::fill(values.begin() + from, values.begin() + held, event.value);
            held = from;
        }
    }
    return values;
}

// --- Its class ----------------------------------------------------------------------------------

namespace {

VirtualChannelDocument* DataOf(IUnknown* hostDocument) {
    const auto host = QueryInterfacePtr<IHostDocument>(hostDocument, IID_IHostDocument);
    ComPtr<IUnknown> source;
    if (!host || FAILED(host->GetDataSource(source.Put())))
        return nullptr;
    const auto data = QueryInterfacePtr<IDocumentData>(source.Get(), IID_IDocumentData);
    return dynamic_cast<VirtualChannelDocument*>(data.Get()); // kept alive by the document
}

thread_local int rangeQueries = 0;

// The values of an event formula's events in a record, or of a sample formula's samples.
std::vector<double> RecordValues(const Calculation& calculation, const Recording& recording, LONG record) {
    const Tick ticks = recording.record(record).tickCount();
    if (calculation.givesEvents()) {
        const EventBytes events = calculation.events(record);
        return HeldEventValues({events.data(), events.size()}, calculation.eventSize(), ticks);
    }
    std::vector<double> values(static_cast<std::size_t>(std::max<Tick>(ticks, 0)), 0.0);
    calculation.samples()->evaluate(recording, record, 0, values);
    return values;
}

} // namespace

HRESULT ChannelFormulaClass::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!outer || iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION; // made only inside a calculation
    *out = ChannelFormula::Create(outer);
    return S_OK;
}

HRESULT ChannelFormulaClass::GetRange(IAutoOvoString* text, VirtualChannelRef, DWORD, LONG,
                                      IUnknown* hostDocument, double* bottom, double* top) {
    if (!bottom || !top)
        return E_POINTER;
    ++rangeQueries;
    VirtualChannelDocument* data = DataOf(hostDocument);
    std::unique_ptr<Calculation> calculation;
    std::string error;
    // A formula evaluated as samples has no events to scan and is refused like one that does not
    // compile.
    if (!data || FAILED(data->compile(ReadString(text), calculation, error)) || !calculation->givesEvents())
        return E_INVALIDARG;
    // Starting with low above high marks that no value was seen: with -2, NaN and 5 the result is
    // -2 to 5, and with NaN alone low stays above high, giving S_FALSE with bottom and top
    // untouched.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    const std::size_t size = calculation->eventSize();
    for (std::int32_t record = 0; record < data->recording().recordCount(); ++record) {
        const EventBytes events = calculation->events(record);
        for (std::size_t at = 0; at + size <= events.size(); at += size) {
            const double value = ReadEventRecord<EventRecord>(events.data() + at).value;
            if (std::isfinite(value)) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
    }
    if (low > high)
        return S_FALSE;
    *bottom = low;
    *top = high;
    return S_OK;
}

void* ChannelFormulaClass::find(REFIID iid) {
    if (iid == IID_IClassFactory)
        return static_cast<IClassFactory*>(this);
    if (iid == IID_IChannelRangeQuery)
        return static_cast<IChannelRangeQuery*>(this);
    return nullptr;
}

// --- The derived channel ------------------------------------------------------------------------

HRESULT DerivedChannel::create(ICalculationClass& calculationClass, IUnknown* hostDocument,
                               IPersistObject* settings) {
    ComPtr<IUnknown> made;
    const HRESULT hr =
        calculationClass.CreateCalculation(this, static_cast<DWORD>(mChannel), 0, hostDocument, made.Put());
    if (FAILED(hr))
        return hr;
    mCalculation = made.Query<IChannelCalc>(IID_IChannelCalc);
    if (!mCalculation)
        return E_NOINTERFACE;
    return settings ? mCalculation->ApplySettings(settings, TRUE) : S_OK;
}

HRESULT DerivedChannel::apply(IPersistObject* settings) {
    return mCalculation ? mCalculation->ApplySettings(settings, FALSE) : E_UNEXPECTED;
}

std::vector<std::int16_t> DerivedChannel::codes(LONG record) const {
    std::vector<std::int16_t> codes;
    for (const double value : values(record)) {
        // With first 100 and second 0, a value of 1.234 becomes 123.4 and code 123, and a value of
        // 400 becomes 40000 and is pinned to 32767.
        const double code = (value + mFormat.second) * mFormat.first;
        // NaN passes through clamp unchanged and has no integer to round to, so it is given code 0
        // before that; clamping ahead of the cast keeps the number within 16 bits.
        codes.push_back(std::isnan(code)
                            ? std::int16_t{0}
                            : static_cast<std::int16_t>(std::lround(std::clamp(code, -32768.0, 32767.0))));
    }
    return codes;
}

std::vector<double> DerivedChannel::values(LONG record) const {
    if (!mCalculation || record < 0 || record >= mData->recording().recordCount())
        return {};
    ComPtr<IUnknown> output, reserved;
    ChannelCalcRate rate;
    mCalculation->Start(record, output.Put(), &rate, 0, reserved.Put());
    // Without a compiled formula the record still gets one 0 per tick, so its length matches the
    // recording.
    return mCompiled
               ? RecordValues(*mCompiled, mData->recording(), record)
               : std::vector<double>(static_cast<std::size_t>(mData->recording().record(record).tickCount()));
}

std::pair<double, double> DerivedChannel::range() const {
    // The mapping of codes() solved for the value: with first 100 and second 10 the range is -330
    // to 310, and (-330 + 10) * 100 gives -32000 again.
    return {-32000.0 / mFormat.first - mFormat.second, 32000.0 / mFormat.first - mFormat.second};
}

std::vector<BYTE> DerivedChannel::storedSettings() const {
    ComPtr<IPersistObject> settings;
    if (!mCalculation || FAILED(mCalculation->GetSettings(settings.Put())) || !settings)
        return {};
    const auto out = ComPtr<ByteOutStream>::Adopt(new ByteOutStream);
    settings->Save(out.Get());
    return out->bytes();
}

HRESULT LoadChannelSettings(IPersistClassObject& settingsClass, const std::vector<BYTE>& stored,
                            ComPtr<IPersistObject>& settings) {
    const auto in = ComPtr<ByteInStream>::Adopt(new ByteInStream(stored));
    const HRESULT hr = settingsClass.LoadObject(in.Get(), settings.Put());
    if (FAILED(hr))
        return hr;
    // Bytes the settings did not read would be lost when they are saved again: the stored settings
    // are not these.
    DWORD read = 0;
    if (FAILED(in->Tell(&read)) || read != stored.size())
        return E_FAIL;
    return settings ? S_OK : E_POINTER;
}

HRESULT DerivedChannel::restore(IPersistClassObject& settingsClass, const std::vector<BYTE>& stored) {
    ComPtr<IPersistObject> settings;
    // The settings are read in full before the calculation is touched, so bytes that fail to load
    // leave its present settings in force.
    if (const HRESULT hr = LoadChannelSettings(settingsClass, stored, settings); FAILED(hr))
        return hr;
    return mCalculation ? mCalculation->ApplySettings(settings.Get(), TRUE) : E_UNEXPECTED;
}

void DerivedChannel::release() {
    // The callback goes first, so a result the calculation gives while it is being let go reaches
    // no listener.
    mResultGiven = nullptr;
    mCalculation.Reset();
}

HRESULT DerivedChannel::SetOutputFormat(const ChannelOutputFormat* format, IAutoOvoString* unit,
                                        IUnknown** output) {
    if (!format)
        return E_POINTER;
    mFormat = *format;
    mUnit = ReadString(unit);
    // The channel is its own output object; Detach passes the reference to the caller, who has to
    // release it.
    if (output)
        *output = ComPtr<IUnknown>(static_cast<IChannelCalcContext*>(this)).Detach();
    return S_OK;
}

HRESULT DerivedChannel::SetResult(DWORD, DWORD, IUnknown* result, DWORD) {
    const auto given = QueryInterfacePtr<IChannelFormulaResult>(result, IID_IChannelFormulaResult);
    const auto* formula = dynamic_cast<const ChannelFormula*>(given.Get());
    if (!formula)
        return E_INVALIDARG;
    mFormula = formula->text();
    // A formula that names a channel with nothing to compute yet (the analysis it reads was removed)
    // is kept all the same: the channel shows nothing (error() says why) until refresh compiles it.
    refresh();
    if (mResultGiven)
        mResultGiven();
    return S_OK;
}

HRESULT DerivedChannel::refresh() {
    // The old formula and error go before compiling, so that a failure does not leave the channel
    // showing values of an earlier formula.
    mError.clear();
    mCompiled.reset();
    return mData->compile(mFormula, mCompiled, mError);
}

HRESULT DerivedChannel::AttachCalculation(DWORD messageId) {
    mClassId = messageId;
    return S_OK;
}

void* DerivedChannel::find(REFIID iid) {
    return iid == IID_IChannelCalcContext ? static_cast<IChannelCalcContext*>(this) : nullptr;
}

int ChannelRangeQueries() {
    return rangeQueries;
}

std::vector<ICalculationClass*> ChannelCalculationClasses(const ClassRegistry& registry) {
    std::vector<ICalculationClass*> classes;
    for (ICAFClassObject* object : registry.ClassObjects()) {
        const auto calculationClass = QueryInterfacePtr<ICalculationClass>(object, IID_ICalculationClass);
        // The pointers returned carry no reference of their own: they are good as long as the
        // registry keeps its class objects.
        if (calculationClass)
            classes.push_back(calculationClass.Get());
    }
    return classes;
}

ICalculationClass* ChannelCalculationClass(const ClassRegistry& registry, DWORD id) {
    for (ICalculationClass* calculationClass : ChannelCalculationClasses(registry)) {
        DWORD own = 0;
        if (SUCCEEDED(calculationClass->GetClassId(&own)) && own == id)
            return calculationClass;
    }
    return nullptr;
}

bool NameClassId(const MessageIdService& ids, DWORD id, KeptCalculation& kept) {
    // The high word of an id is the space's number in this process and the low word the number in
    // that space: 0x01020011 is number 0x11 of space 0x0102.
    const GUID* space = ids.GuidNumbered(static_cast<WORD>(id >> 16));
    if (space == nullptr)
        return false;
    kept.space = *space;
    kept.number = id & 0xFFFF;
    return true;
}

ICalculationClass* KeptCalculationClass(const ClassRegistry& registry, const MessageIdService& ids,
                                        const KeptCalculation& kept) {
    if (kept.named()) {
        const std::optional<WORD> space = ids.NumberGiven(kept.space);
        // A number above 0xFFFF would spill into the space's half of the id and could name another
        // class.
        return space && kept.number <= 0xFFFF
                   ? ChannelCalculationClass(registry, (static_cast<DWORD>(*space) << 16) | kept.number)
                   : nullptr;
    }
    // The host's own spaces have fixed numbers, their top bit set; the others are numbered from 0x0100
    // in the order a process first asks for them.
    const WORD space = static_cast<WORD>(kept.classId >> 16);
    if ((space & 0x8000) != 0)
        return ChannelCalculationClass(registry, kept.classId);
    if (space < MessageIdService::kFirstNumber)
        return nullptr;
    ICalculationClass* found = nullptr;
    for (ICalculationClass* calculationClass : ChannelCalculationClasses(registry)) {
        DWORD own = 0;
        // Just the low words are compared: a stored 0x01020011 finds a class registered here as
        // 0x01050011.
        if (FAILED(calculationClass->GetClassId(&own)) || (own & 0xFFFF) != (kept.classId & 0xFFFF))
            continue;
        if (found != nullptr)
            return nullptr;
        found = calculationClass;
    }
    return found;
}

KeptCalculation NamedCalculation(const ClassRegistry& registry, const MessageIdService& ids,
                                 KeptCalculation kept) {
    DWORD id = 0;
    // NameClassId comes last because it writes to kept; it gets the id the class has in this
    // process, not the stored one. With 0x01020011 stored and the class now 0x01050011, kept takes
    // the GUID of space 0x0105 and number 0x11, and the old id is cleared.
    if (ICalculationClass* calculationClass = KeptCalculationClass(registry, ids, kept);
        !kept.named() && calculationClass != nullptr && SUCCEEDED(calculationClass->GetClassId(&id)) &&
        NameClassId(ids, id, kept))
        kept.classId = 0;
    return kept;
}

IPersistClassObject* ChannelSettingsClass(const ClassRegistry& registry) {
    for (ICAFClassObject* object : registry.ClassObjects())
        if (const auto settings = QueryInterfacePtr<IPersistClassObject>(object, IID_IPersistClassObject))
            return settings.Get();
    return nullptr;
}

} // namespace Vantrel
