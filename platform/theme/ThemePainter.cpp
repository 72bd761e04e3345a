// One visual style for every themed part: light faces with a one-pixel edge
// whose corners are cut, blue edges and tints for hot and pressed states, grey
// for disabled ones; check marks, radio dots, balloons whose stem joins the
// body, and a close cross. The colours follow from (class, part, state) alone,
// so a picture is the same on every run and every machine.

#include "platform/theme/ThemePainter.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/theme/uxtheme.h"

namespace theme {
namespace {

struct Look {
    COLORREF face;
    COLORREF edge;
    COLORREF mark;
};

constexpr COLORREF kFace = RGB(229, 229, 229);
constexpr COLORREF kEdge = RGB(160, 160, 160);
constexpr COLORREF kHotFace = RGB(229, 241, 251);
constexpr COLORREF kPressedFace = RGB(204, 228, 247);
constexpr COLORREF kAccent = RGB(0, 120, 215);
constexpr COLORREF kDisabledFace = RGB(240, 240, 240);
constexpr COLORREF kDisabledEdge = RGB(200, 200, 200);
constexpr COLORREF kDisabledMark = RGB(160, 160, 160);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBalloonFace = RGB(255, 255, 255);
constexpr COLORREF kBalloonEdge = RGB(118, 118, 118);

// Push buttons and toolbar buttons: 1 normal, 2 hot, 3 pressed, 4 disabled; 5 default (push
// button) or checked (toolbar); 6 hot and checked.
Look ButtonLook(int state, bool toolbar) {
    switch (state) {
    case 2:
        return {kHotFace, kAccent, kText};
    case 3:
        return {kPressedFace, kAccent, kText};
    case 4:
        return {kDisabledFace, kDisabledEdge, kDisabledMark};
    case 5:
        return toolbar ? Look{RGB(204, 232, 255), RGB(153, 209, 255), kText} : Look{kFace, kAccent, kText};
    case 6:
        return {kPressedFace, kAccent, kText};
    default:
        return {kFace, kEdge, kText};
    }
}

// Check boxes and radio buttons: four states unchecked, four checked (normal, hot, pressed, disabled).
Look BoxLook(int state) {
    switch ((state - 1) % 4) {
    case 1:
        return {RGB(255, 255, 255), kAccent, kText};
    case 2:
        return {kPressedFace, kAccent, kText};
    case 3:
        return {kDisabledFace, kDisabledEdge, kDisabledMark};
    default:
        return {RGB(255, 255, 255), RGB(51, 51, 51), kText};
    }
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A face with a one-pixel edge whose corner pixels are left to what lies below.
void Panel(HDC dc, const RECT& r, const Look& look) {
    if (r.right - r.left < 3 || r.bottom - r.top < 3) {
        Fill(dc, r, look.face);
        return;
    }
    Fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, look.face);
    Fill(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, look.edge);
    Fill(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, look.edge);
    Fill(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, look.edge);
    Fill(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, look.edge);
}

// A tick of two-pixel strokes from the left third down to the bottom third and up to the right.
void Tick(HDC dc, const RECT& r, COLORREF colour) {
    const LONG w = r.right - r.left;
    const LONG h = r.bottom - r.top;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (LONG d = 0; d < 2; ++d) {
        MoveToEx(dc, r.left + w * 2 / 10, r.top + h * 5 / 10 + d, nullptr);
        LineTo(dc, r.left + w * 4 / 10, r.top + h * 7 / 10 + d);
        LineTo(dc, r.left + w * 8 / 10 + 1, r.top + h * 3 / 10 + d - 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Shape(HDC dc, COLORREF face, COLORREF edge, int width, auto draw) {
    HBRUSH brush = CreateSolidBrush(face);
    HPEN pen = CreatePen(PS_SOLID, width, edge);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    draw();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void Radio(HDC dc, const RECT& r, int state) {
    const Look look = BoxLook(state);
    Shape(dc, look.face, look.edge, 1, [&] { Ellipse(dc, r.left, r.top, r.right, r.bottom); });
    if (state >= CBS_CHECKEDNORMAL) {
        const LONG inset = (r.right - r.left) * 3 / 10;
        Shape(dc, look.mark, look.mark, 1,
              [&] { Ellipse(dc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset); });
    }
}

// The stem's states: 1 and 3 point up (tip at the left or right), 4 and 6 down. Its base
// overpaints the body's edge where they meet, so the two read as one outline.
void Stem(HDC dc, const RECT& r, int state) {
    const bool up = state == 1 || state == 2 || state == 3;
    const LONG tipX = state == 1 || state == 6 ? r.left : r.right - 1;
    const LONG baseY = up ? r.bottom : r.top - 1;
    const LONG tipY = up ? r.top : r.bottom - 1;
    const POINT fill[] = {{r.left + 1, baseY}, {r.right - 1, baseY}, {tipX, tipY}};
    Shape(dc, kBalloonFace, kBalloonFace, 1, [&] { Polygon(dc, fill, 3); });
    HPEN pen = CreatePen(PS_SOLID, 1, kBalloonEdge);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, baseY, nullptr);
    LineTo(dc, tipX, tipY);
    LineTo(dc, r.right - 1, baseY);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The body: the same rounded rectangle as its region, filled and edged.
void Balloon(HDC dc, const RECT& r) {
    HRGN body = CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, 8, 8);
    HBRUSH face = CreateSolidBrush(kBalloonFace);
    HBRUSH edge = CreateSolidBrush(kBalloonEdge);
    FillRgn(dc, body, face);
    FrameRgn(dc, body, edge, 1, 1);
    DeleteObject(edge);
    DeleteObject(face);
    DeleteObject(body);
}

// The balloon's close box: 1 normal, 2 hot, 3 pressed.
void Close(HDC dc, const RECT& r, int state) {
    COLORREF cross = RGB(64, 64, 64);
    if (state == 2 || state == 3) {
        Fill(dc, r, state == 2 ? RGB(232, 17, 35) : RGB(241, 112, 122));
        cross = RGB(255, 255, 255);
    }
    const LONG side = std::min(r.right - r.left, r.bottom - r.top);
    const LONG inset = side / 4;
    const LONG left = r.left + (r.right - r.left - side) / 2 + inset;
    const LONG top = r.top + (r.bottom - r.top - side) / 2 + inset;
    const LONG n = side - 2 * inset;
    HPEN pen = CreatePen(PS_SOLID, 1, cross);
    HGDIOBJ old = SelectObject(dc, pen);
    for (LONG d = 0; d < 2; ++d) {
        MoveToEx(dc, left + d, top, nullptr);
        LineTo(dc, left + n + d, top + n);
        MoveToEx(dc, left + n - 1 + d, top, nullptr);
        LineTo(dc, left - 1 + d, top + n);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

void PaintPart(HDC dc, std::u16string_view themeClass, int part, int state, const RECT& rect) {
    if (themeClass == u"BUTTON") {
        switch (part) {
        case BP_CHECKBOX: {
            const Look look = BoxLook(state);
            Fill(dc, rect, look.edge);
            Fill(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, look.face);
            if (state >= CBS_CHECKEDNORMAL)
                Tick(dc, rect, look.mark);
            return;
        }
        case BP_RADIOBUTTON:
            Radio(dc, rect, state);
            return;
        case BP_GROUPBOX: {
            HBRUSH brush = CreateSolidBrush(RGB(213, 223, 229));
            FrameRect(dc, &rect, brush);
            DeleteObject(brush);
            return;
        }
        default:
            Panel(dc, rect, ButtonLook(state, false));
            return;
        }
    }
    if (themeClass == u"TOOLBAR") {
        if (state == 1)
            Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
        else
            Panel(dc, rect, ButtonLook(state, true));
        return;
    }
    if (themeClass == u"TOOLTIP") {
        if (part == TTP_BALLOONSTEM)
            Stem(dc, rect, state);
        else if (part == TTP_CLOSE)
            Close(dc, rect, state);
        else
            Balloon(dc, rect);
        return;
    }
    Panel(dc, rect, Look{kFace, kEdge, kText});
}

} // namespace theme
