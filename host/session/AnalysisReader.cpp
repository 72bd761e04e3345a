#include "host/session/AnalysisReader.h"

#include "host/document/RecordingDocument.h"
#include "host/engine/EventBytes.h"
#include "host/engine/RecordRun.h"
#include "host/framework/Text.h"
#include "host/recording/Workers.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/ModuleHost.h"
#include "host/session/RelationReport.h"
#include "platform/vantrel/EventRecords.h"
#include "platform/vantrel/IAnalysisNotes.h"
#include "platform/vantrel/ILoopStatistics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>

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

// The loops a record needs for its reading to be shared among the workers.
constexpr std::size_t kManyLoops = 2048;

int timeDecimals(const Recording& recording) {
    double fastest = 1.0;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        fastest = std::max(fastest, recording.record(r).sampleRate());
    return static_cast<int>(std::ceil(std::log10(fastest) - 1e-9)) + 1;
}

// The channel with the unit it shows: a calibration the module applied (a conductance channel turned
// into volume, say) names its unit; otherwise the recorded one.
ChannelInfo shownChannel(RecordingDocument& document, const Recording& recording, std::size_t channel) {
    ChannelInfo info = recording.channels().at(channel);
    info.unit = document.data().shownChannel(static_cast<LONG>(channel)).unit;
    return info;
}

// The loop formula's pieces, read by hand: "TarvikAnalyzer(chP, chV, ..." at its head, ", startRecord,
// startTick, endRecord, endTick)" at its tail and "PVEcgEdpDet(rwavesN," (or ")") anywhere.
class FormulaText {
public:
    explicit FormulaText(std::string_view text) : mText(text) {}

    // The two channel numbers of the head.
    std::optional<std::pair<unsigned long, unsigned long>> head() const {
        std::size_t at = 0;
        unsigned long pressure = 0, volume = 0;
        if (literal(at, "TarvikAnalyzer(ch") && number(at, pressure) && literal(at, ", ch") &&
            number(at, volume) && literal(at, ","))
            return std::pair{pressure, volume};
        return std::nullopt;
    }

    // The number of the first "PVEcgEdpDet(rwavesN" followed by "," or ")".
    std::optional<unsigned long> rWaves() const {
        static constexpr std::string_view kName = "PVEcgEdpDet(rwaves";
        for (std::size_t found = mText.find(kName); found != std::string_view::npos;
             found = mText.find(kName, found + 1)) {
            std::size_t at = found + kName.size();
            unsigned long channel = 0;
            if (number(at, channel) && (literal(at, ",") || literal(at, ")")))
                return channel;
        }
        return std::nullopt;
    }

    // The four signed numbers the text ends with, read from its end: ", a, b, c, d)".
    std::optional<std::array<long long, 4>> tail() const {
        if (!mText.ends_with(')'))
            return std::nullopt;
        std::array<long long, 4> values{};
        std::size_t end = mText.size() - 1; // one past the last number's last digit
        for (int i = 3; i >= 0; --i) {
            std::size_t begin = end;
            while (begin > 0 && isDigit(mText[begin - 1]))
                --begin;
            if (begin == end)
                return std::nullopt;
            if (begin > 0 && mText[begin - 1] == '-')
                --begin;
            if (begin < 2 || mText.substr(begin - 2, 2) != ", ")
                return std::nullopt;
            if (std::from_chars(mText.data() + begin, mText.data() + end, values[static_cast<std::size_t>(i)])
                    .ec != std::errc{})
                throw std::runtime_error(
                    "the module's loop formula ends with a stretch that cannot be read: " +
                    std::string(mText));
            end = begin - 2;
        }
        return values;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool literal(std::size_t& at, std::string_view text) const {
        if (mText.substr(at).starts_with(text)) {
            at += text.size();
            return true;
        }
        return false;
    }
    // Unsigned digits; one that overflows throws.
    bool number(std::size_t& at, unsigned long& value) const {
        std::size_t end = at;
        while (end < mText.size() && isDigit(mText[end]))
            ++end;
        if (end == at)
            return false;
        if (std::from_chars(mText.data() + at, mText.data() + end, value).ec != std::errc{})
            throw std::runtime_error("the module's loop formula names a channel that cannot be read: " +
                                     std::string(mText));
        at = end;
        return true;
    }

    std::string_view mText;
};

// The analysed stretch the loop formula ends with: "..., startRecord, startTick, endRecord, endTick)";
// an end of INT_MAX (whole channel) or -1 (online) runs to the end of the recording.
std::optional<std::pair<HostTickPosition, HostTickPosition>> regionOf(const std::u16string& formula,
                                                                      const Recording& recording) {
    const std::string text = Utf16ToUtf8(formula);
    const std::optional<std::array<long long, 4>> tail = FormulaText(text).tail();
    if (!tail)
        return std::nullopt;
    const auto number = [&](int i) { return static_cast<LONG>((*tail)[static_cast<std::size_t>(i)]); };
    const HostTickPosition start{number(0), number(1)};
    HostTickPosition end{number(2), number(3)};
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
                    LoopValues& values, std::size_t column, ColumnFailure& failure) const {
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
        const std::size_t first = loops.first();
        if (given == 0) {
            for (std::size_t loop = 0; loop < count; ++loop)
                values.set(first + loop, column, std::numeric_limits<double>::quiet_NaN());
        } else if (given == loops.events()) {
            for (std::size_t loop = 0; loop < count; ++loop)
                values.set(first + loop, column, value(loops.loopEvent(loop)));
        } else if (given == count) {
            for (std::size_t loop = 0; loop < count; ++loop)
                values.set(first + loop, column, value(loop));
        } else {
            failure.ran = true;
            failure.failure = std::make_exception_ptr(
                std::runtime_error("a selector gave " + std::to_string(given) + " values for " +
                                   std::to_string(count) + " loops"));
        }
    }

    // The rows and the values of the records' loops. The selectors read the loop channel's kept events
    // and nothing else changes while they run, so many loops have them run side by side, the rows
    // filled meanwhile, each thread reading the selectors' events into room of its own. A column is
    // written by one thread, record after record (LoopValues).
    void readRecords(LoopTable& table, const std::vector<Calculation>& selectors,
                     const std::vector<RecordLoops>& records, std::size_t rows) {
        table.values = LoopValues::unwritten(selectors.size(), rows);
        const std::size_t columns = selectors.size();
        std::vector<ColumnFailure> failures(records.size() * selectors.size());
        // Job 0 fills the rows, job 1 + s reads selector s over every record.
        const auto job = [&](std::size_t j, EventBytes& events) {
            if (j == 0) {
                // Many rows take bulk memory of their own, filled at once.
                if (rows >= kManyLoops)
                    reserveBulkBlock(table.rows, rows);
                table.rows.resize(rows);
                for (std::size_t r = 0; r < records.size(); ++r)
                    fillRows(table, static_cast<std::int32_t>(r), records[r]);
                return;
            }
            const std::size_t s = j - 1;
            for (std::size_t r = 0; r < records.size(); ++r)
                readColumn(selectors[s], static_cast<std::int32_t>(r), records[r], events, table.values, s,
                           failures[r * selectors.size() + s]);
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

} // namespace

AnalysisChannels analysedChannels(const std::u16string& formula) {
    const std::string text = Utf16ToUtf8(formula);
    if (text.empty())
        throw std::runtime_error("the module analysed no channels: the settings name channels the recording "
                                 "lacks; name them with --pressure and --volume");
    const FormulaText read(text);
    const auto head = read.head();
    if (!head)
        throw std::runtime_error("the module's loop formula reads no recorded channels: " + text);
    AnalysisChannels channels{head->first - 1, head->second - 1, std::nullopt};
    if (const auto ecg = read.rWaves())
        channels.ecg = *ecg - 1;
    return channels;
}

AnalysisOutcome readAnalysis(ModuleHost& module, RecordingDocument& document, const Recording& recording,
                             const std::vector<LoopRange>& excluded, bool summary) {
    return readAnalysis(module.parameterNamer(), document, recording, excluded, summary);
}

AnalysisOutcome readAnalysis(const LoopParameterNamer& namer, RecordingDocument& document,
                             const Recording& recording, const std::vector<LoopRange>& excluded,
                             bool summary) {
    AnalysisOutcome outcome;
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    if (loops == nullptr)
        throw std::runtime_error("the recording has not been analysed");
    outcome.channels = analysedChannels(loops->formula);
    outcome.region = regionOf(loops->formula, recording);
    LoopTable& table = outcome.table;
    table.timeDecimals = timeDecimals(recording);
    const ChannelInfo pressure = shownChannel(document, recording, outcome.channels.pressure);
    const ChannelInfo volume = shownChannel(document, recording, outcome.channels.volume);
    for (const int id : kParameterIds)
        table.columns.push_back(namer(id, pressure, volume));
    Reader(document, recording).readLoops(table);
    readRWaves(document, recording, outcome);
    markExcluded(table, excluded);
    if (summary)
        readSummary(document, table);
    readRelations(document, recording, outcome);
    return outcome;
}

void readRWaves(RecordingDocument& document, const Recording& recording, AnalysisOutcome& outcome) {
    outcome.rWaves.clear();
    if (!outcome.channels.ecg || *outcome.channels.ecg >= recording.channelCount())
        return;
    const VirtualChannelDocument::Channel* waves =
        document.data().channel(rWaveChannel(recording, *outcome.channels.ecg).name);
    if (waves == nullptr || !waves->calculation)
        return;
    const CalcTerm& term = waves->calculation->root();
    if (term.kind != CalcTerm::Kind::RWaves || !term.rWaves || !term.signal)
        return;
    outcome.rWaves.resize(static_cast<std::size_t>(recording.recordCount()));
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        if (SampleExpression::recordComplete(recording, r))
            outcome.rWaves[static_cast<std::size_t>(r)] =
                term.rWaves->detection(recording, *term.signal, term.pressure.get(), r);
}

void markExcluded(LoopTable& table, const std::vector<LoopRange>& excluded) {
    for (LoopRow& row : table.rows)
        row.excluded = false;
    for (const LoopRange& range : excluded)
        for (std::int64_t loop = std::max<std::int64_t>(range.first, 1);
             loop <= std::min<std::int64_t>(range.last, std::ssize(table.rows)); ++loop)
            table.rows[static_cast<std::size_t>(loop - 1)].excluded = true;
}

void readSummary(RecordingDocument& document, LoopTable& table) {
    table.summary.assign(table.columns.size(), ColumnSummary{});
    const ComPtr<ILoopStatistics> statistics =
        document.data().childDataAnswering<ILoopStatistics>(IID_ILoopStatistics);
    std::vector<LoopParamStatistics> figures(std::size(kParameterIds));
    if (!statistics || statistics->GetParamStatistics(static_cast<std::int32_t>(figures.size()),
                                                      kParameterIds, figures.data()) != S_OK)
        return;
    for (std::size_t c = 0; c < std::min(table.summary.size(), figures.size()); ++c)
        table.summary[c] = {static_cast<std::size_t>(std::max(figures[c].count, 0)), figures[c].mean,
                            figures[c].sd};
}

std::vector<std::pair<std::int32_t, std::int64_t>> loopStarts(RecordingDocument& document,
                                                              const Recording& recording) {
    std::vector<std::pair<std::int32_t, std::int64_t>> starts;
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    if (loops == nullptr || !loops->calculation)
        return starts;
    try {
        for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
            const auto kept = document.data().channelEvents(u"tarvik", r);
            if (!kept)
                break;
            const RecordLoops record(kept, loops->calculation->eventSize(), starts.size());
            for (std::size_t loop = 0; loop < record.loops(); ++loop)
                starts.emplace_back(
                    r, static_cast<std::int64_t>(std::floor(record.position(record.loopEvent(loop)))));
        }
    } catch (const std::exception&) {
        // The loops read so far.
    }
    return starts;
}

std::vector<LoopRange> loopsLeftOut(RecordingDocument& document) {
    std::vector<LoopRange> ranges;
    const ComPtr<ILoopStatistics> statistics =
        document.data().childDataAnswering<ILoopStatistics>(IID_ILoopStatistics);
    std::int32_t count = 0;
    if (!statistics || statistics->GetLoopsLeftOut(0, nullptr, &count) != S_OK || count <= 0)
        return ranges;
    std::vector<std::int32_t> loops(static_cast<std::size_t>(count));
    if (statistics->GetLoopsLeftOut(count, loops.data(), &count) != S_OK)
        return ranges;
    loops.resize(std::min(loops.size(), static_cast<std::size_t>(std::max(count, 0))));
    for (const std::int32_t index : loops) {
        const std::int64_t number = static_cast<std::int64_t>(index) + 1;
        if (!ranges.empty() && ranges.back().last + 1 == number)
            ranges.back().last = number;
        else
            ranges.push_back({number, number});
    }
    return ranges;
}

void readRelations(RecordingDocument& document, const Recording& recording, AnalysisOutcome& outcome) {
    const ChannelInfo pressure = shownChannel(document, recording, outcome.channels.pressure);
    const ChannelInfo volume = shownChannel(document, recording, outcome.channels.volume);
    // The relations are the module's, as its loop data gives them.
    const ModuleRelations relations =
        readModuleRelations(document.data().childDataAnswering<IPvRelations>(IID_IPvRelations).Get());
    outcome.table.relations = relationReport(relations, pressure.unit, volume.unit);
    outcome.table.relationDoubts = relationDoubts(relations, pressure.unit, volume.unit);
    outcome.table.moduleNotes.clear();
    const ComPtr<IAnalysisNotes> notes =
        document.data().childDataAnswering<IAnalysisNotes>(IID_IAnalysisNotes);
    std::int32_t count = 0;
    if (!notes || notes->GetNoteCount(&count) != S_OK)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        BSTR text = nullptr;
        if (notes->GetNote(i, &text) == S_OK && text != nullptr)
            outcome.table.moduleNotes.push_back(Utf16ToUtf8(std::u16string(text, SysStringLen(text))));
        SysFreeString(text);
    }
}

std::optional<std::pair<HostTickPosition, HostTickPosition>> analysedRegion(const std::u16string& loopFormula,
                                                                            const Recording& recording) {
    return regionOf(loopFormula, recording);
}

std::optional<std::pair<HostTickPosition, HostTickPosition>> analysedStretch(RecordingDocument& document,
                                                                             const Recording& recording) {
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    return loops != nullptr ? regionOf(loops->formula, recording) : std::nullopt;
}

} // namespace Vantrel
