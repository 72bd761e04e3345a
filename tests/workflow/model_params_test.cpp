// The parameter store: the table of ids, models and kinds, the kinds' equalities, typed access,
// the id sets, and the cuvette table's operations.

#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "tests/workflow/WorkflowFixture.h"

namespace {

using namespace Tarvik;
using TarvikTest::IdsText;
using TarvikTest::WorkflowTest;

// Checks how a model stores and finds its parameters and how values of the different kinds
// compare. The tests on this fixture ask the document for models and look up their parameters by
// id and kind; the plain tests further down need no document and work on values alone. Cuvette
// tables are compared as text from a helper, so a failed check shows the whole layout at once.
class ModelParams : public WorkflowTest {};

TEST_F(ModelParams, EveryModelHoldsExactlyTheParametersTheTableGivesIt) {
    for (std::int32_t id = kFirstModelId; id <= kLastModelId; ++id) {
        const ModelPtr model = document->GetModel(id);
        ASSERT_TRUE(model) << id;
        EXPECT_EQ(model->GetModelId(), id);
        ModelParamSet expected;
        for (const ModelParamRow& row : kModelParams) {
            if (row.model != id)
                continue;
            expected.Set(row.param);
            // The kind is known only at run time, while GetParamPtr takes it as a template
            // argument; the visitor calls the lambda with the matching K.
            const bool registered = VisitParamKind(
                row.kind, [&]<ModelParamKind K>() { return model->GetParamPtr<K>(row.param) != nullptr; });
            EXPECT_TRUE(registered) << "model " << id << " id " << ParamNumber(row.param)
                                    << " with the table's kind";
        }
        // The loop above finds missing ids; this comparison also finds an id that the model holds
        // but the table does not give it.
        EXPECT_EQ(IdsText(model->GetParamIdSet()), IdsText(expected)) << "model " << id;
    }
    // This list is written out rather than read from the table, so it also fails when table and
    // model change together.
    EXPECT_EQ(IdsText(document->FindModel()->GetParamIdSet()),
              "0,1,2,27,28,29,30,31,32,34,35,36,39,58,59,60");
}

TEST_F(ModelParams, TypedAccessAnswersOnlyTheRegisteredKind) {
    const ModelPtr pressure = Model<kPressureModel>();
    EXPECT_NE(pressure->GetParamPtr<ModelParamKind::Double>(ModelParam::PressureFirstRecorded), nullptr);
    EXPECT_EQ(pressure->GetParamPtr<ModelParamKind::Bool>(ModelParam::PressureFirstRecorded), nullptr)
        << "right id, wrong kind";
    EXPECT_EQ(pressure->GetParamPtr<ModelParamKind::Double>(ModelParam::ConductanceFirstRecorded), nullptr)
        << "another model's id";
    const ModelPtr table = Model<kHemoTableModel>();
    EXPECT_NE(table->GetParamPtr<ModelParamKind::IdSet>(ModelParam::TableColumns), nullptr);
    EXPECT_EQ(table->GetParamPtr<ModelParamKind::IndexSet>(ModelParam::TableColumns), nullptr)
        << "kinds 8 and 10 share a type only";
    EXPECT_FALSE(SetModelParam<ModelParam::ConductanceFirstRecorded>(pressure, 1.0))
        << "a setter on a model without the id changes nothing";
    EXPECT_EQ(GetModelParam<ModelParam::TableColumns>(table).size(), 30u) << "ids 0 to 29 shown by default";
}

TEST_F(ModelParams, IdSetsTravelAsTwoWords) {
    ModelParamSet ids;
    // Ids 0, 31, 32 and 61: the first and the last bit of each word.
    for (ModelParam id : {ModelParam::WorkflowKind, ModelParam::PeakMinPeriod, ModelParam::PeakPeriodPrefix,
                          ModelParam::LoopInclusion})
        ids.Set(id);
    // Ids 0 and 31 are bits 0 and 31 of the first word. Ids 32 and 61 become bits 0 and 29 of the
    // second, since 61 - 32 = 29.
    EXPECT_EQ(ids.Word(0), 0x80000001u);
    EXPECT_EQ(ids.Word(1), 0x20000001u);
    EXPECT_EQ(ModelParamSet::FromWords(ids.Word(0), ids.Word(1)), ids);
    // Two words have room for 64 ids, but 61 is the last one, so 62 is refused although a bit for
    // it exists. Test answers false for it instead of throwing.
    EXPECT_THROW(ids.Set(static_cast<ModelParam>(62)), std::out_of_range);
    EXPECT_THROW(ids.Set(static_cast<ModelParam>(-1)), std::out_of_range);
    EXPECT_FALSE(ids.Test(static_cast<ModelParam>(62)));
}

// Sets just the fields that the comparisons below vary; the remaining ones stay as a new
// BolusRecord has them.
BolusRecord Bolus(double value, std::uint32_t word, IntSet members = {}) {
    BolusRecord bolus;
    bolus.value = value;
    bolus.word1 = word;
    bolus.members = std::move(members);
    return bolus;
}

// The cells are six whatever the shape: 2x3 and 3x2 then differ in shape alone, and 3x3 leaves
// three places without a cell.
CuvetteTable Table(std::uint32_t rows, std::uint32_t columns) {
    CuvetteTable table;
    table.rows = rows;
    table.columns = columns;
    table.cells = {1, 2, 3, 4, 5, 6};
    return table;
}

TEST(ModelParamKinds, CompareByTheEqualityOfTheirKind) {
    using K = ModelParamKind;
    // The NaN that marks an empty value. It must come out unequal even to itself, which is why
    // commits report empty parameters that nobody touched.
    const double nan = EmptyValue();
    // The equalities are worked out while the array is built, because the kind is a template
    // argument that a loop over the cases could not vary.
    struct Case {
        const char* what;
        bool equal;
        bool expected;
    } cases[] = {
        {"doubles a relative 1e-14 apart", ParamValuesEqual<K::Double>(1.0, 1.0 + 1e-14), true},
        {"doubles a relative 1e-12 apart", ParamValuesEqual<K::Double>(1.0, 1.0 + 1e-12), false},
        {"doubles both below 1e-32", ParamValuesEqual<K::Double>(1e-33, -5e-33), true},
        {"a double and zero", ParamValuesEqual<K::Double>(1e-15, 0.0), false},
        {"two empty doubles", ParamValuesEqual<K::Double>(nan, nan), false},
        {"equal sequences", ParamValuesEqual<K::Doubles>({1.0, 2.0}, {1.0, 2.0}), true},
        {"sequences compare exactly", ParamValuesEqual<K::Doubles>({1.0}, {1.0 + 1e-14}), false},
        {"sequences of other lengths", ParamValuesEqual<K::Doubles>({1.0}, {1.0, 2.0}), false},
        {"units", ParamValuesEqual<K::Unit>(Ovo::Unit(L"S", L'm'), Ovo::Unit(L"S", L'm')), true},
        {"units of other prefixes", ParamValuesEqual<K::Unit>(Ovo::Unit(L"S", L'm'), Ovo::Unit(L"S")), false},
        {"string pairs differing in the second",
         ParamValuesEqual<K::StringPair>({u"ecg", u"a"}, {u"ecg", u"b"}), false},
        {"sets in another order", ParamValuesEqual<K::IdSet>({1, 2, 3}, {3, 2, 1}), true},
        {"sets of other members", ParamValuesEqual<K::IndexSet>({1, 2}, {1, 3}), false},
        {"word pairs", ParamValuesEqual<K::WordPair>({1, 2}, {2, 1}), false},
        {"boluses with ApproxEqual values",
         ParamValuesEqual<K::Boluses>({Bolus(1.0, 3)}, {Bolus(1.0 + 1e-14, 3)}), true},
        {"boluses in another order",
         ParamValuesEqual<K::Boluses>({Bolus(1.0, 3), Bolus(2.0, 4)}, {Bolus(2.0, 4), Bolus(1.0, 3)}), false},
        {"boluses whose sets differ", ParamValuesEqual<K::Boluses>({Bolus(1.0, 3, {1})}, {Bolus(1.0, 3)}),
         false},
        {"tables with the same cells", ParamValuesEqual<K::CuvetteTable>(Table(2, 3), Table(2, 3)), true},
        {"tables with the same cells in other shapes",
         ParamValuesEqual<K::CuvetteTable>(Table(2, 3), Table(3, 2)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.expected) << c.what;
}

std::string Cells(const CuvetteTable& table) {
    std::string text = std::to_string(table.rows) + "x" + std::to_string(table.columns) + ":";
    for (std::uint32_t r = 0; r < table.rows; ++r) {
        text += r == 0 ? " " : " / ";
        for (std::uint32_t c = 0; c < table.columns; ++c) {
            // GetCell takes the column first, while SetCell takes the row first.
            const double v = table.GetCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
            text += (c == 0 ? "" : " ") + (IsNaN(v) ? std::string("-") : std::to_string(static_cast<int>(v)));
        }
    }
    return text;
}

TEST(CuvetteTableTest, GrowsAndShiftsCellsKeepingTheirRowAndColumn) {
    CuvetteTable table;
    // Row 2, column 3 on an empty table makes 3 rows and 4 columns, with the eleven other cells
    // empty.
    table.SetCell(2, 3, 7.0);
    EXPECT_EQ(Cells(table), "3x4: - - - - / - - - - / - - - 7");
    EXPECT_TRUE(IsNaN(table.GetCell(-1, 0)));
    EXPECT_TRUE(IsNaN(table.GetCell(4, 0)));

    CuvetteTable square;
    square.SetCell(0, 0, 1);
    square.SetCell(0, 1, 2);
    square.SetCell(1, 0, 3);
    square.SetCell(1, 1, 4);
    square.InsertColumn(0);
    EXPECT_EQ(Cells(square), "2x3: - 1 2 / - 3 4");
    // Column 5 lies beyond the three present, so the table grows to six columns, 0 to 5, and the
    // new ones are empty.
    square.InsertColumn(5);
    EXPECT_EQ(Cells(square), "2x6: - 1 2 - - - / - 3 4 - - -");
    square.RemoveColumn(1);
    EXPECT_EQ(Cells(square), "2x5: - 2 - - - / - 4 - - -");
    // With five columns the last index is 4, so neither 5 nor -1 removes anything.
    square.RemoveColumn(5);
    square.RemoveColumn(-1);
    EXPECT_EQ(Cells(square), "2x5: - 2 - - - / - 4 - - -");
    square.SetCell(3, 0, 9);
    EXPECT_EQ(Cells(square), "4x5: - 2 - - - / - 4 - - - / - - - - - / 9 - - - -");

    // Negative indices would address memory before the cells: they change nothing.
    const CuvetteTable before = square;
    square.SetCell(-1, 0, 5);
    square.SetCell(0, -2, 5);
    square.InsertColumn(-1);
    EXPECT_EQ(Cells(square), Cells(before));

    CuvetteTable shortCells = Table(3, 3); // six cells for nine places
    // Column 0 of row 2 is place 2 * 3 + 0 = 6, past the six cells held at 0 to 5, so it reads as
    // empty. Setting row 2, column 2 next fills the gap up to place 8.
    EXPECT_TRUE(IsNaN(shortCells.GetCell(0, 2)));
    shortCells.SetCell(2, 2, 8);
    EXPECT_EQ(Cells(shortCells), "3x3: 1 2 3 / 4 5 6 / - - 8");
}

// A paste grows the table once and then sets its cells: the same table as the cells set one by one
// (which laid the table out again for each growing cell: minutes for a pasted column of a recording).
TEST(CuvetteTableTest, GrowingOnceHoldsWhatCellsSetOneByOneGive) {
    CuvetteTable oneByOne = Table(3, 3), grown = Table(3, 3);
    grown.Grow(5, 4);
    EXPECT_EQ(Cells(grown), "5x4: 1 2 3 - / 4 5 6 - / - - - - / - - - - / - - - -");
    // From 3x3, the first cell adds rows up to 5, the second adds a fourth column, and the third
    // overwrites without growing. The values are 40, 13 and 0.
    for (const auto& [row, column] : {std::pair{4, 0}, {1, 3}, {0, 0}}) {
        oneByOne.SetCell(row, column, 10 * row + column);
        grown.SetCell(row, column, 10 * row + column);
    }
    EXPECT_EQ(Cells(grown), Cells(oneByOne));
    grown.Grow(2, 2);
    EXPECT_EQ(Cells(grown), Cells(oneByOne)) << "a table larger already stays as it is";
}

} // namespace
