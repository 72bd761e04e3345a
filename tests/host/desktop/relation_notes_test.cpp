// The status line's notes on the relations and the recording: after File > Open Recording... and File >
// Open Settings... with the settings `vantrel analyze` saved, the words it warned with and the notes of
// its table's relations that are not defined, and the same words once Tarvik > Loop View is open.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/StatusLine.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"
#include "platform/user/Desktop.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/MenuChoice.h"
#include "tests/host/session/LoadedModule.h"

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

constexpr int kFileMenu = 0, kTarvikMenu = 3;
constexpr WORD kLoopViewId = 4;

// A recording pvsim makes of a rat (steady, or an occlusion), with its parameters changed; a pressure
// drift (mmHg/s) added to its pressure column as a transducer's zero that drifts.
struct Generated {
    const char* what;
    bool occlusion;
    std::vector<std::pair<const char*, const char*>> params;
    double drift;
    std::vector<std::string> arguments; // of `vantrel analyze`
    std::string noted;                  // what the notes must say
};

void PrintTo(const Generated& g, std::ostream* out) {
    *out << g.what;
}

fs::path generate(const fs::path& folder, const Generated& g) {
    using Animal = PvSim::SimParams::Animal;
    PvSim::SimParams params = g.occlusion ? PvSim::SimParams::occlusionPreset(Animal::Rat)
                                          : PvSim::SimParams::steadyPreset(Animal::Rat);
    for (const auto& [name, value] : g.params)
        PvSim::setParam(params, name, value);
    PvSim::writeSimulationFiles(folder / "rat", params, PvSim::simulate(params));
    const fs::path path = folder / "rat.csv";
    if (g.drift == 0.0)
        return path;
    // Time and pressure lead each row after the titles: "0.001,7.301,...".
    std::ifstream in(path, std::ios::binary);
    std::string text, line;
    std::getline(in, line);
    text = line + '\n';
    while (std::getline(in, line)) {
        const std::size_t first = line.find(','), second = line.find(',', first + 1);
        const double time = std::stod(line.substr(0, first));
        const double pressure = std::stod(line.substr(first + 1, second - first - 1));
        std::ostringstream cell;
        cell.precision(6);
        cell << pressure + g.drift * time;
        text += line.substr(0, first + 1) + cell.str() + line.substr(second) + '\n';
    }
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// What `vantrel analyze` said: its warnings but the one naming implausible loops (which the status line
// words for the loop view), and the notes of its table's relations that are not defined.
struct CommandLineWords {
    std::vector<std::string> warnings;
    std::vector<std::string> undefined;
};

CommandLineWords analyze(const fs::path& recording, const std::vector<std::string>& arguments,
                         const fs::path& settings) {
    const fs::path table = recording.parent_path() / "table.tsv";
    std::vector<std::string> all{"analyze",      recording.string(), "-o",
                                 table.string(), "--save-settings",  settings.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const std::vector<std::string_view> views(all.begin(), all.end());
    std::ostringstream out, err;
    const int status = runProgram(
        views, out, err, [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); });
    EXPECT_EQ(status, 0) << err.str();
    CommandLineWords words;
    const std::string prefix = "vantrel: warning: " + recording.string() + ": ";
    std::istringstream warned(err.str());
    for (std::string line; std::getline(warned, line);)
        if (line.starts_with(prefix) && !line.ends_with(" leaves them out") &&
            !line.ends_with(" leaves it out"))
            words.warnings.push_back(line.substr(prefix.size()));
    constexpr std::string_view kUndefined = "\tnot defined\t";
    std::ifstream rows(table, std::ios::binary);
    for (std::string line; std::getline(rows, line);)
        if (const std::size_t at = line.find(kUndefined); at != std::string::npos)
            words.undefined.push_back(line.substr(at + kUndefined.size()));
    return words;
}

class RelationNotes : public ::testing::TestWithParam<Generated> {
protected:
    void SetUp() override {
        mFolder = fs::temp_directory_path() / ("tarvik-relation-notes-" + std::to_string(::getpid()));
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        user::Desktop::Reset();
        mWindow = std::make_unique<MainWindow>(Testing::loadedModule());
    }
    void TearDown() override {
        mWindow.reset();
        user::Desktop::Reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    void Choose(int menu, std::u16string item) {
        Testing::ChooseFromMenu(std::move(item));
        mWindow->Menus().Open(menu);
        for (int i = 0; i < 2; ++i) {
            mWindow->RunAnalysisQueue();
            user::Desktop::Current().Pump();
        }
    }
    void Answer(const fs::path& path) {
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(path.string()));
    }
    std::string StatusLine() const { return win32::Utf16ToUtf8(mWindow->Status().Text()); }

    fs::path mFolder;
    std::unique_ptr<MainWindow> mWindow;
};

TEST_P(RelationNotes, TheStatusLineSaysWhatTheCommandLineSaysBeforeAndAfterTheLoopViewOpens) {
    const Generated& g = GetParam();
    const fs::path recording = generate(mFolder, g);
    const fs::path settings = mFolder / "rat.vset";
    const CommandLineWords said = analyze(recording, g.arguments, settings);

    Answer(recording);
    Choose(kFileMenu, u"Open Recording...");
    Answer(settings);
    Choose(kFileMenu, u"Open Settings...");
    const std::string before = StatusLine();
    for (const std::string& warning : said.warnings)
        EXPECT_NE(before.find("; " + warning), std::string::npos)
            << "vantrel analyze: " << warning << "\nstatus line: " << before;
    for (const std::string& note : said.undefined)
        EXPECT_NE(before.find(" not defined: " + note), std::string::npos)
            << "vantrel analyze's table: " << note << "\nstatus line: " << before;
    std::string all;
    for (const std::string& warning : said.warnings)
        all += warning + "\n";
    for (const std::string& note : said.undefined)
        all += note + "\n";
    EXPECT_NE(all.find(g.noted), std::string::npos) << all;

    Choose(kTarvikMenu, u"Loop View");
    ASSERT_NE(mWindow->View(kLoopViewId), nullptr) << "no loop view";
    EXPECT_EQ(StatusLine(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RelationNotes,
    ::testing::Values(
        // The ESPVR and the EDPVR rest only on the spike's loops: not defined.
        Generated{"a spike", false, {{"seed", "2"}, {"spikeTime", "3.3"}}, 0.0, {}, "without loops 20-21"},
        // End-diastole from a noisy ECG, a premature beat's loops spread the end-systolic volumes.
        Generated{"an ectopic beat",
                  false,
                  {{"seed", "2"}, {"ecgNoise", "0.1"}, {"ectopicBeat", "9"}},
                  0.0,
                  {"--ecg", "3"},
                  "without loops 9-10"},
        // A zero rising through an occlusion lifts the smaller loops' end-diastolic pressures.
        Generated{"a drifting pressure", true, {}, 3.0, {}, "the EDPVR falls (k -0.0121 1/uL)"},
        // The occlusion's loops left out: the steady loops before it define no relation, and have no
        // pressure-volume area for the PVA lines.
        Generated{"the occlusion left out",
                  true,
                  {},
                  0.0,
                  {"--exclude", "7-46"},
                  "no loop has a PVA: the ESPVR and EDPVR are not defined"},
        // Sampled too slowly for the slopes of a rat's beat.
        Generated{
            "a slow sample rate",
            false,
            {{"sampleRate", "200"}},
            0.0,
            {},
            "the loops span 34 samples (200 a second): dP/dt max and min, dV/dt max and min, PowMax and "
            "Tau are coarse at so few; record at 1000 a second or more"}),
    [](const ::testing::TestParamInfo<Generated>& info) {
        std::string name;
        bool word = true;
        for (const char c : std::string(info.param.what)) {
            if (c != ' ')
                name += word ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            word = c == ' ';
        }
        return name;
    });

} // namespace
} // namespace Vantrel
