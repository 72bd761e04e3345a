/*
 * Wraps a recording's document data and adds channels computed from formulas. Questions about
 * recorded channels go through to the wrapped data, while added channels are found by number,
 * exact name or reference. A channel gets its calculation from defineChannel or, once
 * CreateChannel has made it, from AssignCalculation; its events are then computed record by record
 * when asked for, and kept until they are discarded. Each channel carries a generation number that
 * is renewed when its events are discarded or set aside. Units applied to recorded channels are
 * kept here too and decide how ReadSamples scales the samples.
 */
#include "host/engine/VirtualChannelDocument.h"

#include "host/framework/Text.h"
#include "host/framework/UnitConversion.h"
#include "host/framework/UnitName.h"

#include "host/engine/CalcObject.h"
#include "host/engine/FormulaError.h"
#include "host/engine/FormulaParser.h"
#include "host/engine/HostBitset.h"
#include "host/engine/RecordEventStream.h"
#include "platform/vantrel/IStrevDataChildData.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace Vantrel {

namespace {

// A null BSTR counts as an empty string. The length comes from the BSTR itself, so text after an
// embedded null character is kept.
std::u16string Text(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// The caller owns the result: it is freed with SysFreeString or handed on to a COM caller who does
// so.
BSTR NewBSTR(const std::u16string& text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The unit a conversion shows, written as the recordings write units ("u" for micro): its scaled unit
// when it scales, else its raw unit; the recorded text for a conversion that shows what was recorded.
std::string shownUnitText(const ConversionRecord& conversion, const std::string& recorded) {
    // Codes start at 1, so code 7 takes entry 6, "m", and code 9 takes entry 8, "k". Codes 1 and 8
    // both write no prefix, and a code outside 1 to 11 writes the base unit alone.
    static constexpr const char* kPrefixes[] = {"", "a", "f", "p", "n", "u", "m", "", "k", "M", "G"};
    const bool scales = conversion.scaling.hasScaling != 0;
    const LONG code = scales ? conversion.scaling.prefixCode : conversion.raw.prefixCode;
    const std::u16string& base = scales ? conversion.scaledUnit : conversion.rawUnit;
    const auto [recordedCode, recordedBase] = UnitName::split(recorded);
    // Units are compared by code and base, and on a match the recorded text is returned exactly as
    // it was written rather than built again.
    if (code == recordedCode && base == recordedBase)
        return recorded;
    return std::string(code >= 1 && code <= 11 ? kPrefixes[code - 1] : "") + Utf16ToUtf8(base);
}

// The names of channels as they were when the enumerator was made.
class ChannelNames : public ComObject<IEnumChannelNames> {
public:
    explicit ChannelNames(std::vector<std::u16string> names) : mNames(std::move(names)) {}

    // fetched may be null only when one name is asked for, since S_OK or S_FALSE then tells
    // whether it came. With three names left, two calls for two names give 2 with S_OK and then 1
    // with S_FALSE. Each name is a new BSTR that the caller frees.
    HRESULT Next(ULONG count, BSTR* names, ULONG* fetched) override {
        if (!names || (!fetched && count != 1))
            return E_POINTER;
        ULONG given = 0;
        for (; given < count && mNext < mNames.size(); ++given)
            names[given] = NewBSTR(mNames[mNext++]);
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        mNext = 0;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IEnumChannelNames ? static_cast<IEnumChannelNames*>(this) : nullptr;
    }

    std::vector<std::u16string> mNames;
    std::size_t mNext = 0;
};

} // namespace

// The engine's arguments read mData, because the parameter data has been moved from by then.
// Members are built in the order of their declaration, so mData must stay declared before mEngine.
// The callback captures this document, which must therefore stay at one address.
VirtualChannelDocument::VirtualChannelDocument(ComPtr<DocumentData> data, ComPtr<ICalcService> classes)
    : mData(std::move(data)),
      mEngine(mData->recording(), std::move(classes),
              ComPtr<IUnknown>(static_cast<IDocumentData*>(mData.Get())),
              [this](std::int32_t channel, bool base) { return channelLine(channel, base); }) {}

// Gives the gain and offset that take a recorded value to the unit without prefix (base true) or
// to the shown unit. The conversion works on values without prefix, so it is asked at 0 and at one
// recorded unit. With a recorded factor of 0.001 and a conversion showing 2x + 5, zero is 5 and
// shown(0.001) is 5.002, which makes gain 0.002 and offset 5. Two points are enough only while a
// conversion is a straight line.
CalcEngine::ChannelLine VirtualChannelDocument::channelLine(std::int32_t channel, bool base) const {
    const Recording& recording = mData->recording();
    if (channel < 0 || static_cast<std::size_t>(channel) >= recording.channelCount())
        return {};
    const double recorded = prefixCodeFactor(UnitName::split(recording.channels()[channel].unit).first);
    if (base)
        return {recorded, 0.0};
    const ConversionRecord* conversion = UnitConversion::recordOf(appliedUnit(channel));
    if (conversion == nullptr)
        return {};
    const UnitConversion line(*conversion);
    const double zero = line.shown(0.0);
    return {line.shown(recorded) - zero, zero};
}

ShownChannel VirtualChannelDocument::shownChannel(LONG channel) const {
    const Recording& recording = mData->recording();
    if (channel < 0 || static_cast<std::size_t>(channel) >= recording.channelCount())
        return {};
    const std::string& recorded = recording.channels()[static_cast<std::size_t>(channel)].unit;
    const ConversionRecord* conversion = UnitConversion::recordOf(appliedUnit(channel));
    // Without an applied conversion the samples show as they were recorded, with gain 1, offset 0
    // and the recorded unit text.
    if (conversion == nullptr)
        return {1.0, 0.0, recorded};
    const CalcEngine::ChannelLine line = channelLine(channel, false);
    return {line.gain, line.offset, shownUnitText(*conversion, recorded)};
}

// Channel objects are reference counted and can outlive the document, while the callbacks
// CreateChannel gave them capture it. They are detached here, before the members are destroyed.
VirtualChannelDocument::~VirtualChannelDocument() {
    for (const auto& channel : mChannels)
        channel->object->detach();
}

// The name must match exactly, case included, unlike names in formulas, which channelFormulas
// matches against the channel's name in lower case.
const VirtualChannelDocument::Channel* VirtualChannelDocument::channel(std::u16string_view name) const {
    for (const auto& channel : mChannels)
        if (channel->name == name)
            return channel.get();
    return nullptr;
}

// The wrapped document data answers what this object does not.
HRESULT VirtualChannelDocument::QueryInterface(REFIID iid, void** out) {
    const HRESULT hr = ComObject::QueryInterface(iid, out);
    // Only a missing interface is passed on to the wrapped data; success and other failures are
    // final.
    if (hr != E_NOINTERFACE)
        return hr;
    return static_cast<IDocumentData*>(mData.Get())->QueryInterface(iid, out);
}

// The class has several interface bases at different addresses and void* forgets the type, so each
// cast must name exactly the interface asked for. An interface added to the class needs its own
// line here, else the question goes on to the wrapped data.
void* VirtualChannelDocument::find(REFIID iid) {
    if (iid == IID_IDocumentData)
        return static_cast<IDocumentData*>(this);
    if (iid == IID_IChannelLookup)
        return static_cast<IChannelLookup*>(this);
    if (iid == IID_IVirtualChannelService)
        return static_cast<IVirtualChannelService*>(this);
    if (iid == IID_IDocumentEvents)
        return static_cast<IDocumentEvents*>(this);
    if (iid == IID_ISampleBlocks)
        return static_cast<ISampleBlocks*>(this);
    if (iid == IID_IChannelCalcAssign)
        return static_cast<IChannelCalcAssign*>(this);
    if (iid == IID_IHostDataObject)
        return static_cast<IHostDataObject*>(this);
    if (iid == IID_IDocumentDataEx)
        return static_cast<IDocumentDataEx*>(this);
    return nullptr;
}

HRESULT VirtualChannelDocument::GetRecordCount(LONG* count) {
    return mData->GetRecordCount(count);
}

HRESULT VirtualChannelDocument::GetRecordEndTick(LONG record, LONG* tick) {
    return mData->GetRecordEndTick(record, tick);
}

HRESULT VirtualChannelDocument::GetChannelCount(LONG record, DWORD flags, LONG* count) {
    return mData->GetChannelCount(record, flags, count);
}

HRESULT VirtualChannelDocument::GetChannelEvents(LONG channel, LONG record, LONG endTick,
                                                 IEnumEventEx** out) {
    return mData->GetChannelEvents(channel, record, endTick, out);
}

HRESULT VirtualChannelDocument::GetChannelSamples(LONG channel, DWORD flags, LONG record, LONG endTick,
                                                  ISampleChannel** out) {
    return mData->GetChannelSamples(channel, flags, record, endTick, out);
}

HRESULT VirtualChannelDocument::GetChannelUnit(LONG channel, LONG record, DWORD flags, IUnknown** unit) {
    // A null unit or a record out of range skips this block, and the wrapped data gives the
    // answer. Otherwise the order is a virtual channel's own unit, then the unit applied to a
    // recorded channel, then the recorded one.
    if (unit && (record == kDataAnyRecord || (record >= 0 && record < mData->recording().recordCount()))) {
        if (Channel* c = byNumber(channel))
            return c->object->GetUnit(unit);
        if (IUnknown* given = appliedUnit(channel)) {
            *unit = given;
            // appliedUnit lends its pointer without a reference, and the caller of this method
            // expects to own one.
            given->AddRef();
            return S_OK;
        }
    }
    return mData->GetChannelUnit(channel, record, flags, unit);
}

HRESULT VirtualChannelDocument::GetChannel(LONG channel, DWORD kind, IUnknown** out) {
    if (!out)
        return E_POINTER;
    Channel* virtualChannel = byNumber(channel);
    if (!virtualChannel)
        return mData->GetChannel(channel, kind, out);
    *out = nullptr;
    // A virtual channel has only its channel object to give; for another kind the answer is
    // S_FALSE with a null pointer, which FAILED does not catch.
    if (kind != kChannelObject)
        return S_FALSE;
    *out = static_cast<IChannelInfo*>(virtualChannel->object.Get());
    (*out)->AddRef();
    return S_OK;
}

VirtualChannelDocument::Channel* VirtualChannelDocument::byNumber(LONG channel) {
    for (const auto& c : mChannels)
        if (static_cast<LONG>(c->ref.channel) == channel)
            return c.get();
    return nullptr;
}

VirtualChannelDocument::Channel* VirtualChannelDocument::byKey(BSTR key) {
    const std::u16string name = Text(key);
    for (const auto& c : mChannels)
        if (c->name == name)
            return c.get();
    return nullptr;
}

// Both parts of the reference must match, so a reference that merely carries the number of a
// virtual channel is not taken for it.
VirtualChannelDocument::Channel* VirtualChannelDocument::byRef(const VirtualChannelRef& ref) {
    Channel* c = ref.IsDefined() ? byNumber(static_cast<LONG>(ref.channel)) : nullptr;
    return c && c->ref == ref ? c : nullptr;
}

// Asking for a name that exists gives the reference of the channel already there and changes
// nothing in it. A new channel starts without formula or calculation and gives no events until it
// gets them. The caller frees key.
HRESULT VirtualChannelDocument::CreateChannel(BSTR name, VirtualChannelRef* ref, BSTR* key) {
    if (!ref || !key)
        return E_POINTER;
    const std::u16string text = Text(name);
    if (text.empty())
        return E_INVALIDARG;
    Channel* existing = byKey(name);
    if (!existing) {
        auto created = std::make_unique<Channel>();
        created->name = text;
        created->generation = newGeneration();
        const LONG number = takeChannelNumber();
        created->ref = {static_cast<DWORD>(number), 0xC0000000u};
        created->object = ComPtr<VirtualChannelObject>::Adopt(new VirtualChannelObject(
            number, [this](LONG channel) { drop(channel); },
            [this](LONG channel) {
                const Channel* c = byNumber(channel);
                return c && c->calculation && c->calculation->givesEvents();
            }));
        // The pointer is taken before the move and stays good afterwards: each channel has its own
        // allocation, which does not move when the vector grows.
        existing = created.get();
        mChannels.push_back(std::move(created));
    }
    *ref = existing->ref;
    *key = NewBSTR(existing->name);
    return S_OK;
}

LONG VirtualChannelDocument::nextChannelNumber() const {
    // A recording that grew channels (a device started) keeps its numbers: the next one follows them.
    return std::max(mNextNumber, static_cast<LONG>(mData->recording().channelCount()));
}

// A number is not given twice, since mNextNumber only rises here, even after its channel is
// removed. With 4 recorded channels and mNextNumber at 0, the new channel gets 4 and mNextNumber
// becomes 5; if the recording then grows to 7 channels, the next one gets 7, not 5.
LONG VirtualChannelDocument::takeChannelNumber() {
    mNextNumber = nextChannelNumber() + 1;
    return mNextNumber - 1;
}

HRESULT VirtualChannelDocument::removeChannel(std::u16string_view name) {
    const auto at =
        std::find_if(mChannels.begin(), mChannels.end(), [&](const auto& c) { return c->name == name; });
    if (at == mChannels.end())
        return E_INVALIDARG;
    // The channel leaves the list first, so byNumber no longer finds it and discardEvents does not
    // visit it. gone keeps it alive until the links and readers that refer to it have been dealt
    // with.
    const std::unique_ptr<Channel> gone = std::move(*at);
    mChannels.erase(at);
    const auto number = static_cast<LONG>(gone->ref.channel);
    // Links go in both directions: those drawn on the removed channel, and those that draw its
    // events on another.
    std::erase_if(mLinks,
                  [&](const auto& link) { return link.first == number || link.second.events == gone->ref; });
    gone->object->detach();
    // sources holds indirect sources too, so a channel that reads the removed one through a third
    // also loses its events.
    discardEvents([number](const Channel& c) { return c.sources.count(number) > 0; });
    return S_OK;
}

Calculation VirtualChannelDocument::compile(std::u16string_view formula) const {
    return mEngine.compile(formula, channelFormulas());
}

void VirtualChannelDocument::setSelection(
    std::optional<std::pair<HostTickPosition, HostTickPosition>> selection) {
    // The selection is set on or cleared from each recorded channel in turn; virtual channels hold
    // none here.
    for (std::size_t c = 0; c < mData->recording().channelCount(); ++c) {
        if (selection)
            mData->setSelection(c, selection->first, selection->second);
        else
            mData->clearSelection(c);
    }
}

HRESULT VirtualChannelDocument::defineChannel(std::u16string_view name, std::u16string_view title,
                                              std::u16string_view formula) {
    std::unique_ptr<Calculation> compiled;
    std::string error;
    // Compiling comes before CreateChannel, so a formula that is refused neither makes a channel
    // nor touches one that exists.
    if (FAILED(mEngine.tryCompile(std::u16string(formula), compiled, error, channelFormulas())))
        return E_INVALIDARG;
    VirtualChannelRef ref;
    BSTR key = nullptr;
    BSTR text = NewBSTR(std::u16string(name));
    const HRESULT hr = CreateChannel(text, &ref, &key);
    // Both strings belong to this method, and both are freed before the result is looked at so
    // that a failure does not leak them. SysFreeString accepts the null key of a failed call.
    SysFreeString(text);
    SysFreeString(key);
    if (FAILED(hr))
        return hr;
    Channel& c = *byNumber(static_cast<LONG>(ref.channel));
    // Compared before c.formula is overwritten. A first definition, or the same formula again,
    // leaves the events of other channels alone.
    const bool other = !c.formula.empty() && c.formula != formula;
    c.title = title;
    c.visible = true;
    c.formula = formula;
    c.calculation = std::move(compiled);
    c.sources = sourcesOf(formula);
    // The channel's own events go even when the formula is the same, together with those set aside
    // by drop, which AssignCalculation might otherwise bring back.
    c.events.clear();
    c.dropped.clear();
    c.generation = newGeneration();
    // The channels that read one defined anew read another: their events go too.
    if (other)
        discardEvents([number = static_cast<std::int32_t>(ref.channel)](const Channel& reader) {
            return reader.sources.count(number) > 0;
        });
    return S_OK;
}

HRESULT VirtualChannelDocument::FindChannel(BSTR name, VirtualChannelRef* ref) {
    if (!ref)
        return E_POINTER;
    const Channel* c = byKey(name);
    if (!c)
        return E_INVALIDARG;
    *ref = c->ref;
    return S_OK;
}

HRESULT VirtualChannelDocument::GetChannelName(ULONG index, BSTR* name) {
    if (!name)
        return E_POINTER;
    *name = nullptr;
    // S_FALSE marks the end, so a caller can count the index up from 0 until it comes. Indexes
    // after a removed channel move down by one.
    if (index >= mChannels.size())
        return S_FALSE;
    *name = NewBSTR(mChannels[index]->name);
    return S_OK;
}

HRESULT VirtualChannelDocument::GetChannelTitle(BSTR name, BSTR* title) {
    if (!title)
        return E_POINTER;
    *title = nullptr;
    const Channel* c = byKey(name);
    if (!c)
        return E_INVALIDARG;
    *title = NewBSTR(c->title);
    return S_OK;
}

HRESULT VirtualChannelDocument::EnumChannelNames(DWORD which, IEnumChannelNames** names) {
    if (!names)
        return E_POINTER;
    *names = nullptr;
    if (which != kAllVirtualChannels)
        return E_INVALIDARG;
    std::vector<std::u16string> all;
    for (const auto& c : mChannels)
        all.push_back(c->name);
    *names = new ChannelNames(std::move(all));
    return S_OK;
}

HRESULT VirtualChannelDocument::SetChannelVisible(BSTR key, WORD visible) {
    Channel* c = byKey(key);
    if (!c)
        return E_INVALIDARG;
    // Any value but zero means visible, which covers VARIANT_TRUE with all its bits set.
    c->visible = visible != 0;
    if (mDrawingChanged)
        mDrawingChanged();
    return S_OK;
}

HRESULT VirtualChannelDocument::SetChannelTitle(BSTR key, BSTR title) {
    Channel* c = byKey(key);
    if (!c)
        return E_INVALIDARG;
    c->title = Text(title);
    return S_OK;
}

HRESULT VirtualChannelDocument::GetChannelKey(VirtualChannelRef ref, BSTR* key) {
    if (!key)
        return E_POINTER;
    *key = nullptr;
    Channel* c = byRef(ref);
    if (!c)
        return E_INVALIDARG;
    *key = NewBSTR(c->name);
    return S_OK;
}

HRESULT VirtualChannelDocument::LinkEvents(LONG, LONG channel, DWORD, const EventDrawLink* link) {
    if (!link)
        return E_POINTER;
    // The reference must be that of a virtual channel that exists, since GetDrawnEvents later
    // hands the link out as it was given.
    if (!byRef(link->events) || channel < 0)
        return E_INVALIDARG;
    mLinks.emplace(channel, *link);
    if (mDrawingChanged)
        mDrawingChanged();
    return S_OK;
}

HRESULT VirtualChannelDocument::UnlinkEvents(LONG channel, VirtualChannelRef ref) {
    const auto [first, last] = mLinks.equal_range(channel);
    // One link at most is removed, the first under this channel that draws these events; links to
    // other events on the same channel stay.
    const auto it = std::find_if(first, last, [&](const auto& entry) { return entry.second.events == ref; });
    if (it == last)
        return S_FALSE;
    mLinks.erase(it);
    if (mDrawingChanged)
        mDrawingChanged();
    return S_OK;
}

HRESULT VirtualChannelDocument::ReleaseChannel(VirtualChannelRef ref) {
    Channel* c = byRef(ref);
    if (!c)
        return E_INVALIDARG;
    // The channel keeps its name, number and place in the list, so its reference stays valid and
    // CreateChannel finds it again. With an empty formula it is passed over by channelFormulas and
    // sourcesOf, so formulas can no longer name it.
    c->formula.clear();
    c->calculation.reset();
    discardEvents([c](const Channel& other) { return &other == c; });
    return S_OK;
}

HRESULT VirtualChannelDocument::RefreshChannel(BSTR key) {
    Channel* c = byKey(key);
    if (!c)
        return E_INVALIDARG;
    // The calculation stays, so the events are computed again at the next request. Only this
    // channel is affected, not those that read it.
    discardEvents([c](const Channel& other) { return &other == c; });
    return S_OK;
}

void VirtualChannelDocument::computeAnew() {
    discardEvents([](const Channel&) { return true; });
}

// Throws away kept events as well as those set aside by drop, and gives each chosen channel a new
// generation. The callbacks run once, after all channels are done, and also when no channel was
// chosen, so they see a finished state.
void VirtualChannelDocument::discardEvents(const std::function<bool(const Channel&)>& which) {
    for (const auto& c : mChannels)
        if (which(*c)) {
            c->events.clear();
            c->dropped.clear();
            c->generation = newGeneration();
        }
    if (mEventsDiscarded)
        mEventsDiscarded();
    if (mDrawingChanged)
        mDrawingChanged();
}

// The events of the channels that read it are set aside with the channel's.
void VirtualChannelDocument::drop(LONG channel) {
    for (const auto& c : mChannels)
        if ((static_cast<LONG>(c->ref.channel) == channel || c->sources.count(channel) > 0) &&
            c->calculation && !c->events.empty()) {
            c->dropped = std::move(c->events);
            c->droppedKey = c->calculation->key();
            // A map that has been moved from is not promised to be empty, so it is cleared
            // explicitly.
            c->events.clear();
            // The old generation is stored with the events and returns with them. Events of
            // generation 7 are set aside as 7 while the channel goes on as, say, 8; if they are
            // restored, the channel is 7 again and nobody who remembers 7 needs to fetch them
            // anew.
            c->droppedGeneration = c->generation;
            c->generation = newGeneration();
        }
}

// The counter is shared by all documents in the process, so equal numbers mean the same state of
// the same channel. The first number given is 1, which leaves 0 free to mean none.
std::uint64_t VirtualChannelDocument::newGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A channel counts as drawn when it is visible, when a link draws its events, or when either is
// true of a channel that reads it. A hidden channel can thus still change the picture.
bool VirtualChannelDocument::drawn(const Channel& channel) const {
    const auto shown = [this](const Channel& c) {
        return c.visible || std::any_of(mLinks.begin(), mLinks.end(),
                                        [&](const auto& link) { return link.second.events == c.ref; });
    };
    // A channel's sources hold the channels it reads through the ones it names.
    const auto number = static_cast<std::int32_t>(channel.ref.channel);
    return shown(channel) || std::any_of(mChannels.begin(), mChannels.end(), [&](const auto& c) {
               return c->sources.count(number) > 0 && shown(*c);
           });
}

HRESULT VirtualChannelDocument::MarkDataEnd() {
    ++mDataEnds;
    return S_OK;
}

HRESULT VirtualChannelDocument::AssignCalculation(IUnknown* channel, IUnknown* calculation, IUnknown*) {
    ComPtr<IUnknown> channelHolder(channel), calcHolder(calculation);
    auto info = channelHolder.Query<IChannelInfo>(IID_IChannelInfo);
    auto object = calcHolder.Query<ICalcObject>(IID_ICalcObject);
    // The casts accept only the host's own classes: another implementation of the interfaces, even
    // a correct one, ends in E_INVALIDARG, since the formula and the channel number are read from
    // these classes directly.
    auto* target = dynamic_cast<VirtualChannelObject*>(info.Get());
    auto* source = dynamic_cast<CalcObject*>(object.Get());
    Channel* c = target ? byNumber(target->channel()) : nullptr;
    if (!c || !source)
        return E_INVALIDARG;
    std::unique_ptr<Calculation> compiled;
    std::string error;
    const std::u16string formula = source->formula();
    // The formula is compiled again with this document's channels, so names in it mean the
    // channels found here. Nothing in the channel has been changed yet if this fails.
    if (FAILED(mEngine.tryCompile(formula, compiled, error, channelFormulas())))
        return E_INVALIDARG;
    // The key decides whether the new calculation computes the same as the old one; it must be
    // compared before the calculation is replaced. With equal keys the events and the generation
    // stay.
    const bool anew = !c->calculation || c->calculation->key() != compiled->key();
    if (anew) {
        c->events.clear();
        c->generation = newGeneration();
    }
    // Brings back what drop set aside when the calculation that returns has the same key. After a
    // drop and an assignment of the same calculation, anew is false and events is empty, so the
    // old events and their generation return without computing or drawing again.
    if (c->events.empty() && !c->dropped.empty() && c->droppedKey == compiled->key()) {
        c->events = std::move(c->dropped);
        c->generation = c->droppedGeneration;
    }
    c->dropped.clear();
    c->formula = formula;
    c->calculation = std::move(compiled);
    c->sources = sourcesOf(formula);
    // The callbacks come after the channel's fields are complete, so whoever asks for events from
    // within them gets those of the new calculation.
    if (anew && mEventsDiscarded)
        mEventsDiscarded();
    // A calculation that computes what the channel computed already changes nothing drawn.
    if (anew && mDrawingChanged && drawn(*c))
        mDrawingChanged();
    if (mCalculationAssigned)
        mCalculationAssigned();
    return S_OK;
}

// The returned function looks through mChannels at each call, so a name means the channel that has
// it at that moment; it captures this document and must not be called after it is gone. Channels
// without a formula count as unknown.
CalcEngine::ChannelFormulas VirtualChannelDocument::channelFormulas() const {
    return [this](const std::string& name) -> std::optional<CalcEngine::NamedChannel> {
        for (const auto& c : mChannels) {
            if (c->formula.empty() || c->name.size() != name.size())
                continue;
            // The channel's name is lowered, the name asked for is not: "rate" finds a channel
            // "Rate", but "Rate" finds none. A channel name with a character outside ASCII matches
            // nothing.
            if (!std::equal(name.begin(), name.end(), c->name.begin(), [](char a, char16_t b) {
                    return b < 0x80 && a == std::tolower(static_cast<unsigned char>(b));
                }))
                continue;
            CalcEngine::NamedChannel named{c->formula, {}};
            // Only a calculation that gives events offers them; otherwise the caller gets the
            // formula alone. The callback may live on in another calculation, so it holds the
            // number, a copy of the formula and a weak reference instead of pointers to the
            // channel or document.
            if (c->calculation && c->calculation->givesEvents())
                named.events = [alive = std::weak_ptr<VirtualChannelDocument* const>(mAlive),
                                channel = static_cast<LONG>(c->ref.channel),
                                formula = c->formula](std::int32_t record) -> RecordEventStream::Events {
                    const auto self = alive.lock();
                    return self ? (*self)->keptEvents(channel, formula, record) : nullptr;
                };
            return named;
        }
        return std::nullopt;
    };
}

// Lets one calculation use the events of another channel instead of computing them itself. Events
// not yet kept are computed and kept on the way; null means there are none to share.
RecordEventStream::Events VirtualChannelDocument::keptEvents(LONG number, const std::u16string& formula,
                                                             std::int32_t record) {
    Channel* c = byNumber(number);
    const Recording& recording = mData->recording();
    // The formula is compared because the number may by now carry another definition than the one
    // the asking calculation was compiled with. A record that is not complete is refused, since
    // its events could still change.
    if (!c || c->formula != formula || !c->calculation || record < 0 || record >= recording.recordCount() ||
        !SampleExpression::recordComplete(recording, record))
        return nullptr;
    std::shared_ptr<const EventBytes> events;
    return SUCCEEDED(recordEvents(*c, record, events)) ? events : nullptr;
}

// Collects the numbers of all channels a formula depends on, direct and indirect. If virtual
// channel 8 reads recorded channel 2, a formula that names channel 8 gets 2 and 8. The sources of
// a named channel are copied as they are now, so they do not follow later changes to it.
std::set<std::int32_t> VirtualChannelDocument::sourcesOf(std::u16string_view formula) const {
    std::set<std::int32_t> sources;
    // A lambda cannot name itself, so it is passed to itself as the second argument to walk the
    // operands.
    const auto walk = [&](const FormulaNode& node, const auto& self) -> void {
        if (node.kind == FormulaNode::Kind::Channel)
            sources.insert(node.channel);
        for (const auto& c : mChannels) {
            if (node.kind != FormulaNode::Kind::Name || c->formula.empty())
                continue;
            std::string name(c->name.begin(), c->name.end());
            std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            });
            if (name != node.name)
                continue;
            sources.insert(static_cast<std::int32_t>(c->ref.channel));
            sources.insert(c->sources.begin(), c->sources.end());
        }
        for (const FormulaNode& operand : node.operands)
            self(operand, self);
    };
    // A formula that does not parse has no sources. Parsing ends before the walk begins, so the
    // set is then empty.
    try {
        walk(FormulaParser::parse(formula), walk);
    } catch (const FormulaError&) {
    }
    return sources;
}

// Turns a calculation's exception into E_FAIL, as exceptions must not leave a COM method.
HRESULT VirtualChannelDocument::recordEvents(Channel& channel, LONG record,
                                             std::shared_ptr<const EventBytes>& events) {
    try {
        events = computedEvents(channel, record);
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

// The caller must have checked that the channel has a calculation and that the record exists. What
// the calculation throws passes through, and nothing is kept then.
std::shared_ptr<const EventBytes> VirtualChannelDocument::computedEvents(Channel& channel,
                                                                         std::int32_t record) {
    const Recording& recording = mData->recording();
    // The last record still grows while sampling runs, so its events are computed at each call and
    // not stored. The test comes before the lookup so that a stored set cannot stand in for a
    // growing record.
    if (recording.sampling() && record == recording.recordCount() - 1)
        return std::make_shared<const EventBytes>(channel.calculation->events(record));
    if (const auto kept = channel.events.find(record); kept != channel.events.end())
        return kept->second;
    auto events = std::make_shared<const EventBytes>(channel.calculation->events(record));
    // A record without samples is not kept: sampling starts again in its place.
    if (recording.record(record).tickCount() > 0)
        channel.events.emplace(record, events);
    return events;
}

// Null means no such channel, no events from it or no such record. Unlike recordEvents, this lets
// a calculation's exception through to the caller.
std::shared_ptr<const EventBytes> VirtualChannelDocument::channelEvents(std::u16string_view name,
                                                                        std::int32_t record) {
    for (const auto& c : mChannels)
        if (c->name == name && c->calculation && c->calculation->givesEvents() && record >= 0 &&
            record < mData->recording().recordCount())
            return computedEvents(*c, record);
    return nullptr;
}

HRESULT VirtualChannelDocument::CreateEventEnumerator(DWORD source, DWORD channel, DWORD, LONG fromTick,
                                                      LONG record, LONG endTick, LONG, IEnumEventEx** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Channel* c = byNumber(static_cast<LONG>(channel));
    // Both source flags must be set and no others. An argument that is wrong gives E_INVALIDARG,
    // while a channel that exists but gives no events gives E_FAIL.
    if (source != (kEventSourceFlag | kEventSourceVirtual) || !c || record < 0 ||
        record >= mData->recording().recordCount())
        return E_INVALIDARG;
    if (!c->calculation || !c->calculation->givesEvents())
        return E_FAIL;
    std::shared_ptr<const EventBytes> events;
    // Computing now lets a failing calculation be reported here; once a stream has been handed
    // out, a failure on the growing record shows only as an empty set of events.
    if (const HRESULT hr = recordEvents(*c, record, events); FAILED(hr))
        return hr;
    const Recording& recording = mData->recording();
    if (recording.sampling() && record == recording.recordCount() - 1) {
        // Held by the stream: the channel's calculation as it is now, over the growing record.
        const std::shared_ptr<const Calculation> calculation = c->calculation;
        // The reference keeps the document and its recording alive as long as the stream's source
        // does.
        const ComPtr<VirtualChannelDocument> self(this);
        auto source = [calculation, self, record]() -> std::pair<RecordEventStream::Events, bool> {
            const Recording& r = self->mData->recording();
            // Worked out at each call, as the record can end in between. With three records and
            // sampling on, record 2 is incomplete; it becomes complete when sampling stops or a
            // fourth record begins.
            const bool complete = !(r.sampling() && record == r.recordCount() - 1);
            try {
                return {std::make_shared<const EventBytes>(calculation->events(record)), complete};
            } catch (const std::exception&) {
                return {std::make_shared<const EventBytes>(), complete};
            }
        };
        auto* stream = new RecordEventStream(RecordEventStream::Source(source), calculation->eventSize(),
                                             fromTick, endTick);
        stream->setDrawClassSource([calculation] { return calculation->drawClassId(); });
        *out = stream;
        return S_OK;
    }
    auto* stream = new RecordEventStream(events, c->calculation->eventSize(), fromTick, endTick);
    // The draw class is asked through a shared pointer to the calculation, so the stream can still
    // answer after the channel has been released or given another calculation.
    stream->setDrawClassSource([calculation = c->calculation] { return calculation->drawClassId(); });
    *out = stream;
    return S_OK;
}

// Samples outside the record are written as 0 and not counted in read. With 100 samples, 4 asked
// for from tick 98 give two samples, two zeros and a read of 2; from tick -2 the zeros come first.
// The buffer is thus filled in full, but the samples need not be at its start.
HRESULT VirtualChannelDocument::ReadSamples(LONG channel, LONG record, LONG startTick, LONG count,
                                            float* buffer, LONG* read) {
    const Recording& recording = mData->recording();
    if (!buffer || !read || count < 0 || record < 0 || record >= recording.recordCount() || channel < 0 ||
        static_cast<std::size_t>(channel) >= recording.channelCount())
        return E_INVALIDARG;
    // A record may exist without keeping this channel's samples; that is a failure, not a row of
    // zeros.
    if (!recording.record(record).samplesKept(static_cast<std::size_t>(channel)))
        return E_FAIL;
    const std::span<const float> samples =
        recording.record(record).samples(static_cast<std::size_t>(channel));
    const ShownChannel shown = shownChannel(channel);
    *read = 0;
    for (LONG k = 0; k < count; ++k) {
        // Added in 64 bits, since a start tick near the top of LONG would overflow when k is
        // added.
        const std::int64_t tick = std::int64_t{startTick} + k;
        const bool inside = tick >= 0 && tick < static_cast<std::int64_t>(samples.size());
        buffer[k] = inside ? static_cast<float>(shown(samples[static_cast<std::size_t>(tick)])) : 0.0f;
        *read += inside ? 1 : 0;
    }
    return S_OK;
}

HRESULT VirtualChannelDocument::GetRecordTotal(DWORD, LONG* count) {
    return mData->GetRecordCount(count);
}

HRESULT VirtualChannelDocument::GetRecordTicks(DWORD, LONG record, LONG* ticks) {
    return mData->GetRecordEndTick(record, ticks);
}

HRESULT VirtualChannelDocument::GetDataEnd(DWORD, HostTickPosition* end) {
    if (!end)
        return E_POINTER;
    const Recording& recording = mData->recording();
    *end = {0, 0};
    if (recording.recordCount() == 0)
        return S_OK;
    // The tick is a count, one past the last sample: three records, the last with 500 ticks, give
    // record 2 and tick 500. A recording without records gives 0 and 0.
    const std::int32_t last = recording.recordCount() - 1;
    *end = {last, static_cast<LONG>(recording.record(last).tickCount())};
    return S_OK;
}

// The same question as GetChannelUnit, but record and channel come in the opposite order here and
// flags come first.
HRESULT VirtualChannelDocument::GetChannelConversion(DWORD flags, LONG record, LONG channel,
                                                     IUnknown** conversion) {
    return GetChannelUnit(channel, record, flags, conversion);
}

HRESULT VirtualChannelDocument::GetChannelSettings(DWORD, IUnknown** settings) {
    if (!settings)
        return E_POINTER;
    *settings = static_cast<IChannelLookup*>(this);
    // The document hands out itself as the settings, so the caller's reference is one to the whole
    // document.
    AddRef();
    return S_OK;
}

HRESULT VirtualChannelDocument::ApplyChannelUnit(DWORD, DWORD, LONG channel, DWORD, IUnknown* unit) {
    return applyUnit(channel, unit);
}

// Virtual channels are tried first and keep the unit in their own object; units for recorded
// channels go into mUnits, and only these are announced through mUnitApplied. A null unit is
// refused, so an applied unit can be replaced but not taken back here.
HRESULT VirtualChannelDocument::applyUnit(LONG channel, IUnknown* unit) {
    if (!unit)
        return E_POINTER;
    if (Channel* c = byNumber(channel)) {
        c->object->setUnit(ComPtr<IUnknown>(unit));
        return S_OK;
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= mData->recording().channelCount())
        return E_INVALIDARG;
    mUnits[channel] = ComPtr<IUnknown>(unit);
    if (mUnitApplied)
        mUnitApplied(channel);
    return S_OK;
}

// The pointer is lent without a reference and is good only until another unit is applied to the
// channel; null means that none was applied.
IUnknown* VirtualChannelDocument::appliedUnit(LONG channel) const {
    const auto it = mUnits.find(channel);
    return it != mUnits.end() ? it->second.Get() : nullptr;
}

HRESULT VirtualChannelDocument::SetChildData(DWORD, IUnknown* data) {
    const auto child = QueryInterfacePtr<IStrevDataChildData>(data, IID_IStrevDataChildData);
    DWORD type = 0;
    if (!child || FAILED(child->GetTypeId(&type)))
        return E_INVALIDARG;
    // One object is kept for each type id, and a later one of the same type takes the place of the
    // earlier.
    mChildData[type] = ComPtr<IUnknown>(data);
    return S_OK;
}

// Lent like the result of appliedUnit: a caller who keeps the pointer must add a reference.
IUnknown* VirtualChannelDocument::childData(DWORD typeId) const {
    const auto it = mChildData.find(typeId);
    return it != mChildData.end() ? it->second.Get() : nullptr;
}

HRESULT VirtualChannelDocument::GetCalculationSources(DWORD, VirtualChannelRef calculation,
                                                      IOvoBitset** events, IOvoBitset** channels, WORD) {
    if (!events || !channels)
        return E_POINTER;
    *events = *channels = nullptr;
    // Tested after the outputs are nulled and before the reference is looked at, so while this is
    // set, valid and unknown references fail alike.
    if (mFailSources)
        return E_FAIL;
    Channel* c = byRef(calculation);
    ComPtr<IUnknown> recorded;
    // A recorded channel has no calculation: it reads no other channel.
    if (!c && (!calculation.IsDefined() || mData->GetChannel(static_cast<LONG>(calculation.channel),
                                                             kChannelObject, recorded.Put()) != S_OK))
        return E_INVALIDARG;
    auto eventSet = ComPtr<HostBitset>::Adopt(new HostBitset);
    auto channelSet = ComPtr<HostBitset>::Adopt(new HostBitset);
    // Both sets get the same numbers, indirect sources included. For a recorded channel c is null
    // and both sets come back empty, which differs from the null pointers of a failure.
    for (std::int32_t source : c ? c->sources : std::set<std::int32_t>{}) {
        eventSet->set(static_cast<std::uint32_t>(source));
        channelSet->set(static_cast<std::uint32_t>(source));
    }
    *events = eventSet.Detach();
    *channels = channelSet.Detach();
    return S_OK;
}

HRESULT VirtualChannelDocument::GetDrawnEvents(LONG channel, DWORD, ULONG index, EventDrawLink* link) {
    if (!link)
        return E_POINTER;
    auto [first, last] = mLinks.equal_range(channel);
    // The index counts only the links of this channel. With two links, 0 and 1 give a link and 2
    // gives S_FALSE, leaving the output as it was.
    for (ULONG i = 0; first != last; ++first, ++i)
        if (i == index) {
            *link = first->second;
            return S_OK;
        }
    return S_FALSE;
}

} // namespace Vantrel
