#include "host/frontend/DocumentLoopAnalyzer.h"

#include "host/document/RecordingDocument.h"
#include "host/engine/EventBytes.h"
#include "host/engine/RecordRun.h"
#include "host/framework/Automation.h"
#include "host/framework/HostApplication.h"
#include "host/framework/Text.h"
#include "host/framework/UnitConversion.h"
#include "host/framework/UnitName.h"
#include "host/frontend/AnalysisFormulas.h"
#include "host/frontend/LoopView.h"
#include "host/frontend/ModuleHost.h"
#include "host/frontend/RelationReport.h"
#include "host/frontend/SettingsChannels.h"
#include "host/recording/Workers.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/EventRecords.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <locale>
#include <regex>
#include <stdexcept>

namespace Vantrel {

namespace {

// The display order of the module's table: SW, Pmax, Pmin, Pmean, Pdev, Vmax, Vmin, SV, Ves, Pes,
// Ved, Ped, HR, CO, Ea, EF, PowMax, dP/dt max, dP/dt min, dV/dt max, dV/dt min, PVA, PE, CE, Tau,
// P@dV/dt max, P@dP/dt max, V@dP/dt max, V@dP/dt min.
constexpr int kParameterIds[] = {1,  8,  9,  10, 11, 4,  5,  3,  6,  12, 7,  13, 14, 2, 16,
                                 15, 17, 18, 19, 20, 21, 26, 27, 28, 29, 22, 23, 24, 25};
constexpr bool fromPva(int id) {
    return id >= 26 && id <= 28;
}
constexpr int kVes = 6, kPes = 12, kVed = 7, kPed = 13, kSw = 1, kDpdtMax = 18, kPva = 26;

enum Control : int {
    kPressureChannel = 1003,
    kWholeChannel = 1004,
    kSelection = 1005,
    kPeakHeight = 1006,
    kPeriod = 1007,
    kPeriodUnit = 1063,
    kPressureDetection = 1008,
    kEcgDetection = 1009,
    kVolumeChannel = 1010,
    kQrsChannel = 1011,
};

constexpr const char16_t* kEcgWaves = u"ecgwaves";

// The loops a record needs for its reading to be shared among the workers.
constexpr std::size_t kManyLoops = 2048;

// Windows of the host while it runs: the main window, its client area and the recording's data window.
class HostWindows {
public:
    explicit HostWindows(HostApplication& application) : mApplication(application) {
        mMain = CreateWindowExW(0, u"Static", u"Vantrel", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 960, nullptr,
                                nullptr, nullptr, nullptr);
        mClient = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1280, 900, mMain, nullptr,
                                  nullptr, nullptr);
        mData = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, mClient, nullptr,
                                nullptr, nullptr);
        mApplication.SetMainWindow(mMain);
        mApplication.SetClientWindow(mClient);
    }
    ~HostWindows() {
        mApplication.SetMainWindow(nullptr);
        mApplication.SetClientWindow(nullptr);
        DestroyWindow(mMain);
    }
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;
    HWND Data() const { return mData; }

private:
    HostApplication& mApplication;
    HWND mMain = nullptr, mClient = nullptr, mData = nullptr;
};

// Opens what the module's Settings dialog first needs of the platform: the desktop with its window
// classes, and the dialogs' font (MS Shell Dlg at 8 points) with the advances of the printable ASCII
// characters.
void prepareDialogs() {
    user::Desktop::Current();
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             u"MS Shell Dlg");
    if (dc != nullptr && font != nullptr) {
        const HGDIOBJ was = SelectObject(dc, font);
        std::u16string printable;
        for (char16_t c = u' '; c <= u'~'; ++c)
            printable += c;
        SIZE extent{};
        GetTextExtentPoint32W(dc, printable.c_str(), static_cast<int>(printable.size()), &extent);
        SelectObject(dc, was);
    }
    if (font != nullptr)
        DeleteObject(font);
    if (dc != nullptr)
        DeleteDC(dc);
}

// Nobody sees the windows of an analysis: they paint only when a picture of them is asked for.
class PaintWhenAsked {
public:
    PaintWhenAsked() : mWas(user::Desktop::Current().PaintWhenAsked()) {
        user::Desktop::Current().SetPaintWhenAsked(true);
    }
    ~PaintWhenAsked() { user::Desktop::Current().SetPaintWhenAsked(mWas); }
    PaintWhenAsked(const PaintWhenAsked&) = delete;
    PaintWhenAsked& operator=(const PaintWhenAsked&) = delete;

private:
    bool mWas;
};

// The recording document with the module's document in it, closed however the analysis ends.
class OpenDocument {
public:
    OpenDocument(ModuleHost& module, Recording& recording)
        : mDocument(ComPtr<RecordingDocument>::Adopt(
              new RecordingDocument(module.framework(), recording, module.calcClasses(), 1))) {}
    ~OpenDocument() { mDocument->closeModuleDocument(); }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    RecordingDocument* operator->() const { return mDocument.Get(); }
    RecordingDocument& operator*() const { return *mDocument.Get(); }

private:
    ComPtr<RecordingDocument> mDocument;
};

int timeDecimals(const Recording& recording) {
    double fastest = 1.0;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        fastest = std::max(fastest, recording.record(r).sampleRate());
    return static_cast<int>(std::ceil(std::log10(fastest) - 1e-9)) + 1;
}

int itemWithText(HWND combo, const std::u16string& text) {
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::u16string item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
        item.resize(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                          reinterpret_cast<LPARAM>(item.data()))));
        if (item == text)
            return i;
    }
    return -1;
}

// A number as typed into a dialog: the shortest text that reads back as the same double.
std::u16string typedNumber(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Utf8ToUtf16(std::string(text, end));
}

// Answers the Settings dialog: the channels asked for, the whole channel or the selection, the QRS
// source of the ECG or the pressure signal with the peak height and period asked for; OK. A dialog
// that keeps itself open is cancelled; accepted tells which. What request.beforeAnalysis throws
// cancels the dialog instead of OK and is kept in refused.
void answerSettings(const AnalysisRequest& request, const Recording& recording,
                    const std::u16string& ecgTitle, bool& accepted, std::exception_ptr& refused) {
    user::Desktop::Current().Dialogs().Script([&request, &recording, ecgTitle, &accepted,
                                               &refused](HWND dialog) {
        user::Desktop& desktop = user::Desktop::Current();
        const auto click = [&](int id) {
            SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
            desktop.Pump();
        };
        const auto type = [&](int id, double value) {
            SetWindowTextW(GetDlgItem(dialog, id), typedNumber(value).c_str());
            desktop.Pump();
        };
        if (request.channels) {
            user::ChooseItem(GetDlgItem(dialog, kPressureChannel),
                             static_cast<int>(request.channels->pressure));
            user::ChooseItem(GetDlgItem(dialog, kVolumeChannel), static_cast<int>(request.channels->volume));
            desktop.Pump();
        }
        if (request.selection)
            click(kSelection);
        else if (!request.settings)
            click(kWholeChannel);
        if (request.peakHeight || request.minPeriod)
            click(kPressureDetection);
        if (request.peakHeight) {
            // The dialog takes the height in the pressure unit's base (Pa for kPa) and the module
            // compares it with the channel's values as recorded: the number typed is the height
            // asked for over the unit's prefix, so that the module detects at that height.
            const auto pressure = SendMessageW(GetDlgItem(dialog, kPressureChannel), CB_GETCURSEL, 0, 0);
            double prefix = 1.0;
            if (pressure >= 0 && static_cast<std::size_t>(pressure) < recording.channelCount())
                prefix = prefixCodeFactor(
                    UnitName::split(recording.channels()[static_cast<std::size_t>(pressure)].unit).first);
            type(kPeakHeight, *request.peakHeight / prefix);
        }
        if (request.minPeriod) {
            const HWND unit = GetDlgItem(dialog, kPeriodUnit);
            user::ChooseItem(unit, itemWithText(unit, u"s"));
            desktop.Pump();
            type(kPeriod, *request.minPeriod);
        }
        if (request.channels && request.channels->ecg) {
            click(kEcgDetection);
            user::ChooseItem(GetDlgItem(dialog, kQrsChannel),
                             itemWithText(GetDlgItem(dialog, kQrsChannel), ecgTitle));
            desktop.Pump();
        } else if (request.channels) {
            click(kPressureDetection);
        }
        if (request.beforeAnalysis) {
            try {
                request.beforeAnalysis();
            } catch (...) {
                refused = std::current_exception();
                click(IDCANCEL);
                return;
            }
        }
        click(IDOK);
        accepted = !IsWindowVisible(dialog);
        if (!accepted)
            click(IDCANCEL);
    });
}

// The channel with the unit it shows: a calibration the module applied (a conductance channel turned
// into volume, say) names its unit; otherwise the recorded one.
ChannelInfo shownChannel(RecordingDocument& document, const Recording& recording, std::size_t channel) {
    static constexpr const char* kPrefixes[] = {"", "a", "f", "p", "n", "u", "m", "", "k", "M", "G"};
    ChannelInfo info = recording.channels().at(channel);
    const ConversionRecord* applied =
        UnitConversion::recordOf(document.data().appliedUnit(static_cast<LONG>(channel)));
    if (applied == nullptr || applied->scaling.hasScaling == 0)
        return info;
    const LONG code = applied->scaling.prefixCode;
    info.unit =
        std::string(code >= 1 && code <= 11 ? kPrefixes[code - 1] : "") + Utf16ToUtf8(applied->scaledUnit);
    return info;
}

// One line of text: line ends become blanks.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Switches the module's guided workflow off as a user does: the document's command "Workflow Mode..."
// (command 32 of the document class's message space), the dialog's check box 1069 cleared, OK.
void leaveGuidedWorkflow(ModuleHost& module, IUnknown* moduleDocument) {
    constexpr WORD kWorkflowModeCommand = 32;
    constexpr int kEnableWorkflow = 1069;
    const GUID* space = nullptr;
    const auto handler = QueryInterfacePtr<ICAFCommandHandler>(moduleDocument, IID_ICAFCommandHandler);
    if (!handler || FAILED(module.documentClass()->GetDocumentGuid(&space)) || space == nullptr)
        throw std::runtime_error("the module's document takes no commands");
    bool answered = false;
    user::Desktop::Current().Dialogs().Script([&answered](HWND dialog) {
        CheckDlgButton(dialog, kEnableWorkflow, BST_UNCHECKED);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        user::Desktop::Current().Pump();
        answered = true;
    });
    const DWORD id =
        (static_cast<DWORD>(module.framework().MessageIds().NumberOf(*space)) << 16) | kWorkflowModeCommand;
    if (handler->OnCommand(id) != S_OK || !answered)
        throw std::runtime_error("the module's Workflow Mode command did not run");
}

// The module leaves the regression type as it was for a text it does not know; a macro that names one
// means a type, so it is refused by name.
std::string regressionTypeRefusal(std::u16string_view name, std::span<const Argument> arguments) {
    const auto lower = [](std::u16string_view text) {
        std::u16string lowered(text);
        for (char16_t& c : lowered)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return lowered;
    };
    std::u16string_view other;
    if (name == u"SetESPVRegressionType")
        other = u"Quadratic";
    else if (name == u"SetEDPVRegressionType")
        other = u"Exponential";
    if (other.empty() || arguments.size() != 1 || arguments[0].Value().vt != VT_BSTR)
        return {};
    const BSTR text = arguments[0].Value().bstrVal;
    const std::u16string type = lower(std::u16string_view(text, SysStringLen(text)));
    if (type == u"linear" || type == lower(other))
        return {};
    return Utf16ToUtf8(name) + " takes \"Linear\" or \"" + Utf16ToUtf8(other) + "\" as its type, not \"" +
           Utf16ToUtf8(std::u16string_view(text, std::min<std::size_t>(SysStringLen(text), 60))) +
           (SysStringLen(text) > 60 ? "...\"" : "\"");
}

// Replays the macro with nobody at the screen: a message box the module shows is answered as declined
// (No, else Cancel, else OK) and its caption and text end the error of the line that was refused.
void replayMacro(std::u16string_view macro, Automation& automation) {
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    std::size_t seen = boxes.Shown().size();
    boxes.SetDefaultScript([](const user::MessageBoxShown& box) {
        for (const int button : {IDNO, IDCANCEL})
            if (user::HasButton(box.style, button))
                return button;
        return static_cast<int>(IDOK);
    });
    const auto said = [&boxes, &seen] {
        std::string text;
        for (; seen < boxes.Shown().size(); ++seen) {
            const user::MessageBoxShown& box = boxes.Shown()[seen];
            text +=
                (text.empty() ? "" : "; ") + Utf16ToUtf8(box.caption) + ": " + oneLine(Utf16ToUtf8(box.text));
        }
        return text;
    };
    try {
        RunMacro(macro, automation, regressionTypeRefusal, said);
    } catch (const std::runtime_error& error) {
        boxes.SetDefaultScript({});
        throw MacroRefused(error.what());
    }
    boxes.SetDefaultScript({});
}

// A pattern read in the classic locale. A regex keeps a copy of the global locale it was made in;
// the module sets one whose facets live in its library, and a static regex that holds it outlives
// the unloaded module and crashes the process at exit.
std::regex classicRegex(const char* pattern) {
    std::regex regex;
    regex.imbue(std::locale::classic());
    regex.assign(pattern);
    return regex;
}

// The loop formula's head "TarvikAnalyzer(chP, chV, ..." and tail "..., startRecord, startTick,
// endRecord, endTick)", each made once (by the analyzer's constructor: they take a while to make).
const std::regex& formulaHead() {
    static const std::regex kHead = classicRegex(R"(^TarvikAnalyzer\(ch([0-9]+), ch([0-9]+),)");
    return kHead;
}
const std::regex& formulaTail() {
    static const std::regex kTail = classicRegex(R"(, (-?[0-9]+), (-?[0-9]+), (-?[0-9]+), (-?[0-9]+)\)$)");
    return kTail;
}

// The channels of the loop formula "TarvikAnalyzer(chP, chV, ...": the channels the module analysed.
AnalysisChannels channelsOf(const std::u16string& formula) {
    const std::string text = Utf16ToUtf8(formula);
    std::smatch match;
    if (text.empty())
        throw std::runtime_error("the module analysed no channels: the settings name channels the recording "
                                 "lacks; name them with --pressure and --volume");
    if (!std::regex_search(text, match, formulaHead()))
        throw std::runtime_error("the module's loop formula reads no recorded channels: " + text);
    return AnalysisChannels{std::stoul(match[1]) - 1, std::stoul(match[2]) - 1, std::nullopt};
}

// The analysed stretch the loop formula ends with: "..., startRecord, startTick, endRecord, endTick)";
// an end of INT_MAX (whole channel) or -1 (online) runs to the end of the recording.
std::optional<std::pair<HostTickPosition, HostTickPosition>> regionOf(const std::u16string& formula,
                                                                      const Recording& recording) {
    const std::string text = Utf16ToUtf8(formula);
    std::smatch match;
    if (!std::regex_search(text, match, formulaTail()))
        return std::nullopt;
    const auto number = [&](int i) { return static_cast<LONG>(std::stoll(match[i])); };
    const HostTickPosition start{number(1), number(2)};
    HostTickPosition end{number(3), number(4)};
    if (end.record == std::numeric_limits<std::int32_t>::max() || end.record < 0) {
        if (start.record == 0 && start.tick == 0)
            return std::nullopt;
        const std::int32_t last = recording.recordCount() - 1;
        end = {last, static_cast<LONG>(recording.record(last).tickCount())};
    }
    return std::make_pair(start, end);
}

// The loop events of one record where the channel keeps them, its loops among them (every event but
// a record's trailing one) and the table row of its first loop.
class RecordLoops {
public:
    RecordLoops(std::shared_ptr<const EventBytes> kept, ULONG eventSize, std::size_t first)
        : mKept(std::move(kept)), mFirst(first) {
        if (eventSize != kLoopEventBytes)
            throw std::runtime_error("the loop channel gave events of " + std::to_string(eventSize) +
                                     " bytes, not loop events");
        for (std::size_t i = 0; i < events(); ++i)
            if (event(i).state != LoopEventHead::LastInBlock)
                mLoopEvents.push_back(i);
    }

    std::size_t events() const { return mKept->size() / kLoopEventBytes; }
    std::size_t loops() const { return mLoopEvents.size(); }
    // The event of a loop.
    std::size_t loopEvent(std::size_t loop) const { return mLoopEvents[loop]; }
    // The tick of an event plus its fraction.
    double position(std::size_t i) const { return event(i).tick + static_cast<double>(event(i).fraction); }
    std::size_t first() const { return mFirst; }

private:
    LoopEventHead event(std::size_t i) const {
        return ReadEventRecord<LoopEventHead>(mKept->data() + i * kLoopEventBytes);
    }

    std::shared_ptr<const EventBytes> mKept;
    std::vector<std::size_t> mLoopEvents;
    std::size_t mFirst;
};

// What running one selector over one record's loops threw, if anything: a failure of the selector
// itself, or values that fit neither the record's events nor its loops.
struct ColumnFailure {
    std::exception_ptr failure;
    bool ran = false; // the selector gave values, and they did not fit
};

class Reader {
public:
    Reader(RecordingDocument& document, const Recording& recording)
        : mDocument(document), mRecording(recording) {}

    // Every loop with its parameter values, in the order of the parameter ids. A failure is the one
    // the first record in order that fails gives: the first failing selector in order, else the
    // first selector in order whose values fit neither the events nor the loops.
    void readLoops(LoopTable& table) {
        const VirtualChannelDocument::Channel* loops = mDocument.data().channel(u"tarvik");
        if (loops == nullptr || !loops->calculation)
            throw std::runtime_error("the module's document wrote no loop formula");
        std::vector<Calculation> selectors;
        for (const int id : kParameterIds)
            selectors.push_back(mDocument.data().compile(
                Utf8ToUtf16((fromPva(id) ? "TarvikPVAParamSelector(pva, " : "TarvikParamSelector(tarvik, ") +
                            std::to_string(id) + ", 1, 1)")));
        // The events the channel keeps: every selector reads the same, computed once. A record whose
        // events cannot be read fails after the records before it.
        std::vector<RecordLoops> records;
        std::exception_ptr unread;
        std::size_t rows = 0;
        for (std::int32_t r = 0; r < mRecording.recordCount() && !unread; ++r) {
            try {
                const auto kept = mDocument.data().channelEvents(u"tarvik", r);
                if (!kept)
                    throw std::runtime_error("the module's loop formula gives no events");
                records.emplace_back(kept, loops->calculation->eventSize(), rows);
                rows += records.back().loops();
            } catch (...) {
                unread = std::current_exception();
            }
        }
        readRecords(table, selectors, records, rows);
        if (unread)
            std::rethrow_exception(unread);
    }

private:
    // The rows of a record's loops: where each begins and ends.
    void fillRows(LoopTable& table, std::int32_t r, const RecordLoops& loops) const {
        const Record& record = mRecording.record(r);
        for (std::size_t loop = 0; loop < loops.loops(); ++loop) {
            const std::size_t i = loops.loopEvent(loop);
            LoopRow& row = table.rows[loops.first() + loop];
            row.loop = static_cast<std::int64_t>(loops.first() + loop) + 1;
            row.record = r;
            row.time = record.startTime() + loops.position(i) / record.sampleRate();
            // A loop runs to the next end-diastolic point: every loop event has one after it.
            row.firstTick = static_cast<std::int64_t>(std::floor(loops.position(i)));
            row.endTick = i + 1 < loops.events()
                              ? static_cast<std::int64_t>(std::floor(loops.position(i + 1)))
                              : row.firstTick;
        }
    }

    // A selector's values of a record's loops into their place in a column. It gives a value for
    // each loop event or for each loop; the pressure-volume-area selectors none while the module has
    // no relations (too few loops, no fit). events: room for the selector's events, kept for the next.
    void readColumn(const Calculation& selector, std::int32_t r, const RecordLoops& loops, EventBytes& events,
                    std::span<double> column, ColumnFailure& failure) const {
        try {
            selector.events(r, events);
        } catch (...) {
            failure.failure = std::current_exception();
            return;
        }
        const std::size_t given = events.size() / sizeof(EventRecord), count = loops.loops();
        const auto value = [&](std::size_t event) {
            return ReadEventRecord<EventRecord>(events.data() + event * sizeof(EventRecord)).value;
        };
        if (given == 0) {
            std::fill(column.begin(), column.end(), std::numeric_limits<double>::quiet_NaN());
        } else if (given == loops.events()) {
            for (std::size_t loop = 0; loop < count; ++loop)
                column[loop] = value(loops.loopEvent(loop));
        } else if (given == count) {
            for (std::size_t loop = 0; loop < count; ++loop)
                column[loop] = value(loop);
        } else {
            failure.ran = true;
            failure.failure = std::make_exception_ptr(
                std::runtime_error("a selector gave " + std::to_string(given) + " values for " +
                                   std::to_string(count) + " loops"));
        }
    }

    // The rows and the values of the records' loops. The selectors read the loop channel's kept events
    // and nothing else changes while they run, so many loops have them run side by side, the rows
    // filled meanwhile, each thread reading the selectors' events into room of its own.
    void readRecords(LoopTable& table, const std::vector<Calculation>& selectors,
                     const std::vector<RecordLoops>& records, std::size_t rows) {
        table.values = LoopValues::unwritten(selectors.size(), rows);
        const std::size_t columns = records.size() * selectors.size();
        std::vector<ColumnFailure> failures(columns);
        // Job 0 fills the rows, job 1 + s + r * selectors reads selector s over record r.
        const auto job = [&](std::size_t j, EventBytes& events) {
            if (j == 0) {
                // Many rows take a large page of their own, faulted in at once.
                if (rows >= kManyLoops)
                    table.rows.reserve(std::max(rows, kLargePage / sizeof(LoopRow)));
                table.rows.resize(rows);
                for (std::size_t r = 0; r < records.size(); ++r)
                    fillRows(table, static_cast<std::int32_t>(r), records[r]);
                return;
            }
            const std::size_t s = (j - 1) % selectors.size(), r = (j - 1) / selectors.size();
            const RecordLoops& loops = records[r];
            readColumn(selectors[s], static_cast<std::int32_t>(r), loops, events,
                       table.values.column(s).subspan(loops.first(), loops.loops()), failures[j - 1]);
        };
        Workers* const workers = rows >= kManyLoops ? sharedWorkers() : nullptr;
        const std::size_t parts = workers != nullptr ? workers->Threads() : 1;
        std::vector<EventBytes> events(parts);
        if (workers != nullptr) {
            // Each thread's room for a record's selector events is taken here, from this thread's
            // heap, which a run that ends at once has faulted in while the recording was read: the
            // threads' own fresh pages would cost each a page fault, and its first selector twice
            // the time the others take.
            std::size_t most = 0;
            for (const RecordLoops& loops : records)
                most = std::max(most, loops.events());
            for (EventBytes& room : events)
                room.reserve(RecordRun::roomForEvents(most, sizeof(EventRecord)));
        }
        std::atomic<std::size_t> next{0};
        const auto part = [&](std::size_t p) {
            for (std::size_t j; (j = next.fetch_add(1)) <= columns;)
                job(j, events[p]);
        };
        if (workers == nullptr) {
            part(0);
        } else {
            // The pressure-volume-area channel computes its events on first use: once, before the
            // selectors that read them. A failure there shows again in its selectors, in order.
            for (std::size_t r = 0; r < records.size(); ++r) {
                try {
                    mDocument.data().channelEvents(u"pva", static_cast<std::int32_t>(r));
                } catch (const std::exception&) {
                }
            }
            workers->Run(parts, part);
        }
        for (std::size_t r = 0; r < records.size(); ++r)
            for (const bool ran : {false, true})
                for (std::size_t s = 0; s < selectors.size(); ++s)
                    if (const ColumnFailure& failure = failures[r * selectors.size() + s];
                        failure.failure && failure.ran == ran)
                        std::rethrow_exception(failure.failure);
    }

    RecordingDocument& mDocument;
    const Recording& mRecording;
};

// The columns of the relations' points, where they lie, and the rows when any of them is left out.
LoopColumns pointColumns(const LoopTable& table) {
    const auto column = [&](int id) {
        return table.values.column(static_cast<std::size_t>(
            std::find(std::begin(kParameterIds), std::end(kParameterIds), id) - std::begin(kParameterIds)));
    };
    std::span<const LoopRow> rows;
    if (std::any_of(table.rows.begin(), table.rows.end(), [](const LoopRow& row) { return row.excluded; }))
        rows = table.rows;
    return {column(kVes), column(kPes),     column(kVed), column(kPed),
            column(kSw),  column(kDpdtMax), column(kPva), rows};
}

} // namespace

AnalysisOutcome DocumentLoopAnalyzer::readAnalysis(ModuleHost& module, RecordingDocument& document,
                                                   const Recording& recording,
                                                   const std::vector<LoopRange>& excluded) {
    AnalysisOutcome outcome;
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    if (loops == nullptr)
        throw std::runtime_error("the recording has not been analysed");
    outcome.channels = channelsOf(loops->formula);
    outcome.region = regionOf(loops->formula, recording);
    LoopTable& table = outcome.table;
    table.timeDecimals = timeDecimals(recording);
    const ChannelInfo& pressure = recording.channels().at(outcome.channels.pressure);
    const ChannelInfo volume = shownChannel(document, recording, outcome.channels.volume);
    const LoopParameterNamer namer = module.parameterNamer();
    for (const int id : kParameterIds)
        table.columns.push_back(namer(id, pressure, volume));
    Reader(document, recording).readLoops(table);
    for (const LoopRange& range : excluded)
        for (std::int64_t loop = range.first;
             loop <= std::min<std::int64_t>(range.last, std::ssize(table.rows)); ++loop)
            table.rows[static_cast<std::size_t>(loop - 1)].excluded = true;
    const VirtualChannelDocument::Channel* pva = document.data().channel(u"pva");
    table.relations = relationReport(pva != nullptr ? parsePvaFormula(pva->formula) : std::nullopt,
                                     pointColumns(table), pressure.unit, volume.unit);
    return outcome;
}

std::span<const int> DocumentLoopAnalyzer::parameterIds() {
    return kParameterIds;
}

// Made while another thread reads the recording: what the Settings dialog opens once per process is
// opened here, and the patterns the loop formula is read with are made, off the way from the
// recording to the analysis.
DocumentLoopAnalyzer::DocumentLoopAnalyzer(ModuleHost& module) : mModule(module) {
    prepareDialogs();
    formulaHead();
    formulaTail();
}

AnalysisOutcome DocumentLoopAnalyzer::analyze(Recording& recording, const AnalysisRequest& request) {
    InstallRecordingServices(mModule.framework());
    const PaintWhenAsked paintWhenAsked;
    HostWindows windows(mModule.application());
    OpenDocument document(mModule, recording);
    document->setDataWindow(windows.Data());
    if (request.settings)
        for (int s = 0; s < 2; ++s)
            document->storeStream(
                s, std::vector<BYTE>((*request.settings)[s].begin(), (*request.settings)[s].end()));
    if (const HRESULT hr = document->openModuleDocument(mModule.documentClass().Get()); FAILED(hr))
        throw std::runtime_error("the module's document cannot be opened");
    if (request.settings &&
        (document->settingsLoadResult(0) != S_OK || document->settingsLoadResult(1) != S_OK))
        throw SettingsRefused("the module refused the settings it holds");
    const auto handler = QueryInterfacePtr<IMessageHandler>(document->moduleDocument(), IID_IMessageHandler);
    Automation automation(mModule.framework(), *handler.Get());
    std::u16string ecgTitle;
    if (request.channels && request.channels->ecg) {
        const ChannelInfo& ecg = recording.channels()[*request.channels->ecg];
        ecgTitle = Utf8ToUtf16(ecg.title + " R waves");
        const std::string formula = "CMPeakDet(ch" + std::to_string(*request.channels->ecg + 1) + ", " +
                                    std::to_string(rWaveHeight(recording, *request.channels->ecg)) + ", 0)";
        if (FAILED(document->data().defineChannel(kEcgWaves, ecgTitle, Utf8ToUtf16(formula))))
            throw std::runtime_error("the ECG channel's R waves cannot be found: " + formula);
    }
    // Kept settings analyse the region they were saved with, selected again as a user does with
    // Reselect; otherwise the stretch asked for is the host's selection.
    document->setSelection(request.selection);
    if (request.settings && !request.selection)
        automation.Call(u"ReselectTarvikAnalyzedRegion", {});
    // Loops to leave out are unchecked in the loop view, opened before the analysis as a user with
    // that view open; the document's notices fill its list.
    std::optional<LoopView> loopView;
    if (!request.excluded.empty())
        loopView.emplace(mModule, static_cast<IHostDocument*>(&*document));
    bool accepted = false;
    std::exception_ptr refused;
    answerSettings(request, recording, ecgTitle, accepted, refused);
    automation.Call(u"OpenTarvikSettings", {});
    if (refused)
        std::rethrow_exception(refused);
    if (!accepted)
        throw std::runtime_error(
            request.peakHeight || request.minPeriod
                ? "the module's Settings dialog refused the channels, the peak height or the "
                  "period (the height must lie above 0 and at most 1000 of the pressure "
                  "unit's base, the period at most 10000 s)"
                : "the module's Settings dialog refused the channels");
    // Accepting the dialog analysed the recording with the set-up. The macro runs on the channels
    // chosen, as a user's macro after the set-up, and without the guided workflow, whose steps a
    // command line does not take: a calibration applies to the volume channel at once. Only then is
    // the recording analysed again.
    if (!request.macro.empty()) {
        leaveGuidedWorkflow(mModule, document->moduleDocument());
        replayMacro(request.macro, automation);
        if (automation.Call(u"AnalyzeTarvikNow", {}).delivery != S_OK)
            throw std::runtime_error("the module did not analyse the recording");
    }
    if (loopView)
        loopView->uncheck(request.excluded);
    AnalysisOutcome outcome = readAnalysis(mModule, *document, recording, request.excluded);
    if (request.channels)
        outcome.channels.ecg = request.channels->ecg;
    if (request.whileOpen)
        request.whileOpen(static_cast<IHostDocument*>(&*document));
    const LoopTable& table = outcome.table;
    if (request.pictures && !table.rows.empty())
        outcome.pictures =
            drawViewPictures(mModule, static_cast<IHostDocument*>(&*document), *request.pictures);
    if (document->saveSettings() == S_OK && document->storedStream(0) && document->storedStream(1))
        outcome.settings =
            KeptSettings{SettingsStreams{std::vector<std::uint8_t>(document->storedStream(0)->begin(),
                                                                   document->storedStream(0)->end()),
                                         std::vector<std::uint8_t>(document->storedStream(1)->begin(),
                                                                   document->storedStream(1)->end())},
                         keptChannelsOf(recording, outcome.channels)};
    return outcome;
}

} // namespace Vantrel
