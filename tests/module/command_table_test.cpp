/*
 * Drives one static command table through the handler's entry points and compares the returned
 * codes with what the handler methods recorded. A test makes a Handler, sends an id to OnCommand,
 * OnCommandUpdate, OnCommandEvent or Notify, and reads the handler's own fields afterwards. The
 * table is shared by all handlers of the process and stays resolved after its first lookup, while
 * the recorded calls, words and chosen failure belong to a single handler. Two tests leave the
 * handler out and work on the table and its rows directly.
 */
#include <vector>

#include "core/CComObjectRoot.h"
#include "core/XOvo.h"
#include "host/framework/CommandService.h"
#include "module/ZAREventHandlerT.h"
#include "platform/win32/com_ptr.h"
#include "tests/support/ModuleHost.h"

namespace {

using namespace Tarvik;
using TarvikTest::ModuleHost;

// Shared by the whole process, so a test sets it to 0 before it counts.
int gAccessorCalls = 0;
TarvikMessageId CountedObserverId() {
    ++gAccessorCalls;
    return 0x80AA0300;
}

// A handler with a table of every kind of row.
class Handler : public ZAREventHandlerT, public Ovo::CComObjectRoot {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        return Ovo::QueryInterfaceMap({{IID_IMessageHandler, Self()},
                                       {IID_ICAFCommandHandler, CommandPart()},
                                       {IID_IObserver, ObserverPart()}},
                                      iid, out);
    }
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }
    ZAR_COMMAND_TABLE(Handler, ZAREventHandlerBase)

    void Command() {
        Fail();
        calls.push_back("command");
    }
    void OtherCommand() { calls.push_back("other command"); }
    void RangeCommand() { calls.push_back("range"); }
    // Answers VARIANT_FALSE on purpose: a command without an enabler row ends up enabled, so only
    // false can show that this method was asked.
    void Enabler(ICommandState& state) {
        Fail();
        calls.push_back("enabler");
        state.SetEnabled(VARIANT_FALSE);
    }
    void Words(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Fail();
        words = {a, b, c};
    }
    HRESULT Message() { return messageResult; }
    HRESULT MessageLongDouble(std::int32_t n, double x) {
        longValue = n;
        doubleValue = x;
        return S_OK;
    }
    // Hands its argument back as the result, so a test can see which word arrived: 0x1234 in,
    // 0x1234 out.
    HRESULT Event1(ULONG_PTR word) {
        Fail();
        return static_cast<HRESULT>(word);
    }
    // A handler that fails throws, as the module's code does deep inside a handler.
    void Fail() const {
        // The methods that call Fail do so before they record anything, so a throw leaves calls
        // and words as they were.
        if (failure != S_OK)
            throw XOvo(Ovo::String(u"failed"), failure);
    }
    HRESULT Event2(ULONG_PTR a, ULONG_PTR b) { return static_cast<HRESULT>(a + b); }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> words;
    HRESULT messageResult = S_OK;
    HRESULT failure = S_OK;
    std::int32_t longValue = 0;
    double doubleValue = 0;
};

// The order of the rows matters, because a lookup stops at the first row that matches. The table
// is a function-local static: it is built on the first call, and the ids resolved in it serve
// every later Handler. The observer row is the one with a counting accessor; the others take fixed
// ids.
ZARCommandTable& Handler::CommandTable() {
    using Rows = TableRows<Handler>;
    static ZARCommandTable table{
        Rows::Command<&Handler::Command>(FixedId<0x80AA0101>),
        Rows::Enabler<&Handler::Enabler>(FixedId<0x80AA0101>),
        Rows::Command<&Handler::OtherCommand>(FixedId<0x80AA0102>),
        Rows::Command<&Handler::RangeCommand>(FixedId<0x80AA0102>), // never reached: the earlier row wins
        Rows::CommandRange<&Handler::RangeCommand>(FixedId<0x80AA0200>, FixedId<0x80AA0210>),
        Rows::Observer<&Handler::Words>(CountedObserverId),
        Rows::Message<&Handler::Message>(FixedId<0x80AA0400>),
        Rows::Message<&Handler::MessageLongDouble>(FixedId<0x80AA0401>),
        Rows::CommandKind<&Handler::Event1>(FixedId<0x80AA0500>),
        Rows::CommandKind<&Handler::Event2>(FixedId<0x80AA0501>),
    };
    return table;
}

// A module object held for the length of a test.
template <class T> struct Held {
    T* p = new T;
    Held() { p->AddRef(); }
    ~Held() { p->Release(); }
    T* operator->() const { return p; }
};

// Adopt takes over the reference the new object starts with, so no AddRef belongs here; Held, by
// contrast, adds its own.
ComPtr<Vantrel::CommandState> NewState() {
    return ComPtr<Vantrel::CommandState>::Adopt(new Vantrel::CommandState);
}

class CommandTables : public ModuleHost {};

// The count of 1 needs a table that nothing in this process has looked up before, since a resolved
// table does not run its accessors again.
TEST_F(CommandTables, TheFirstLookupResolvesEveryRowAndLaterOnesNone) {
    Held<Handler> handler;
    gAccessorCalls = 0;
    EXPECT_EQ(handler->OnCommand(0x80AA0101), S_OK);
    EXPECT_EQ(gAccessorCalls, 1) << "the notification row was resolved by a command lookup";
    handler->OnCommand(0x80AA0102);
    // A zero data word means the Words method is not called, but the notification row is still
    // looked up, and that must not run the accessor a second time.
    handler->Notify(nullptr, 0x80AA0300, 0, 0);
    EXPECT_EQ(gAccessorCalls, 1);
    EXPECT_TRUE(Handler::CommandTable().IsResolved());
}

// The range row covers 0x80AA0200 up to but not including 0x80AA0210, so 0x80AA020F is taken and
// 0x80AA0210 answers S_FALSE. The id 0x80AB0101 has the low word of a known command but another
// high word, and finds no row either.
TEST_F(CommandTables, CommandsMatchExactlyOrInAHalfOpenRangeAndTheEarlierRowWins) {
    Held<Handler> handler;
    struct Case {
        DWORD id;
        HRESULT result;
        const char* call;
    };
    for (const Case& c : {Case{0x80AA0101, S_OK, "command"}, Case{0x80AA0102, S_OK, "other command"},
                          Case{0x80AA0200, S_OK, "range"}, Case{0x80AA020F, S_OK, "range"},
                          Case{0x80AA0210, S_FALSE, nullptr}, Case{0x80AB0101, S_FALSE, nullptr}}) {
        // The handler is shared by all the cases and its list only grows, so it is emptied before
        // each one.
        handler->calls.clear();
        EXPECT_EQ(handler->OnCommand(c.id), c.result) << std::hex << c.id;
        EXPECT_EQ(handler->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << std::hex << c.id;
    }
}

// The enabled field is optional and so tells three outcomes apart: false from the enabler, true by
// default for a command row alone, and no value when the id is unknown.
TEST_F(CommandTables, AnEnablerRowDecidesElseACommandRowEnables) {
    Held<Handler> handler;
    auto state = NewState();
    EXPECT_EQ(handler->OnCommandUpdate(0x80AA0101, state.Get()), S_OK);
    EXPECT_EQ(state->enabled, false) << "the enabler's own answer";
    auto defaulted = NewState();
    EXPECT_EQ(handler->OnCommandUpdate(0x80AA0102, defaulted.Get()), S_OK);
    EXPECT_EQ(defaulted->enabled, true) << "a command without enabler is enabled";
    auto unknown = NewState();
    EXPECT_EQ(handler->OnCommandUpdate(0x80AA0999, unknown.Get()), S_FALSE);
    EXPECT_FALSE(unknown->enabled.has_value());
}

// The rows name no kind; it follows from the signature of the handler method. Event1 with one word
// answers kind 6, Event2 with two words answers kind 7 and adds them: 2 + 3 gives 5.
TEST_F(CommandTables, CommandEventsAnswerTheirHandlersResult) {
    Held<Handler> handler;
    EXPECT_EQ(handler->OnCommandEvent(0x80AA0500, 6, 0x1234, 0), 0x1234);
    EXPECT_EQ(handler->OnCommandEvent(0x80AA0501, 7, 2, 3), 5);
    EXPECT_EQ(handler->OnCommandEvent(0x80AA0500, 7, 1, 1), S_FALSE) << "the kind must match too";
}

TEST_F(CommandTables, NotificationsUnpackTheirWords) {
    Held<Handler> handler;
    // One word more than the method has parameters: 7, 8 and 9 are passed on and 10 is ignored.
    const std::uint32_t words[] = {7, 8, 9, 10};
    handler->Notify(nullptr, 0x80AA0300, 0, reinterpret_cast<ULONG_PTR>(words));
    EXPECT_EQ(handler->words, (std::vector<std::uint32_t>{7, 8, 9}));
    handler->words.clear();
    handler->Notify(nullptr, 0x80AA0300, 0, 0);
    EXPECT_TRUE(handler->words.empty()) << "no words, no call";
}

TEST_F(CommandTables, TheHeaderIsNeverFoundButEveryRowIsWalked) {
    // Takes the place of the action that resolves ids, so the walk shows which rows an action gets
    // to see, and in what order.
    struct Count : TableEntryAction {
        std::vector<std::uint8_t> kinds;
        void Apply(const ZARCommandEntry& entry) override { kinds.push_back(entry.kind); }
    } count;
    Handler::CommandTable().Resolve(count);
    // Ten rows are listed in the table, and the header comes before them as the eleventh.
    ASSERT_EQ(count.kinds.size(), 11u);
    EXPECT_EQ(count.kinds.front(), kHeaderRow);
    // Even a trigger that asks for the header's own kind must come back empty.
    EXPECT_EQ(Handler::CommandTable().Find(CommandTrigger(0, kHeaderRow)), nullptr);
}

TEST_F(CommandTables, MessageRowsMatchTheWholeIdUnlessTheirMatchWordSaysOtherwise) {
    ZARCommandEntry row;
    row.kind = kMessageRow;
    row.id = 0x80AA0400;
    row.match = kMatchWholeId;
    EXPECT_TRUE(MsgEventTrigger(0x80AA0400, 0).Matches(row));
    EXPECT_FALSE(MsgEventTrigger(0x80AA0401, 0).Matches(row));
    // With a match word of 0 only the high word of the id counts: 0x80AA0777 fits a row for
    // 0x80AA0400, and 0x80AB0400 does not.
    row.match = 0;
    EXPECT_TRUE(MsgEventTrigger(0x80AA0777, 0).Matches(row)) << "any number of the space";
    EXPECT_FALSE(MsgEventTrigger(0x80AB0400, 0).Matches(row));
}

// Commands, updates and events give the thrown code back as their result. Notify answers S_OK all
// the same, so there the failure shows only in the words that were never stored.
TEST_F(CommandTables, AHandlerThatThrowsAnswersItsFailureAndNothingLeavesTheCall) {
    Held<Handler> handler;
    handler->failure = static_cast<HRESULT>(0xA0048210);
    EXPECT_EQ(handler->OnCommand(0x80AA0101), static_cast<HRESULT>(0xA0048210));
    auto state = NewState();
    EXPECT_EQ(handler->OnCommandUpdate(0x80AA0101, state.Get()), static_cast<HRESULT>(0xA0048210));
    EXPECT_EQ(handler->OnCommandEvent(0x80AA0500, 6, 7, 0), static_cast<HRESULT>(0xA0048210));
    const std::uint32_t words[3] = {1, 2, 3};
    EXPECT_EQ(handler->Notify(nullptr, 0x80AA0300, 0, reinterpret_cast<ULONG_PTR>(words)), S_OK);
    EXPECT_TRUE(handler->words.empty());
    EXPECT_TRUE(handler->calls.empty());
}

// Only the observer row leads to a subscription; the command id from the same table must stay
// unknown to the subject service.
TEST_F(CommandTables, RegisteringAnObserverSubscribesItsNotificationRows) {
    Held<Handler> handler;
    handler->Register(&Zar().Subjects());
    EXPECT_TRUE(Zar().Subjects().IsRegistered(handler.p, 0x80AA0300));
    EXPECT_FALSE(Zar().Subjects().IsRegistered(handler.p, 0x80AA0101));
}

} // namespace
