// The saline and cuvette calibration views over a conductance catheter's recording, as a user sees and
// uses them: the saline view finds the parallel volume where the bolus loops' line meets the identity
// and applies it; the cuvette view fits the wells' table and applies the relation; both change the
// analysed volumes.

#include <cmath>
#include <functional>

#include "analysis/TarvikData.h"
#include "library/DocumentUiInstall.h"
#include "module/ModuleInstance.h"
#include "platform/gdi/metafile.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"
#include "tableview/TVF_TableViewMgr.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ModuleStrings.h"
#include "tests/views/CatheterRecording.h"
#include "views/CuvetteView.h"
#include "views/TarvikSalineCalGraphView.h"
#include "views/ZAROwlDocViewClass.h"
#include "workflow/ModelParamAccess.h"

namespace {

using namespace Tarvik;

class CalibrationViews : public TarvikTest::CatheterRecording {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        CatheterRecording::SetUp();
        document = &Document();
    }
    void TearDown() override {
        CloseView();
        if (viewClass != nullptr)
            viewClass->Release();
        CatheterRecording::TearDown();
        user::Desktop::Reset();
    }

    template <class V, DocMsg Kind> V& Open(int width = 600, int height = 420) {
        viewClass = new ZAROwlDocViewClass<V, Kind>(u"Calibration", &module);
        viewClass->AddRef();
        window = OpenView(viewClass, DocMsgNumber(Kind));
        EXPECT_NE(window, nullptr);
        MoveWindow(window, 0, 0, width, height, TRUE);
        Pump();
        return *dynamic_cast<V*>(OWL::GetWindowPtr(window));
    }
    static void Pump() { user::Desktop::Current().Pump(); }
    HWND Control(int id) const { return GetDlgItem(window, id); }
    static std::u16string Text(HWND control) {
        std::u16string text(256, u'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), 256)));
        return text;
    }
    void Click(int id) {
        SendMessageW(Control(id), BM_CLICK, 0, 0);
        Pump();
    }
    // The mean end-diastolic volume of the analysed loops, in the channel's unit.
    double MeanVed() {
        TarvikData& loops = document->LoopData();
        double sum = 0;
        int n = 0;
        TarvikEvent loop;
        for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->included(); ++i)
            if (loops.GetVChanData().GetLoop(i, loop) && loop.state == TarvikEvent::Valid) {
                sum += loop.ved;
                ++n;
            }
        return n > 0 ? sum / n : std::nan("");
    }

    std::u16string ClassName() const {
        WCHAR name[64]{};
        GetClassNameW(window, name, 64);
        return name;
    }
    // The guided workflow of small mammals at the step, or the workflow off (step 0).
    void WorkflowAt(std::int32_t step) {
        SetModelParam<ModelParam::WorkflowInUse>(document->FindModel(), step != 0);
        SetModelParam<ModelParam::WorkflowKind>(document->FindModel(), 1);
        document->FindModel()->CommitChange();
        SetModelParam<ModelParam::CurrentStep>(document->GetModel(kWorkflowViewModel), step);
        document->GetModel(kWorkflowViewModel)->CommitChange();
    }
    // What a control asks of the view for its colours: the brush and, with a DC brush, its colour.
    std::pair<HBRUSH, COLORREF> ControlColours(int id, UINT message = WM_CTLCOLORSTATIC) {
        HDC dc = CreateCompatibleDC(nullptr);
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
            window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Control(id))));
        const COLORREF colour = SetDCBrushColor(dc, 0); // the colour the view set
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT) << id;
        DeleteDC(dc);
        return {brush, colour};
    }

    OWL::TModule module{u"Tarvik", ModuleInstance()};
    TarvikDocument* document = nullptr;
    ICAFClassObject* viewClass = nullptr;
    HWND window = nullptr;
};

// The bolus's loops, read without the parallel correction, lie on a line that meets the identity at
// the generator's parallel volume; Apply subtracts it from the volume channel, and every analysed
// volume moves down by it.
TEST_F(CalibrationViews, TheSalineViewFindsTheParallelVolumeAndAppliesIt) {
    auto& view = Open<TarvikSalineCalGraphView, DocMsg::SalineCalibrationView>();
    ASSERT_TRUE(view.VpCalculated());
    // The bolus's loops span a few microlitres and are extrapolated about thirty to the identity: the
    // loops' volumes, a sample off their true end-diastole and end-systole, carry it within 0.5 µL.
    EXPECT_NEAR(view.AnalysedVp(), kParallelVolume * 1e-6, 0.5e-6);
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kAnalysedText)).substr(0, 14), u"Analyzed Vp = ");
    EXPECT_TRUE(IsWindowVisible(Control(TarvikSalineCalGraphView::kApplyButton)));
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "saline-view"));

    const double before = MeanVed();
    Click(TarvikSalineCalGraphView::kApplyButton);
    const ModelPtr saline = document->GetModel(kSalineModel);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_NEAR(GetModelParam<ModelParam::SalineParallelConductance>(saline), view.AnalysedVp(), 1e-18);
    EXPECT_EQ(SendMessageW(Control(TarvikSalineCalGraphView::kEnableBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_NEAR(MeanVed(), before - view.AnalysedVp() * 1e6, 1e-3) << "microlitres";
}

// Enabling the calibration with no Vp stores 0 first; a Vp typed in the unit's prefix is stored
// unprefixed; with the guided workflow the calibration's controls go and the analysed text stays; a
// stretch of too few loops gives no Vp and says why.
TEST_F(CalibrationViews, TheSalineViewsControlsFollowTheModelAndTheWorkflow) {
    auto& view = Open<TarvikSalineCalGraphView, DocMsg::SalineCalibrationView>();
    const ModelPtr saline = document->GetModel(kSalineModel);
    ASSERT_TRUE(std::isnan(GetModelParam<ModelParam::SalineParallelConductance>(saline)));
    Click(TarvikSalineCalGraphView::kEnableBox);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 0.0);
    EXPECT_TRUE(IsWindowEnabled(Control(TarvikSalineCalGraphView::kVpEdit)));
    SetWindowTextW(Control(TarvikSalineCalGraphView::kVpEdit), u"12.5");
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(TarvikSalineCalGraphView::kVpEdit, EN_CHANGE),
                 reinterpret_cast<LPARAM>(Control(TarvikSalineCalGraphView::kVpEdit)));
    EXPECT_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 0.0)
        << "applied: taken once the typing is complete";
    user::Desktop::Current().Advance(OvoControls::TypingPause::kPauseMs);
    user::Desktop::Current().Pump();
    EXPECT_NEAR(GetModelParam<ModelParam::SalineParallelConductance>(saline), 12.5e-6, 1e-18);
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kVpEdit)), u"12.5") << "not rewritten while typing";

    // Turning the workflow on turns the saline calibration off, to be applied in its step: a box says so.
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    boxes.Answer(IDOK);
    SetModelParam<ModelParam::WorkflowInUse>(document->FindModel(), true);
    document->FindModel()->CommitChange();
    EXPECT_FALSE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text,
              u"The workflow changed, so these calibrations were turned off: saline "
              u"calibration.\n\nApply them again in their steps.");
    view.UpdateControlStates();
    for (const int id : {TarvikSalineCalGraphView::kEnableBox, TarvikSalineCalGraphView::kVpEdit,
                         TarvikSalineCalGraphView::kAppliedLabel, TarvikSalineCalGraphView::kApplyButton})
        EXPECT_FALSE(IsWindowVisible(Control(id))) << id;
    EXPECT_TRUE(IsWindowVisible(Control(TarvikSalineCalGraphView::kAnalysedText)));
    SetModelParam<ModelParam::WorkflowInUse>(document->FindModel(), false);
    document->FindModel()->CommitChange();

    SelectInHost(0, 7000, 7130); // one beat
    ASSERT_TRUE(Analyse());
    Pump();
    EXPECT_FALSE(view.VpCalculated());
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kAnalysedText)), LoadModuleString(22901).ToU16String());
    EXPECT_FALSE(IsWindowVisible(Control(TarvikSalineCalGraphView::kApplyButton)));
}

// The saline view's window class; its help is the current step's while the guided workflow is on;
// "Apply" and the analysed Vp stand on white, the three separator bars are light grey.
TEST_F(CalibrationViews, TheSalineViewsClassHelpAndControlColours) {
    auto& view = Open<TarvikSalineCalGraphView, DocMsg::SalineCalibrationView>();
    EXPECT_EQ(ClassName(), u"TarvikSalineCalViewClass");
    EXPECT_EQ(view.GetHelpTopic().ToU16String(), u"pv_saline_calibration");
    WorkflowAt(6);
    EXPECT_EQ(view.GetHelpTopic().ToU16String(), u"pv_saline_calibration_small");
    WorkflowAt(0);

    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(ControlColours(TarvikSalineCalGraphView::kApplyButton, WM_CTLCOLORBTN).first, white);
    EXPECT_EQ(ControlColours(TarvikSalineCalGraphView::kAnalysedText).first, white);
    for (int bar = TarvikSalineCalGraphView::kFirstBar; bar < TarvikSalineCalGraphView::kFirstBar + 3;
         ++bar) {
        ASSERT_NE(Control(bar), nullptr) << bar;
        EXPECT_EQ(ControlColours(bar),
                  std::pair(static_cast<HBRUSH>(GetStockObject(DC_BRUSH)), COLORREF{0xDFDFDF}));
    }
    EXPECT_EQ(ControlColours(TarvikSalineCalGraphView::kEnableBox).first, GetSysColorBrush(COLOR_3DFACE));
}

// The catheter's analysis without its cuvette relation: the conductance channel as recorded.
class CuvetteViews : public CalibrationViews {
protected:
    bool AppliesCuvette() override { return false; }

    CuvetteView& OpenCuvette() {
        CuvetteView& view = Open<CuvetteView, DocMsg::CuvetteCalibrationView>(630, 440);
        KeepViewAs(11);
        return view;
    }
    static void Type(CuvetteView& view, DWORD row, DWORD column, const char16_t* text) {
        const Ovo::String typed(text);
        IAutoOvoString* handed = typed.GetInterface();
        view.OnCellTextEdited(8, row, column, handed);
        handed->Release();
    }
    // Each well's volume typed, then its reading taken from the host's selection over the middle of its
    // second in the wells' record, as the user does with "Set From Selection".
    void FillWells(CuvetteView& view) {
        static const char16_t* const kVolumes[] = {u"10", u"20", u"30", u"40", u"50"};
        for (DWORD well = 1; well <= 5; ++well) {
            Type(view, well, 1, kVolumes[well - 1]);
            const LONG start = static_cast<LONG>(well - 1) * 1000;
            SelectInHost(1, start + 100, start + 900);
            view.OnCellActivated(9, well, 2);
            Click(CuvetteView::kSetFromSelection);
        }
    }
    // A window's rectangle in the view's client coordinates.
    RECT InView(HWND control) const {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Each column of the well table is at least as wide as its title and ends inside the table.
    static void ExpectTitlesWhole(TVF_Grid::EventGridControl& grid) {
        RECT pane{};
        GetClientRect(grid.Pane().GetHandle(), &pane);
        HDC dc = GetDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, grid.HeaderFont().GetHandle());
        TVF_Grid::GridPane& columns = grid.Pane();
        for (int i = 0; i < columns.ColumnCount(); ++i) {
            const TVF_Grid::GridColumn& column = columns.Column(i);
            SIZE title{};
            GetTextExtentPoint32W(dc, column.Title().c_str(), column.Title().Length(), &title);
            EXPECT_GE(column.Width(), title.cx) << i;
            EXPECT_LE(column.Left() + column.Width() - columns.HOffset(), pane.right) << i;
        }
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    static TVF_Grid::EventGridControl& Grid(CuvetteView& view) {
        return static_cast<TVF_TableViewMgr*>(view.Manager())->View()->MainGrid();
    }
    std::vector<double> VolumesOfLoops() {
        std::vector<double> volumes;
        TarvikEvent loop;
        TarvikData& loops = document->LoopData();
        for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->included(); ++i)
            if (loops.GetVChanData().GetLoop(i, loop) && loop.state == TarvikEvent::Valid) {
                volumes.push_back(loop.ved);
                volumes.push_back(loop.ves);
            }
        return volumes;
    }
};

// However narrow the view, "Delete Row..." lies beside "Set From Selection", never over it.
TEST_F(CuvetteViews, TheRowButtonsNeverOverlap) {
    OpenCuvette();
    for (const int width : {200, 420, 540, 630, 900}) {
        SCOPED_TRACE(width);
        MoveWindow(window, 0, 0, width, 440, TRUE);
        Pump();
        RECT set{}, remove{};
        GetWindowRect(Control(CuvetteView::kSetFromSelection), &set);
        GetWindowRect(Control(CuvetteView::kDeleteRow), &remove);
        EXPECT_GT(remove.left, set.right);
    }
}

// Every column title of the well table is whole and inside the table at the view's opening width and
// wider, before and after a reading column is added: the graph band gives up width down to its floor
// where the titles need it and keeps its full width where they do not; the table never reaches into it.
TEST_F(CuvetteViews, TheTablesColumnTitlesAreWholeAndTheGraphBandKeepsItsFloor) {
    CuvetteView& view = OpenCuvette();
    TVF_Grid::EventGridControl& grid = Grid(view);
    const auto check = [&](int width, bool fullBand) {
        SCOPED_TRACE(width);
        MoveWindow(window, 0, 0, width, 440, TRUE);
        Pump();
        RECT client{};
        GetClientRect(window, &client);
        const RECT table = InView(GetParent(grid.GetHandle()));
        const int band = client.right - view.GetGraphInsets().left;
        EXPECT_GE(band, CuvetteView::kNarrowestGraphBand);
        EXPECT_LE(band, CuvetteView::kGraphBand);
        if (fullBand)
            EXPECT_EQ(band, CuvetteView::kGraphBand);
        else
            EXPECT_LT(band, CuvetteView::kGraphBand);
        EXPECT_LT(table.right, client.right - band) << "the table stays left of the graph band";
        RECT graph{}, remove{}, apply{};
        for (const auto& [rect, control] : {std::pair{&graph, view.GraphWindow()->GetHandle()},
                                            {&remove, Control(CuvetteView::kDeleteRow)},
                                            {&apply, Control(CuvetteView::kApplyButton)}}) {
            GetWindowRect(control, rect);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(rect), 2);
        }
        EXPECT_EQ(graph.left, client.right - band) << "the graph window fills its band";
        EXPECT_LE(remove.right, graph.left) << "the graph leaves \"Delete Row...\" whole";
        EXPECT_LE(apply.right, graph.left) << "the graph leaves \"Apply\" whole";
        ExpectTitlesWhole(grid);
    };
    // Known volume and one reading column fit beside the full band.
    ASSERT_EQ(grid.Pane().ColumnCount(), 2);
    for (const auto& [width, fullBand] : {std::pair{630, true}, {900, true}})
        check(width, fullBand);
    // A second reading column: the band narrows at the opening width.
    Type(view, 1, 1, u"10");
    Type(view, 1, 2, u"0.7");
    ASSERT_EQ(grid.Pane().ColumnCount(), 3);
    for (const auto& [width, fullBand] : {std::pair{630, false}, {900, true}})
        check(width, fullBand);
}

// In a view too narrow for the table's column titles and the graph's band side by side (Window > Tile
// with other views, or the view narrowed by its corner), every title stays whole: the graph goes below
// the table across the view, or, in a low view where that leaves it more room, stays beside the table
// in a band narrower than its floor; it never covers the table or the controls under them.
TEST_F(CuvetteViews, ANarrowViewKeepsEveryColumnTitleWholeWithTheGraphBelowOrBeside) {
    CuvetteView& view = OpenCuvette();
    FillWells(view);
    TVF_Grid::EventGridControl& grid = Grid(view);
    ASSERT_EQ(grid.Pane().ColumnCount(), 3);
    struct Size {
        int width, height;
        bool below;
    };
    // Tiles of a 1280x1024 screen's workspace: two views side by side, four, nine; one narrowed by hand.
    for (const Size& size :
         {Size{560, 740, true}, {560, 360, false}, {372, 740, true}, {372, 240, true}, {480, 440, true}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        MoveWindow(window, 0, 0, size.width, size.height, TRUE);
        Pump();
        ExpectTitlesWhole(grid);
        RECT client{};
        GetClientRect(window, &client);
        const RECT table = InView(GetParent(grid.GetHandle())),
                   graph = InView(view.GraphWindow()->GetHandle());
        EXPECT_LE(table.right, client.right);
        if (size.below) {
            EXPECT_GT(graph.top, table.bottom) << "the graph below the table";
            EXPECT_EQ(graph.right - graph.left, client.right) << "the graph across the view";
        } else {
            EXPECT_GT(graph.left, table.right) << "the graph beside the table";
            EXPECT_LT(graph.right - graph.left, CuvetteView::kNarrowestGraphBand);
        }
        EXPECT_GT(graph.bottom, graph.top);
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &graph, &table)) << "the graph over the table";
        for (const int id : {CuvetteView::kSetFromSelection, CuvetteView::kDeleteRow,
                             CuvetteView::kApplyButton, CuvetteView::kResultText}) {
            const RECT control = InView(Control(id));
            EXPECT_FALSE(IntersectRect(&overlap, &graph, &control)) << id;
        }
    }
    MoveWindow(window, 0, 0, 480, 460, TRUE);
    Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "cuvette-view-narrow"));
}

// At the sizes Window > Tile gives and wider, the equation row is whole inside the view's grey strip,
// no control over another or over the help button, and the controls above keep clear of the strip: a
// view too narrow for the row puts the equation on a second row of the strip.
TEST_F(CuvetteViews, TheEquationRowFitsTheStripAtEveryTiledSize) {
    CuvetteView& view = OpenCuvette();
    FillWells(view);
    ASSERT_TRUE(view.IsCalculated());
    struct Size {
        int width, height;
        bool wrapped;
    };
    for (const Size& size : {Size{900, 440, false},
                             {630, 440, false},
                             {560, 740, false},
                             {560, 360, false},
                             {480, 440, true},
                             {372, 740, true},
                             {372, 240, true}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        MoveWindow(window, 0, 0, size.width, size.height, TRUE);
        Pump();
        RECT client{};
        GetClientRect(window, &client);
        const int strip = client.bottom - 27 - (size.wrapped ? 26 : 0);
        std::vector<RECT> row;
        for (const int id : {CuvetteView::kEnableBox, CuvetteView::kVolumeLabel, CuvetteView::kSlopeEdit,
                             CuvetteView::kTimesLabel, CuvetteView::kInterceptEdit, CuvetteView::kErrorIcon,
                             static_cast<int>(CuvetteView::kHelpButtonId)}) {
            const RECT r = InView(Control(id));
            EXPECT_GE(r.left, 0) << id;
            EXPECT_LE(r.right, client.right) << id << " cut at the right";
            EXPECT_GE(r.top, strip) << id << " above the strip";
            EXPECT_LE(r.bottom, client.bottom) << id;
            for (const RECT& other : row) {
                RECT overlap{};
                EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << id;
            }
            row.push_back(r);
        }
        EXPECT_EQ(row[0].bottom <= row[1].top, size.wrapped)
            << "the equation below \"Enable cuvette calibration\"";
        for (const int id : {CuvetteView::kSetFromSelection, CuvetteView::kDeleteRow,
                             CuvetteView::kResultText, CuvetteView::kApplyButton})
            EXPECT_LE(InView(Control(id)).bottom, strip) << id;
        const RECT graph = InView(view.GraphWindow()->GetHandle());
        EXPECT_LE(graph.bottom, strip);
    }
    MoveWindow(window, 0, 0, 372, 440, TRUE);
    Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "cuvette-view-tiled"));
}

// Five wells filled from the host's selection give the catheter's relation; Apply turns the channel into
// microlitres, and the loops' volumes are those the same relation gives through a macro's
// ApplyTarvikCuvetteCalibration.
TEST_F(CuvetteViews, WellsFromTheSelectionGiveTheRelationThatApplyPutsOnTheChannel) {
    CuvetteView& view = OpenCuvette();
    EXPECT_EQ(Text(Control(CuvetteView::kResultText)), LoadModuleString(183).ToU16String());
    FillWells(view);
    ASSERT_TRUE(view.IsCalculated());
    // The wells' readings are exact (no noise): the fit recovers the relation to rounding, in litres
    // per siemens and litres.
    EXPECT_NEAR(view.Calculated().slope, kCuvetteSlope * 1e-3, 1e-9);
    EXPECT_NEAR(view.Calculated().intercept, kCuvetteIntercept * 1e-6, 1e-12);
    EXPECT_NEAR(view.Calculated().rSquared, 1.0, 1e-9);
    EXPECT_EQ(Text(Control(CuvetteView::kResultText)),
              u"Known volume = 20 \u00D7 Conductance - 4, r\u00B2 = 1");
    EXPECT_EQ(view.WellTable()->CellText(0, 2).ToU16String(), u"Conductance 1 (mS)");
    EXPECT_EQ(view.WellTable()->CellText(3, 2).ToU16String(), u"1.7") << "(30 µL + 4 µL) / 20 µL per mS";
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "cuvette-view"));

    Click(CuvetteView::kApplyButton);
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette));
    const std::vector<double> byView = VolumesOfLoops();
    ASSERT_GT(byView.size(), 20u);
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, false);
    cuvette->CommitChange();
    ASSERT_EQ(document->OnApplyCuvetteCalibration(kCuvetteSlope * 1000.0, kCuvetteIntercept), S_OK);
    const std::vector<double> byMacro = VolumesOfLoops();
    ASSERT_EQ(byMacro.size(), byView.size());
    // The view's fit differs from the macro's numbers in their last digits only; volumes are kept in
    // single precision (about 5e-6 µL at 50 µL).
    for (std::size_t i = 0; i < byView.size(); ++i)
        EXPECT_NEAR(byView[i], byMacro[i], 1e-4) << i;
}

void PutOnClipboard(const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (!text.empty()) {
        const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

// Ctrl+V in the table pastes a block of wells (volume, readings) at the selected cell; a block with a
// cell that is no number or a negative known volume, one that would grow the table beyond the cells it holds,
// or no text at all, is refused with its message and the table stays as it was.
TEST_F(CuvetteViews, PastedWellsFillTheTableAndABadPasteChangesNothing) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    struct Case {
        const char* name;
        std::u16string text;
        const char16_t* says; // null: pasted
    } cases[] = {
        {"a reading that is no number", u"10\t0.7\r\n20\tn/a\r\n",
         u"Line 2 of the pasted text holds \"n/a\""},
        // Refused as when typed (it was fitted when pasted).
        {"a negative known volume", u"10\t0.7\r\n-5\t0.3\r\n",
         u"Line 2 of the pasted text holds \"-5\" as a known volume: a well holds no negative volume, and "
         u"nothing was pasted."},
        {"nothing on the clipboard", u"", u"The clipboard holds no text to paste"},
        // A first line of 300 readings, then 300 wells of one: a table of 90 300 cells.
        {"more cells than the table holds",
         std::u16string(300, u'\t') + u"\r\n" +
             [] {
                 std::u16string wells;
                 for (int well = 0; well < 300; ++well)
                     wells += u"\t\r\n";
                 return wells;
             }(),
         u"would make the well table 301 wells of 300 readings, more than the 65536 cells it holds: "
         u"nothing was pasted."},
        {"two wells, the first read twice", u"10\t0.7\t0.71\r\n20\t1.2\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutOnClipboard(c.text);
        const std::size_t shown = boxes.Shown().size();
        if (c.says != nullptr)
            boxes.Answer(IDOK);
        EXPECT_EQ(view.OnTableAction(8, CuvetteView::kPasteAction, 1, 1, 0), S_OK);
        if (c.says != nullptr) {
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_NE(boxes.Shown().back().text.find(c.says), std::u16string::npos);
            EXPECT_TRUE(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).empty());
            EXPECT_EQ(GetModelParam<ModelParam::CuvetteTable>(cuvette).rows, 0u);
            continue;
        }
        EXPECT_EQ(boxes.Shown().size(), shown);
        EXPECT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 2u);
        EXPECT_EQ(view.WellTable()->CellText(1, 3).ToU16String(), u"0.71");
        EXPECT_EQ(view.WellTable()->CellText(2, 2).ToU16String(), u"1.2");
        EXPECT_TRUE(view.WellTable()->CellText(2, 3).IsEmpty());
    }
    // The copy of the table: a line per row, the titles and the empty row for a new well included.
    EXPECT_EQ(view.TableText().ToU16String(),
              u"\tKnown vol. (\u00B5L)\tConductance 1 (mS)\tConductance 2 (mS)\tConductance 3 (mS)\r\n"
              u"1\t10\t0.7\t0.71\t\r\n2\t20\t1.2\t\t\r\n3\t\t\t\t\r\n");

    // Deleting a well asks first: No keeps it, Yes removes its volume and readings.
    boxes.Answer(IDNO);
    EXPECT_FALSE(view.ConfirmAndDeleteRow(1));
    EXPECT_NE(boxes.Shown().back().text.find(u"delete row 1?"), std::u16string::npos);
    EXPECT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 2u);
    boxes.Answer(IDYES);
    EXPECT_TRUE(view.ConfirmAndDeleteRow(1));
    EXPECT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 1u);
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"20");
    EXPECT_EQ(view.WellTable()->CellText(1, 2).ToU16String(), u"1.2");
}

// A cell typed with text that is no number, "2,5" where the decimal separator is a point among them, is
// refused as a paste of it is: the cell keeps its value (it took 2, or nothing, without a word); so is a
// negative known volume (it was fitted).
TEST_F(CuvetteViews, ACellTypedWithTextThatIsNoNumberKeepsItsValueAndSaysSo) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    Type(view, 1, 1, u"10");
    Type(view, 1, 2, u"0.5");
    for (const char16_t* typed : {u"2,5", u"abc", u"1.5.1"})
        for (const DWORD column : {1u, 2u}) {
            SCOPED_TRACE(win32::Utf16ToUtf8(typed));
            const std::size_t shown = boxes.Shown().size();
            boxes.Answer(IDOK);
            Type(view, 1, column, typed);
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text,
                      u"\"" + std::u16string(typed) + u"\" is not a number: the cell keeps what it held.");
            EXPECT_EQ(view.WellTable()->CellText(1, column).ToU16String(), column == 1 ? u"10" : u"0.5");
        }
    // A negative known volume is no well's: refused as the rest, and never fitted.
    const std::size_t shown = boxes.Shown().size();
    boxes.Answer(IDOK);
    Type(view, 1, 1, u"-5");
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(
        boxes.Shown().back().text,
        u"A well holds no negative volume: \"-5\" is not a known volume, and the cell keeps what it held.");
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"10");
    ASSERT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 1u);
    EXPECT_NEAR(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette)[0], 10e-6, 1e-18) << "10 uL in litres";
    // A reading may lie below zero (an offset of the catheter's conductance): taken as typed.
    Type(view, 1, 2, u"-0.5");
    EXPECT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(view.WellTable()->CellText(1, 2).ToU16String(), u"-0.5");
    Type(view, 1, 1, u" 2.5 ");
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"2.5");
}

// The grid's pane that shows the wells: the widest visible "GridPane" under the view's window.
HWND WellsPane(HWND window) {
    HWND pane = nullptr;
    LONG widest = 0;
    const std::function<void(HWND)> find = [&](HWND parent) {
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            char16_t name[32] = {};
            GetClassNameW(c, name, 32);
            RECT r{};
            GetClientRect(c, &r);
            if (std::u16string(name) == u"GridPane" && IsWindowVisible(c) && r.right > widest) {
                pane = c;
                widest = r.right;
            }
            find(c);
        }
    };
    find(window);
    return pane;
}

// A well's volume cell selected and a 5 typed: the cell's editor opens.
void TypeInWell(CuvetteView& view, HWND pane, DWORD well) {
    ASSERT_EQ(view.Manager()->SelectCells(8, 1, well, well + 1), S_OK);
    SetFocus(pane);
    user::PressKey('5');
    user::Desktop::Current().Pump();
    ASSERT_NE(GetFocus(), pane) << "the digit opened the cell's editor";
}

void PressWithControl(int key) {
    user::KeyDown(VK_LCONTROL);
    user::PressKey(key);
    user::Desktop::Current().Pump();
    user::KeyUp(VK_LCONTROL);
}

// The user's way to the paste: a well's cell selected and a digit typed opens the cell's editor; Ctrl+V
// there with a block of cells on the clipboard drops the edit and pastes the block at the cell, while a
// single value goes into the editor as text.
TEST_F(CuvetteViews, CtrlVInACellsEditorPastesABlockOfWellsAndASingleValueAsText) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    const HWND pane = WellsPane(window);
    ASSERT_NE(pane, nullptr);
    const auto editWell = [&](DWORD well) { ASSERT_NO_FATAL_FAILURE(TypeInWell(view, pane, well)); };

    editWell(1);
    PutOnClipboard(u"10\t0.7\r\n20\t1.2\r\n");
    PressWithControl('V');
    EXPECT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 2u);
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"10") << "the typed 5 was dropped";
    EXPECT_EQ(view.WellTable()->CellText(2, 2).ToU16String(), u"1.2");

    editWell(3);
    PutOnClipboard(u"0\r\n"); // one cell, as a spreadsheet copies it
    PressWithControl('V');
    user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(view.WellTable()->CellText(3, 1).ToU16String(), u"50");
    EXPECT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 3u);
}

// A block refused from a cell's editor: the message box's modal loop dispatches what was posted while
// it is up, the ended editor's free among it, before the editor's Ctrl+V has returned. Once the box is
// closed the view goes on: the next edit is stored.
TEST_F(CuvetteViews, ClosingTheMessageOfABlockRefusedFromACellsEditorLeavesTheViewWorking) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    const HWND pane = WellsPane(window);
    ASSERT_NE(pane, nullptr);
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    ASSERT_NO_FATAL_FAILURE(TypeInWell(view, pane, 1));
    PutOnClipboard(u"10\tn/a\r\n");
    boxes.Script([](const user::MessageBoxShown&) {
        user::Desktop::Current().Pump();
        return IDOK;
    });
    PressWithControl('V');
    ASSERT_EQ(boxes.Pending(), 0u);
    EXPECT_NE(boxes.Shown().back().text.find(u"\"n/a\""), std::u16string::npos);
    EXPECT_TRUE(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).empty());

    ASSERT_NO_FATAL_FAILURE(TypeInWell(view, pane, 1));
    user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"5");
}

// A well typed as in a spreadsheet: a volume, Tab, its reading, Enter. Tab ends the edit and moves on
// to the next cell (Shift+Tab back), so the reading goes beside the volume (it replaced the volume).
TEST_F(CuvetteViews, TabEndsACellsEditAndMovesOnSoTheNextValueGoesToTheNextCell) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    const HWND pane = WellsPane(window);
    ASSERT_NE(pane, nullptr);
    // Each character a key: \t Tab, \b Shift+Tab, \n Enter.
    const auto keys = [](std::u16string_view typed) {
        for (const char16_t key : typed) {
            if (key == u'\b')
                user::KeyDown(VK_LSHIFT);
            user::PressKey(key == u'.'                    ? VK_OEM_PERIOD
                           : key == u'\t' || key == u'\b' ? VK_TAB
                           : key == u'\n'                 ? VK_RETURN
                                                          : key);
            Pump();
            if (key == u'\b')
                user::KeyUp(VK_LSHIFT);
        }
    };
    ASSERT_EQ(view.Manager()->SelectCells(8, 1, 1, 2), S_OK);
    SetFocus(pane);
    keys(u"10\t1.4\n");
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"10");
    EXPECT_EQ(view.WellTable()->CellText(1, 2).ToU16String(), u"1.4");
    ASSERT_EQ(GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette).size(), 1u);

    // Shift+Tab from an edit goes back a cell: the reading typed over, then the volume.
    keys(u"1.5\b20\n");
    EXPECT_EQ(view.WellTable()->CellText(1, 1).ToU16String(), u"20");
    EXPECT_EQ(view.WellTable()->CellText(1, 2).ToU16String(), u"1.5");
}

// The host's copy (Edit > Copy) of the view, as its message reaches the view.
void HostCopy(Vantrel::Framework& zar, CuvetteView& view) {
    IMessage* message = nullptr;
    ASSERT_EQ(zar.Messages().CreateMessage(0x80010008, 0, 0, 0, nullptr, nullptr, &message), S_OK);
    view.Proxy()->HandlerPart()->OnMessage(message);
    message->Release();
}

// The host's copy (Edit > Copy) asks graph or table, by clicks on the question's choices: the graph
// goes on the clipboard as a picture of the view, the table as its text; Cancel leaves the clipboard
// as it was.
TEST_F(CuvetteViews, TheHostsCopyAsksGraphOrTableAndCopiesTheOneChosen) {
    InstallDocumentUi();
    CuvetteView& view = OpenCuvette();
    Type(view, 1, 1, u"10");
    constexpr int kGraphChoice = 1038, kTableChoice = 1039;
    const struct {
        const char* name;
        int choice; // IDCANCEL: the question cancelled
        UINT format;
    } cases[] = {
        {"the table", kTableChoice, CF_UNICODETEXT},
        {"the graph", kGraphChoice, CF_ENHMETAFILE},
        {"cancelled", IDCANCEL, CF_UNICODETEXT},
    };
    user::Clipboard& clipboard = user::Desktop::Current().ClipboardState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutOnClipboard(u"before");
        user::Desktop::Current().Dialogs().Script([&c](HWND d) {
            if (c.choice != IDCANCEL)
                SendMessageW(GetDlgItem(d, c.choice), BM_CLICK, 0, 0);
            SendMessageW(d, WM_COMMAND, c.choice == IDCANCEL ? IDCANCEL : IDOK, 0);
        });
        HostCopy(Zar(), view);
        EXPECT_EQ(user::Desktop::Current().Dialogs().Pending(), 0u) << "the question was asked";
        EXPECT_FALSE(clipboard.IsOpen());
        ASSERT_NE(clipboard.Get(c.format), nullptr);
        if (c.format == CF_ENHMETAFILE) {
            const gdi::Surface played =
                gdi::RenderEnhMetaFile(static_cast<HENHMETAFILE>(clipboard.Get(c.format)));
            RECT client{};
            GetClientRect(view.GetHandle(), &client);
            EXPECT_EQ(played.Width(), client.right);
            EXPECT_EQ(played.Height(), client.bottom);
            continue;
        }
        const auto block = static_cast<HGLOBAL>(clipboard.Get(c.format));
        const std::u16string copied(static_cast<const char16_t*>(GlobalLock(block)));
        GlobalUnlock(block);
        EXPECT_EQ(copied, c.choice == IDCANCEL ? u"before" : view.TableText().ToU16String());
    }
}

// The same question by the keyboard, as it opens (the graph chosen, the keyboard in its button): Down
// moves to the table's choice and chooses it, so that Enter copies the table.
TEST_F(CuvetteViews, DownThenEnterInTheCopyQuestionCopiesTheTable) {
    InstallDocumentUi();
    CuvetteView& view = OpenCuvette();
    Type(view, 1, 1, u"10");
    PutOnClipboard(u"before");
    user::Desktop::Current().Dialogs().Script([](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 1038)) << "the keyboard is not in the graph's choice";
        EXPECT_EQ(IsDlgButtonChecked(d, 1038), BST_CHECKED);
        user::PressKey(VK_DOWN); // the dialog's own loop takes the keys
        user::PressKey(VK_RETURN);
    });
    HostCopy(Zar(), view);
    EXPECT_EQ(user::Desktop::Current().Dialogs().Pending(), 0u) << "the question was asked";
    user::Clipboard& clipboard = user::Desktop::Current().ClipboardState();
    EXPECT_EQ(clipboard.Get(CF_ENHMETAFILE), nullptr) << "the graph was copied";
    ASSERT_NE(clipboard.Get(CF_UNICODETEXT), nullptr);
    const auto block = static_cast<HGLOBAL>(clipboard.Get(CF_UNICODETEXT));
    const std::u16string copied(static_cast<const char16_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    EXPECT_EQ(copied, view.TableText().ToU16String());
}

// The cuvette view's window class and its help with the guided workflow; the window colour above a
// strip of the 3-D face colour along the bottom, where the enable box and the equation's texts stand;
// the host's Select All (0x8001000E) is the view's to answer.
TEST_F(CuvetteViews, TheCuvetteViewsClassHelpBackgroundAndSelectAll) {
    CuvetteView& view = OpenCuvette();
    EXPECT_EQ(ClassName(), u"TarvikCuvetteCalibViewClass");
    EXPECT_EQ(view.GetHelpTopic().ToU16String(), u"pv_cuvette_calibration");
    WorkflowAt(5);
    EXPECT_EQ(view.GetHelpTopic().ToU16String(), u"pv_cuvette_calibration_small");
    WorkflowAt(0);
    Pump();

    RECT client{};
    GetClientRect(window, &client);
    const gdi::Surface picture = user::WindowPicture(window);
    const auto at = [&picture](LONG x, LONG y) { return gdi::ColorFromPixel(picture.Get(x, y)); };
    EXPECT_EQ(at(client.right - 320, client.bottom - 40), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(at(client.right - 317, client.bottom - 40), COLORREF{0xDFDFDF}) << "left of the graph band";
    EXPECT_EQ(at(4, client.bottom - 28), COLORREF{0xDFDFDF}) << "above the strip";
    EXPECT_EQ(at(client.right - 40, client.bottom - 4), GetSysColor(COLOR_3DFACE)) << "the strip";
    for (const int id : {CuvetteView::kEnableBox, CuvetteView::kVolumeLabel, CuvetteView::kTimesLabel})
        EXPECT_EQ(ControlColours(id).first, GetSysColorBrush(COLOR_3DFACE)) << id;
    EXPECT_EQ(ControlColours(CuvetteView::kResultText).first,
              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetWindowLongPtrW(Control(CuvetteView::kEnableBox), GWL_STYLE) & BS_CENTER, BS_CENTER);

    IMessage* message = nullptr;
    ASSERT_EQ(Zar().Messages().CreateMessage(0x8001000E, 0, 0, 0, nullptr, nullptr, &message), S_OK);
    EXPECT_EQ(view.Proxy()->HandlerPart()->OnMessage(message), 1);
    message->Release();
}

// AddSelToTarvikCuvetteCalibration (automation 256) without a cell to fill, or over a selection of two
// records, says why and takes no reading.
TEST_F(CuvetteViews, SetFromSelectionNamesWhatIsMissing) {
    CuvetteView& view = OpenCuvette();
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    struct Case {
        const char* name;
        bool cell;
        LONG startRecord; // the selection runs to record 1
        const char16_t* says;
    } cases[] = {
        {"no cell selected", false, 1, u"There must first be a selection in channel 2 of the Strev View"},
        {"a selection over two records", true, 0, u"The selection may only include data from one block."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.OnSelectionChanged(8, nullptr, 0);
        if (c.cell)
            view.OnCellActivated(9, 1, 2);
        SelectInHost(c.startRecord, 100, 1, 900);
        boxes.Answer(IDOK);
        const std::size_t shown = boxes.Shown().size();
        ASSERT_TRUE(Send(256));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text.substr(0, std::u16string(c.says).size()), c.says);
        EXPECT_EQ(GetModelParam<ModelParam::CuvetteTable>(cuvette).rows, 0u);
    }
}

} // namespace
