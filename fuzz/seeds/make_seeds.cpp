// Writes the seed corpora of the fuzz harnesses (fuzz/<harness>/corpus/seed-*) with the project's
// own writers: the delimited-text export of generated recordings, the storage streams, the channel
// unit cache's Save, the analysis formulas (also as channel lists), the calculation classes' GetArgs and the
// automation messages' parameter texts, old settings layouts of every version, and small texts of
// link files, number fields and pastes. scripts/make-fuzz-seeds runs it; the seeds are committed.

#include "analysis/CalcEnumClasses.h"
#include "core/ChannelUnitCache.h"
#include "core/NumberText.h"
#include "core/StorageBinIStreamLite.h"
#include "core/StorageBinOStreamLite.h"
#include "core/String.h"
#include "fuzz/support/HostUnitOwner.h"
#include "fuzz/support/ModuleDocument.h"
#include "fuzz/support/StepModelDocument.h"
#include "host/document/ChannelCalculations.h"
#include "host/framework/Text.h"
#include "host/recording/DelimitedExport.h"
#include "host/sampling/Devices.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/simulation/Simulation.h"
#include "module/AutomationMessageClasses.h"
#include "platform/win32/com_ptr.h"
#include "tableview/TableInterfaces.h"
#include "tests/support/LegacyStreams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Vantrel;

fs::path gRoot;

void seed(const std::string& harness, const std::string& name, const std::string& bytes) {
    const fs::path folder = gRoot / "fuzz" / harness / "corpus";
    fs::create_directories(folder);
    std::ofstream(folder / ("seed-" + name), std::ios::binary) << bytes;
}

std::string with(char first, const std::string& rest) {
    return std::string(1, first) + rest;
}

constexpr std::string_view kHeaderBytes = "\xAA\xAA\x14\x55";

std::string bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

// A generated mouse recording of the given length, its time column in seconds.
Recording mouse(double seconds, bool occlusion = false) {
    PvSim::SimParams params =
        occlusion ? PvSim::SimParams::occlusionPreset() : PvSim::SimParams::steadyPreset();
    params.duration = seconds;
    params.warmupBeats = 5;
    params.occlusionStart = 0.2;
    params.occlusionDuration = seconds;
    return PvSim::simulate(params).recording;
}

// The first ticks of record 0.
Recording firstTicks(const Recording& recording, Tick ticks) {
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < recording.channelCount(); ++c) {
        const auto samples = recording.record(0).samples(c);
        columns.emplace_back(samples.begin(), samples.begin() + ticks);
    }
    Recording part(recording.channels());
    part.addRecord(Record(recording.record(0).tickPeriod(), std::move(columns)));
    return part;
}

std::string exported(const Recording& recording, Delimiter delimiter, bool timeColumn, int decimals) {
    ExportOptions options;
    options.delimiter = delimiter;
    options.timeColumn = timeColumn;
    options.decimals = decimals;
    return exportDelimitedText(recording, 0, options);
}

// The text with a delimiter after the last cell of every line, as some exporters write it.
std::string endingInDelimiters(std::string text, char delimiter) {
    std::string ended;
    for (const char c : text) {
        if (c == '\n')
            ended += delimiter;
        ended += c;
    }
    return ended;
}

void importSeeds() {
    const Recording steady = mouse(0.3);
    seed("delimited_import", "mouse-steady",
         with(0, exported(firstTicks(steady, 250), Delimiter::Comma, true, 3)));
    seed("delimited_import", "tab-untimed-rate",
         with(0x04, exported(firstTicks(steady, 60), Delimiter::Tab, false, 3)));
    seed("delimited_import", "semicolon-exact",
         with(0, exported(firstTicks(steady, 40), Delimiter::Semicolon, true, -1)));
    seed("delimited_import", "one-row-rate",
         with(0x04, exported(firstTicks(steady, 1), Delimiter::Comma, true, 2)));
    seed("delimited_import", "delimiter-ending-lines",
         with(0, endingInDelimiters(exported(firstTicks(steady, 40), Delimiter::Semicolon, true, 3), ';')));
    Recording awkward(
        {{"LV, pressure", "mmHg"}, {"Say \"hi\"", ""}, {"Flow (raw)", ""}, {"Volume", "u (L)"}});
    std::vector<std::vector<float>> columns(4);
    for (int i = 0; i < 20; ++i)
        for (std::size_t c = 0; c < 4; ++c)
            columns[c].push_back(static_cast<float>(i * (c + 1)) * 0.37F - 3.0F);
    awkward.addRecord(Record(1.0 / 3000.0, std::move(columns)));
    seed("delimited_import", "awkward-titles", with(0, exported(awkward, Delimiter::Comma, true, -1)));
    std::ifstream ragged(gRoot / "tests" / "data" / "frontend" / "ragged-row.csv", std::ios::binary);
    seed("delimited_import", "ragged-row", with(0, std::string(std::istreambuf_iterator<char>(ragged), {})));

    // The analysis: a second of a steady mouse and of an occlusion, read in the ways the first byte
    // chooses (see fuzz/analyze).
    const std::string second = exported(mouse(1.0), Delimiter::Comma, true, 3);
    seed("analyze", "mouse-steady", with(0, second));
    seed("analyze", "mouse-steady-csv-to-file", with(0x03, second));
    seed("analyze", "mouse-steady-ecg", with(0x60, second));
    seed("analyze", "mouse-occlusion-named", with(0x44, exported(mouse(1.0, true), Delimiter::Tab, true, 2)));
    seed("analyze", "untimed-rate",
         with(0x28, exported(firstTicks(mouse(0.6), 600), Delimiter::Semicolon, false, 2)));
}

void roundTripSeeds() {
    // Structured inputs (see fuzz/recording_round_trip): bytes of a simple generator.
    std::uint32_t state = 12345;
    for (int n = 0; n < 4; ++n) {
        std::string bytes;
        for (int i = 0; i < 64 + 64 * n; ++i) {
            state = state * 1103515245u + 12345u;
            bytes += static_cast<char>(state >> 24);
        }
        seed("recording_round_trip", "generated-" + std::to_string(n), bytes);
    }
    seed("recording_round_trip", "zeros", std::string(32, '\0'));
}

// A storage stream's bytes as StorageBinOStreamLite writes them.
std::string storageBytes(const std::function<void(StorageBinOStreamLite&)>& write) {
    auto memory = ComPtr<MemoryStream>::Adopt(MemoryStream::Create());
    {
        StorageBinOStreamLite out(memory.Get(), false);
        write(out);
    }
    return std::string(memory->Bytes().begin(), memory->Bytes().end());
}

void streamSeeds() {
    const std::string values = storageBytes([](StorageBinOStreamLite& out) {
        out.WriteU8(0x7F);
        out.WriteU16(0x2345);
        out.WriteU32(0xDEADBEEF);
        out.WriteFloat(1.5F);
        out.WriteDouble(-2.0);
        out.Write8(1, 2);
        out.WriteBytes("ab", 2);
        out.WriteStringRecord(Ovo::String(u"\u00B5V"));
    });
    // Mode 2 (read anything): no fault scripts, eight reads of kinds 0 .. 7, then the bytes.
    std::string reads = bytes({2, 0, 0, 8});
    for (unsigned char kind = 0; kind < 8; ++kind)
        reads += bytes({kind, 2}) + std::string(8, '\0');
    seed("storage_streams", "values-read", reads + values);
    // Mode 0 (save and read back) and 1 (positioned writes) with a few values and no faults.
    seed("storage_streams", "save-values",
         bytes({0, 0, 0, 5, 2, 7, 0, 0, 0, 0, 6, 3, 'a', 'b', 'c', 7, 2, 'h', 0, 'i', 0}));
    seed("storage_streams", "seek-and-write", bytes({1, 0, 0, 6, 3, 5, 0, 1, 2, 3, 0, 9, 2, 4, 1, 1, 0, 0}));
}

void unitCacheSeeds() {
    Fuzz::HostUnitOwner owner;
    Ovo::ChannelUnitCache cache(owner);
    for (const std::int32_t channel : {0, 1, 7})
        cache.FetchDefault(channel);
    const std::string saved = storageBytes([&cache](StorageBinOStreamLite& out) { cache.Save(&out); });
    // A load of arbitrary bytes (flag 1, no faults) given the saved form.
    seed("channel_unit_cache", "saved", bytes({1, 0}) + saved);
    // A cache of two channels saved through a sound stream (flag 0, no faults, channels 5 and 9).
    seed("channel_unit_cache", "save-two", bytes({0, 0, 2, 5, 0, 0, 0, 9, 0, 0, 0}));
}

// Formulas of the module's calculation classes as the front end wrote them for the document, and
// as a user may.
std::vector<std::string> writtenFormulas() {
    return {std::string("TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, "
                        "2147483647), 0, 0, 2147483647, 2147483647)"),
            std::string("TarvikAnalyzer(ch1, ch2, PVEcgEdpDet(CMPeakDet(ch3, 0.75, 0), 0, 0, 2147483647, "
                        "2147483647), 0, 0, 2147483647, 2147483647)"),
            std::string("TarvikAnalyzer(ch1, pvvolumewithoutvp, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, "
                        "0, 2147483647, 2147483647), 0, 0, 2147483647, 2147483647)"),
            std::string("TarvikParamSelector(TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), "
                        "20, 0, 0, 2147483647, 2147483647), 0, 0, 2147483647, 2147483647), 1, 1, 1)"),
            std::string("TarvikParamSelector(TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), "
                        "20, 0, 0, 2147483647, 2147483647), 0, 0, 2147483647, 2147483647), 29, 1, 1)"),
            std::string("PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, 2147483647)"),
            std::string("ch2"),
            std::string("PVMaxDet(ch1)"),
            std::string("TarvikPVAParamSelector(PvaCalc(TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, "
                        "CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, 2147483647), 0, 0, 2147483647, "
                        "2147483647), -1, 0, 0, 0, 0, 0, 0, 0), 1, 1, 1)"),
            std::string("ch1 * 2 + sin(2 * pi * t) - shift(ch2, 0.01) / 4"),
            std::string("CMPeakDet(ch1, 10, 0.05)")};
}

void formulaSeeds() {
    int n = 0;
    for (const std::string& formula : writtenFormulas())
        seed("formula", "formula-" + std::to_string(n++), formula);
}

// The channel list is read from a formula in lower case.
void channelListSeeds() {
    int n = 0;
    for (std::string formula : writtenFormulas()) {
        std::transform(formula.begin(), formula.end(), formula.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        seed("channel_list", "formula-" + std::to_string(n++), formula);
    }
}

void argumentSeeds() {
    const auto& classes = CalcEnums::CalcClassObjects();
    const char16_t* const kArguments[] = {u"4 -1 -1 -1 -1", u"0", u"3 1 0.001", u"8 -1 0 0 0 0 0 0 0"};
    for (std::size_t c = 0; c < classes.size(); ++c)
        for (std::size_t a = 0; a < std::size(kArguments); ++a) {
            ComPtr<ICalcEnum> calc;
            classes[c]->CreateEnumerator(nullptr, calc.Put());
            auto text = ComPtr<IAutoOvoString>::Adopt(Ovo::String(kArguments[a]).GetInterface());
            DWORD flags = 0;
            calc->SetArgs(text.Get(), &flags);
            IAutoOvoString* args = nullptr;
            calc->GetArgs(&args);
            Ovo::String written;
            written.Adopt(args);
            seed("calc_args", "class-" + std::to_string(c) + "-" + std::to_string(a),
                 with(static_cast<char>(c), written.ToUtf8()));
        }
}

void messageSeeds() {
    int n = 0;
    for (const Ovo::MessageClassDef& def : Ovo::AutomationMessageDefs()) {
        const Ovo::MsgIdMessageClassObject messageClass(def, Ovo::String(u"Tarvik"));
        for (const bool fullNames : {false, true}) {
            const std::string text = messageClass.DefaultParamText(fullNames).ToUtf8();
            if (!text.empty())
                seed("message_param_text", "message-" + std::to_string(n++), bytes({1, 1, 0}) + text);
        }
    }
}

void numberSeeds() {
    int n = 0;
    for (const double value : {0.0, 1.5, -2.25e7, 12345.6, 0.001234, 3e150, -7.0}) {
        const std::string shown = FormatDoubleForDisplay(value).ToUtf8();
        seed("number_text", "shown-" + std::to_string(n++), with(0, shown));
        std::wstring fixed;
        NumberToText(fixed, kNumberTextFixed, value, 3);
        seed("number_text", "fixed-" + std::to_string(n++),
             with(0, " " + std::string(fixed.begin(), fixed.end()) + " mV"));
    }
}

// Each step model's fresh states as SaveState and SaveExtraState write them (after the stream
// header), read as the current version with no faults.
void stepModelSeeds() {
    Fuzz::setUpModuleHost();
    Fuzz::StepModelDocument document;
    for (std::int32_t id = 1; id <= 12; ++id)
        for (const bool extra : {false, true}) {
            const Tarvik::ModelPtr model = document.GetModel(id);
            const std::string state = storageBytes([&](StorageBinOStreamLite& out) {
                extra ? model->SaveExtraState(out) : model->SaveState(out);
            });
            // The choice bytes: model id - 1, the block, the current version, no faults.
            seed(
                "step_model_states", "model-" + std::to_string(id) + (extra ? "-extra" : ""),
                bytes({static_cast<unsigned char>(id - 1), static_cast<unsigned char>(extra ? 1 : 0), 1, 0}) +
                    state.substr(4));
        }
}

// The table view manager's column state as SaveState writes it: fresh, and of three columns.
void columnStateSeeds() {
    ComPtr<ITableViewManager> table;
    CreateTableViewManager(table.Put());
    const auto state = [&table] {
        return storageBytes([&table](StorageBinOStreamLite& out) { table->SaveState(0, &out); }).substr(4);
    };
    seed("column_state", "fresh", bytes({0, 0}) + state());
    std::string three;
    for (const std::uint32_t word : {2u, 3u, 1u, 2u, 0u, 80u, 90u, 100u, 1337u})
        for (int i = 0; i < 4; ++i)
            three += static_cast<char>(word >> (8 * i));
    auto memory = ComPtr<MemoryStream>::Adopt(
        MemoryStream::Create(std::vector<BYTE>(kHeaderBytes.begin(), kHeaderBytes.end()), STGM_READ));
    memory->Write(three.data(), static_cast<ULONG>(three.size()), nullptr);
    memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    {
        StorageBinIStreamLite in(memory.Get());
        table->LoadState(0, &in);
    }
    seed("column_state", "three-columns", bytes({0, 0}) + state());
    seed("column_state", "three-columns-saved", bytes({1, 0}) + state());
}

void commandLineSeeds() {
    const std::vector<std::vector<std::string>> lines = {
        {"analyze", "rec.csv", "--rate", "1000", "--format=csv", "-o", "loops.csv"},
        {"analyze", "--pressure", "LVP", "--volume=2", "--ecg", "ECG", "--", "-odd.csv"},
        {"--help"},
        {"analyze", "--help"},
        {"--version"},
        {"open", "--device",
         deviceSpecText(DeviceSpec{DeviceSpec::Kind::Catheter, DeviceSpec::Animal::Rat, 300, 0.5})},
        {"open",
         "--device=" + deviceSpecText(DeviceSpec{DeviceSpec::Kind::Replay, DeviceSpec::Animal::Mouse, 0, 0,
                                                 "data/mouse-occlusion.csv", 10}),
         "--rate", "1000"},
    };
    int n = 0;
    for (const auto& line : lines) {
        std::string bytes;
        for (const std::string& argument : line)
            bytes += argument + '\0';
        seed("command_line", "line-" + std::to_string(n++), bytes);
    }
}

// The module document's settings streams: a fresh document's, those an analysis keeps (with a
// detector height, a period and a stretch), and streams of old layouts. Each is a settings file for
// settings_file and the choice bytes and the streams for settings_streams.
void settingsSeeds() {
    std::vector<std::pair<std::string, KeptSettings>> all;
    all.emplace_back("fresh", KeptSettings{*Fuzz::loadAndSave({}).saved, std::nullopt});
    Recording recording = Fuzz::smallRecording();
    DocumentLoopAnalyzer analyzer(Fuzz::loadedModule());
    AnalysisRequest request;
    request.channels = AnalysisChannels{0, 1, std::nullopt};
    all.emplace_back("analysed", *analyzer.analyze(recording, request).settings);
    request.peakHeight = 30;
    request.minPeriod = 0.05;
    request.selection = {{0, 50}, {0, 550}};
    all.emplace_back("analysed-stretch", *analyzer.analyze(recording, request).settings);
    const auto old = [](const std::vector<BYTE>& bytes) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    all.emplace_back("old-14-7", KeptSettings{SettingsStreams{old(TarvikTest::MainOfVersion14().Get()),
                                                              old(TarvikTest::ExtraOfVersion7().Get())},
                                              std::nullopt});
    TarvikTest::StreamBuilder main1 = TarvikTest::MainHead(1);
    main1.Words(23, 1).U32(1);
    TarvikTest::StreamBuilder extra1;
    extra1.U32(1).U32(0).U32(2).U32(static_cast<std::uint32_t>(-2)).U32(1).U32(0);
    all.emplace_back("old-1-1",
                     KeptSettings{SettingsStreams{old(main1.Get()), old(extra1.Get())}, std::nullopt});
    // Stream 1 of version 8 keeps the volume channel's unit record (a default unit for channel 1).
    Fuzz::HostUnitOwner owner;
    Ovo::ChannelUnitCache units(owner);
    units.FetchDefault(1);
    const std::string unitRecord =
        storageBytes([&units](StorageBinOStreamLite& out) { units.Save(&out); }).substr(kHeaderBytes.size());
    TarvikTest::StreamBuilder extra8;
    extra8.U32(8).U32(0).U32(0).U32(0).U32(1).U32(1).U32(3).Text(u"").Text(u"2").Text(u"0.5");
    extra8.F64(2).F64(1).Words(4, 0).Words(4, 0).U32(0).U32(0).U32(1).U32(900);
    std::vector<std::uint8_t> extra8Bytes = old(extra8.Get());
    extra8Bytes.insert(extra8Bytes.end(), unitRecord.begin(), unitRecord.end());
    for (const std::uint32_t word : {123456u})
        for (int i = 0; i < 4; ++i)
            extra8Bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    all.emplace_back(
        "old-14-8",
        KeptSettings{SettingsStreams{old(TarvikTest::MainOfVersion14().Get()), extra8Bytes}, std::nullopt});
    // Every old version of each stream, beside the other stream of the same age.
    const auto extraOf = [&](std::uint32_t v) {
        std::vector<std::uint8_t> bytes = old(TarvikTest::ExtraOfVersion(v, v < 8).Get());
        if (v >= 8) {
            bytes.insert(bytes.end(), unitRecord.begin(), unitRecord.end());
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(123456u >> (8 * i)));
        }
        return bytes;
    };
    for (std::uint32_t v = 1; v <= 16; ++v)
        all.emplace_back("old-main-" + std::to_string(v),
                         KeptSettings{SettingsStreams{old(TarvikTest::MainOfVersion(v).Get()),
                                                      extraOf(std::min<std::uint32_t>(9, (v + 1) / 2))},
                                      std::nullopt});
    for (std::uint32_t v = 1; v <= 9; ++v)
        all.emplace_back(
            "old-extra-" + std::to_string(v),
            KeptSettings{
                SettingsStreams{old(TarvikTest::MainOfVersion(std::min<std::uint32_t>(16, 2 * v)).Get()),
                                extraOf(v)},
                std::nullopt});
    for (const auto& [name, kept] : all) {
        seed("settings_file", name, with(1, settingsFileText(kept)));
        const SettingsStreams& streams = kept.streams;
        const auto length = static_cast<std::uint16_t>(streams[0].size());
        seed("settings_streams", name,
             bytes({3, static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8)}) +
                 std::string(streams[0].begin(), streams[0].end()) +
                 std::string(streams[1].begin(), streams[1].end()));
    }
}

// Macros as the host's script recorder writes the module's automation commands.
void macroSeeds() {
    const std::pair<const char*, std::function<void(Automation&)>> macros[] = {
        {"relations",
         [](Automation& a) {
             a.Call(u"SetESPVRegressionType", std::vector{Argument::Text(u"Quadratic")});
             a.Call(u"SetEDPVRegressionType", std::vector{Argument::Text(u"Exponential")});
             a.Call(u"ShowESPVRegression", std::vector{Argument::Bool(true)});
         }},
        {"calibrations",
         [](Automation& a) {
             a.Call(u"ApplyTarvikSalineCalibration", std::vector{Argument::Number(0.0012345678)});
             a.Call(u"ApplyTarvikCuvetteCalibration",
                    std::vector{Argument::Number(0.001234567), Argument::Number(-2.5)});
             a.Call(u"DisableTarvikCuvetteCalibration", {});
         }},
        {"analysis",
         [](Automation& a) {
             a.Call(u"AnalyzeTarvikNow", {});
             a.Call(u"SelectATarvik", std::vector{Argument::Long(1)});
             a.Call(u"ToggleTarvikEventMarkers", {});
             a.Call(u"ReselectTarvikAnalyzedRegion", {});
         }},
    };
    for (const auto& [name, calls] : macros)
        seed("macro", name, Utf16ToUtf8(Fuzz::recordedMacro(calls)));
}

} // namespace

// Text as two bytes a character, as the harnesses of edit fields and pastes take it.
std::string utf16(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

std::string word16(std::uint16_t value) {
    return bytes({static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)});
}

// The readers of a growing or large recording, a link file, the number fields and a paste into the
// cuvette well table.
void readerSeeds() {
    const std::string rows = exported(firstTicks(mouse(0.3), 300), Delimiter::Comma, true, 3);
    // growing_recording: the read at which the file changes, how, the text it grows by, a length to
    // cut it to, the recording.
    const auto growing = [&](const char* name, unsigned char at, unsigned char how, const std::string& grown,
                             std::uint16_t cut, const std::string& text) {
        seed("growing_recording", name,
             bytes({at, how, static_cast<unsigned char>(grown.size())}) + grown + word16(cut) + text);
    };
    growing("paused-mid-number", 0, 1, "", 0, rows + "0.300,12.");
    growing("grows-at-read-2", 2, 1, "36\n0.301,1,2,3\n", 0, rows + "0.300,12.");
    growing("cut-short", 1, 5, "", 1000, rows);
    growing("mapped-grows", 3, 3, "5,1\n", 0, rows + "0.3");
    growing("mapped-cut", 2, 7, "", 3000, rows);
    std::string carriageReturns = rows;
    std::replace(carriageReturns.begin(), carriageReturns.end(), '\n', '\r');
    growing("cr-only", 0, 0, "", 0, carriageReturns);
    // large_recording: the size and the way it is read (size + 3 x way), the bytes of the first
    // repetition left out, a header and rows.
    const std::string fewRows = exported(firstTicks(mouse(0.3), 100), Delimiter::Comma, true, 3);
    seed("large_recording", "mouse-steady", with(0, word16(0) + fewRows));
    seed("large_recording", "mouse-steady-blocks-mapped", with(1 + 3 * 1, word16(77) + fewRows + "\n"));
    seed("large_recording", "semicolon-two-decimals-mapped-threads",
         with(0 + 3 * 2, word16(13) + exported(firstTicks(mouse(0.3), 100), Delimiter::Semicolon, true, 2)));
    seed("large_recording", "delimiter-ending-lines-mapped-threads",
         with(0 + 3 * 2, word16(13) + endingInDelimiters(fewRows, ',')));
    seed("large_recording", "tab-untimed-chunks",
         with(2 + 3 * 3, word16(5) + exported(firstTicks(mouse(0.3), 100), Delimiter::Tab, false, 3)));
    // shell_link: the size of GetPath's buffer, then the link file.
    seed("shell_link", "folder", with(0x20, "/usr/share/fonts\n"));
    seed("shell_link", "cut-to-the-buffer", with(5, "/tmp/a-long-name-cut-to-the-buffer.csv\r\n"));
    seed("shell_link", "utf8-and-blanks",
         with(static_cast<char>(0xFF), "\xC2\xB5 link to \xE2\x82\xAC.csv \t\r\nsecond\n"));
    seed("shell_link", "empty", with(0, ""));
    // number_fields: the unit's factor, a double whose shortest text reads back, the field's text.
    const auto field = [&](const char* name, unsigned char factor, double number, std::u16string_view text) {
        std::string raw(sizeof number, '\0');
        std::memcpy(raw.data(), &number, sizeof number);
        seed("number_fields", name, with(static_cast<char>(factor), raw + utf16(text)));
    };
    field("height", 0, 20.0, u"20");
    field("height-with-unit", 1, 2.5, u"2.5 mmHg");
    field("integer", 0, 7.0, u"  -42");
    field("large-limit", 6, 1e300, u"1e300");
    field("no-number", 2, -0.0, u"x12");
    field("pico", 4, 1e-12, u"1e-12");
    // cuvette_paste: the cell the paste starts at, the table and volumes held, the clipboard's text.
    const auto paste = [&](const char* name, std::initializer_list<unsigned char> head,
                           std::u16string_view text) {
        seed("cuvette_paste", name, bytes(head) + utf16(text));
    };
    paste("wells", {0, 0, 2, 2, 2, 3}, u"50\t0.41\t0.42\r\n100\t0.83\t0.85\r\n150\t1.2\t1.25\r\n");
    std::u16string well, column;
    for (int i = 0; i < 400; ++i) {
        const std::string value = std::to_string(i * 0.01);
        well += (i == 0 ? u"" : u"\t") + std::u16string(value.begin(), value.end());
    }
    for (int i = 0; i < 2000; ++i) {
        const std::string value = std::to_string(i * 0.001);
        column += std::u16string(value.begin(), value.end()) + u"\n";
    }
    paste("one-well", {0, 1, 0, 0}, well + u"\n");
    paste("a-recordings-column", {3, 0, 1, 1, 0}, column);
    paste("no-number", {0, 0, 0, 0}, u"1\t2\r\nx\ty\r\n");
    paste("empty-cells", {1, 2, 3, 3, 3, 2}, u"\t\t\r\n\r\n-\tNaN\r\n");
}

// The device texts of `vantrel open --device`, as deviceSpecText writes them, after the sizes of the
// blocks sampled (see fuzz/device_text).
void deviceSeeds() {
    const std::pair<const char*, DeviceSpec> devices[] = {
        {"catheter", DeviceSpec{}},
        {"rat-rate-noise", DeviceSpec{DeviceSpec::Kind::Catheter, DeviceSpec::Animal::Rat, 420, 1.5}},
        {"large-slow", DeviceSpec{DeviceSpec::Kind::Catheter, DeviceSpec::Animal::Large, 20, 0}},
        {"replay",
         DeviceSpec{DeviceSpec::Kind::Replay, DeviceSpec::Animal::Mouse, 0, 0, "data/mouse-steady.csv", 1}},
        {"replay-2x", DeviceSpec{DeviceSpec::Kind::Replay, DeviceSpec::Animal::Mouse, 0, 0, "run: 1.csv", 2}},
        {"replay-10x-of-a-speed-like-name",
         DeviceSpec{DeviceSpec::Kind::Replay, DeviceSpec::Animal::Mouse, 0, 0, "2x:run.csv", 10}},
    };
    for (const auto& [name, spec] : devices)
        seed("device_text", name, bytes({3, 7, 200, 31}) + deviceSpecText(spec));
}

// Settings files of the third and fourth layout: computed channels kept as the host keeps them (for
// settings_file), and the channels alone (for computed_channels, as that harness reads its bytes).
void computedChannelSeeds() {
    DWORD classId = 0;
    for (ICalculationClass* calculationClass :
         ChannelCalculationClasses(Fuzz::loadedModule().framework().Classes()))
        calculationClass->GetClassId(&classId);
    const auto settingsOf = [](std::uint32_t parameter, float bottom, float top) {
        std::vector<std::uint8_t> out;
        for (const std::uint32_t word :
             {1u, parameter, std::bit_cast<std::uint32_t>(bottom), std::bit_cast<std::uint32_t>(top)})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        return out;
    };
    const auto channel = [classId](std::vector<std::uint8_t> settings, std::string unit, bool byHand) {
        return KeptCalculation::byClassId(classId, std::move(settings), std::move(unit), byHand);
    };
    std::vector<KeptCalculation> kept;
    Fuzz::withOpenDocument([&](RecordingDocument& document) {
        document.computed().restore({channel(settingsOf(3, 5e-6F, 60e-6F), "uL", false),
                                     channel(settingsOf(26, 0.0F, 2.0F), "mmHg*uL", true),
                                     channel(settingsOf(14, 100.0F, 700.0F), "", false)});
        kept = document.computed().kept();
    });
    const SettingsStreams fresh = *Fuzz::loadAndSave({}).saved;
    const KeptChannels channels{{0, "Pressure", "mmHg"}, {1, "Volume", "uL"}, std::nullopt};
    seed("settings_file", "computed-channels-ranges-set-by-hand",
         with(1, settingsFileText(KeptSettings{fresh, channels, kept})));
    std::vector<KeptCalculation> following = kept;
    for (KeptCalculation& calculation : following)
        calculation.rangeSetByHand = false;
    seed("settings_file", "computed-channels-without-channels",
         with(1, settingsFileText(KeptSettings{fresh, std::nullopt, following})));
    // computed_channels: the count, then each channel: how (bit 1 a range set by hand, bit 6 a byte
    // after the settings), the version's choice, the parameter, the range, and the unit.
    std::string channelsText = bytes({static_cast<unsigned char>(kept.size())});
    for (const KeptCalculation& calculation : kept) {
        std::uint32_t parameter = 0;
        std::memcpy(&parameter, calculation.settings.data() + 4, 4);
        channelsText += bytes({static_cast<unsigned char>(calculation.rangeSetByHand ? 2 : 0), 0,
                               static_cast<unsigned char>(parameter - 1), 0x03, 0xE8, 0x07, 0xD0,
                               static_cast<unsigned char>(calculation.unit.size())}) +
                        calculation.unit;
    }
    seed("computed_channels", "three-channels", channelsText);
    seed("computed_channels", "raw-settings-bytes",
         bytes({1, 4, 16, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 128, 63, 0, 0, 0, 64, 2}) + "uL");
    seed("computed_channels", "named-class", bytes({1, 128, 0, 2, 0x03, 0xE8, 0x07, 0xD0, 2}) + "uL");
    // Files earlier builds wrote, of the third and fourth layouts, their classes named by those
    // processes' class ids (tests/data/settings).
    for (const char* name : {"three-computed-channels-0x010b0000", "occlusion-sw-sv-0x010b0000"}) {
        std::ifstream in(gRoot / "tests" / "data" / "settings" / (std::string(name) + ".vset"),
                         std::ios::binary);
        seed("settings_file", std::string("earlier-build-") + name,
             with(1, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    }
    // Loops left out with the mark of the recording they belong to.
    seed("settings_file", "recording-mark",
         with(1, settingsFileText(KeptSettings{fresh, channels, {}, 0x0123456789ABCDEFull})));
}

// What other programs offer on the X clipboard: each target's answer (see fuzz/x11_clipboard), then
// this program's text.
void clipboardSeeds() {
    // A refusal (kind 0) or a value (kind 1: its length in two bytes, then its bytes).
    const auto answer = [](unsigned char kind, unsigned char type, unsigned char format,
                           const std::string& data) {
        if (kind == 0)
            return bytes({kind, type, format});
        return bytes({kind, type, format, static_cast<unsigned char>(data.size() >> 8),
                      static_cast<unsigned char>(data.size() & 0xFF)}) +
               data;
    };
    // kind 0 refuse, 1 a value, 2 INCR; type 0 UTF8_STRING, 1 STRING, 5 image/png; format 0 is 8 bits.
    seed("x11_clipboard", "utf8-text",
         with(1, with(10, answer(1, 0, 0, "Pressure\t\xC2\xB5L\r\n1\t2\r\n")) + "\xC2\xB5V"));
    seed("x11_clipboard", "latin1-after-refusals",
         with(1, with(3, answer(0, 0, 0, "") + answer(0, 0, 0, "") + answer(1, 1, 0, "caf\xE9 50\xB5L")) +
                     "caf\xC3\xA9"));
    std::string parts;
    for (const char* part : {"10\t0.7\r\n", "20\t1.2\r\n", "30\t1.9\r\n"})
        parts += bytes({1, static_cast<unsigned char>(std::strlen(part))}) + part;
    seed("x11_clipboard", "incr-parts",
         with(1, with(40, bytes({2, 0, 0, 3}) + parts + answer(0, 0, 0, "") + answer(0, 0, 0, ""))));
    seed("x11_clipboard", "picture", with(0, with(7, answer(1, 5, 0, std::string("\x89PNG\r\n\x1A\n", 8)))));
}

// The user's folders file: as the desktop's tool writes it, and folders written into one (see
// fuzz/user_folders).
void userFolderSeeds() {
    const std::string file = "# This file is written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                             "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
    seed("user_folders", "as-written", bytes({1, 10}) + "/home/user" + file);
    const auto folder = [](const char* name, unsigned char how, const std::string& home,
                           const std::string& path) {
        // One line before the folder's (the first of kOtherLines) and two after it.
        seed("user_folders", name,
             bytes({how, static_cast<unsigned char>(home.size())}) + home + bytes({1, 2, 0}) +
                 bytes({static_cast<unsigned char>(path.size())}) + path + bytes({1, 3}));
    };
    folder("under-home", 2, "/home/user", "/Dokumente");
    folder("absolute-unquoted-with-blanks", 4 | 16, "/home/user", "/srv/lab data/#1 $runs");
    folder("quoted-escapes-crlf-comment", 2 | 8 | 32 | 128, "/home/u", "/a \"b\" `c` \\d");
    folder("more-after", 64, "/home/user", "/data");
}

// The printers CUPS lists (see fuzz/printers): flags, resolution and paper, the name and instance.
void printerSeeds() {
    const auto printer = [](const char* name, unsigned char flags, std::int32_t dpi,
                            std::array<std::int32_t, 6> paper, const std::string& destination,
                            const std::string& instance) {
        std::string out = bytes({flags});
        for (const std::int32_t value : {dpi, paper[0], paper[1], paper[2], paper[3], paper[4], paper[5]})
            for (int i = 0; i < 4; ++i)
                out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
        out += bytes({static_cast<unsigned char>(destination.size() >> 8),
                      static_cast<unsigned char>(destination.size())}) +
               destination + instance;
        seed("printers", name, out);
    };
    printer("a4-600dpi-default", 1 | 2 | 8, 600, {21000, 29700, 423, 423, 423, 423}, "Office_Laser", "");
    printer("letter-per-cm-instance", 2 | 4 | 8 | 16, 118, {21590, 27940, 635, 635, 635, 635}, "Lab-Inkjet",
            "duplex");
    printer("no-facts", 0, 0, {0, 0, 0, 0, 0, 0}, "PDF", "");
    printer("margins-beyond-the-paper", 2 | 8, 300, {10000, 10000, 6000, 0, 6000, 0}, "Label", "");
    printer("longest-name", 8, 0, {21000, 29700, 0, 0, 0, 0}, std::string(255, 'p'), "");
}

// The names a file dialog lists (see fuzz/file_dialog_names): the patterns, then each entry (a byte,
// bit 0 a folder, and its name), then a name typed.
void fileDialogSeeds() {
    const auto entry = [](bool folder, const std::string& name) {
        return bytes({static_cast<unsigned char>(folder ? 1 : 0), static_cast<unsigned char>(name.size())}) +
               name;
    };
    seed("file_dialog_names", "recordings",
         bytes({1, 4}) + entry(false, "mouse.csv") + entry(false, "notes.txt") + entry(true, "runs") +
             entry(false, "image.png") + "mouse.csv");
    seed("file_dialog_names", "not-utf8-alike",
         bytes({0, 3}) + entry(false, "a\xFF.csv") + entry(false, "a\xFE.csv") + entry(true, "\xC3(") + "a*");
    seed("file_dialog_names", "brackets-stars-control-bytes",
         bytes({0, 5}) + entry(false, "[x]") + entry(true, "x") + entry(false, "a*b?.csv") +
             entry(false, "tab\there\x01.csv") + entry(false, ".hidden") + "[x]");
    seed("file_dialog_names", "longest-name",
         bytes({0, 1}) + entry(false, std::string(255, 'n')) + "*a*a*a*a*a*b");
}

// A paste into a grid cell's editor (see fuzz/grid_paste): the cell, then the clipboard's text.
void gridPasteSeeds() {
    seed("grid_paste", "one-value", with(4, utf16(u"12.5")));
    seed("grid_paste", "one-cell-as-a-spreadsheet-copies-it", with(0, utf16(u"0.71\r\n")));
    seed("grid_paste", "a-block-of-cells", with(7, utf16(u"10\t0.7\r\n20\t1.2\r\n")));
    seed("grid_paste", "two-lines-control-bytes",
         with(17, utf16(u"a\x01"
                        u"b\x7F\u00B5\nsecond\r\n")));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds REPOSITORY\n");
        return 2;
    }
    gRoot = argv[1];
    importSeeds();
    roundTripSeeds();
    streamSeeds();
    unitCacheSeeds();
    formulaSeeds();
    channelListSeeds();
    argumentSeeds();
    messageSeeds();
    commandLineSeeds();
    numberSeeds();
    stepModelSeeds();
    columnStateSeeds();
    settingsSeeds();
    macroSeeds();
    readerSeeds();
    deviceSeeds();
    computedChannelSeeds();
    clipboardSeeds();
    userFolderSeeds();
    printerSeeds();
    fileDialogSeeds();
    gridPasteSeeds();
    return 0;
}
