// The channel calculation's own work: the mapping of a display range onto the host's 16-bit codes,
// the widening of an empty range, the selector text it writes, and its persisted settings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/TarvikChannelCalculation.h"
#include "host/framework/ByteStreams.h"

namespace {

using Tarvik::ChannelCalcBase;
using Tarvik::TarvikChannelCalculation;
using Settings = TarvikChannelCalculation::Settings;

// value = (code + offset) x scale, from what the host is given: code = (value + second) x first.
struct Mapping {
    // Value per code; negative when the range is reversed.
    double scale;
    // Counted in codes, since it is added before the scaling.
    double offset;
};
// Solving code = (value + second) x first for the value gives (code - second x first) / first, so
// the offset is -second x first, written here as a division by the scale. For 10 to 0, first is
// 6400 and second is -5, which gives an offset of 32000.
Mapping Inverse(const ChannelOutputFormat& format) {
    const double scale = 1.0 / format.first;
    return {scale, -format.second / scale};
}

TEST(ChannelCalculation, TheDisplayRangeSpansCodesFromMinus32000To32000) {
    const struct {
        double top, bottom;
        double scale, offset;
    } cases[] = {
        {1.0, -1.0, 1.0 / 32000.0, 0.0},    // code 0 is 0, code 32000 is 1
        {10.0, 0.0, 1.0 / 6400.0, 32000.0}, // code -32000 is 0
        {-1.0, 1.0, -1.0 / 32000.0, 0.0},   // a reversed range stays reversed
    };
    // The scale is the range over 64000 codes: 10 / 64000 = 1 / 6400 for the second case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const ChannelOutputFormat format = ChannelCalcBase::SampleMapping(c.top, c.bottom, 3);
        const Mapping m = Inverse(format);
        // The tolerance is relative because the scales are tiny, and uses the absolute value
        // because a reversed range would otherwise give a negative tolerance.
        EXPECT_NEAR(m.scale, c.scale, std::fabs(c.scale) * 1e-12);
        EXPECT_NEAR(m.offset, c.offset, 1e-6);
        EXPECT_NEAR((32000.0 + m.offset) * m.scale, c.top, 1e-9);
        EXPECT_NEAR((-32000.0 + m.offset) * m.scale, c.bottom, 1e-9);
        EXPECT_EQ(format.decimals, 3);
        // Both limits are infinite, so the format does not confine values to the display range.
        EXPECT_TRUE(std::isinf(format.maximum) && format.maximum > 0);
        EXPECT_TRUE(std::isinf(format.minimum) && format.minimum < 0);
    }
}

TEST(ChannelCalculation, AConstantRangeIsWidenedSoThatItsMappingStaysFinite) {
    double top = 5.0, bottom = 5.0;
    // Each bound moves outwards by 1e-5. Left equal, they would make the mapping divide by zero.
    TarvikChannelCalculation::WidenRange(top, bottom);
    EXPECT_DOUBLE_EQ(top, 5.00001);
    EXPECT_DOUBLE_EQ(bottom, 4.99999);

    // One loop with EDV = 300: in single precision 300 +- 1e-5 is 300 again.
    for (const double constant : {300.0, 4e6, -2.5e20, 1e24, 5e30}) {
        SCOPED_TRACE(constant);
        // Rounded to float first, then widened as doubles. At 300 floats lie about 3e-5 apart, so
        // a step of 1e-5 is lost in single precision but not in double. At 1e24 even doubles are
        // more than 1e8 apart, so a fixed step is not enough and the widening has to grow with the
        // value.
        double t = static_cast<float>(constant), b = static_cast<float>(constant);
        TarvikChannelCalculation::WidenRange(t, b);
        EXPECT_GT(t, b);
        const ChannelOutputFormat format = ChannelCalcBase::SampleMapping(t, b, 4);
        // An infinite factor would mean that the range is still empty, a zero factor that it has
        // become too wide to resolve.
        EXPECT_TRUE(std::isfinite(format.first) && format.first != 0.0);
        EXPECT_TRUE(std::isfinite(format.second));
    }
    double wide = 1.0, narrow = 0.0;
    TarvikChannelCalculation::WidenRange(wide, narrow);
    EXPECT_EQ(wide, 1.0) << "a range of at least 1e-5 is kept";
}

TEST(ChannelCalculation, AreaParametersReadTheAreaChannelAndTheOthersTheLoopChannel) {
    const auto settings = ComPtr<Settings>::Adopt(Settings::Create());
    settings->loopSource = Ovo::String(u"S");
    settings->areaSource = Ovo::String(u"A");
    settings->loopSourceRef = VirtualChannelRef{3, 0x40000000};
    settings->areaSourceRef = VirtualChannelRef{4, 0x40000000};
    const struct {
        std::uint32_t parameter;
        const char16_t* text;
        DWORD sourceChannel;
    } cases[] = {
        {3, u"TarvikParamSelector(S, 3, 1, 0.001)", 3},
        {25, u"TarvikParamSelector(S, 25, 1, 0.001)", 3},
        {26, u"TarvikPVAParamSelector(A, 26, 1, 0.001)", 4},
        {27, u"TarvikPVAParamSelector(A, 27, 1, 0.001)", 4},
        {28, u"TarvikPVAParamSelector(A, 28, 1, 0.001)", 4},
        {29, u"TarvikParamSelector(S, 29, 1, 0.001)", 3},
    };
    // Parameters 25 and 29 stand on either side of the area group 26 to 28, so both edges of the
    // choice are tested. The choice decides three things together: the function name, the source
    // name in the text and the channel reported back.
    for (const auto& c : cases) {
        settings->parameter = c.parameter;
        // Made anew for each case, so the channel found for the previous parameter cannot pass for
        // this one's.
        VirtualChannelRef source;
        EXPECT_EQ(TarvikChannelCalculation::SelectorText(*settings.Get(), 1.0, 0.001, &source).ToU16String(),
                  c.text);
        EXPECT_EQ(source.channel, c.sourceChannel);
    }
}

TEST(ChannelCalculation, SettingsKeepVersionParameterAndRangeAndRefuseANewerLayout) {
    const auto saved = ComPtr<Settings>::Adopt(Settings::Create(2));
    saved->parameter = 7;
    saved->bottom = 12.5f;
    saved->top = 80.25f;
    saved->decimals = 2.0f;
    saved->unit = Ovo::Unit(L"l", L'm');
    const auto out = ComPtr<Vantrel::ByteOutStream>::Adopt(new Vantrel::ByteOutStream);
    ASSERT_EQ(saved->Save(out.Get()), S_OK);
    // Four fields of 4 bytes each. Decimals, unit and channel are left out, which is why the
    // loaded object below keeps its own decimals.
    EXPECT_EQ(out->bytes().size(), 16u) << "version, parameter, bottom, top";

    const auto loaded = ComPtr<Settings>::Adopt(Settings::Create());
    ASSERT_EQ(
        loaded->Load(ComPtr<Vantrel::ByteInStream>::Adopt(new Vantrel::ByteInStream(out->bytes())).Get()),
        S_OK);
    EXPECT_EQ(loaded->parameter, 7u);
    EXPECT_EQ(loaded->bottom, 12.5f);
    EXPECT_EQ(loaded->top, 80.25f);
    EXPECT_EQ(loaded->decimals, 4.0f) << "not persisted";
    EXPECT_FALSE(*loaded.Get() == *saved.Get()) << "the decimals differ";
    // Equality does count the decimals, so they are matched first; only then can the comparison
    // show that the differing channel is ignored.
    loaded->decimals = 2.0f;
    loaded->channel = 9;
    EXPECT_TRUE(*loaded.Get() == *saved.Get()) << "unit and channel do not count";

    std::vector<BYTE> newer = out->bytes();
    // The version comes first in the stream, low byte first, so this turns version 1 into 2.
    newer[0] = 2;
    const auto refused = ComPtr<Settings>::Adopt(Settings::Create());
    EXPECT_EQ(refused->Load(ComPtr<Vantrel::ByteInStream>::Adopt(new Vantrel::ByteInStream(newer)).Get()),
              kFormatTooNew);
    EXPECT_EQ(refused->parameter, 1u);
    EXPECT_EQ(refused->top, 1.0f);
    // Six bytes hold the version and half of the parameter. The version is put back to 1 so that
    // the load fails for the length and not for the layout.
    newer.resize(6);
    newer[0] = 1;
    EXPECT_EQ(refused->Load(ComPtr<Vantrel::ByteInStream>::Adopt(new Vantrel::ByteInStream(newer)).Get()),
              E_FAIL)
        << "a short stream";
}

TEST(ChannelCalculation, SettingsWithABoundThatIsNoNumberOrInfiniteAreRefused) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        float bottom, top;
    } cases[] = {{kNaN, 10.0f}, {0.0f, kNaN}, {-kInfinity, 10.0f}, {0.0f, kInfinity}, {kNaN, kInfinity}};
    // The first four cases spoil one bound and leave the other finite, so a check of just one of
    // them would be caught. NaN compares false with everything, so an ordering test of bottom
    // against top is no substitute for a check that both are finite.
    for (const auto& bounds : cases) {
        const auto saved = ComPtr<Settings>::Adopt(Settings::Create());
        saved->parameter = 7;
        saved->bottom = bounds.bottom;
        saved->top = bounds.top;
        const auto out = ComPtr<Vantrel::ByteOutStream>::Adopt(new Vantrel::ByteOutStream);
        // Saving accepts such bounds; the refusal belongs to Load, which also has to cope with
        // streams already stored.
        ASSERT_EQ(saved->Save(out.Get()), S_OK);
        const auto loaded = ComPtr<Settings>::Adopt(Settings::Create());
        EXPECT_EQ(
            loaded->Load(ComPtr<Vantrel::ByteInStream>::Adopt(new Vantrel::ByteInStream(out->bytes())).Get()),
            E_FAIL)
            << bounds.bottom << " to " << bounds.top << ": no scale to draw the channel on";
        // The parameter 7 precedes the bounds in the stream, so finding the default 1 shows that
        // nothing is taken over until the bounds have passed.
        EXPECT_EQ(loaded->parameter, 1u) << "a refused load leaves the settings";
        EXPECT_EQ(loaded->top, 1.0f);
    }
}

} // namespace
