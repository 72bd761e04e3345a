#pragma once

#include "host/com/ComObject.h"
#include "host/document/KeptCalculation.h"
#include "host/engine/VirtualChannelDocument.h"
#include "host/framework/ClassRegistry.h"
#include "host/framework/MessageIdService.h"
#include "host/recording/Tick.h"
#include "platform/vantrel/IChannelCalc.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/win32/com_ptr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// The host's evaluator of a channel calculation's formula, aggregated in the calculation: it keeps
/// the formula text and its source (IChannelFormula), stands for the calculation's result
/// (IChannelFormulaResult) and for its data (IChannelDataReset). Its IUnknown methods are the
/// calculation's; its own IUnknown is what Create gives.
class ChannelFormula final : public IChannelFormula, public IChannelFormulaResult, public IChannelDataReset {
public:
    /// The evaluator's own IUnknown with one reference.
    static IUnknown* Create(IUnknown* outer);

    HRESULT QueryInterface(REFIID iid, void** out) override { return mOuter->QueryInterface(iid, out); }
    ULONG AddRef() override { return mOuter->AddRef(); }
    ULONG Release() override { return mOuter->Release(); }
    HRESULT SetText(IAutoOvoString* text, VirtualChannelRef source, DWORD flags) override;
    HRESULT Start(DWORD reserved, LONG record, LONG fromTick) override;
    HRESULT DropData() override;

    const std::u16string& text() const { return mText; }
    VirtualChannelRef source() const { return mSource; }
    DWORD flags() const { return mFlags; }
    int starts() const { return mStarts; }

private:
    class Own;
    explicit ChannelFormula(IUnknown* outer);

    IUnknown* mOuter;
    std::unique_ptr<Own> mOwn;
    std::u16string mText = u"0";
    VirtualChannelRef mSource;
    DWORD mFlags = 0;
    int mStarts = 0;
};

/// What the class registry makes for message 17 of GUID C203FC30: the evaluator's class (an
/// IClassFactory that aggregates it) and the range of a formula's values over a channel of a
/// recording document (IChannelRangeQuery).
class ChannelFormulaClass : public ComObject<IClassFactory, IChannelRangeQuery> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT LockServer(BOOL) override { return S_OK; }
    /// Over every record of the document's data, in the unit of the values; S_FALSE when the
    /// formula gives no value.
    HRESULT GetRange(IAutoOvoString* text, VirtualChannelRef source, DWORD flags, LONG channel,
                     IUnknown* hostDocument, double* bottom, double* top) override;

private:
    void* find(REFIID iid) override;
};

/// A channel of a recording document whose samples a module's channel calculation gives: the host's
/// side of the channel (IChannelCalcContext). The calculation's formula is evaluated over the
/// document's data; the channel keeps each record's values as 16-bit codes in the output format,
/// one sample per tick holding the value of the last event at or before it (0 before the first).
/// Its values, the output format and the range are all in the channel's unit as given (uL, not L).
class DerivedChannel : public ComObject<IChannelCalcContext> {
public:
    DerivedChannel(ComPtr<VirtualChannelDocument> data, LONG channel)
        : mData(std::move(data)), mChannel(channel) {}

    /// Makes the class's calculation for the channel of the host document and applies the settings
    /// (forced): the first failure.
    HRESULT create(ICalculationClass& calculationClass, IUnknown* hostDocument, IPersistObject* settings);
    /// Applies settings as the host does when they were edited (not forced): the calculation's answer.
    HRESULT apply(IPersistObject* settings);
    IChannelCalc* calculation() const { return mCalculation.Get(); }
    LONG channel() const { return mChannel; }
    /// The class id the calculation attached the channel to (0: it has not).
    DWORD classId() const { return mClassId; }
    /// The analysis or the channels the formula names changed: it is compiled again (the compiler's
    /// answer).
    HRESULT refresh();
    const ChannelOutputFormat& format() const { return mFormat; }
    const std::u16string& unit() const { return mUnit; }
    /// The formula the channel evaluates, and the error of the last one that could not be.
    const std::u16string& formula() const { return mFormula; }
    const std::string& error() const { return mError; }

    /// The channel's 16-bit codes of a record: its values mapped by the output format, those beyond
    /// the codes' span pinned to its ends.
    std::vector<std::int16_t> codes(LONG record) const;
    /// The channel's values of a record as the formula gives them, none pinned to the display range.
    std::vector<double> values(LONG record) const;
    /// The display range the output format maps codes -32000 and +32000 to (bottom, top).
    std::pair<double, double> range() const;

    /// The calculation's settings as the host stores them with the channel.
    std::vector<BYTE> storedSettings() const;
    /// Settings read back from what was stored by the settings class and applied (forced); E_FAIL when
    /// the settings leave stored bytes unread.
    HRESULT restore(IPersistClassObject& settingsClass, const std::vector<BYTE>& stored);
    /// Lets go of the calculation (before its module goes).
    void release();
    /// Called each time the calculation gives the channel its values anew (settings applied, by the
    /// host or handed back by the module).
    void setResultGiven(std::function<void()> given) { mResultGiven = std::move(given); }

    HRESULT SetOutputFormat(const ChannelOutputFormat* format, IAutoOvoString* unit,
                            IUnknown** output) override;
    HRESULT SetResult(DWORD word1, DWORD word2, IUnknown* result, DWORD flags) override;
    HRESULT AttachCalculation(DWORD messageId) override;

private:
    void* find(REFIID iid) override;

    ComPtr<VirtualChannelDocument> mData;
    LONG mChannel;
    ComPtr<IChannelCalc> mCalculation;
    ChannelOutputFormat mFormat;
    std::u16string mUnit;
    std::u16string mFormula;
    std::string mError;
    std::unique_ptr<Calculation> mCompiled;
    DWORD mClassId = 0;
    std::function<void()> mResultGiven;
};

/// How often, on this thread, a channel calculation asked the engine for the range of a formula's
/// values; a calculation that scales its channel to the data asks from its settings dialog.
int ChannelRangeQueries();

/// A channel's samples of ticks ticks from an event formula's events (records of eventSize bytes, each
/// beginning with an EventRecord): each tick holds the value of the last event listed at or before
/// it, 0 before any.
std::vector<double> HeldEventValues(std::span<const std::byte> events, std::size_t eventSize, Tick ticks);

/// Reads a channel calculation's settings back from what was stored, by the settings class: E_FAIL
/// when they leave stored bytes unread.
HRESULT LoadChannelSettings(IPersistClassObject& settingsClass, const std::vector<BYTE>& stored,
                            ComPtr<IPersistObject>& settings);

/// The channel-calculation classes the module registered, in registration order.
std::vector<ICalculationClass*> ChannelCalculationClasses(const ClassRegistry& registry);
/// The settings class of the module, or null.
IPersistClassObject* ChannelSettingsClass(const ClassRegistry& registry);
/// The registered channel-calculation class with the id, or null.
ICalculationClass* ChannelCalculationClass(const ClassRegistry& registry, DWORD id);

/// Names a class id in kept: its space's GUID and its number there; false for an id whose space the
/// process has not numbered.
bool NameClassId(const MessageIdService& ids, DWORD id, KeptCalculation& kept);
/// The registered channel-calculation class kept names: the one of its space and number. A class id of
/// a file of the third or fourth layout in a space the host numbers as it is asked for was given by
/// another process, whose numbers may differ: it names the one class whose number in its space is the
/// id's low word. One in a space of the host's own, whose number is fixed, names its class. Null when no
/// class or several have it.
ICalculationClass* KeptCalculationClass(const ClassRegistry& registry, const MessageIdService& ids,
                                        const KeptCalculation& kept);
/// kept with its class named by space and number when kept names it by a class id that names a
/// registered class (KeptCalculationClass); kept as it is otherwise.
KeptCalculation NamedCalculation(const ClassRegistry& registry, const MessageIdService& ids,
                                 KeptCalculation kept);

} // namespace Vantrel
