// The pressure and volume calibrators on worked examples, with the host's unit service making the
// conversions, and the channel-unit cache they keep.

#include <sstream>

#include <gtest/gtest.h>

#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/StorageBinOStreamLite.h"
#include "host/framework/Text.h"
#include "host/framework/UnitConversion.h"
#include "tests/workflow/WorkflowFixture.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"

namespace {

using namespace Tarvik;
using TarvikTest::WorkflowTest;
using Vantrel::ConversionRecord;
using Vantrel::UnitConversion;

// The host data of a recording whose channels have the conversions given (channel 0 onwards).
class ChannelUnits : public IDocumentData {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are fixed because the object is a member of the fixture: its life does not depend
    // on references, and a release must not delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetRecordCount(LONG* count) override {
        *count = 1;
        return S_OK;
    }
    HRESULT GetRecordEndTick(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelCount(LONG, DWORD, LONG* count) override {
        *count = static_cast<LONG>(units.size());
        return S_OK;
    }
    HRESULT GetChannelEvents(LONG, LONG, LONG, IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetChannelSamples(LONG, DWORD, LONG, LONG, ISampleChannel**) override { return E_NOTIMPL; }
    // Clears the output first, then answers S_FALSE with a null unit for a channel outside the
    // list, so that a caller sees "no unit" and not an error. For a channel in the list a second
    // smart pointer is made and detached, which gives the caller a reference of its own while the
    // list keeps its one.
    HRESULT GetChannelUnit(LONG channel, LONG, DWORD, IUnknown** unit) override {
        *unit = nullptr;
        if (channel < 0 || static_cast<std::size_t>(channel) >= units.size())
            return S_FALSE;
        *unit = static_cast<IUnitConversion*>(
            ComPtr<UnitConversion>(units[static_cast<std::size_t>(channel)]).Detach());
        return S_OK;
    }

    std::vector<ComPtr<UnitConversion>> units;
};

// A channel scaled by the host: scaled = scale * raw + offset, shown in unit with prefix code.
ComPtr<UnitConversion> Scaled(double scale, double offset, const char16_t* unit, LONG prefix) {
    ConversionRecord record;
    record.rawUnit = u"V";
    record.scaling = UnitScalingInfo{scale, offset, 3, prefix, 0, 0xFFFF};
    record.scaledUnit = unit;
    return ComPtr<UnitConversion>::Adopt(new UnitConversion(record));
}

const ConversionRecord& RecordOf(const ComPtr<IUnknown>& conversion) {
    const ConversionRecord* record = UnitConversion::recordOf(conversion.Get());
    // The throw fails the one test with a message, where reading through the null pointer would
    // end the whole run.
    if (record == nullptr)
        throw std::runtime_error("not a conversion of the host");
    return *record;
}

// Puts a blank after each point, so the expected texts end in one too. The order is both raw
// values first and then the two scaled ones: "0.5 1.5 0 100 " is the line from 0.5 -> 0 to 1.5 ->
// 100.
std::string Points(const ComPtr<IUnknown>& conversion) {
    const ConversionRecord& r = RecordOf(conversion);
    std::string text;
    for (const std::u16string& point : r.points)
        text += Vantrel::Utf16ToUtf8(point) + " ";
    return text;
}

class Calibrators : public WorkflowTest {
protected:
    Calibrators() {
        // Channel 1 is the one recorded in mV, for the tests where the raw prefix matters;
        // channels 0 and 2 are in V. The document holds a plain pointer to this member, which
        // works because TearDown drops the document before the fixture's members are destroyed.
        data.units = {UnitConversion::fromText("V"), UnitConversion::fromText("mV"),
                      UnitConversion::fromText("V")};
        document->data = &data;
    }

    // The pressure step's two points and its apply flag.
    void PressurePoints(double raw1, double known1, double raw2, double known2, bool apply = true) {
        const ModelPtr pressure = Model<kPressureModel>();
        SetModelParam<ModelParam::PressureFirstRecorded>(pressure, raw1);
        SetModelParam<ModelParam::PressureFirstKnown>(pressure, known1);
        SetModelParam<ModelParam::PressureSecondRecorded>(pressure, raw2);
        SetModelParam<ModelParam::PressureSecondKnown>(pressure, known2);
        SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, apply);
    }

    // The small-mammal workflow with the conductance line 1 -> 0.002 S, 2 -> 0.004 S shown in mS.
    void ConductanceLine() {
        // The resulting line has slope (0.004 - 0.002) / (2 - 1) = 0.002 and offset 0.002 - 0.002
        // * 1 = 0, which the tests below count on.
        SetModelParam<ModelParam::WorkflowKind>(Model<kSetupModel>(), 1);
        const ModelPtr conductance = Model<kConductanceModel>();
        SetModelParam<ModelParam::ConductanceFirstRecorded>(conductance, 1.0);
        SetModelParam<ModelParam::ConductanceFirstKnown>(conductance, 0.002);
        SetModelParam<ModelParam::ConductanceSecondRecorded>(conductance, 2.0);
        SetModelParam<ModelParam::ConductanceSecondKnown>(conductance, 0.004);
        SetModelParam<ModelParam::ApplyConductanceCalibration>(conductance, true);
    }

    ChannelUnits data;
};

TEST_F(Calibrators, PressureIsTheLineThroughTheStepsPoints) {
    PressureCalibrator calibrator(*document);
    PressurePoints(0.5, 0.0, 1.5, 100.0);
    ComPtr<IUnknown> conversion;
    ASSERT_TRUE(calibrator.GetCalibratedConversion(0, conversion.Put()));
    const ConversionRecord& r = RecordOf(conversion);
    // The slope is (100 - 0) / (1.5 - 0.5) = 100 and the offset 0 - 100 * 0.5 = -50, so 1.0 gives
    // 50.
    EXPECT_DOUBLE_EQ(r.scaling.scale * 1.0 + r.scaling.offset, 50.0) << "1.0 V reads 50 mmHg";
    EXPECT_EQ(Points(conversion), "0.5 1.5 0 100 ");
    EXPECT_EQ(r.scaledUnit, u"mmHg");
    EXPECT_EQ(r.scaling.prefixCode, 1);
    EXPECT_EQ(r.rawUnit, u"V") << "the raw side is the channel's";
    EXPECT_EQ(calibrator.GetUnit(5).Text(), L"mmHg");

    // A channel recorded in millivolts: its points are written in mV.
    PressurePoints(0.001, 12.25, 0.002, 100.0);
    ASSERT_TRUE(calibrator.GetCalibratedConversion(1, conversion.Put()));
    EXPECT_EQ(Points(conversion), "1m 2m 12.25 100 ");
    // The scale stays per volt although the points are written in mV: (100 - 12.25) / (0.002 -
    // 0.001) = 87750. Taken per millivolt it would be 87.75.
    EXPECT_NEAR(UnitConversion::recordOf(conversion.Get())->scaling.scale, 87750.0, 1e-6);

    // Below 5e-16 of the prefixed unit a raw value is written as zero.
    PressurePoints(1e-19, 0.0, 0.002, 100.0);
    ASSERT_TRUE(calibrator.GetCalibratedConversion(1, conversion.Put()));
    // 1e-19 V is 1e-16 mV and so under that limit. The zero still carries the prefix, as "0m".
    EXPECT_EQ(Points(conversion), "0m 2m 0 100 ");
}

TEST_F(Calibrators, PressureFailsWithoutPointsAndHandsOutTheCachedConversionWhenNotApplied) {
    PressureCalibrator calibrator(*document);
    // Starts as a non-null pointer to show that the failing call clears the output itself; the
    // value is never used as an object.
    IUnknown* conversion = reinterpret_cast<IUnknown*>(&data);
    PressurePoints(0.5, 0.0, 1.5, 100.0, false);
    EXPECT_FALSE(calibrator.GetCalibratedConversion(0, &conversion)) << "nothing cached";
    EXPECT_EQ(conversion, nullptr);

    // Once the channel's own conversion is in the cache, the same call with the flag off succeeds
    // and must hand out that very object, not a new one made from the points.
    ASSERT_TRUE(calibrator.Cache().Fetch(0));
    ComPtr<IUnknown> cached = ComPtr<IUnknown>::Adopt(calibrator.Cache().Find(0));
    ComPtr<IUnknown> got;
    ASSERT_TRUE(calibrator.GetCalibratedConversion(0, got.Put()));
    EXPECT_EQ(got.Get(), cached.Get());

    // The apply flag is on again here by default, so the cached conversion no longer stands in for
    // the line: the call has to fail although it has just succeeded for this channel. Two equal
    // raw values fail as well, since the slope would divide by 0.5 - 0.5.
    PressurePoints(0.5, 0.0, 1.5, EmptyValue());
    EXPECT_FALSE(calibrator.GetCalibratedConversion(0, got.Put())) << "three of four points";
    PressurePoints(0.5, 0.0, 0.5, 100.0);
    EXPECT_FALSE(calibrator.GetCalibratedConversion(0, got.Put()))
        << "the host makes no line of equal points";
}

TEST_F(Calibrators, NumbersAreWrittenFixedWithTrailingZerosCut) {
    // With flags 0 a value is written in fixed notation, with 3 in exponent form, where the
    // exponent has neither a plus sign nor leading zeros. 1e-16 at 15 digits rounds to nothing and
    // must come out as a bare "0", without the point or the zeros after it.
    struct Case {
        std::uint32_t flags;
        double value;
        int precision;
        const wchar_t* text;
    } cases[] = {{0, 2.5, 6, L"2.5"},      {0, 100.0, 3, L"100"},  {0, 0.0, 15, L"0"},
                 {0, 12.25, 15, L"12.25"}, {3, 25e6, 3, L"2.5e7"}, {3, 1.5e-7, 3, L"1.5e-7"},
                 {3, 1e7, 3, L"1e7"},      {0, 1e-16, 15, L"0"}};
    for (const Case& c : cases) {
        std::wstring text;
        ASSERT_TRUE(NumberToText(text, c.flags | kNumberTextClassicLocale, c.value, c.precision));
        EXPECT_EQ(text, c.text) << c.value;
    }
}

TEST_F(Calibrators, VolumeRunsItsStagesInOrder) {
    VolumeCalibrator calibrator(*document);
    EXPECT_FALSE(calibrator.IsApplied());
    // The calibrator was made before the line was set and must still see it, so the step settings
    // may not be copied once at construction.
    ConductanceLine();
    EXPECT_TRUE(calibrator.IsApplied());
    const auto [slope, offset] = calibrator.GetConductanceTwoPoint();
    EXPECT_DOUBLE_EQ(slope, 0.002);
    EXPECT_DOUBLE_EQ(offset, 0.0);
    // 0.002 * 1.5 + 0 = 0.003 S, and the result is given in the shown prefix, hence 3.
    EXPECT_DOUBLE_EQ(calibrator.ComputeVolume(0, 1.5, 1.0), 3.0) << "0.003 S in mS";
    EXPECT_EQ(calibrator.GetUnit(0).Text(), L"mS");

    // Saline: Vp 0.00002 in a unit of microlitres (factor 1e-6) takes 20 off.
    SetModelParam<ModelParam::SalineParallelConductance>(Model<kSalineModel>(), 0.00002);
    SetModelParam<ModelParam::ApplySalineCalibration>(Model<kSalineModel>(), true);
    // The saline stage works on the shown value of the stage before it: 0.00002 / 1e-6 = 20, and 3
    // - 20 = -17. A negative result is passed on and not cut off at zero.
    EXPECT_NEAR(calibrator.ComputeVolume(0, 1.5, 1e-6), 3.0 - 20.0, 1e-9);

    // Alpha divides while the workflow is in use only.
    SetModelParam<ModelParam::Alpha>(Model<kAlphaModel>(), 2.0);
    SetModelParam<ModelParam::ApplyAlpha>(Model<kAlphaModel>(), true);
    // Alpha comes after saline: (3 - 20) / 2 = -8.5. Dividing first would give 3 / 2 - 20 = -18.5.
    EXPECT_NEAR(calibrator.ComputeVolume(0, 1.5, 1e-6), -8.5, 1e-9);
    SetModelParam<ModelParam::WorkflowInUse>(Model<kSetupModel>(), false);
    // The saline stage does not need the workflow to be in use and still takes its 20 off, now
    // from the raw 1.5.
    EXPECT_DOUBLE_EQ(calibrator.ComputeVolume(0, 1.5, 1e-6), 1.5 - 20.0)
        << "workflow off: no conductance stage (small needs the workflow), no alpha";
}

TEST_F(Calibrators, TheCuvetteStageRunsForSmallMammalsAndWithTheWorkflowOff) {
    VolumeCalibrator calibrator(*document);
    ConductanceLine();
    const ModelPtr cuvette = Model<kCuvetteModel>();
    SetModelParam<ModelParam::CuvetteSlope>(cuvette, 1500.0);
    SetModelParam<ModelParam::CuvetteIntercept>(cuvette, 12.5);
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, true);
    // x = intercept / uc + (slope / uc) u x with uc = 1e-6 (µL) and u = 1e-3 (mS): 3 mS -> 0.003 S.
    EXPECT_NEAR(calibrator.ComputeVolume(0, 1.5, 1.0), 12.5e6 + 1500e6 * 0.003, 1e-3);
    // Once the cuvette stage runs, its own unit replaces the mS of the conductance line. 1500 *
    // 0.003 + 12.5 = 17 L therefore reads as 17e6.
    EXPECT_EQ(calibrator.GetUnit(0).Text(), std::wstring(1, Ovo::Unit::kMicro) + L"L");

    // Large mammals: the volume line, and no cuvette stage though its flag is set.
    SetModelParam<ModelParam::WorkflowKind>(Model<kSetupModel>(), 2);
    const ModelPtr volume = Model<kVolumeModel>();
    SetModelParam<ModelParam::VolumeFirstRecorded>(volume, 1.0);
    SetModelParam<ModelParam::VolumeSecondRecorded>(volume, 2.0);
    SetModelParam<ModelParam::VolumeFirstKnown>(volume, 0.001);
    SetModelParam<ModelParam::VolumeSecondKnown>(volume, 0.003);
    SetModelParam<ModelParam::ApplyVolumeCalibration>(volume, true);
    // Halfway between the points the volume line gives 0.001 + 0.002 * 0.5 = 0.002 L. The cuvette
    // values are still set, so a chain that went by the flag alone would give millions here.
    EXPECT_NEAR(calibrator.ComputeVolume(0, 1.5, 1.0), 2.0, 1e-12) << "0.002 L in mL";
    EXPECT_EQ(calibrator.GetUnit(0).Text(), L"mL");

    SetModelParam<ModelParam::WorkflowInUse>(Model<kSetupModel>(), false);
    // The kind is still 2, but with the workflow off it no longer keeps the cuvette stage out.
    // Neither two-point line runs before it: 1500 * 1.5 + 12.5 = 2262.5 L, or 2262.5e6 in µL.
    EXPECT_NEAR(calibrator.ComputeVolume(0, 1.5, 1.0), 12.5e6 + 1500e6 * 1.5, 1e-3)
        << "workflow off: cuvette stage on the raw value";
}

TEST_F(Calibrators, VolumeUsesTheChannelsOwnScalingWithoutATwoPointStage) {
    data.units[2] = Scaled(2.0, 0.5, u"L", 7); // 2 L per volt plus 0.5 L, shown in mL
    VolumeCalibrator calibrator(*document);
    EXPECT_EQ(calibrator.GetUnit(2).Text(), L"mL") << "the host's conversion";
    // Without a cached conversion the raw value passes through unchanged, although GetUnit already
    // answers mL. Only after Fetch does ComputeVolume apply the channel's scaling: 2 * 1 + 0.5 =
    // 2.5 L, which is 2500 mL.
    EXPECT_DOUBLE_EQ(calibrator.ComputeVolume(2, 1.0, 1.0), 1.0) << "nothing cached yet";
    ASSERT_TRUE(calibrator.Cache().Fetch(2));
    EXPECT_DOUBLE_EQ(calibrator.ComputeVolume(2, 1.0, 1.0), 2500.0);
    // The text counts channels from 1, so channel 2 becomes ch(3). It yields litres: the factor
    // for the shown mL is not part of it.
    EXPECT_EQ(calibrator.BuildVolumeCalcText(2).ToUtf8(), "(2 * ch(3, \"base\") + 0.5)");
}

// A channel whose conversion has no scaling of its own shows its raw values in the raw unit's prefix:
// the chain's first stage takes the raw base value there, so that the saline stage subtracts Vp in the
// unit the channel shows and the host's line maps a recorded microlitre onto itself less Vp.
TEST_F(Calibrators, APrefixedChannelWithoutScalingIsCalibratedInItsOwnUnit) {
    data.units[1] = UnitConversion::fromText("uL");
    VolumeCalibrator calibrator(*document);
    SetModelParam<ModelParam::WorkflowInUse>(Model<kSetupModel>(), false);
    ASSERT_TRUE(calibrator.Cache().Fetch(1));
    EXPECT_NEAR(calibrator.ComputeVolume(1, 30e-6, 1e-6), 30.0, 1e-9) << "30 µL in raw base units";
    SetModelParam<ModelParam::SalineParallelConductance>(Model<kSalineModel>(), 10e-6);
    SetModelParam<ModelParam::ApplySalineCalibration>(Model<kSalineModel>(), true);
    EXPECT_EQ(calibrator.GetUnit(1).Text(), L"\u00B5L");
    // Vp is 10e-6 / 1e-6 = 10 in the shown unit, and 30 - 10 = 20. Subtracting that 10 from the
    // unprefixed 30e-6 would give about -10.
    EXPECT_NEAR(calibrator.ComputeVolume(1, 30e-6, 1e-6), 20.0, 1e-9);
    ComPtr<IUnknown> conversion;
    ASSERT_TRUE(calibrator.GetCalibratedConversion(1, conversion.Put()));
    // The pointer from Query is a temporary that lets go at the end of this statement; line stays
    // valid because conversion still holds the object.
    const auto* line =
        dynamic_cast<const UnitConversion*>(conversion.Query<IUnitConversion>(IID_IUnitConversion).Get());
    EXPECT_NEAR(line->shown(30e-6), 20.0, 1e-9);
    // ComputeConductance stays in base units and leaves the saline stage out, so the raw value
    // comes back as it went in. The narrow tolerance is needed because the value itself is only
    // 30e-6.
    EXPECT_NEAR(calibrator.ComputeConductance(1, 30e-6), 30e-6, 1e-18) << "what a cuvette stage takes";
}

TEST_F(Calibrators, VolumeTextsForTheAnalysis) {
    VolumeCalibrator calibrator(*document);
    EXPECT_EQ(calibrator.BuildVolumeCalcText(1).ToUtf8(), "ch2");
    // Caching alone changes the text, even for a unit without scaling: from then on the formula
    // asks for the channel's base values.
    ASSERT_TRUE(calibrator.Cache().Fetch(1));
    EXPECT_EQ(calibrator.BuildVolumeCalcText(1).ToUtf8(), "ch(2, \"base\")") << "cached, not scaled";

    ConductanceLine();
    const ModelPtr cuvette = Model<kCuvetteModel>();
    SetModelParam<ModelParam::CuvetteSlope>(cuvette, 1500.0);
    SetModelParam<ModelParam::CuvetteIntercept>(cuvette, 12.5);
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, true);
    // The conductance line stands inside the cuvette line, in the order the stages run. A zero
    // offset is still written out, and no prefix factors appear.
    EXPECT_EQ(calibrator.BuildVolumeCalcText(1).ToUtf8(), "(1500 * (0.002 * ch(2, \"base\") + 0) + 12.5)");
    // The text carries rounded numbers, here 0.123457 for the slope, so it is coarser than what
    // ComputeVolume works with.
    SetModelParam<ModelParam::CuvetteSlope>(cuvette, 0.123456789);
    EXPECT_EQ(calibrator.BuildVolumeCalcText(1).ToUtf8(),
              "(0.123457 * (0.002 * ch(2, \"base\") + 0) + 12.5)");
}

TEST_F(Calibrators, VolumeConversionIsTheLineOfTheChain) {
    VolumeCalibrator calibrator(*document);
    ConductanceLine();
    ComPtr<IUnknown> conversion;
    ASSERT_TRUE(calibrator.GetCalibratedConversion(1, conversion.Put()));
    const ConversionRecord& r = RecordOf(conversion);
    // The host's line is laid through the chain's results at two raw values: 0.002 * 1 = 0.002 S
    // and 0.002 * 10 = 0.02 S, written as 2 and 20 in the shown mS.
    EXPECT_EQ(Points(conversion), "1000m 10000m 2 20 ") << "1 V and 10 V written in the raw mV";
    EXPECT_EQ(r.scaledUnit, u"S");
    EXPECT_EQ(r.scaling.prefixCode, 7);
    const auto* line =
        dynamic_cast<const UnitConversion*>(conversion.Query<IUnitConversion>(IID_IUnitConversion).Get());
    // 0.0 lies outside the two points, 1.0 on one of them and 2.5 between them. The chain is
    // linear, so the one line has to agree with it at all three.
    for (double raw : {0.0, 1.0, 2.5})
        EXPECT_NEAR(line->shown(raw), calibrator.ComputeVolume(1, raw, 1e-3), 1e-9) << raw;

    SetModelParam<ModelParam::Alpha>(Model<kAlphaModel>(), EmptyValue());
    SetModelParam<ModelParam::ApplyAlpha>(Model<kAlphaModel>(), true);
    // The call has to fail here and not hand out a line whose points are not numbers.
    EXPECT_FALSE(calibrator.GetCalibratedConversion(1, conversion.Put()))
        << "an empty alpha makes the chain NaN";
}

TEST_F(Calibrators, TheChannelUnitCacheTravelsThroughTheHostsStreams) {
    data.units[2] = Scaled(2.0, 0.5, u"L", 7);
    VolumeCalibrator calibrator(*document);
    // Channel 1 has a plain unit and channel 2 a scaled one, so both kinds of conversion go
    // through the stream.
    ASSERT_TRUE(calibrator.Cache().Fetch(1));
    ASSERT_TRUE(calibrator.Cache().Fetch(2));
    std::stringbuf bytes;
    Ovo::BinOStream out(&bytes, false);
    // The header is put in front by hand, and ReadHeader takes it off again before Load. With only
    // one of the two, Load would start reading at the wrong place.
    out.WriteU32(kStorageStreamHeader);
    ASSERT_EQ(calibrator.Cache().Save(&out), S_OK);

    VolumeCalibrator other(*document);
    Ovo::BinIStream in(&bytes, false);
    in.ReadHeader();
    ASSERT_EQ(other.Cache().Load(&in), S_OK);
    // The count and the calculation text are the real proof here. GetUnit can also answer from the
    // document without a cache, while the text for channel 2 contains the scaling only when its
    // conversion is cached.
    EXPECT_EQ(other.Cache().Count(), 2u);
    EXPECT_EQ(other.GetUnit(1).Text(), L"mV");
    EXPECT_EQ(other.GetUnit(2).Text(), L"mL");
    EXPECT_EQ(other.BuildVolumeCalcText(2).ToUtf8(), calibrator.BuildVolumeCalcText(2).ToUtf8());
}

} // namespace
