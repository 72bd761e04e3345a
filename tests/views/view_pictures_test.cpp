// The graph views as a user sees them over the analysed occlusion sample, compared with their
// reference pictures: the loop view with linear fits and some loops left out, and the four relation
// plots (the loop view's nonlinear fits are drawn in graph_views_test).

#include <string>

#include "platform/user/WindowSurfaces.h"
#include "tests/support/GoldenImage.h"
#include "tests/views/GraphViewFixture.h"
#include "views/TarvikAnalysisGraphView.h"
#include "views/TarvikRelationViews.h"

namespace {

using namespace Tarvik;

class ViewPictures : public TarvikTest::GraphViewFixture {
protected:
    // The view's window as drawn after the pending paints.
    gdi::Surface Picture() {
        Pump();
        return user::WindowPicture(window);
    }
    // The user unchecks list item p with the space bar.
    static void Uncheck(TarvikAnalysisGraphView& view, int p) {
        view.LoopList().SetSelIndex(p);
        SendMessageW(view.LoopList().GetHandle(), WM_CHAR, u' ', 0);
    }
};

TEST_F(ViewPictures, TheLoopViewWithLinearFitsAndSomeLoopsLeftOut) {
    auto& view = Open<TarvikAnalysisGraphView, DocMsg::LoopView>();
    Uncheck(view, 0);
    Uncheck(view, 3);
    Uncheck(view, 4);
    EXPECT_TRUE(golden::Matches(Picture(), "loop-view-linear"));
}

TEST_F(ViewPictures, TheRelationPlots) {
    Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    EXPECT_TRUE(golden::Matches(Picture(), "prsw-plot"));
    CloseView();
    viewClass->Release();
    Open<TarvikdPdTMaxEDVGraphView, DocMsg::DpdtMaxEdvPlotView>();
    EXPECT_TRUE(golden::Matches(Picture(), "dpdt-max-edv-plot"));
    CloseView();
    viewClass->Release();
    Open<TarvikPVAEDVView, DocMsg::PvaEdvPlotView>();
    EXPECT_TRUE(golden::Matches(Picture(), "pva-edv-plot"));
    CloseView();
    viewClass->Release();
    Open<TarvikPVAESPView, DocMsg::PvaEspPlotView>();
    EXPECT_TRUE(golden::Matches(Picture(), "pva-esp-plot"));
}

} // namespace
