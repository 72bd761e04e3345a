// The same recording with its pressure in mmHg, kPa, mbar or cmH2O, its volume in µL, mL or as a
// conductance catheter's mS, and its channels named in any way the choice by name and unit reads:
// the same loops, and the same numbers in the units of the channels; from the ECG, whatever its unit,
// name or place.

#include "LoopComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Invariants {
namespace {

constexpr double kPascalsPerMmHg = 133.322387415;

// A pressure unit and what one mmHg is in it.
struct PressureUnit {
    const char* unit;
    double perMmHg;
};
constexpr PressureUnit kMmHg{"mmHg", 1.0};

// A volume channel: its unit and how it reads a volume in µL, value = (V - intercept) / slope; the
// conductance of a catheter in a cuvette of slope 20 µL/mS and intercept -4 µL.
struct VolumeUnit {
    const char* title;
    const char* unit;
    double slope, intercept;
    bool conductance() const { return intercept != 0.0; }
};
constexpr VolumeUnit kMicrolitres{"Volume", "uL", 1.0, 0.0};

struct Variant {
    const char* name;
    PressureUnit pressure;
    VolumeUnit volume;
    const char* pressureTitle;
    std::optional<std::string> volumeRequest; // the volume channel named, as --volume names it
};

// The samples of the recording's only record, a column a channel.
std::vector<std::vector<float>> columnsOf(const Recording& recording) {
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < recording.channelCount(); ++c) {
        const auto samples = recording.record(0).samples(c);
        columns.emplace_back(samples.begin(), samples.end());
    }
    return columns;
}

// Samples in float, as a recording in that unit holds them: converted from the generated ones and
// rounded once.
Recording inUnits(const Recording& generated, const Variant& variant) {
    const Record& record = generated.record(0);
    std::vector<std::vector<float>> columns = columnsOf(generated);
    for (float& p : columns[0])
        p = static_cast<float>(p * variant.pressure.perMmHg);
    for (float& v : columns[1])
        v = static_cast<float>((v - variant.volume.intercept) / variant.volume.slope);
    std::vector<ChannelInfo> channels = generated.channels();
    channels[0] = {variant.pressureTitle, variant.pressure.unit};
    channels[1] = {variant.volume.title, variant.volume.unit};
    Recording recording(channels);
    recording.addRecord(Record(record.tickPeriod(), columns));
    return recording;
}

// A column's unit as the module composes it from the pressure (P) and volume (V) channels' units.
std::optional<double> unitFactor(const NamedColumn& column, const Variant& variant) {
    std::string shape = column.unit;
    const auto replace = [&](const std::string& unit, const std::string& by) {
        if (const std::size_t at = shape.find(unit); at != std::string::npos)
            shape.replace(at, unit.size(), by);
    };
    replace(variant.pressure.unit, "P");
    replace(variant.volume.unit, "V");
    const double p = variant.pressure.perMmHg, v = 1.0 / variant.volume.slope;
    if (shape == "P" || shape == "P/s")
        return p;
    if (shape == "P*V" || shape == "P*V/s")
        return p * v;
    if (shape == "P/V")
        return p / v;
    if (shape == "V" || shape == "V/s" || shape == "V/min")
        return v;
    return 1.0;
}

// Each loop's values in the variant's units. A conductance's volumes are offset as well as scaled:
// of them only differences compare (SV, dV/dt, the stroke work over the loop's area), and neither the
// ejection fraction nor end-systole, the point of the largest P/V.
ColumnFactor convertedTo(const Variant& variant) {
    return [variant](const NamedColumn& column) -> std::optional<double> {
        if (!sameValue(column))
            return std::nullopt;
        const std::optional<double> factor = unitFactor(column, variant);
        if (!variant.volume.conductance())
            return factor;
        if (column.name == "EF" || column.name == "Pes") // the largest P/V moves with the offset
            return std::nullopt;
        if (column.unit.find(variant.volume.unit) == std::string::npos)
            return factor;
        if (column.name == "SV" || column.name == "SW" || column.name.starts_with("dV/dt"))
            return factor;
        return std::nullopt;
    };
}

// Samples rounded to float once more in another unit: a relative 1e-7 a sample, which sums and
// differences of a loop's samples (SW, dP/dt, tau's fit) raise to about 1e-5.
constexpr double kConverted = 1e-4;

constexpr PressureUnit kKilopascals{"kPa", kPascalsPerMmHg / 1000.0};
constexpr PressureUnit kMillibars{"mbar", kPascalsPerMmHg / 100.0};
constexpr PressureUnit kCentimetresOfWater{"cmH2O", kPascalsPerMmHg / 98.0665};
constexpr VolumeUnit kMillilitres{"Volume", "mL", 1000.0, 0.0};

const Variant kVariants[] = {
    {"kPa", kKilopascals, kMicrolitres, "Pressure", std::nullopt},
    {"mbar", kMillibars, kMicrolitres, "Pressure", std::nullopt},
    {"cmH2O", kCentimetresOfWater, kMicrolitres, "Pressure", std::nullopt},
    {"mL", kMmHg, kMillilitres, "Pressure", std::nullopt},
    {"kPa and mL", kKilopascals, kMillilitres, "Pressure", std::nullopt},
    {"conductance", kMmHg, {"Conductance", "mS", 20.0, -4.0}, "Pressure", "Conductance"},
    {"LVP and LVV", kMmHg, {"LVV", "uL", 1.0, 0.0}, "LVP", std::nullopt},
    {"lower case names", kMmHg, {"lv volume", "uL", 1.0, 0.0}, "lv pressure", std::nullopt},
    {"names that say nothing, units that do",
     kCentimetresOfWater,
     {"Ch 2", "mL", 1000.0, 0.0},
     "Ch 1",
     std::nullopt},
};

class InOtherUnits : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(InOtherUnits, TheSameLoopsAndTheirValuesConverted) {
    Recording generated = generatedRecording(GetParam().params);
    const LoopTable whole = analyzed(generated, std::nullopt);
    ASSERT_GT(whole.rows.size(), 8u);
    const Tick end = generated.record(0).tickCount();
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        Recording recording = inUnits(generated, variant);
        std::optional<AnalysisChannels> channels;
        if (variant.volumeRequest)
            channels =
                chooseChannels(recording, ChannelRequest{std::nullopt, variant.volumeRequest, std::nullopt});
        const LoopTable loops = analyzed(recording, channels);
        EXPECT_EQ(loops.rows.size(), whole.rows.size());
        for (const std::string& difference :
             differences(whole, loops, {0, 0, end, convertedTo(variant), kConverted}))
            ADD_FAILURE() << difference;
    }
}

// With end-diastole from the ECG: the same loops with the ECG in µV or in V, named anything, or the
// first of the channels. Only the ECG's samples change, and the loops' values are of the others.
TEST_P(InOtherUnits, FromTheEcgTheSameLoopsWhateverTheEcgsUnitNameOrPlace) {
    Recording generated = generatedRecording(GetParam().params);
    const LoopTable whole = analyzed(generated, AnalysisChannels{0, 1, 2});
    ASSERT_GT(whole.rows.size(), 8u);
    const Tick end = generated.record(0).tickCount();
    const struct {
        const char* name;
        ChannelInfo channel;
        double perMillivolt;
        bool first;
    } ecgs[] = {
        {"in uV", {"ECG", "uV"}, 1000.0, false},
        {"in V, named Lead II", {"Lead II", "V"}, 0.001, false},
        {"in uV, the first channel", {"ECG", "uV"}, 1000.0, true},
    };
    for (const auto& ecg : ecgs) {
        SCOPED_TRACE(ecg.name);
        const Record& record = generated.record(0);
        std::vector<std::vector<float>> columns = columnsOf(generated);
        for (float& e : columns[2])
            e = static_cast<float>(e * ecg.perMillivolt);
        std::vector<ChannelInfo> channels = generated.channels();
        channels[2] = ecg.channel;
        AnalysisChannels chosen{0, 1, 2};
        if (ecg.first) {
            std::rotate(columns.begin(), columns.begin() + 2, columns.end());
            std::rotate(channels.begin(), channels.begin() + 2, channels.end());
            chosen = {1, 2, 0};
        }
        Recording recording(channels);
        recording.addRecord(Record(record.tickPeriod(), columns));
        const LoopTable loops = analyzed(recording, chosen);
        EXPECT_EQ(loops.rows.size(), whole.rows.size());
        for (const std::string& difference : differences(whole, loops, {0, 0, end, sameValue, 1e-9}))
            ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, InOtherUnits, ::testing::ValuesIn(generatedCases()),
                         [](const auto& info) { return caseName(info.param); });

} // namespace
} // namespace Vantrel::Invariants
