/*
 * Draws a horizontal or vertical scale with ticks, labels and a caption, and lets the user drag it
 * to move the interval shown. The interval, the rectangle and the resolution are the shared state:
 * tick step, tick positions, labels and transform are computed from them afresh at each use, so
 * nothing cached can go stale. A strip may have a window, which paints itself and takes the mouse,
 * or none, when it is drawn on request. Mouse messages change the interval or the drag state and
 * then tell the observers.
 */
#include "host/graph/ScaleStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/framework/Text.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace Vantrel {
namespace {

constexpr const char16_t* kStripClass = u"VantrelScaleStrip";
constexpr int kLabelGap = 2; // screen pixels between a tick and its label
constexpr int kTitleGap = 4; // screen pixels between the labels and the title
constexpr int kFontPoints = 8;
constexpr int kMaxTicks = 1000;

LRESULT StripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer is stored only after CreateWindowExW has returned, so messages sent during
    // creation find null and get the default handling.
    auto* strip = reinterpret_cast<ScaleStrip*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (strip != nullptr)
        return strip->OnMessage(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void EnsureStripClass() {
    WNDCLASSW c{};
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, which asks the observers for
    // automatic scaling.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &StripProc;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = kStripClass;
    RegisterClassW(&c); // refused harmlessly when the desktop has it
}

// The smallest step of 1, 2 or 5 times a power of ten at least as large as x.
double NiceStepAtLeast(double x) {
    // x must be positive. For 0.03, p is 0.01; 0.01 and 0.02 are too small and 0.05 is returned.
    // The tolerance below keeps an x that rounding put a hair above 0.2 at 0.2 instead of sending
    // it to 0.5.
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= x * (1.0 - 1e-12))
            return m * p;
    return 10.0 * p;
}

// The pinned font at 8 points (11 pixels high on a 96-dpi screen).
HFONT MakeFont(int escapement, int dotsPerInch) {
    // A negative height asks for the height of the characters rather than of the cell. MulDiv
    // rounds 8 * 96 / 72 = 10.67 to 11. Escapement is in tenths of a degree.
    return CreateFontW(-MulDiv(kFontPoints, dotsPerInch, 72), 0, escapement, escapement, FW_NORMAL, 0, 0, 0,
                       DEFAULT_CHARSET, 0, 0, 0, 0x22, u"MS Shell Dlg 2");
}

void Text(HDC dc, int x, int y, UINT align, const std::u16string& text) {
    SetTextAlign(dc, align);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

ScaleStrip::ScaleStrip(bool axisX, DWORD style, DWORD id) : mAxisX(axisX), mStyle(style), mId(id) {}

ScaleStrip::~ScaleStrip() {
    if (mWindow != nullptr && IsWindow(mWindow)) {
        // The pointer is cleared first, so the messages DestroyWindow sends do not reach an object
        // that is being destroyed.
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
}

void* ScaleStrip::find(REFIID iid) {
    if (iid == IID_IScaleStrip)
        return static_cast<IScaleStrip*>(this);
    if (iid == IID_IScaleStripTicks)
        return static_cast<IScaleStripTicks*>(this);
    if (iid == IID_IScaleStripSpan)
        return static_cast<IScaleStripSpan*>(this);
    if (iid == IID_IScaleStripResolution)
        return static_cast<IScaleStripResolution*>(this);
    // A strip without a window does not offer IOleWindow, since it has no handle to give.
    if (iid == IID_IOleWindow && mWindow != nullptr)
        return static_cast<IOleWindow*>(this);
    return nullptr;
}

bool ScaleStrip::CreateWindowIn(HWND parent) {
    EnsureStripClass();
    // The window starts with no size and gets its place from SetRect. For a child window the menu
    // argument carries the control's id.
    mWindow = CreateWindowExW(0, kStripClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(mId)), nullptr, nullptr);
    if (mWindow == nullptr)
        return false;
    SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

int ScaleStrip::Device(int screenPixels) const {
    return MulDiv(screenPixels, mDotsPerInch, kScreenDotsPerInch);
}

int ScaleStrip::Length() const {
    return mAxisX ? mRect.right - mRect.left : mRect.bottom - mRect.top;
}

// A value v lies at (v + second) * first pixels from the strip's left or top edge. For 0 to 100
// over 200 pixels, the X pair is {2, 0} and puts 25 at 50. The Y pair is {-2, -100} and puts 25 at
// 150, with 100 at the top, as pixels count downwards.
ScalePair ScaleStrip::Transform() const {
    double span = mX1 - mX0;
    // An empty or non-finite span is taken as 1, which avoids dividing by zero.
    if (!std::isfinite(span) || span == 0.0)
        span = 1.0;
    const double length = Length();
    return mAxisX ? ScalePair{length / span, -mX0} : ScalePair{-length / span, -mX1};
}

double ScaleStrip::TickStep() const {
    const double span = std::abs(mX1 - mX0);
    const int length = Length();
    // A step of 0 means that there are no ticks; TickValues and Label both check for it.
    if (!std::isfinite(span) || span == 0.0 || length < 1)
        return 0.0;
    const double spacing = Device(mAxisX ? kMinTickSpacingX : kMinTickSpacingY);
    // With a span of 100 over 500 pixels and a least spacing of 40, the step must be at least 8
    // and becomes 10. The second bound holds the number of ticks to about kMaxTicks however small
    // the spacing is.
    return NiceStepAtLeast(std::max(span * spacing / length, span / kMaxTicks));
}

std::vector<double> ScaleStrip::TickValues() const {
    std::vector<double> values;
    const double step = TickStep();
    if (!(step > 0.0) || !std::isfinite(step))
        return values;
    const double low = std::min(mX0, mX1);
    const double high = std::max(mX0, mX1);
    const double tolerance = step * 1e-9;
    // Each value is a whole multiple of the step, not a running sum, so rounding errors do not add
    // up. From 3 to 21 with step 5, k starts at 1 and gives 5, 10, 15 and 20. The tolerances keep
    // a tick that falls on an end of the interval.
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + tolerance; k += 1.0) {
        const double v = k * step;
        // Values next to zero, and the negative zero that ceil can give, become plain 0, so no
        // label reads "-0".
        values.push_back(std::abs(v) < tolerance ? 0.0 : v);
    }
    return values;
}

// Gives one tick for each of TickValues, in the same order; the drawing code pairs the two lists
// by index.
std::vector<ScaleTick> ScaleStrip::Ticks() const {
    const ScalePair t = Transform();
    std::vector<ScaleTick> ticks;
    for (double v : TickValues())
        ticks.push_back({static_cast<std::int32_t>(std::lround((v + t.second) * t.first)), 1});
    return ticks;
}

std::u16string ScaleStrip::Label(double value) const {
    const double step = TickStep();
    // As many decimals as the step needs: 0.05 has a floored logarithm of -2 and gets 2, while 20
    // would get -1, raised to 0. The small addition stops a logarithm just under a whole number,
    // as 0.001 may give, from adding a decimal.
    const int decimals =
        step > 0.0 ? std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return Utf8ToUtf16(text);
}

std::u16string ScaleStrip::Caption() const {
    return mUnit.empty() ? mTitle : mTitle + u" (" + mUnit + u")";
}

// IScaleStrip

HRESULT ScaleStrip::SetOriginAndTitle(const ScalePair* origin, const WCHAR* title) {
    // A null argument leaves that part as it was.
    if (origin != nullptr)
        mOrigin = *origin;
    if (title != nullptr)
        mTitle = title;
    Repaint();
    return S_OK;
}

HRESULT ScaleStrip::GetOriginAndTitle(ScalePair* origin, BSTR* title) {
    if (origin != nullptr)
        *origin = mOrigin;
    if (title != nullptr)
        *title = MakeBstr(mTitle);
    return S_OK;
}

HRESULT ScaleStrip::SetInterval(const ScalePair* interval) {
    if (interval == nullptr)
        return E_POINTER;
    // The pair holds the end of the interval in first and its start in second; GetInterval returns
    // them the same way round.
    mX0 = interval->second;
    mX1 = interval->first;
    Repaint();
    if (mWindow != nullptr)
        Notify([this](IDragScaleObserver& o) { o.OnScalingChanged(mId, 0, 0); });
    return S_OK;
}

HRESULT ScaleStrip::GetInterval(ScalePair* interval) {
    if (interval == nullptr)
        return E_POINTER;
    *interval = {mX1, mX0};
    return S_OK;
}

HRESULT ScaleStrip::SetRect(const RECT* rect) {
    if (rect == nullptr)
        return E_POINTER;
    mRect = *rect;
    if (mWindow != nullptr)
        MoveWindow(mWindow, mRect.left, mRect.top, mRect.right - mRect.left, mRect.bottom - mRect.top, TRUE);
    return S_OK;
}

HRESULT ScaleStrip::GetTransform(ScalePair* transform) {
    if (transform == nullptr)
        return E_POINTER;
    *transform = Transform();
    return S_OK;
}

HRESULT ScaleStrip::Refresh(LONG) {
    Repaint();
    return S_OK;
}

HRESULT ScaleStrip::GetGridLines(LONG* word, double* lastOffset, double* step) {
    if (word == nullptr || lastOffset == nullptr || step == nullptr)
        return E_POINTER;
    const std::vector<ScaleTick> ticks = Ticks();
    *word = 0;
    *lastOffset = 0.0;
    *step = 0.0;
    // The step is the mean distance, negative because it leads back from the largest offset: ticks
    // at 0, 50 and 100 give a last offset of 100 and a step of -50. Averaging evens out the
    // rounding of single ticks to whole pixels. With fewer than two ticks all results stay 0.
    if (ticks.size() >= 2) {
        const auto [low, high] = std::minmax(ticks.front().offset, ticks.back().offset);
        *lastOffset = high;
        *step = -static_cast<double>(high - low) / static_cast<double>(ticks.size() - 1);
    }
    return S_OK;
}

HRESULT ScaleStrip::SetUnit(const WCHAR* unit) {
    // Null clears the unit, unlike a null title, which keeps the old one.
    mUnit = unit != nullptr ? unit : u"";
    Repaint();
    return S_OK;
}

HRESULT ScaleStrip::Show(VARIANT_BOOL show) {
    mShown = show != VARIANT_FALSE;
    if (mWindow != nullptr)
        ShowWindow(mWindow, mShown ? SW_SHOW : SW_HIDE);
    return S_OK;
}

HRESULT ScaleStrip::Draw(HDC dc, HDC, VARIANT_BOOL) {
    // A hidden strip is not an error: nothing is drawn and the call succeeds.
    if (!mShown || dc == nullptr)
        return S_OK;
    HFONT font = MakeFont(0, mDotsPerInch);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HPEN pen = CreatePen(PS_SOLID, Device(1), RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    const UINT oldAlign = GetTextAlign(dc);
    if (mAxisX)
        DrawX(dc, font);
    else
        DrawY(dc, font);
    // The caller's settings are put back in full. The pen and the font are deselected before they
    // are deleted, because GDI objects must not be deleted while selected into a device context.
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return S_OK;
}

void ScaleStrip::DrawX(HDC dc, HFONT) const {
    const int tick = Device(kTickLength), labelGap = Device(kLabelGap);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const std::vector<double> values = TickValues();
    const std::vector<ScaleTick> ticks = Ticks();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const int x = mRect.left + ticks[i].offset;
        MoveToEx(dc, x, mRect.top, nullptr);
        LineTo(dc, x, mRect.top + tick);
        // A label at an end of the strip stays inside it.
        const std::u16string label = Label(values[i]);
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
        // A label 30 wide at the left end would start at -15 and is moved to the edge. The max
        // keeps the upper bound from falling below the lower one, which std::clamp requires, so a
        // label wider than the strip starts at its left edge.
        const int left = std::clamp(x - size.cx / 2, static_cast<int>(mRect.left),
                                    std::max<int>(mRect.left, mRect.right - size.cx));
        Text(dc, left, mRect.top + tick + labelGap, TA_LEFT | TA_TOP, label);
    }
    // The caption goes one line of text below the labels, centred on the strip.
    Text(dc, (mRect.left + mRect.right) / 2, mRect.top + tick + labelGap + tm.tmHeight + Device(kTitleGap),
         TA_CENTER | TA_TOP, Caption());
}

void ScaleStrip::DrawY(HDC dc, HFONT) const {
    const int tick = Device(kTickLength), labelGap = Device(kLabelGap);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const std::vector<double> values = TickValues();
    const std::vector<ScaleTick> ticks = Ticks();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const int y = mRect.top + ticks[i].offset;
        MoveToEx(dc, mRect.right - tick, y, nullptr);
        LineTo(dc, mRect.right, y);
        // A label at an end of the strip stays inside it.
        const int top = std::clamp(y - static_cast<int>(tm.tmHeight) / 2, static_cast<int>(mRect.top),
                                   std::max<int>(mRect.top, mRect.bottom - tm.tmHeight));
        Text(dc, mRect.right - tick - labelGap, top, TA_RIGHT | TA_TOP, Label(values[i]));
    }
    // 900 tenths of a degree turn the text to read upwards. The font must be selected before the
    // caption is measured, since fits uses the font in the device context.
    HFONT turned = MakeFont(900, mDotsPerInch);
    HGDIOBJ old = SelectObject(dc, turned);
    // Turned up, the top of the text faces the strip's left edge. A caption longer than the strip
    // shows its title alone, and a title longer still its first letters and "...".
    const int room = mRect.bottom - mRect.top;
    // The extent is measured along the text, so for turned text its width is compared with the
    // strip's height.
    const auto fits = [&](const std::u16string& text) {
        SIZE extent{0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return text.empty() || extent.cx <= room;
    };
    std::u16string caption = Caption();
    if (!fits(caption))
        caption = mTitle;
    // Each pass drops at least one letter, and then any spaces left at the end, so that "Left V"
    // becomes "Left..." and not "Left ...". With no letters left the caption is empty, which
    // always fits, so the loop ends.
    for (std::size_t letters = mTitle.size(); !fits(caption);) {
        letters = letters > 1 ? letters - 1 : 0;
        while (letters > 0 && mTitle[letters - 1] == u' ')
            --letters;
        caption = letters > 0 ? mTitle.substr(0, letters) + u"..." : std::u16string();
    }
    Text(dc, mRect.left + labelGap, (mRect.top + mRect.bottom) / 2, TA_CENTER | TA_TOP, caption);
    SelectObject(dc, old);
    DeleteObject(turned);
}

HRESULT ScaleStrip::SetLimits(const ScalePair* limits) {
    if (limits == nullptr)
        return E_POINTER;
    mLimits = *limits;
    return S_OK;
}

HRESULT ScaleStrip::AddObserver(IDragScaleObserver* observer) {
    if (observer == nullptr)
        return E_POINTER;
    // The list holds a reference to each observer until RemoveObserver gives it back. An observer
    // added twice is called twice and has to be removed twice.
    observer->AddRef();
    mObservers.push_back(observer);
    return S_OK;
}

HRESULT ScaleStrip::RemoveObserver(IDragScaleObserver* observer) {
    auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it == mObservers.end())
        return S_FALSE;
    // The entry is erased before Release, so an observer that goes with this reference is no
    // longer in the list. An observer not found gives S_FALSE.
    mObservers.erase(it);
    observer->Release();
    return S_OK;
}

HRESULT ScaleStrip::SetBounds(double second, double first) {
    mBounds = {second, first};
    return S_OK;
}

HRESULT ScaleStrip::SetMinSpan(const ScalePair* span) {
    if (span == nullptr)
        return E_POINTER;
    mMinSpan = *span;
    return S_OK;
}

HRESULT ScaleStrip::GetStyle(DWORD* style) {
    if (style == nullptr)
        return E_POINTER;
    *style = mStyle;
    return S_OK;
}

HRESULT ScaleStrip::SetStyle(DWORD style) {
    // The axis was settled when the strip was constructed; a new style does not turn it.
    mStyle = style;
    return S_OK;
}

// The strip itself: its ticks follow the drag.
HRESULT ScaleStrip::GetDragLink(LONG, IUnknown** link) {
    if (link == nullptr)
        return E_POINTER;
    *link = static_cast<IScaleStrip*>(this);
    // The caller gets a reference of its own and must release it.
    AddRef();
    return S_OK;
}

// IScaleStripTicks

HRESULT ScaleStrip::GetTickCount(LONG* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<LONG>(Ticks().size());
    return S_OK;
}

HRESULT ScaleStrip::GetTicks(LONG capacity, ScaleTick* ticks, LONG* returned) {
    // A null array is accepted with a capacity of 0. A negative capacity counts as 0, and with 12
    // ticks and a capacity of 5 the first 5 are copied and 5 is returned.
    if (returned == nullptr || (capacity > 0 && ticks == nullptr))
        return E_POINTER;
    const std::vector<ScaleTick> all = Ticks();
    const auto n = static_cast<LONG>(
        std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max<LONG>(capacity, 0))));
    std::copy_n(all.begin(), n, ticks);
    *returned = n;
    return S_OK;
}

HRESULT ScaleStrip::GetStripRect(RECT* rect) {
    if (rect == nullptr)
        return E_POINTER;
    *rect = mRect;
    return S_OK;
}

HRESULT ScaleStrip::SetSpan(double span, double start) {
    // A start of 20 and a span of 80 show 20 to 100. Unlike SetInterval, this neither repaints nor
    // tells the observers.
    mX0 = start;
    mX1 = start + span;
    return S_OK;
}

HRESULT ScaleStrip::SetResolution(LONG dotsPerInch, LONG* previous) {
    if (dotsPerInch <= 0)
        return E_INVALIDARG;
    // The old value lets a caller draw at another resolution and then put this one back. The
    // resolution also scales the least tick spacing, so the tick step can change with it.
    if (previous != nullptr)
        *previous = mDotsPerInch;
    mDotsPerInch = dotsPerInch;
    return S_OK;
}

HRESULT ScaleStrip::GetWindow(HWND* window) {
    if (window == nullptr)
        return E_POINTER;
    *window = mWindow;
    return mWindow != nullptr ? S_OK : E_FAIL;
}

// The window.

void ScaleStrip::Repaint() const {
    if (mWindow != nullptr)
        InvalidateRect(mWindow, nullptr, TRUE);
}

template <class Call> void ScaleStrip::Notify(Call call) {
    // A copy: an observer may go while it is told.
    const std::vector<IDragScaleObserver*> observers = mObservers;
    // Each observer is looked up in the live list again before its call, so one that an earlier
    // call removed is skipped. One added meanwhile is not told this time.
    for (IDragScaleObserver* o : observers)
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end())
            call(*o);
}

void ScaleStrip::Pan(int pixels) {
    const ScalePair t = Transform();
    // The interval moves against the drag, so the values follow the pointer. With 2 pixels to a
    // unit, dragging an X strip 20 to the right turns 0 to 100 into -10 to 90. On a Y strip the
    // factor is negative, and dragging 20 down gives 10 to 110.
    const double shift = -pixels / t.first;
    mX0 += shift;
    mX1 += shift;
    Repaint();
    Notify([this](IDragScaleObserver& o) { o.OnScalingChanged(mId, 0, 0); });
}

void ScaleStrip::EndDrag() {
    if (!mDragging)
        return;
    // Cleared before the observers are told, so that the WM_CAPTURECHANGED and WM_LBUTTONUP of one
    // release report a single end of the drag.
    mDragging = false;
    Notify([this](IDragScaleObserver& o) { o.OnEndDrag(mId, 0); });
}

LRESULT ScaleStrip::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Draw works in the coordinates of mRect, while the window's client area starts at 0, 0.
        // Moving the origin brings the rectangle's corner to the window's corner.
        SetViewportOrgEx(dc, -mRect.left, -mRect.top, nullptr);
        Draw(dc, nullptr, VARIANT_FALSE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // With the capture, moves and the release arrive even when the pointer has left the strip.
        SetCapture(hwnd);
        mDragging = true;
        mDragFrom = p;
        Notify([this](IDragScaleObserver& o) { o.OnBeginDrag(mId, 0); });
        return 0;
    case WM_MOUSEMOVE:
        if (mDragging) {
            // Only movement along the axis counts, measured from the previous move, so each
            // message pans by its own share.
            const int travel = mAxisX ? p.x - mDragFrom.x : p.y - mDragFrom.y;
            mDragFrom = p;
            if (travel != 0)
                Pan(travel);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture(); // WM_CAPTURECHANGED ends the drag
        EndDrag();
        return 0;
    case WM_CAPTURECHANGED:
        EndDrag();
        return 0;
    case WM_LBUTTONDBLCLK:
        Notify([this](IDragScaleObserver& o) { o.OnAutoScale(mId); });
        return 0;
    case WM_NCDESTROY:
        // This is the last message a window gets, also when its parent destroys it. From here on
        // the strip behaves as one without a window.
        mWindow = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace Vantrel
