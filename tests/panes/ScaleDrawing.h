#pragma once
// The time scale lane of a pane 400 pixels wide, drawn for a layout (or a scale and a mode) and a
// record's time, and the label texts it drew.

#include <string>
#include <vector>

#include "PaneFixtures.h"
#include "panes/TimeAxis.h"
#include "panes/TimeScale.h"
#include "platform/gdi/probe.h"

namespace panes_test {

// The screen's resolution the panes' grids take: 96 dots per inch.
inline constexpr double kScreenPixelsPerMm = 3.7795276158179276;

struct ScaleDrawing {
    const gdi::KeptDisplayLists drawingLog;
    FakeOwner owner;
    ComPtr<StrevDraw::TimeScale> scale{new StrevDraw::TimeScale(&owner)};
    StrevDraw::TimeTextSettings settings{L":", true, L"AM", L"PM"};
    Canvas canvas{420, 30};

    std::vector<std::u16string> Labels(double secondsPerPixel,
                                       std::uint32_t display = StrevDraw::TimeValue::kWithinBlock,
                                       RecordTime recordTime = {}, LONG columns = 400, DWORD flags = 0) {
        TimeAxisLayout layout;
        layout.displayFlags = display;
        layout.ComputeTimeGrid(scale->ProbeTextWidth(), secondsPerPixel, kScreenPixelsPerMm);
        return Labels(layout, recordTime, columns, flags);
    }
    std::vector<std::u16string> Labels(const TimeAxisLayout& layout, RecordTime recordTime,
                                       LONG columns = 400, DWORD flags = 0) {
        owner.buffered = false;
        scale->SetLayout(0, {}, {0, 0, 400, 30}, 0, 0, 0);
        scale->LabelDrawer()->SetTextSettings(&settings);
        StrevDraw::LaneDrawArgs args;
        args.update = {0, 0, columns, 30};
        args.flags = flags;
        args.layout = &layout;
        args.recordTime = &recordTime;
        scale->Draw(canvas.dc, args);
        std::vector<std::u16string> texts;
        for (const gdi::DrawCall& call : gdi::DisplayListOf(canvas.dc)->Named("TextOutW"))
            texts.push_back(call.text);
        return texts;
    }
};

} // namespace panes_test
