/*
 * Asks the drawing class for the colour and the label before it touches the device context, so a
 * refusal at either step leaves the trace as it was. After drawing, it puts back the pen, text
 * colour, alignment and background mode.
 */
#include "host/framework/EventMarkers.h"

#include <algorithm>

#include "host/framework/Text.h"
#include "platform/gdi/gdi.h"

namespace Vantrel {

HRESULT DrawEventMarker(IPODEventDrawClass& drawClass, IUnknown* dataObject, const EventAt& event, HDC dc,
                        const RECT& trace, int x, RECT* label) {
    COLORREF colour = 0;
    HRESULT hr = drawClass.GetColour(event.data, &colour);
    if (FAILED(hr))
        return hr;
    IAutoOvoString* labelText = nullptr;
    hr = drawClass.GetLabel(dataObject, event.record, event.tick, event.data, &labelText);
    if (FAILED(hr))
        return hr;
    const std::u16string text = TakeString(labelText);

    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, x, trace.top, nullptr);
    LineTo(dc, x, trace.bottom);
    // The pen has to leave the device context before DeleteObject can free it.
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    // The label starts right of its line whatever alignment the trace's scale left behind, and ends
    // where the trace does.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The max keeps the clip from turning inside out when the trace ends left of x + 1.
    const RECT room{x + 1, trace.top, std::max<LONG>(x + 1, trace.right), trace.bottom};
    ExtTextOutW(dc, x + 3, trace.top + 2, ETO_CLIPPED, &room, text.c_str(), static_cast<UINT>(text.size()),
                nullptr);
    if (label != nullptr) {
        SIZE extent{};
        if (!text.empty())
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // With x 100, a text 40 wide and a trace ending at 130, the label spans 103 to 130; a
        // trace ending at 102 leaves no width, so the rectangle is empty.
        const LONG right = std::min<LONG>(x + 3 + extent.cx, room.right);
        *label = right > x + 3 ? RECT{x + 3, trace.top + 2, right, trace.top + 2 + extent.cy} : RECT{};
    }
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return S_OK;
}

} // namespace Vantrel
