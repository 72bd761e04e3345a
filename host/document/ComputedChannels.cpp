/*
 * Turns a module's calculations into channels shown after the recorded ones. A new or restored
 * channel takes one path: its settings come from the class's dialog or from a kept entry, make
 * builds the DerivedChannel and reads its values, and keep puts it in the list. The list stays in
 * ascending channel number, since numbers are taken as channels are made and new ones go at the
 * end; lookup by number depends on that. The title set and the title counters have to follow the
 * list, so adding, removing and clearing update them together. The module is notified after the
 * list has changed.
 */
#include "host/document/ComputedChannels.h"

#include "host/framework/Text.h"
#include "platform/win32/utf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace Vantrel {

// mHostDocument is a plain pointer with no reference taken, so the host document has to stay alive
// as long as dialogs are run or calculations are made here.
ComputedChannels::ComputedChannels(VirtualChannelDocument& data, const ClassRegistry& classes,
                                   const MessageIdService& ids, IUnknown* hostDocument, Notice notice)
    : mData(data), mClasses(classes), mIds(ids), mHostDocument(hostDocument), mNotice(std::move(notice)) {}

// Goes through clear so that release is called on each channel, rather than just dropping this
// object's references to them.
ComputedChannels::~ComputedChannels() {
    clear();
}

std::vector<std::pair<ICalculationClass*, std::u16string>> ComputedChannels::classes() const {
    std::vector<std::pair<ICalculationClass*, std::u16string>> named;
    for (ICalculationClass* calculationClass : ChannelCalculationClasses(mClasses)) {
        BSTR name = nullptr;
        calculationClass->GetNameBSTR(&name);
        std::u16string text = TakeBstr(name);
        // A class without a name is left out of the list, since its channels take their titles
        // from that name.
        if (!text.empty())
            named.emplace_back(calculationClass, std::move(text));
    }
    return named;
}

std::u16string ComputedChannels::titleFor(ICalculationClass& calculationClass) {
    BSTR name = nullptr;
    calculationClass.GetNameBSTR(&name);
    const std::u16string base = TakeBstr(name);
    // The first of "base", "base 2", "base 3" ... no channel has; those below the number last given
    // for the base were all taken then, and are still unless a channel went since (which forgets it).
    int& number = mTitleNumbers[base];
    const auto title = [&](int n) {
        return n <= 1 ? base : base + u" " + win32::Utf8ToUtf16(std::to_string(n));
    };
    // A name met for the first time has the count 0 from operator[], raised here to 1, the bare
    // name. With "Loop" and "Loop 2" taken and 2 stored, the search tries "Loop 2", moves on to 3
    // and gives "Loop 3". The title is not reserved until keep adds it to the set.
    number = std::max(number, 1);
    while (mTitles.contains(title(number)))
        ++number;
    return title(number);
}

void ComputedChannels::keep(Channel&& channel) {
    // The title is copied into the set before the move empties the channel.
    mTitles.insert(channel.title);
    mChannels.push_back(std::move(channel));
}

// Nothing here gives the number back when the calculation refuses, so the channel numbers may have
// gaps. Title, unit and values are filled in after create has succeeded, and the caller adds the
// channel to the list.
HRESULT ComputedChannels::make(ICalculationClass& calculationClass, IPersistObject* settings,
                               Channel& channel) {
    // The number is the document's: a virtual channel never has it too.
    const LONG number = mData.takeChannelNumber();
    channel.derived =
        ComPtr<DerivedChannel>::Adopt(new DerivedChannel(ComPtr<VirtualChannelDocument>(&mData), number));
    // The callback holds the number and not the channel's address, because the Channel is moved
    // into the list afterwards and moves again when the vector grows or an earlier one is removed.
    channel.derived->setResultGiven([this, number] { resultGiven(number); });
    const HRESULT hr = channel.derived->create(calculationClass, mHostDocument, settings);
    if (FAILED(hr)) {
        channel.derived->release();
        return hr;
    }
    channel.title = titleFor(calculationClass);
    channel.unit = channel.derived->unit();
    take(channel);
    return S_OK;
}

// Rebuilds the values from nothing, so values[r] belongs to record r and the outer size equals the
// record count. The calculation's doubles are narrowed to float.
void ComputedChannels::take(Channel& channel) const {
    const Recording& recording = mData.recording();
    channel.values.clear();
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const std::vector<double> values = channel.derived->values(r);
        channel.values.emplace_back(values.begin(), values.end());
    }
}

const ComputedChannels::Channel* ComputedChannels::numbered(LONG number) const {
    // Each channel took its number when it was made, after those before it.
    const auto at =
        std::lower_bound(mChannels.begin(), mChannels.end(), number,
                         [](const Channel& channel, LONG n) { return channel.derived->channel() < n; });
    return at != mChannels.end() && at->derived->channel() == number ? &*at : nullptr;
}

ComputedChannels::Channel* ComputedChannels::numbered(LONG number) {
    return const_cast<Channel*>(std::as_const(*this).numbered(number));
}

// Values given by the calculation itself do not count as an edit: mChanged stays as it was and no
// notice is sent.
void ComputedChannels::resultGiven(LONG number) {
    // A channel being made is not among them yet: it is taken once made.
    if (Channel* channel = numbered(number)) {
        // An empty unit does not replace the one there, which may have come from the kept
        // settings.
        if (!channel->derived->unit().empty())
            channel->unit = channel->derived->unit();
        take(*channel);
    }
}

HRESULT ComputedChannels::calculationOf(LONG number, DWORD classId, IUnknown** calculation) const {
    if (!calculation)
        return E_POINTER;
    *calculation = nullptr;
    // If the next number is 12, asking for 12 is an error, while 11 is a number already given and
    // gets S_FALSE when no computed channel of that class has it.
    if (number < 0 || number >= mData.nextChannelNumber())
        return E_INVALIDARG;
    const Channel* channel = numbered(number);
    if (channel == nullptr || channel->derived->classId() != classId ||
        channel->derived->calculation() == nullptr)
        return S_FALSE;
    *calculation = ComPtr<IUnknown>(channel->derived->calculation()).Detach();
    return S_OK;
}

std::optional<std::pair<double, double>> ComputedChannels::Channel::range() const {
    if (rangeSetByHand)
        return derived->range();
    // The limits start crossed, at plus and minus infinity. The first finite value sets both, so a
    // lone 3 gives the range (3, 3); with no finite value they stay crossed and there is no range.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const std::vector<float>& record : values)
        for (const float value : record)
            if (std::isfinite(value)) {
                low = std::min<double>(low, value);
                high = std::max<double>(high, value);
            }
    if (low > high)
        return std::nullopt;
    return std::pair(low, high);
}

HRESULT ComputedChannels::ask(ICalculationClass& calculationClass, HWND__* owner, LONG number,
                              IPersistObject* current, ComPtr<IPersistObject>& settings,
                              bool& rangeSetByHand) const {
    // The count of range queries is compared before and after the dialog: 5 then 6 means the range
    // was scaled to the data, 5 then 5 that it was set by hand.
    const int queries = ChannelRangeQueries();
    const HRESULT hr = calculationClass.EditSettings(owner, mHostDocument, number, current, settings.Put());
    // S_OK without a settings object becomes E_POINTER, so callers that see S_OK can use the
    // settings. Other answers pass through and leave rangeSetByHand untouched.
    if (hr != S_OK || !settings)
        return hr == S_OK ? E_POINTER : hr;
    rangeSetByHand = ChannelRangeQueries() == queries;
    return S_OK;
}

std::optional<std::size_t> ComputedChannels::add(ICalculationClass& calculationClass, HWND__* owner,
                                                 std::string& error) {
    ComPtr<IPersistObject> settings;
    Channel channel;
    // The dialog is given the next number without taking it; make takes it once the settings are
    // there. Leaving here does not touch error, so a cancelled dialog brings no message.
    if (ask(calculationClass, owner, mData.nextChannelNumber(), nullptr, settings, channel.rangeSetByHand) !=
        S_OK)
        return std::nullopt;
    if (const HRESULT hr = make(calculationClass, settings.Get(), channel); FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        error = std::string("the calculation refused its settings (") + code + ")";
        return std::nullopt;
    }
    // The number is read now because channel is moved from on the next line.
    const VirtualChannelRef made{static_cast<DWORD>(channel.derived->channel()), 0};
    keep(std::move(channel));
    mChanged = true;
    // Sent last, so that a listener that looks at the list already finds the new channel and
    // changed() true.
    mNotice(0, {made});
    return mChannels.size() - 1;
}

ICalculationClass* ComputedChannels::classOf(std::size_t index) const {
    return ChannelCalculationClass(mClasses, mChannels.at(index).derived->classId());
}

// The title and number stay as they were and the module is not notified. The range flag goes into
// a local first, so a cancelled dialog or refused settings leave the channel's own flag alone.
bool ComputedChannels::edit(std::size_t index, HWND__* owner) {
    Channel& channel = mChannels.at(index);
    ICalculationClass* calculationClass = classOf(index);
    ComPtr<IPersistObject> current, settings;
    if (calculationClass == nullptr || FAILED(channel.derived->calculation()->GetSettings(current.Put())))
        return false;
    bool rangeSetByHand = false;
    if (ask(*calculationClass, owner, channel.derived->channel(), current.Get(), settings, rangeSetByHand) !=
            S_OK ||
        channel.derived->apply(settings.Get()) != S_OK)
        return false;
    channel.rangeSetByHand = rangeSetByHand;
    channel.unit = channel.derived->unit();
    take(channel);
    mChanged = true;
    return true;
}

void ComputedChannels::remove(std::size_t index) {
    Channel& channel = mChannels.at(index);
    const VirtualChannelRef gone{static_cast<DWORD>(channel.derived->channel()), 0};
    channel.derived->release();
    mTitles.erase(channel.title);
    // The counters assume that the lower numbers are taken. With "Loop" to "Loop 3" in use and
    // "Loop 2" removed, a count left at 3 would give "Loop 4"; starting over finds "Loop 2" free.
    mTitleNumbers.clear();
    // Later channels move down one index but keep their numbers, so the order that numbered needs
    // still holds.
    mChannels.erase(mChannels.begin() + static_cast<std::ptrdiff_t>(index));
    mChanged = true;
    mNotice(kRemoved, {gone});
}

// mChanged is left alone, since kept() stores settings and not values. The calculation has to be
// refreshed before its values are read.
void ComputedChannels::refresh() {
    for (Channel& channel : mChannels) {
        channel.derived->refresh();
        take(channel);
    }
}

std::vector<KeptCalculation> ComputedChannels::kept() const {
    std::vector<KeptCalculation> kept;
    for (const Channel& channel : mChannels) {
        const std::vector<BYTE> settings = channel.derived->storedSettings();
        KeptCalculation calculation;
        // The plain class id is stored just when the id service cannot name the class.
        if (!NameClassId(mIds, channel.derived->classId(), calculation))
            calculation.classId = channel.derived->classId();
        calculation.settings.assign(settings.begin(), settings.end());
        calculation.unit = win32::Utf16ToUtf8(channel.unit);
        calculation.rangeSetByHand = channel.rangeSetByHand;
        kept.push_back(std::move(calculation));
    }
    return kept;
}

// An entry that cannot be made is counted and skipped, and the rest go on. Kept entries hold no
// channel number, so the channels made take new ones.
int ComputedChannels::restore(const std::vector<KeptCalculation>& kept) {
    int failed = 0;
    std::vector<VirtualChannelRef> made;
    IPersistClassObject* settingsClass = ChannelSettingsClass(mClasses);
    for (const KeptCalculation& calculation : kept) {
        ICalculationClass* calculationClass = KeptCalculationClass(mClasses, mIds, calculation);
        ComPtr<IPersistObject> settings;
        Channel channel;
        // The tests run in this order because the later calls dereference both class pointers and
        // make needs the loaded settings.
        if (calculationClass == nullptr || settingsClass == nullptr ||
            FAILED(LoadChannelSettings(
                *settingsClass, {calculation.settings.begin(), calculation.settings.end()}, settings)) ||
            FAILED(make(*calculationClass, settings.Get(), channel))) {
            ++failed;
            continue;
        }
        // The calculation's settings keep no unit: the channel's is the one kept beside them.
        if (channel.unit.empty())
            channel.unit = win32::Utf8ToUtf16(calculation.unit);
        channel.rangeSetByHand = calculation.rangeSetByHand;
        made.push_back({static_cast<DWORD>(channel.derived->channel()), 0});
        keep(std::move(channel));
    }
    mChanged = false;
    if (!made.empty())
        mNotice(0, made);
    return failed;
}

void ComputedChannels::clear() {
    // Release comes before the list is emptied, while the channels can still be reached. mChanged
    // is not reset.
    for (Channel& channel : mChannels)
        channel.derived->release();
    mChannels.clear();
    mTitles.clear();
    mTitleNumbers.clear();
}

} // namespace Vantrel
