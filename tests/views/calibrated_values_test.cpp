// One calibrated number everywhere. A calibration applied as a user applies it (by its workflow step,
// by its calibration view, or by a macro of the module's automation commands), on a recording in one
// record and cut into three, gives the same numbers in the host's chart (its strip's unit and scale),
// the loop view's traces and points, the haemodynamics table, the relation plots' equations, File >
// Export Table, `vantrel analyze --run` of the same macro and `vantrel analyze --settings` of the
// settings saved; the exported table and the command line's are the same bytes, and they are the
// recording's own numbers through the calibration once. Turned off, a calibration leaves the channel
// as recorded everywhere.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/LoopParameters.h"
#include "analysis/PlotKind.h"
#include "analysis/TarvikData.h"
#include "dialogs/StepDlgBase.h"
#include "host/desktop/Chart.h"
#include "host/framework/Automation.h"
#include "host/recording/DelimitedImport.h"
#include "host/session/AnalysisReader.h"
#include "host/session/LoopParameterNames.h"
#include "host/session/SettingsChannels.h"
#include "host/session/SettingsFile.h"
#include "host/session/TableText.h"
#include "host/simulation/Simulation.h"
#include "library/DocumentUiInstall.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/dialogs/StepDialogFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempPath.h"
#include "tests/views/AnalysedRecording.h"
#include "tests/views/CalibratedViews.h"
#include "views/TarvikHemodynamicsTableViewData.h"
#include "workflow/ModelParamAccess.h"

namespace {

using namespace Tarvik;
namespace fs = std::filesystem;

// --- The recordings ---------------------------------------------------------------------------------

enum class Subject { Mouse, Catheter, Large };

// The subject's recording written as a file in one record, or cut into three by blank lines: the
// bundled occlusion sample (pressure in mmHg, volume in uL); a mouse's occlusion measured by a
// conductance catheter (conductance in mS) with two hypertonic saline boluses, the first from 1 s to
// 4 s; a large animal's occlusion (volume in uL).
fs::path RecordingFile(Subject subject, int records) {
    // Removed with what it holds when the test program ends.
    static const struct Folder {
        fs::path path = Testing::UniqueTempPath("tarvik-calibrated-values");
        ~Folder() { fs::remove_all(path); }
    } made;
    const fs::path& folder = made.path;
    static const char* const kNames[] = {"mouse", "catheter", "large"};
    const fs::path whole = folder / (std::string(kNames[static_cast<int>(subject)]) + ".csv");
    if (!fs::exists(whole)) {
        fs::create_directories(folder);
        if (subject == Subject::Mouse) {
            fs::copy_file(TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv", whole);
        } else {
            PvSim::SimParams params =
                subject == Subject::Catheter
                    ? PvSim::SimParams::occlusionPreset()
                    : PvSim::SimParams::occlusionPreset(PvSim::SimParams::Animal::LargeAnimal);
            if (subject == Subject::Catheter) {
                params.conductance = 1;
                params.salineBoluses = 2;
            }
            PvSim::writeSimulationFiles(whole.parent_path() / whole.stem(), params, PvSim::simulate(params));
        }
    }
    if (records == 1)
        return whole;
    const fs::path blocks = folder / (whole.stem().string() + "-3.csv");
    if (!fs::exists(blocks)) {
        std::ifstream in(whole);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::ofstream out(blocks);
        const std::size_t rows = lines.size() - 1;
        for (std::size_t i = 0; i < lines.size(); ++i)
            out << (i == 1 + rows / 3 || i == 1 + 2 * rows / 3 ? "\n" : "") << lines[i] << '\n';
    }
    return blocks;
}

// --- The command line -------------------------------------------------------------------------------

// What `vantrel analyze` with the arguments writes to standard output; a failure names the status and
// what it said on standard error.
std::string RunVantrel(const std::string& arguments) {
    const fs::path errors = Testing::UniqueTempPath("tarvik-calibrated-values-stderr.txt");
    const std::string command =
        std::string(TARVIK_VANTREL) + " analyze " + arguments + " 2>" + errors.string();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "cannot run " + command;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    std::ifstream said(errors);
    const std::string err{std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()};
    fs::remove(errors);
    if (status != 0)
        ADD_FAILURE() << command << ": status " << status << "\n" << err;
    return out;
}

// --- The results as the export writes them ----------------------------------------------------------

// The loop table and the relations of an exported table (tab-separated).
struct Exported {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, double> relations; // "relation|parameter" (the parameter without its unit)

    explicit Exported(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        titles = Cells(line);
        while (std::getline(in, line) && !line.empty())
            rows.push_back(Cells(line));
        while (std::getline(in, line)) {
            const std::vector<std::string> cells = Cells(line);
            if (cells.size() == 3 && cells[0] != "relation" && cells[0] != "statistic" && !cells[2].empty() &&
                (std::isdigit(static_cast<unsigned char>(cells[2][0])) || cells[2][0] == '-'))
                relations[cells[0] + "|" + cells[1].substr(0, cells[1].find(" ("))] = std::stod(cells[2]);
        }
    }
    // The column whose title starts with name and a blank ("Vmax" finds "Vmax (uL)").
    std::size_t Column(const std::string& name) const {
        for (std::size_t c = 0; c < titles.size(); ++c)
            if (titles[c].rfind(name + " ", 0) == 0 || titles[c] == name)
                return c;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    double Value(std::size_t row, const std::string& name) const {
        return std::stod(rows.at(row).at(Column(name)));
    }
    // The unit in the column's title.
    std::string Unit(const std::string& name) const {
        const std::string& title = titles.at(Column(name));
        const auto open = title.find(" (");
        return open == std::string::npos ? std::string() : title.substr(open + 2, title.size() - open - 3);
    }
    double Relation(const std::string& key) const {
        const auto found = relations.find(key);
        if (found == relations.end()) {
            ADD_FAILURE() << "no relation " << key;
            return std::nan("");
        }
        return found->second;
    }

    static std::vector<std::string> Cells(const std::string& line) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        return cells;
    }
};

// The numbers of a view's equation text, in order ("Pes = 5.5 * Ves + 0.0034, r² = 1" gives 5.5,
// 0.0034 and 1): each sign is a word of its own before the number it belongs to.
std::vector<double> NumbersIn(const std::u16string& text) {
    std::string narrow;
    for (const char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : ' ';
    std::vector<double> numbers;
    bool negative = false;
    for (std::size_t i = 0; i < narrow.size();) {
        const char c = narrow[i];
        if (c == '-' && (i + 1 >= narrow.size() || narrow[i + 1] == ' ')) {
            negative = true;
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) &&
                   (i == 0 || !std::isalpha(static_cast<unsigned char>(narrow[i - 1])))) {
            std::size_t used = 0;
            const double value = std::stod(narrow.substr(i), &used);
            numbers.push_back(negative ? -value : value);
            negative = false;
            i += used;
        } else {
            if (c != ' ' && c != '+')
                negative = false;
            ++i;
        }
    }
    return numbers;
}

// Two numbers agree when they differ by less than tolerance relative to the larger, or both are below
// an absolute floor (an intercept that is zero but for rounding).
::testing::AssertionResult Agree(double a, double b, double tolerance, double floor = 0.0) {
    if (std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b)) ||
        (std::fabs(a) <= floor && std::fabs(b) <= floor))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by more than " << tolerance;
}

// The export prints six significant figures: two printings of one number differ by 5e-6 of it at
// most, and a value computed from a printed one by a little more.
constexpr double kPrinted = 2e-5;
// A view's equation shows four or five significant figures (FormatDoubleForDisplay).
constexpr double kShown = 1e-3;

// --- The calibrations ---------------------------------------------------------------------------------

enum class Path { Step, View, Macro };

const char* NameOf(Path path) {
    return path == Path::Step ? "workflow step" : path == Path::View ? "calibration view" : "macro";
}

class CalibratedValues;

// A calibration case: what a user applies on which recording, and what it turns the recorded values
// into. A pressure calibration maps recorded pressures p onto pressure(p); the volume calibrations
// map recorded volume (or conductance) levels v onto volume(v, vp) in volumeUnit, vp being the
// parallel volume in µL the saline calibration took (0 without one).
struct Calibration {
    const char* name;
    Subject subject;
    Path path;
    std::int32_t workflow; // 0 not in use, 1 small mammal, 2 large mammal
    std::function<void(CalibratedValues&)> apply;
    std::function<double(double)> pressure;
    std::function<double(double, double)> volume;
    const char* volumeUnit;
    const char* macro = nullptr; // what the path replays, for the command line too
    double parallelVolume = 0.0; // µL the saline calibration takes: the generator's
};

// The recording open in the host with the module's document in it, set up on its pressure and
// volume channels over the whole channel, as a user finds it before the calibration.
class CalibratedValues : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        InstallDocumentUi();
        // The step dialogs' section beside the frame of the views, where a click finds it.
        MoveWindow(section->GetHandle(), 700, 0, 300, 400, TRUE);
        // The automation commands, registered as the library registers them, for macros.
        InitModuleStatics(DefaultRegistrars());
        Statics().messageClasses.ForEach([this](Ovo::LinkedClassObject& node) {
            Zar().MessageClasses().RegisterMessageClass(0, node.ClassObject());
        });
    }
    void TearDown() override {
        frame.reset();
        if (dialog != nullptr && IsWindow(dialog))
            DestroyWindow(dialog);
        dialog = nullptr;
        StepDialogTest::TearDown();
    }

public:
    // Opens the file in the host (as File > Open Recording does) with the module's document, set up.
    void OpenRecording(const fs::path& file, std::int32_t workflow) {
        if (frame)
            frame->Close();
        if (dialog != nullptr && IsWindow(dialog))
            DestroyWindow(dialog);
        dialog = nullptr;
        if (recordingDocument)
            recordingDocument->closeModuleDocument();
        recordingDocument.Reset();
        path = file;
        recording =
            std::make_unique<Vantrel::Recording>(std::move(Vantrel::importDelimitedFile(file).recording()));
        RecordingFixture::Open(*recording);
        document = &OpenModule();
        const ModelPtr setup = document->FindModel();
        SetModelParam<ModelParam::PressureChannel>(setup, 0u);
        SetModelParam<ModelParam::VolumeChannel>(setup, 1u);
        SetModelParam<ModelParam::AnalysisRegion>(setup, kWholeChannel);
        SetModelParam<ModelParam::WorkflowKind>(setup, workflow);
        SetModelParam<ModelParam::WorkflowInUse>(setup, workflow != 0);
        setup->CommitChange();
        Settle();
    }

    // Analyze: AnalyzeTarvikNow, then what it asked the host's analysis manager for.
    void Analyse() {
        ASSERT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));
        recordingDocument->runAnalysisQueue();
        user::Desktop::Current().Pump();
    }

    // The analysis as File > Export Table writes it.
    std::string Export() {
        const HMODULE strings = ModuleInstance();
        const Vantrel::LoopParameterNamer namer = [strings](int id, const Vantrel::ChannelInfo& pressure,
                                                            const Vantrel::ChannelInfo& volume) {
            return Vantrel::loopParameterColumn(
                id, pressure, volume, [strings](UINT text) { return Vantrel::moduleString(strings, text); });
        };
        return Vantrel::formatLoopTable(
            Vantrel::readAnalysis(namer, *recordingDocument.Get(), *recording, {}).table,
            Vantrel::TableFormat::Tsv);
    }

    // The settings as File > Save Settings keeps them, in a file.
    fs::path SaveSettings() {
        EXPECT_EQ(recordingDocument->saveSettings(), S_OK);
        Vantrel::KeptSettings kept;
        for (int s = 0; s < 2; ++s)
            kept.streams[static_cast<std::size_t>(s)] = std::vector<std::uint8_t>(
                recordingDocument->storedStream(s)->begin(), recordingDocument->storedStream(s)->end());
        const HMODULE strings = ModuleInstance();
        kept.channels = Vantrel::keptChannelsOf(
            *recording, Vantrel::readAnalysis(
                            [strings](int id, const Vantrel::ChannelInfo& p, const Vantrel::ChannelInfo& v) {
                                return Vantrel::loopParameterColumn(id, p, v, [strings](UINT t) {
                                    return Vantrel::moduleString(strings, t);
                                });
                            },
                            *recordingDocument.Get(), *recording, {})
                            .channels);
        const fs::path file = Testing::UniqueTempPath("tarvik-calibrated.vset");
        std::ofstream(file, std::ios::binary) << Vantrel::settingsFileText(kept);
        return file;
    }

    // --- As the user applies a calibration.
    // A workflow step's dialog, as the workflow panel shows it.
    void Step(int id) {
        if (dialog != nullptr && IsWindow(dialog))
            DestroyWindow(dialog);
        ASSERT_NE(Open(id), nullptr);
    }
    void TypeIn(int id, std::u16string_view text) { Type(id, text); }
    void ClickOn(int id) { Click(id); }
    void ChooseIn(int id, int item) { Choose(id, item); }
    // Selects ticks [start, end) of a record in the host, as a drag across the chart does.
    void Select(LONG record, LONG start, LONG end) {
        recordingDocument->setSelection(
            std::make_pair(HostTickPosition{record, start}, HostTickPosition{record, end}));
    }
    void SetRegion(std::int32_t region) {
        SetModelParam<ModelParam::AnalysisRegion>(document->FindModel(), region);
        document->FindModel()->CommitChange();
    }
    // The host's frame of the module's views, made when a view is first opened and kept: the module keeps
    // the host's graph service it installs.
    TarvikTest::ViewFrame& Frame() {
        if (!frame)
            frame = std::make_unique<TarvikTest::ViewFrame>(Zar());
        return *frame;
    }
    IUnknown* HostDocument() { return static_cast<IHostDocument*>(recordingDocument.Get()); }
    void Replay(const char* macro) {
        const auto handler = QueryInterfacePtr<IMessageHandler>(document->Identity(), IID_IMessageHandler);
        Vantrel::Automation automation(Zar(), *handler.Get());
        Vantrel::RunMacro(win32::Utf8ToUtf16(macro), automation);
        recordingDocument->runAnalysisQueue();
    }

    TarvikDocument& Doc() { return *document; }
    Vantrel::RecordingDocument& Host() { return *recordingDocument.Get(); }
    Vantrel::Recording& Rec() { return *recording; }
    const fs::path& File() const { return path; }

    // --- What the user sees, checked against the export.
    void ExpectTheTable(const Exported& exported);
    void ExpectTheLoopView(const Exported& exported);
    void ExpectTheEquations(const Exported& exported);
    void ExpectTheChart(const Calibration& calibration, double vp);
    void ExpectOneNumber(const Calibration& calibration, int records);

private:
    fs::path path;
    std::unique_ptr<TarvikTest::ViewFrame> frame;
};

// Every loop's values in the haemodynamics table (four significant figures) are those exported.
void CalibratedValues::ExpectTheTable(const Exported& exported) {
    auto* table = dynamic_cast<TarvikHemodynamicsTableViewData*>(
        static_cast<ITableDataManager*>(document->GetHemodynamicsTableData()));
    ASSERT_NE(table, nullptr);
    TarvikData& loops = document->LoopData();
    DWORD columns = 0;
    ASSERT_EQ(table->GetColumnCount(0, &columns), S_OK); // the columns the table shows now
    const auto& ids = loops.GetVisibleParamIds();
    struct Shown {
        std::int32_t id;
        const char* column;
    } const shown[] = {{LP_SW, "SW"},   {LP_SV, "SV"},     {LP_Vmax, "Vmax"}, {LP_Vmin, "Vmin"},
                       {LP_Ves, "Ves"}, {LP_Pmax, "Pmax"}, {LP_Pes, "Pes"}};
    // The table's rows are every loop event, the export's the loops: a record's trailing event carries
    // none.
    std::vector<std::int32_t> rows;
    TarvikEvent loop;
    for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->included(); ++i)
        if (loops.GetVChanData().GetLoop(i, loop) && loop.state == TarvikEvent::Valid)
            rows.push_back(i);
    ASSERT_EQ(rows.size(), exported.rows.size());
    for (const Shown& s : shown) {
        const auto at = std::find(ids.begin(), ids.end(), s.id);
        ASSERT_NE(at, ids.end()) << s.column;
        const auto column = static_cast<DWORD>(at - ids.begin());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            Ovo::String text;
            ASSERT_EQ(table->GetCellText(0, static_cast<DWORD>(rows[row] + 1), column,
                                         Ovo::OvoStringOutParam(text)),
                      S_OK);
            const std::string cell = win32::Utf16ToUtf8(text.ToU16String());
            const double value = exported.Value(row, s.column);
            // Four significant figures: off by half a unit of the fourth at most.
            EXPECT_TRUE(Agree(std::stod(cell), value, 6e-4, 1e-9)) << s.column << " of loop " << row + 1;
            EXPECT_TRUE(Agree(loops.GetLoopParamValue(s.id, rows[row]), value, kPrinted, 1e-9))
                << s.column << " of loop " << row + 1;
        }
    }
}

// The loop view's end-systolic points are the exported Ves and Pes, and each lies on its loop's trace:
// the traces are drawn in the units of the points.
void CalibratedValues::ExpectTheLoopView(const Exported& exported) {
    TarvikData& loops = document->LoopData();
    std::int32_t count = 0, flag = 0;
    const float *volumes = nullptr, *pressures = nullptr;
    COLORREF colour = 0;
    loops.GetAnalysisPlotPoints(kEndSystolicPoints, count, volumes, pressures, flag, colour);
    ASSERT_EQ(static_cast<std::size_t>(count), exported.rows.size());
    std::vector<std::pair<float, float>> points;
    for (std::int32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(Agree(volumes[i], exported.Value(static_cast<std::size_t>(i), "Ves"), kPrinted)) << i;
        EXPECT_TRUE(Agree(pressures[i], exported.Value(static_cast<std::size_t>(i), "Pes"), kPrinted)) << i;
        points.emplace_back(volumes[i], pressures[i]);
    }
    // Trace slot kHighlightedTrace + k is the k-th loop event from the last.
    const std::int32_t events = loops.GetVChanData().GetStats()->included();
    std::size_t p = 0;
    TarvikEvent loop;
    for (std::int32_t i = 0; i < events; ++i) {
        if (!loops.GetVChanData().GetLoop(i, loop) || loop.state != TarvikEvent::Valid)
            continue;
        ASSERT_LT(p, points.size());
        const auto [ves, pes] = points[p++];
        loops.GetAnalysisPlotPoints(kHighlightedTrace + events - i, count, volumes, pressures, flag, colour);
        bool onTrace = false;
        for (std::int32_t k = 0; k < count && !onTrace; ++k)
            onTrace = Agree(volumes[k], ves, 1e-5) && Agree(pressures[k], pes, 1e-5);
        EXPECT_TRUE(onTrace) << "the end-systolic point of loop " << p << " (" << ves << ", " << pes
                             << ") lies on none of its trace's " << count << " points";
    }
}

// The loop view's ESPVR and each relation plot's equation (y = slope * x + intercept) are the exported
// relations.
void CalibratedValues::ExpectTheEquations(const Exported& exported) {
    const TarvikTest::ViewEquations shown = TarvikTest::ReadEquations(Frame(), HostDocument());
    const auto numbers = [](const std::u16string& equation) {
        return NumbersIn(equation.substr(std::min(equation.size(), equation.find(u" = "))));
    };
    const std::vector<double> espvr = numbers(shown.loopView.substr(0, shown.loopView.find(u"\r\n")));
    ASSERT_GE(espvr.size(), 2u) << "the loop view's ESPVR: " << win32::Utf16ToUtf8(shown.loopView);
    EXPECT_TRUE(Agree(espvr[0], exported.Relation("ESPVR|Ees"), kShown))
        << win32::Utf16ToUtf8(shown.loopView);
    const auto expect = [&](const std::u16string& equation, const char* relation, double slope,
                            double intercept) {
        const std::vector<double> shownNumbers = numbers(equation);
        ASSERT_GE(shownNumbers.size(), 2u) << relation << ": " << win32::Utf16ToUtf8(equation);
        EXPECT_TRUE(Agree(shownNumbers[0], slope, kShown))
            << relation << ": " << win32::Utf16ToUtf8(equation);
        // An intercept near zero shows a few digits of the values the plot spans.
        EXPECT_TRUE(Agree(shownNumbers[1], intercept, kShown, 1e-3 * std::fabs(slope)))
            << relation << ": " << win32::Utf16ToUtf8(equation);
    };
    const double mw = exported.Relation("PRSW|Mw");
    expect(shown.prsw, "PRSW", mw, -mw * exported.Relation("PRSW|Vw"));
    expect(shown.dpdtMax, "dP/dt max-EDV", exported.Relation("dP/dt max-EDV|slope"),
           exported.Relation("dP/dt max-EDV|intercept"));
    expect(shown.pvaEdv, "PVA-EDV", exported.Relation("PVA-EDV|slope"),
           exported.Relation("PVA-EDV|intercept"));
    expect(shown.pvaEsp, "PVA-ESP", exported.Relation("PVA-ESP|slope"),
           exported.Relation("PVA-ESP|intercept"));
}

// The chart's strips are titled with the calibrated units, and scaled to the recorded extremes through
// the calibration, with the chart's margin of 6 % of the span.
void CalibratedValues::ExpectTheChart(const Calibration& calibration, double vp) {
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    {
        Vantrel::Chart chart(parent, RECT{0, 0, 800, 600}, *recording, *recordingDocument.Get(),
                             Zar().Classes(), {});
        const auto expect = [&](std::size_t channel, const std::function<double(double)>& line,
                                const char* unit) {
            float low = INFINITY, high = -INFINITY;
            for (std::int32_t r = 0; r < recording->recordCount(); ++r)
                for (const float v : recording->record(r).samples(channel))
                    if (std::isfinite(v)) {
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
            const double a = std::min(line(low), line(high)), b = std::max(line(low), line(high));
            const Vantrel::Chart::Strip strip = chart.StripOf(channel);
            EXPECT_EQ(strip.unit, unit) << "channel " << channel + 1;
            EXPECT_TRUE(Agree(strip.low, a - 0.06 * (b - a), 1e-5))
                << "the bottom of channel " << channel + 1;
            EXPECT_TRUE(Agree(strip.high, b + 0.06 * (b - a), 1e-5)) << "the top of channel " << channel + 1;
        };
        expect(0, calibration.pressure, "mmHg");
        expect(
            1, [&](double v) { return calibration.volume(v, vp); }, calibration.volumeUnit);
    }
    DestroyWindow(parent);
}

// The parallel volume the saline calibration took, in µL; 0 without one.
double ParallelVolume(TarvikDocument& document) {
    const ModelPtr saline = document.GetModel(kSalineModel);
    return GetModelParam<ModelParam::ApplySalineCalibration>(saline)
               ? GetModelParam<ModelParam::SalineParallelConductance>(saline) * 1e6
               : 0.0;
}

void CalibratedValues::ExpectOneNumber(const Calibration& c, int records) {
    // The recording's own numbers, as the command line prints them without a calibration.
    const std::string recorded = RunVantrel("\"" + path.string() + "\" --pressure 1 --volume 2");
    const Exported raw(recorded);
    const double vp = ParallelVolume(*document);
    // A step analyses part of a bolus: its loops, extrapolated to the identity, give the generator's
    // parallel volume within 2 µL; a typed one is exact.
    EXPECT_NEAR(vp, c.parallelVolume, 2.0) << "the parallel volume in µL";

    // File > Export Table, against the recorded numbers through the calibration once.
    const std::string text = Export();
    const Exported exported(text);
    ASSERT_EQ(exported.rows.size(), raw.rows.size());
    EXPECT_EQ(exported.Unit("Vmax"), c.volumeUnit);
    EXPECT_EQ(exported.Unit("Pmax"), "mmHg");
    for (std::size_t row = 0; row < raw.rows.size(); ++row) {
        EXPECT_TRUE(Agree(exported.Value(row, "Pmax"), c.pressure(raw.Value(row, "Pmax")), kPrinted)) << row;
        EXPECT_TRUE(Agree(exported.Value(row, "Vmax"), c.volume(raw.Value(row, "Vmax"), vp), kPrinted))
            << row;
        EXPECT_TRUE(Agree(exported.Value(row, "Ved"), c.volume(raw.Value(row, "Ved"), vp), kPrinted)) << row;
    }

    // The command line: the same bytes from the saved settings, and from the macro.
    const fs::path settings = SaveSettings();
    EXPECT_EQ(RunVantrel("\"" + path.string() + "\" --settings \"" + settings.string() + "\""), text)
        << "vantrel analyze --settings of the saved settings";
    fs::remove(settings);
    if (c.macro != nullptr) {
        const fs::path macro = Testing::UniqueTempPath("tarvik-calibrated.mac");
        std::ofstream(macro) << c.macro;
        EXPECT_EQ(
            RunVantrel("\"" + path.string() + "\" --pressure 1 --volume 2 --run \"" + macro.string() + "\""),
            text)
            << "vantrel analyze --run";
        fs::remove(macro);
    }

    // What the desktop shows.
    ExpectTheTable(exported);
    ExpectTheLoopView(exported);
    ExpectTheEquations(exported);
    ExpectTheChart(c, vp);
    static_cast<void>(records);
}

// --- The cases ------------------------------------------------------------------------------------------

double Same(double v) {
    return v;
}
double Same2(double v, double) {
    return v;
}

// The cuvette relation of pvsim's catheter: 20 µL per mS, -4 µL at 0 mS.
double Cuvette(double conductance) {
    return 20.0 * conductance - 4.0;
}

// A pressure step of 0 -> 0 and 100 -> 200 mmHg: every pressure doubles.
void ByPressureStep(CalibratedValues& t) {
    t.Step(2);
    t.TypeIn(1079, u"0");
    t.TypeIn(1078, u"0");
    t.TypeIn(1081, u"100");
    t.TypeIn(1080, u"200");
    t.ClickOn(1077);
}

// A conductance step of 0 -> 0 and 1 -> scale mS.
void ByConductanceStep(CalibratedValues& t, const char16_t* scale) {
    t.Step(3);
    t.TypeIn(1079, u"0");
    t.TypeIn(1107, u"0");
    t.TypeIn(1081, u"1");
    t.TypeIn(1108, scale);
    t.ClickOn(1077);
}

// The cuvette step of the guided workflow, after the conductance step it needs (a line that leaves the
// conductance as it is).
void ByCuvetteStep(CalibratedValues& t) {
    ByConductanceStep(t, u"1");
    t.Step(5);
    t.TypeIn(1113, u"20");
    t.TypeIn(1114, u"-4");
    t.ClickOn(1077);
}

// The saline step: the first bolus selected in the recording and analysed, its parallel volume added
// to the list and applied; then the whole channel analysed again.
void BySalineStep(CalibratedValues& t) {
    t.SetRegion(kSelectionRegion);
    t.Step(6);
    t.Select(0, 1200, 2600);
    t.ClickOn(1098); // Analyze now
    t.ClickOn(1134); // Add
    t.ClickOn(1077); // Apply
    t.SetRegion(kWholeChannel);
}

// The alpha step: the catheter's stroke volume 20, the reference's 25; alpha 0.8.
void ByAlphaStep(CalibratedValues& t) {
    t.Step(8);
    t.ChooseIn(1115, 0); // "Stroke Volume"
    t.TypeIn(1117, u"20");
    t.TypeIn(1121, u"25");
    t.ClickOn(1077);
}

// The cuvette view: five wells of known volume typed with their conductances, and Apply.
void ByCuvetteView(CalibratedValues& t) {
    ASSERT_TRUE(TarvikTest::ApplyByCuvetteView(
        t.Frame(), t.HostDocument(),
        {{u"10", u"0.7"}, {u"20", u"1.2"}, {u"30", u"1.7"}, {u"40", u"2.2"}, {u"50", u"2.7"}}));
}

// The saline view: the calibration enabled and a parallel volume of 10 µL typed.
void BySalineView(CalibratedValues& t) {
    TarvikTest::ApplyBySalineView(t.Frame(), t.HostDocument(), u"10");
}

constexpr const char* kCuvetteMacro = "Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n";
constexpr const char* kSalineMacro = "Call Doc.ApplyTarvikSalineCalibration(Vp:=10e-6)\n";

const std::vector<Calibration>& Cases() {
    static const std::vector<Calibration> cases = {
        {"pressure", Subject::Mouse, Path::Step, 1, ByPressureStep, [](double p) { return 2 * p; }, Same2,
         "uL"},
        {"conductance", Subject::Catheter, Path::Step, 1,
         [](CalibratedValues& t) { ByConductanceStep(t, u"2"); }, Same,
         [](double g, double) { return 2 * g; }, "mS"},
        {"volume", Subject::Large, Path::Step, 2,
         [](CalibratedValues& t) {
             t.Step(9);
             t.ChooseIn(1106, 1); // mL
             t.TypeIn(1079, u"0");
             t.TypeIn(1127, u"0");
             t.TypeIn(1081, u"100000");
             t.TypeIn(1128, u"100");
             t.ClickOn(1077);
         },
         Same, [](double v, double) { return v / 1000; }, "mL"},
        {"cuvette", Subject::Catheter, Path::Step, 1, ByCuvetteStep, Same,
         [](double g, double) { return Cuvette(g); }, "uL"},
        {"cuvette", Subject::Catheter, Path::View, 0, ByCuvetteView, Same,
         [](double g, double) { return Cuvette(g); }, "uL"},
        {"cuvette", Subject::Catheter, Path::Macro, 0, [](CalibratedValues& t) { t.Replay(kCuvetteMacro); },
         Same, [](double g, double) { return Cuvette(g); }, "uL", kCuvetteMacro},
        {"saline", Subject::Mouse, Path::View, 0, BySalineView, Same,
         [](double v, double vp) { return v - vp; }, "uL", nullptr, 10.0},
        {"saline", Subject::Mouse, Path::Macro, 0, [](CalibratedValues& t) { t.Replay(kSalineMacro); }, Same,
         [](double v, double vp) { return v - vp; }, "uL", kSalineMacro, 10.0},
        {"cuvette and saline", Subject::Catheter, Path::Step, 1,
         [](CalibratedValues& t) {
             ByCuvetteStep(t);
             BySalineStep(t);
         },
         Same, [](double g, double vp) { return Cuvette(g) - vp; }, "uL", nullptr, 10.0},
        {"alpha", Subject::Mouse, Path::Step, 1, ByAlphaStep, Same, [](double v, double) { return v / 0.8; },
         "uL"},
        {"pressure and alpha", Subject::Mouse, Path::Step, 1,
         [](CalibratedValues& t) {
             ByPressureStep(t);
             ByAlphaStep(t);
         },
         [](double p) { return 2 * p; }, [](double v, double) { return v / 0.8; }, "uL"},
        {"cuvette, saline and alpha", Subject::Catheter, Path::Step, 1,
         [](CalibratedValues& t) {
             ByCuvetteStep(t);
             BySalineStep(t);
             ByAlphaStep(t);
         },
         Same, [](double g, double vp) { return (Cuvette(g) - vp) / 0.8; }, "uL", nullptr, 10.0},
    };
    return cases;
}

// Runs the cases of one calibration (by name) on the recording in one record and in three.
void RunCases(CalibratedValues& t, const std::string& name) {
    for (const Calibration& c : Cases()) {
        if (name != c.name)
            continue;
        for (const int records : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + " by its " + NameOf(c.path) + ", " + std::to_string(records) +
                         (records == 1 ? " record" : " records"));
            t.OpenRecording(RecordingFile(c.subject, records), c.workflow);
            c.apply(t);
            t.Analyse();
            t.ExpectOneNumber(c, records);
        }
    }
}

TEST_F(CalibratedValues, APressureCalibrationIsAppliedOnce) {
    RunCases(*this, "pressure");
}

TEST_F(CalibratedValues, AConductanceCalibrationIsAppliedOnce) {
    RunCases(*this, "conductance");
}

TEST_F(CalibratedValues, AVolumeCalibrationIsAppliedOnceInItsUnit) {
    RunCases(*this, "volume");
}

TEST_F(CalibratedValues, ACuvetteCalibrationByStepViewOrMacroIsAppliedOnce) {
    RunCases(*this, "cuvette");
}

TEST_F(CalibratedValues, ASalineCalibrationByViewOrMacroIsAppliedOnce) {
    RunCases(*this, "saline");
    RunCases(*this, "cuvette and saline");
}

TEST_F(CalibratedValues, AlphaIsAppliedOnce) {
    RunCases(*this, "alpha");
}

TEST_F(CalibratedValues, PressureAndAlphaTogetherAreEachAppliedOnce) {
    RunCases(*this, "pressure and alpha");
}

TEST_F(CalibratedValues, CuvetteSalineAndAlphaTogetherAreEachAppliedOnce) {
    RunCases(*this, "cuvette, saline and alpha");
}

// Turned off (by the step's box, by the macro's command), a calibration gives the channel back as
// recorded: the export is the recording's own table byte for byte, the chart shows the recorded unit
// and scale, and the loop view draws the recorded loops through their points.
TEST_F(CalibratedValues, TurnedOffACalibrationLeavesTheChannelAsRecordedEverywhere) {
    struct Case {
        const char* name;
        Subject subject;
        std::int32_t workflow;
        std::function<void(CalibratedValues&)> apply, turnOff;
        const char* volumeUnit;
    } const cases[] = {
        {"pressure by its step", Subject::Mouse, 1, ByPressureStep,
         [](CalibratedValues& t) { t.ClickOn(1077); }, "uL"},
        {"cuvette by a macro", Subject::Catheter, 0, [](CalibratedValues& t) { t.Replay(kCuvetteMacro); },
         [](CalibratedValues& t) { t.Replay("Call Doc.DisableTarvikCuvetteCalibration\n"); }, "mS"},
    };
    for (const Case& c : cases)
        for (const int records : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(records) +
                         (records == 1 ? " record" : " records"));
            OpenRecording(RecordingFile(c.subject, records), c.workflow);
            c.apply(*this);
            Analyse();
            c.turnOff(*this);
            Analyse();
            const std::string text = Export();
            EXPECT_EQ(text, RunVantrel("\"" + File().string() + "\" --pressure 1 --volume 2"));
            ExpectTheLoopView(Exported(text));
            ExpectTheChart(
                Calibration{c.name, c.subject, Path::Step, c.workflow, {}, Same, Same2, c.volumeUnit}, 0.0);
        }
}

// What a physiologist looks at after a cuvette calibration of the catheter's recording: the loop view
// draws the loops and their end-systolic and end-diastolic points together in microlitres, and the
// chart's strip of the conductance channel is scaled and titled in microlitres.
TEST_F(CalibratedValues, ACuvetteCalibrationShowsTheLoopsAndTheChartInMicrolitres) {
    OpenRecording(RecordingFile(Subject::Catheter, 1), 0);
    Replay(kCuvetteMacro);
    Analyse();
    EXPECT_TRUE(golden::Matches(TarvikTest::LoopViewPicture(Frame(), HostDocument(), 640, 440),
                                "loop-view-cuvette-calibrated"));
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500, nullptr, nullptr,
                                  nullptr, nullptr);
    {
        Vantrel::Chart chart(parent, RECT{0, 0, 800, 500}, *recording, *recordingDocument.Get(),
                             Zar().Classes(), {});
        user::Desktop::Current().Pump();
        EXPECT_TRUE(golden::Matches(user::WindowPicture(chart.Handle()), "chart-cuvette-calibrated"));
    }
    DestroyWindow(parent);
}

} // namespace
