// The view base over the analysed occlusion sample: the module's document and the view's step model,
// the observer that a view of a step attaches and subscribes, the set-up model and a child
// control's text; and the creators of the views' child controls.

#include "host/framework/SubjectService.h"
#include "tests/views/GraphViewFixture.h"
#include "views/TarvikHemodynamicsTableView.h"
#include "views/TarvikRelationViews.h"
#include "views/ViewControls.h"
#include "workflow/ModelMessages.h"

namespace {

using namespace Tarvik;

class ViewBases : public TarvikTest::GraphViewFixture {
protected:
    // Subjects know a view by the observer part of its proxy, so the registry checks need this
    // pointer and not the view's.
    IObserver* ObserverOf(TarvikViewBase& view) { return view.Proxy()->ObserverPart(); }
};

// The table view has a step model, so its observer must be attached to that model and registered
// for parameter changes. The plot view has none and must not be registered.
TEST_F(ViewBases, AViewOfAStepObservesItsModelAndOneWithoutAStepNothing) {
    {
        auto& table = Open<TarvikHemodynamicsTableView, DocMsg::HemoTableView>();
        EXPECT_EQ(table.ModuleDocument(), document);
        ASSERT_TRUE(table.StepModel());
        EXPECT_EQ(table.StepModel().get(), document->GetModel(kHemoTableModel).get());
        EXPECT_TRUE(Zar().Subjects().IsAttached(table.StepModel()->SubjectPart(), ObserverOf(table)));
        EXPECT_TRUE(Zar().Subjects().IsRegistered(ObserverOf(table), ModelParamsChangedMsgId()));
        EXPECT_EQ(table.GetModelHolder().get(), document->FindModel().get());
        EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CLIPSIBLINGS, 0);
        // The first view is closed and its class released before the next Open, after which window
        // is read again for the second view.
        CloseView();
        viewClass->Release();
    }
    auto& plot = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    EXPECT_FALSE(plot.StepModel());
    EXPECT_FALSE(Zar().Subjects().IsRegistered(ObserverOf(plot), ModelParamsChangedMsgId()));
    EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), 0);
}

TEST_F(ViewBases, AChildControlsTextAndItsWidthAreEmptyForNoSuchControl) {
    auto& plot = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    // No control has the id 4711, and the lookup must answer with an empty string.
    EXPECT_EQ(plot.GetDlgItemString(4711).Length(), 0u);
    SetWindowTextW(plot.HelpButton()->GetHandle(), u"Help me");
    EXPECT_EQ(plot.GetDlgItemString(TarvikGraphViewBase::kHelpButtonId).ToU16String(), u"Help me");
    // Its width in a font, as the text takes it.
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const HDC dc = GetDC(nullptr);
    // The font that was selected before is kept and put back before the device context is
    // released, as GDI requires.
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, u"Help me", 7, &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Guards the comparison below: two widths of zero would also be equal.
    EXPECT_GT(extent.cx, 20);
    EXPECT_EQ(plot.MeasureControlText(TarvikGraphViewBase::kHelpButtonId, font), extent.cx);
    // The control still exists here, so this covers empty text as opposed to a missing control.
    SetWindowTextW(plot.HelpButton()->GetHandle(), u"");
    EXPECT_EQ(plot.GetDlgItemString(TarvikGraphViewBase::kHelpButtonId).Length(), 0u);
    EXPECT_EQ(plot.MeasureControlText(TarvikGraphViewBase::kHelpButtonId, font), 0);
}

// The check box and the label take their captions from strings 146 and 147, while the button made
// with 0 and the edit control start empty.
TEST_F(ViewBases, TheControlCreatorsMakeUnplacedControlsWithTheirCaptions) {
    auto& plot = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    const auto box = CreateCheckBoxControl(146, &plot, 700);
    const auto button = CreateButtonControl(&plot, 701, 0);
    const auto label = CreateStaticControl(147, &plot, 702);
    const auto edit = CreateEditControl(&plot, 703);
    // The creators return differing control types, so the list names the common base explicitly.
    // The windows are looked up by id only after Create has made them.
    for (OWL::TWindow* control :
         std::initializer_list<OWL::TWindow*>{box.get(), button.get(), label.get(), edit.get()})
        ASSERT_TRUE(control->Create());
    struct Case {
        int id;
        const char16_t* text;
    };
    for (const Case c : {Case{700, u"ESPVR"}, Case{701, u""}, Case{702, u"EDPVR"}, Case{703, u""}}) {
        const HWND control = GetDlgItem(window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(plot.GetDlgItemString(c.id).ToU16String(), c.text) << c.id;
        RECT r{};
        GetWindowRect(control, &r);
        // A width of zero shows that the creators leave the position and size to someone else.
        EXPECT_EQ(r.right - r.left, 0) << "placed by the view's layout";
    }
}

} // namespace
