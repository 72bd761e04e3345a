// The haemodynamics table's data source: the grids the table framework reads over an analysed
// recording, their shape without an analysis, the columns the settings choose, and the number
// formats of its cells.

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/LoopParameters.h"
#include "analysis/TarvikData.h"
#include "host/document/RecordingDocument.h"
#include "host/session/AnalysisReader.h"
#include "host/session/TableText.h"
#include "tests/views/HemoTableFixture.h"
#include "views/TarvikHemodynamicsTableViewData.h"

namespace {

using namespace Tarvik;
using TarvikTest::HemoTableFixture;

// The table number picks the grid: 0 is the main one, kSummaryGrid the summary. Row 0 of either
// grid holds the titles, so the loop with index i is main row i + 1 and is numbered i + 1 in
// column 0.
constexpr DWORD kMain = 0;
constexpr DWORD kSummary = TarvikHemodynamicsTableViewData::kSummaryGrid;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::u16string kSummaryTitles[] = {u"", u"Avg", u"Min", u"Max", u"Count"};

// Reads a cell's number back whichever decimal separator it was written with: std::stod follows
// the C locale, so a comma becomes a point first. The text must hold a number, as std::stod throws
// on a blank cell, and must have no grouping marks.
double Parse(std::u16string text) {
    std::string narrow(text.begin(), text.end());
    for (char& c : narrow)
        if (c == ',')
            c = '.';
    return std::stod(narrow);
}

// Half a unit of the fourth significant figure of x: what a cell of 4 figures may be off by.
double FourFigures(double x) {
    // For 21.521 the logarithm is 1.33, its floor 1, and the result 0.5 * 10^-2 = 0.005; for 500
    // it is 0.05. Zero gets no tolerance, so it must be shown exactly.
    return x == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 3);
}

// The column of a loop parameter, or -1.
int ColumnOf(TarvikData& loops, std::int32_t id) {
    const auto& ids = loops.GetVisibleParamIds();
    for (std::size_t c = 0; c < ids.size(); ++c)
        if (ids[c] == id)
            return static_cast<int>(c);
    return -1;
}

// The extremes start at opposite infinities, so the first finite value replaces both. The count
// has to be tested before the mean is formed, which would otherwise be 0 / 0.
struct Stats {
    double sum = 0, minimum = INFINITY, maximum = -INFINITY;
    int count = 0;
};

// The expected figures are worked out from LoopData() and compared with the cell texts, so both
// the choice of loops and the formatting are checked. Loop index 2 is left out, which is main row
// 3 in the conditions below.
TEST_F(HemoTableFixture, AnAnalysedRecordingGivesOneRowPerLoopAndASummaryOfItsLoops) {
    TarvikDocument& document = OpenDocument();
    Analyse();
    TarvikData& loops = document.LoopData();
    // The user unchecks the third loop in the loop view.
    SetModelParam<ModelParam::LoopInclusion>(document.GetModel(kLoopViewModel), IntSet{2});
    document.GetModel(kLoopViewModel)->CommitChange();

    const DWORD columns = Columns();
    ASSERT_EQ(columns, 27u) << "every parameter the stored workflow's analysis gives (no PVA, PE, CE)";
    EXPECT_EQ(ColumnOf(loops, LP_PVA), -1);
    const DWORD rows = Rows(kMain);
    ASSERT_EQ(rows, 65u + 1) << "the recording's 65 complete beats and the title row";
    EXPECT_EQ(Rows(kSummary), 5u);
    EXPECT_EQ(Cell(kMain, 0, 0), u"");
    EXPECT_EQ(Cell(kMain, 0, ColumnOf(loops, LP_HR)), u"HR (bpm)");
    EXPECT_EQ(Cell(kMain, 0, ColumnOf(loops, LP_SV)), u"SV (\u00B5L)");
    for (DWORD c = 1; c < columns; ++c)
        EXPECT_EQ(Cell(kSummary, 0, c), Cell(kMain, 0, c)) << c;

    const int hr = ColumnOf(loops, LP_HR);
    for (DWORD r = 1; r < rows; ++r) {
        EXPECT_EQ(Cell(kMain, r, 0), Ovo::String(std::to_wstring(r)).ToU16String()) << "the loop number";
        if (r == 3)
            EXPECT_EQ(Cell(kMain, r, hr), u" ") << "an excluded loop shows no values";
        else
            EXPECT_EQ(Cell(kMain, r, hr), u"500.0") << "the recording's 500 beats a minute, loop " << r;
    }

    // The summary rows against the loops' own values, the excluded loop left out.
    for (DWORD c = 1; c < columns; ++c) {
        const std::int32_t id = loops.GetVisibleParamIds()[c];
        Stats s;
        for (DWORD r = 1; r < rows; ++r) {
            // Row r shows loop r - 1. The excluded loop is read as NaN, so the next test drops it
            // together with loops whose value is not finite.
            const double v = r == 3 ? kNaN : loops.GetLoopParamValue(id, static_cast<std::int32_t>(r - 1));
            if (!std::isfinite(v))
                continue;
            s.sum += v, s.minimum = std::min(s.minimum, v), s.maximum = std::max(s.maximum, v), ++s.count;
        }
        const std::u16string title = Cell(kMain, 0, c);
        // A column without a finite value has empty statistics, its count included, which is not
        // written as 0. Its title stays, so r starts at 1.
        if (s.count == 0) {
            for (DWORD r = 1; r < 5; ++r)
                EXPECT_EQ(Cell(kSummary, r, c), u"") << Ovo::String(title).ToUtf8() << " row " << r;
            continue;
        }
        const double mean = s.sum / s.count;
        // A cell of four figures may differ from the exact mean by half a unit of the last one,
        // 0.005 for a mean near 21.51. The factor 1.0001 leaves room for rounding when the mean
        // lies almost halfway between two shown values.
        EXPECT_NEAR(Parse(Cell(kSummary, 1, c)), mean, FourFigures(mean) * 1.0001)
            << Ovo::String(title).ToUtf8();
        EXPECT_NEAR(Parse(Cell(kSummary, 2, c)), s.minimum, FourFigures(s.minimum) * 1.0001);
        EXPECT_NEAR(Parse(Cell(kSummary, 3, c)), s.maximum, FourFigures(s.maximum) * 1.0001);
        EXPECT_EQ(Cell(kSummary, 4, c), Ovo::String(std::to_wstring(s.count)).ToU16String());
    }
    EXPECT_EQ(Cell(kSummary, 4, hr), u"64");
    for (DWORD r = 0; r < 5; ++r)
        EXPECT_EQ(Cell(kSummary, r, 0), kSummaryTitles[r]);
}

// The summary `vantrel analyze` and File > Export Table print is the module's: each column's count and
// mean those this table shows, bit for bit, and its SD that of the same values, a loop the user
// left out left out of them all.
TEST_F(HemoTableFixture, TheHostPrintsTheModulesSummary) {
    TarvikDocument& document = OpenDocument();
    Analyse();
    recordingDocument->runAnalysisQueue();
    SetModelParam<ModelParam::LoopInclusion>(document.GetModel(kLoopViewModel), IntSet{2});
    document.GetModel(kLoopViewModel)->CommitChange();
    recordingDocument->runAnalysisQueue();
    // Names a column by its parameter id instead of a readable title, so that the loop below can
    // turn the name back with std::stoi and ask the module about the same parameter.
    const Vantrel::LoopParameterNamer byId = [](int id, const Vantrel::ChannelInfo&,
                                                const Vantrel::ChannelInfo&) {
        return Vantrel::NamedColumn{std::to_string(id), ""};
    };
    const Vantrel::LoopTable table =
        Vantrel::readAnalysis(byId, *recordingDocument.Get(), *recording, {{3, 3}}).table;
    ASSERT_EQ(table.rows.size(), 65u);
    ASSERT_EQ(table.summary.size(), table.columns.size());
    TarvikData& loops = document.LoopData();
    std::size_t hr = 0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::int32_t id = std::stoi(table.columns[c].name);
        SCOPED_TRACE(id);
        hr = id == LP_HR ? c : hr;
        double minimum = 0, maximum = 0, mean = 0;
        std::int32_t count = 0;
        loops.GetParamSummary(id, minimum, maximum, mean, count);
        const Vantrel::ColumnSummary& printed = table.summary[c];
        EXPECT_EQ(printed.count, static_cast<std::size_t>(count));
        // Exact equality is meant here. Without values the mean is NaN, which is unequal even to
        // itself, hence the separate test.
        if (count > 0)
            EXPECT_EQ(printed.mean, mean) << "the table's mean";
        else
            EXPECT_TRUE(std::isnan(printed.mean));
        // The deviation of the values the host prints for the loops it includes.
        std::vector<double> values;
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            if (!table.rows[r].excluded && std::isfinite(table.value(r, c)))
                values.push_back(table.value(r, c));
        ASSERT_EQ(values.size(), printed.count);
        // The sample deviation, with n - 1 as divisor: the values 1, 2 and 3 have mean 2, squares
        // summing to 2 and a deviation of sqrt(2 / 2) = 1. A single value would divide by 0, so
        // NaN is expected below two values.
        long double sum = 0, squares = 0;
        for (const double v : values)
            sum += v;
        for (const double v : values)
            squares += (v - sum / values.size()) * (v - sum / values.size());
        // The tolerance grows with the mean, 5e-10 for a mean of 500, as rounding errors follow
        // the size of the values. The added 1e-300 keeps it above zero for a mean of 0.
        if (values.size() > 1)
            EXPECT_NEAR(printed.sd, std::sqrt(static_cast<double>(squares / (values.size() - 1))),
                        1e-12 * std::fabs(printed.mean) + 1e-300);
        else
            EXPECT_TRUE(std::isnan(printed.sd));
    }
    EXPECT_EQ(table.summary[hr].count, 64u) << "65 loops, the third left out";
    // As printed: the n row is the module's counts.
    std::istringstream text(Vantrel::formatSummary(table, Vantrel::TableFormat::Csv));
    // The label is followed by two empty fields and then the counts, each bringing its own comma,
    // as in "n,,,64".
    std::string line, counts = "n,,";
    for (const Vantrel::ColumnSummary& column : table.summary)
        counts += "," + std::to_string(column.count);
    // std::getline removes just the line feed, so a match also means that the row ends without a
    // carriage return.
    bool found = false;
    while (std::getline(text, line))
        found = found || line == counts;
    EXPECT_TRUE(found) << Vantrel::formatSummary(table, Vantrel::TableFormat::Csv);
}

TEST_F(HemoTableFixture, WithoutAnAnalysisTheTableIsItsTitleRowAndEmptySummaryRows) {
    OpenDocument();
    const DWORD columns = Columns();
    ASSERT_EQ(columns, 27u);
    EXPECT_EQ(Rows(kMain), 1u);
    EXPECT_EQ(Rows(kSummary), 5u);
    for (DWORD c = 0; c < columns; ++c) {
        EXPECT_EQ(Cell(kMain, 0, c), u"") << c;
        // A row just past the count must still be readable: it gives zero in the column's format,
        // an integer for the loop number and four figures for a parameter.
        EXPECT_EQ(Cell(kMain, 1, c), c == 0 ? u"0" : u"0.000") << "a row asked for before the count followed";
        for (DWORD r = 1; r < 5; ++r)
            EXPECT_EQ(Cell(kSummary, r, c), c == 0 ? kSummaryTitles[r] : u"") << r << ", " << c;
    }
    ComPtr<IAutoOvoString> title;
    EXPECT_EQ(data->GetTitle(0, title.Put()), S_OK);
    Ovo::String titleText;
    titleText.AssignFromInterface(title.Get());
    EXPECT_EQ(titleText.ToU16String(), u"Hemodynamics Table");
    EXPECT_EQ(data->GetSourceName(0, title.Put()), E_NOTIMPL);
}

// A column needs both its id in the TableColumns set and an analysis that gives it. The set stays
// the same in the second half, so the columns lost there are lost to the analysis alone.
TEST_F(HemoTableFixture, TheColumnsAreTheShownParametersThatTheAnalysisCanGive) {
    TarvikDocument& document = OpenDocument();
    Analyse();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, false); // no workflow: the analysis gives every parameter
    setup->CommitChange();
    SetModelParam<ModelParam::TableColumns>(Table(document), IntSet{0, LP_SV, LP_PVA, LP_CE, LP_Tau});
    Table(document)->CommitChange();
    ASSERT_EQ(Columns(), 5u);
    EXPECT_EQ(Cell(kMain, 0, 1), u"SV (\u00B5L)");
    EXPECT_EQ(Cell(kMain, 0, 2), u"PVA (mmHg*\u00B5L)");
    EXPECT_EQ(Cell(kMain, 0, 3), u"CE") << "no unit, no parentheses";
    EXPECT_EQ(data->ParamIdOfColumn(4), LP_Tau);
    EXPECT_EQ(data->ParamIdOfColumn(5), -1);
    EXPECT_EQ(Cell(kMain, 1, 5), u"") << "beyond the column list";

    // A workflow whose analysis step does not compute pressure-volume area hides PVA, PE and CE.
    SetModelParam<ModelParam::WorkflowInUse>(setup, true);
    setup->CommitChange();
    SetModelParam<ModelParam::AnalysisType>(document.GetModel(kAnalysisModel), 0);
    document.GetModel(kAnalysisModel)->CommitChange();
    ASSERT_EQ(Columns(), 3u);
    EXPECT_EQ(data->ParamIdOfColumn(2), LP_Tau);
}

// The styles combine by position: 0x1000 on each cell tested, 0x10 added in row 0 and 0x20 in
// column 0, which makes 0x1030 in the corner. The main grid has no row 2 without an analysis, so
// the style does not depend on the row count.
TEST_F(HemoTableFixture, CellStylesMarkTheTitleRowAndTheLoopNumberColumn) {
    OpenDocument();
    struct Case {
        DWORD row, column, style;
    };
    for (DWORD table : {kMain, kSummary})
        for (const Case& c :
             {Case{0, 0, 0x1030}, Case{0, 3, 0x1010}, Case{2, 0, 0x1020}, Case{2, 3, 0x1000}}) {
            DWORD style = 0;
            EXPECT_EQ(data->GetCellFlags(table, c.row, c.column, &style), S_OK);
            EXPECT_EQ(style, c.style) << table << ": " << c.row << ", " << c.column;
        }
}

TEST_F(HemoTableFixture, AColumnFormatChangesItsCellsAndSummaryAndOutlivesHidingTheColumn) {
    TarvikDocument& document = OpenDocument();
    Analyse();
    TarvikData& loops = document.LoopData();
    // The count is dropped; the column list is asked for before ColumnOf looks into it, and again
    // after each later settings change before cells are read.
    Columns();
    const int sv = ColumnOf(loops, LP_SV);
    ASSERT_GT(sv, 0);
    EXPECT_EQ(data->FormatOf(LP_SV).significantFigures, 4u);
    data->FormatOf(LP_SV).significantFigures = 2;
    const double first = loops.GetLoopParamValue(LP_SV, 0);
    EXPECT_EQ(Cell(kMain, 1, sv), FormatTableValue(first, ColumnFormat{2, LP_SV}).ToU16String());
    const std::u16string mean = Cell(kSummary, 1, sv);
    EXPECT_EQ(mean.size(), 2u) << "a mean of about 20 uL in two figures";

    // Hidden and shown again, the column keeps its format; "Apply to all columns" reaches it hidden.
    SetModelParam<ModelParam::TableColumns>(Table(document), IntSet{0, LP_HR});
    Table(document)->CommitChange();
    Columns();
    data->SetFiguresOfAllColumns(6);
    SetModelParam<ModelParam::TableColumns>(Table(document), IntSet{0, LP_HR, LP_SV});
    Table(document)->CommitChange();
    Columns();
    EXPECT_EQ(data->FormatOf(LP_SV).significantFigures, 6u);
    EXPECT_EQ(Cell(kMain, 1, 1), u"21.5210") << "the first loop's stroke volume in six figures";
    EXPECT_EQ(Cell(kMain, 1, 2), u"500.000");
}

TEST(HemoTableFormat, ValuesAreWrittenWithTheColumnsSignificantFigures) {
    struct PointDecimal : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L'.'; }
        std::string do_grouping() const override { return ""; }
    };
    struct CommaDecimal : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L','; }
        // A thousands separator is given but the grouping is empty, so it must not appear: 1234.4
        // is still expected as 1234.
        wchar_t do_thousands_sep() const override { return L'.'; }
        std::string do_grouping() const override { return ""; }
    };
    // The locale takes over the facet made with new and deletes it with its last copy.
    const std::locale point(std::locale::classic(), new PointDecimal);
    const std::locale comma(std::locale::classic(), new CommaDecimal);
    struct Case {
        double value;
        std::uint32_t figures;
        std::int32_t column;
        const std::locale& locale;
        const char16_t* text;
    };
    // The notation switches as in printf's %g: with 4 figures, 1234.4 has exponent 3 and stays
    // fixed, while 12345.6 has exponent 4 and becomes 1.235e+04. Trailing zeros are kept (72.00),
    // a trailing point is not (1234). Column 0 is written as an integer, with halves away from
    // zero and too large a value held at 2147483647. A value that is not finite becomes one space
    // in either kind of column.
    const Case cases[] = {
        {72.0, 4, LP_SV, point, u"72.00"},
        {1234.4, 4, LP_SV, point, u"1234"},
        {0.5, 4, LP_SV, point, u"0.5000"},
        {12.345, 2, LP_SV, point, u"12"},
        {12345.6, 4, LP_SV, point, u"1.235e+04"},
        {-0.000123456, 3, LP_SV, point, u"-0.000123"},
        {1e300, 4, LP_SV, point, u"1.000e+300"},
        {12.3, 4, LP_SV, comma, u"12,30"},
        {1234.4, 4, LP_SV, comma, u"1234"},
        {kNaN, 4, LP_SV, point, u" "},
        {INFINITY, 4, LP_SV, point, u" "},
        {-INFINITY, 4, 0, point, u" "},
        {2.5, 4, 0, point, u"3"},
        {-2.5, 4, 0, point, u"-3"},
        {1e12, 4, 0, point, u"2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTableValue(c.value, ColumnFormat{c.figures, c.column}, c.locale).ToU16String(),
                  c.text)
            << c.value << " with " << c.figures;
}

} // namespace
