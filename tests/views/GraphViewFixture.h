#pragma once
// A graph view of the module opened in a frame of the host over the analysed occlusion sample (in
// one record or in three), as wide as the frame and 420 pixels high, with the workflow off and both fits
// linear; what a test needs to click, point and read what the view sent.

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/TarvikData.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "plot/Graph2DWindow.h"
#include "plot/PlotData.h"
#include "tests/views/AnalysedRecording.h"
#include "views/ZAROwlDocViewClass.h"
#include "workflow/ModelParamAccess.h"

namespace TarvikTest {

using namespace Tarvik;

class GraphViewFixture : public AnalysedRecording {
public:
    explicit GraphViewFixture(int records = 1) : AnalysedRecording(records) {}

protected:
    void SetUp() override {
        user::Desktop::Reset();
        AnalysedRecording::SetUp();
        document = &Document();
        // The workflow is not in use, so the fits show whatever step it was in; both fits linear.
        const ModelPtr setup = document->FindModel();
        SetModelParam<ModelParam::WorkflowInUse>(setup, false);
        setup->CommitChange();
        const ModelPtr loopView = document->GetModel(kLoopViewModel);
        SetModelParam<ModelParam::EsRelationType>(loopView, 0);
        SetModelParam<ModelParam::EdRelationType>(loopView, 0);
        loopView->CommitChange();
        ASSERT_GT(document->LoopData().GetVChanData().GetStats()->included(), 3);
    }
    void TearDown() override {
        CloseView();
        if (viewClass != nullptr)
            viewClass->Release();
        AnalysedRecording::TearDown();
        user::Desktop::Reset();
    }

    template <class V, DocMsg Kind> V& Open() {
        viewClass = new ZAROwlDocViewClass<V, Kind>(u"Graph", &module);
        viewClass->AddRef();
        window = OpenView(viewClass, DocMsgNumber(Kind));
        EXPECT_NE(window, nullptr);
        RECT client{};
        GetClientRect(GetParent(window), &client);
        MoveWindow(window, 0, 0, client.right, 420, TRUE);
        Pump();
        return *dynamic_cast<V*>(OWL::GetWindowPtr(window));
    }
    static void Pump() { user::Desktop::Current().Pump(); }
    // How many loop traces the graph's first plotter (the loop view's traces) draws now; -1 when it
    // draws no series list.
    static int TracesDrawn(ZOzuve1::Graph2DWindow& graph) {
        auto* plotter = dynamic_cast<ZOzuve1::Plotter*>(graph.PlotterAt(0));
        auto* list =
            plotter != nullptr ? dynamic_cast<ZOzuve1::XYCSeriesListData*>(plotter->Data()) : nullptr;
        const ZOzuve1::XYCSeries* series = nullptr;
        const float *xs = nullptr, *ys = nullptr;
        int count = 0;
        return list != nullptr && list->GetSeriesList(&series, &count, &xs, &ys) ? count : -1;
    }

    // The messages of a number of the module's space that the view sent.
    std::vector<Vantrel::CreatedMessage> Sent(WORD number) {
        std::vector<Vantrel::CreatedMessage> found;
        for (const auto& m : Zar().Messages().Created())
            if (m.id == Id(number))
                found.push_back(m);
        return found;
    }
    static TarvikMessageId Id(WORD n) { return MakeMessageId(MessageSpace(TarvikDocumentGUID), n); }
    // The first value of a message's parameter block (after its type code word).
    static std::uint32_t FirstWord(const Vantrel::CreatedMessage& m) {
        std::uint32_t value = 0;
        if (m.data.size() >= 8)
            std::memcpy(&value, m.data.data() + 4, 4);
        return value;
    }

    // The pixel of a data point in the graph window's client.
    static POINT PixelOf(ZOzuve1::Graph2DWindow& graph, double x, double y) {
        const RECT plot = graph.GetPlotRect(graph.DrawerRect());
        return POINT{static_cast<LONG>(graph.XPixelTransform().ToPixel(x, plot.left)),
                     static_cast<LONG>(graph.YPixelTransform().ToPixel(y, plot.top))};
    }
    // The usable loop from `from` on whose end-systolic point lies farthest from every other loop's, so
    // that a click on it is unambiguous, and its pixel; -1 without one.
    std::pair<std::int32_t, POINT> LoneEndSystolicPoint(ZOzuve1::Graph2DWindow& graph, std::int32_t loops,
                                                        std::int32_t from = 0) {
        TarvikData& data = document->LoopData();
        std::vector<std::pair<std::int32_t, POINT>> points;
        TarvikEvent loop;
        for (std::int32_t i = 0; i < loops; ++i)
            if (data.GetVChanData().GetLoop(i, loop) && loop.state == TarvikEvent::Valid)
                points.emplace_back(i, PixelOf(graph, loop.ves, loop.pes));
        std::pair<std::int32_t, POINT> chosen{-1, POINT{}};
        LONG farthest = -1;
        for (const auto& [i, p] : points) {
            LONG nearest = std::numeric_limits<LONG>::max();
            for (const auto& [j, q] : points)
                if (j != i)
                    nearest = std::min(nearest, (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
            if (i >= from && nearest > farthest) {
                farthest = nearest;
                chosen = {i, p};
            }
        }
        return chosen;
    }
    // Dark pixels of the plot's lower right corner, where the graph's notices are written.
    static int NoticePixels(ZOzuve1::Graph2DWindow& graph) {
        return NoticePixels(graph, user::WindowPicture(graph.GetHandle()));
    }
    static int NoticePixels(ZOzuve1::Graph2DWindow& graph, const gdi::Surface& picture) {
        const RECT plot = graph.GetPlotRect(graph.DrawerRect());
        int dark = 0;
        for (LONG y = plot.bottom - 30; y < plot.bottom - 6; ++y)
            for (LONG x = plot.right - 260; x < plot.right - 6; ++x) {
                // Text is smoothed: its strokes are dark rather than black.
                const COLORREF c = gdi::ColorFromPixel(picture.Get(x, y));
                dark += GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80 ? 1 : 0;
            }
        return dark;
    }
    static void Click(HWND target, POINT p) {
        SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

    OWL::TModule module{u"Tarvik", ModuleInstance()};
    TarvikDocument* document = nullptr;
    ICAFClassObject* viewClass = nullptr;
    HWND window = nullptr;
};

} // namespace TarvikTest
