/*
 * Draws the grid behind a graph from positions reported by two scale strips. Draw asks both for
 * their ticks and paints lines or dots there; when either axis lacks the tick interface or has no
 * ticks, it falls back to evenly spaced lines computed from each strip's last offset and step.
 * Positions are offsets from the left or top edge of the grid rectangle, which must therefore be
 * set before drawing. The strips are queried anew on each draw, so no positions are cached.
 */
#include "plot/GraphGraticule.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/gdi/gdi.h"

namespace ZOzuve1 {
namespace {

constexpr double kMaxLines = 10000.0;

// The ticks a strip hands out, or none when it has no tick interface.
struct StripTicks {
    ComPtr<IScaleStripTicks> ticks;
    RECT rect{0, 0, 0, 0};
    std::vector<ScaleTick> entries;
};

StripTicks ReadTicks(IUnknown* strip) {
    StripTicks t;
    t.ticks = QueryInterfacePtr<IScaleStripTicks>(strip, IID_IScaleStripTicks);
    if (t.ticks)
        t.ticks->GetStripRect(&t.rect);
    return t;
}

// Needs a tick interface, which Draw checks before calling. A count of zero or less leaves the
// list empty, and that sends Draw to the fallback.
void Fill(StripTicks& t) {
    LONG count = 0;
    t.ticks->GetTickCount(&count);
    if (count <= 0)
        return;
    t.entries.assign(static_cast<std::size_t>(count), ScaleTick{});
    LONG returned = 0;
    t.ticks->GetTicks(count, t.entries.data(), &returned);
    // Drops the unused tail when fewer ticks come back than were announced; the clamp keeps a
    // negative or oversized number from reaching resize.
    t.entries.resize(static_cast<std::size_t>(std::clamp<LONG>(returned, 0, count)));
}

// The strip's last grid-line offset and step, when it has a usable grid.
bool GridLines(IUnknown* object, double& last, double& step) {
    auto strip = QueryInterfacePtr<IScaleStrip>(object, IID_IScaleStrip);
    LONG word = 0;
    last = 0.0;
    step = 0.0;
    if (!strip || FAILED(strip->GetGridLines(&word, &last, &step)))
        return false;
    // The step must be negative because Offsets counts down from last and would otherwise not end.
    // With last 500, a step of -50 means 10 steps and passes, while -0.01 would mean 50000 and is
    // refused.
    return step < 0.0 && last / -step <= kMaxLines;
}

// edge + o truncated, for o = last, last + step, ... while o >= 0 (at most
// kMaxLines + 1 of them), where that is at most limit.
std::vector<int> Offsets(LONG edge, double last, double step, std::int64_t limit) {
    std::vector<int> result;
    // With edge 20, last 100, step -40 and limit 90 the offsets are 100, 60 and 20; 100 exceeds 90
    // - 20 = 70, so the result is 80 and 40. Testing before the cast keeps the sum within int.
    for (double o = last; o >= 0.0; o += step)
        if (o <= static_cast<double>(limit - edge))
            result.push_back(static_cast<int>(edge + static_cast<std::int64_t>(o)));
    return result;
}

class DottedPen {
public:
    // Width 0 gives a one-pixel pen, thin enough for GDI to honour the dotted style.
    DottedPen(HDC dc, COLORREF colour) : mDc(dc), mPen(CreatePen(PS_DOT, 0, colour)) {
        mOld = SelectObject(dc, mPen);
    }
    ~DottedPen() {
        // The old object goes back first, because a pen should not be deleted while it is selected
        // into a device context.
        SelectObject(mDc, mOld);
        DeleteObject(mPen);
    }
    DottedPen(const DottedPen&) = delete;
    DottedPen& operator=(const DottedPen&) = delete;

private:
    HDC mDc;
    HPEN mPen;
    HGDIOBJ mOld;
};

} // namespace

GraphGraticule::GraphGraticule(IUnknown* x, IUnknown* y, const GraphDisplayInfo& info) : mInfo(info) {
    SetScaleObjects(x, y);
}

void GraphGraticule::SetScaleObjects(IUnknown* x, IUnknown* y) {
    mX = ComPtr<IUnknown>(x);
    mY = ComPtr<IUnknown>(y);
}

bool GraphGraticule::Misses(const RECT* clip) const {
    if (clip == nullptr)
        return false;
    // Rectangles that only share an edge count as a miss: a clip starting at x 100 does not touch
    // a grid whose right edge is 100.
    return clip->left >= mRect.right || mRect.left >= clip->right || clip->top >= mRect.bottom ||
           mRect.top >= clip->bottom;
}

void GraphGraticule::Draw(HDC dc, HDC, const RECT* clip) {
    StripTicks x = ReadTicks(mX.Get());
    StripTicks y = ReadTicks(mY.Get());
    if (!x.ticks || !y.ticks) {
        if (!Misses(clip))
            DrawFallback(dc);
        return;
    }
    // A strip less than two pixels long suppresses the whole grid, including the fallback.
    if (x.rect.right - x.rect.left < 2 || y.rect.bottom - y.rect.top < 2)
        return;
    Fill(x);
    Fill(y);
    if (Misses(clip))
        return;
    if (!x.entries.empty() && !y.entries.empty())
        DrawTicks(dc, x.entries.data(), static_cast<int>(x.entries.size()), y.entries.data(),
                  static_cast<int>(y.entries.size()));
    else
        DrawFallback(dc);
}

void GraphGraticule::DrawTicks(HDC dc, const ScaleTick* xs, int nx, const ScaleTick* ys, int ny) const {
    // The right and bottom edges are excluded: with left 20 and right 220, positions 20 to 219
    // pass. Sums are made in 64 bits so that a large offset cannot wrap back into range.
    const auto inX = [this](std::int64_t X) { return mRect.left <= X && X < mRect.right; };
    const auto inY = [this](std::int64_t Y) { return mRect.top <= Y && Y < mRect.bottom; };
    if (mInfo.dotStyle != 0) {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const std::int64_t X = std::int64_t{mRect.left} + xs[i].offset;
                const std::int64_t Y = std::int64_t{mRect.top} + ys[j].offset;
                if (inX(X) && inY(Y))
                    SetPixel(dc, static_cast<int>(X), static_cast<int>(Y), mInfo.gridColour);
            }
        return;
    }
    DottedPen pen(dc, mInfo.gridColour);
    for (int i = 0; i < nx; ++i) {
        const std::int64_t X = std::int64_t{mRect.left} + xs[i].offset;
        if (!inX(X))
            continue;
        MoveToEx(dc, static_cast<int>(X), mRect.top, nullptr);
        LineTo(dc, static_cast<int>(X), mRect.bottom);
    }
    for (int j = 0; j < ny; ++j) {
        const std::int64_t Y = std::int64_t{mRect.top} + ys[j].offset;
        if (!inY(Y))
            continue;
        MoveToEx(dc, mRect.left, static_cast<int>(Y), nullptr);
        LineTo(dc, mRect.right, static_cast<int>(Y));
    }
}

void GraphGraticule::DrawFallback(HDC dc) const {
    if (!mX || !mY)
        return;
    double sx = 0.0, dx = 0.0, sy = 0.0, dy = 0.0;
    // Both axes need a usable grid; one alone draws nothing.
    if (!GridLines(mX.Get(), sx, dx) || !GridLines(mY.Get(), sy, dy))
        return;
    const std::vector<int> xs = Offsets(mRect.left, sx, dx, mRect.right);
    // This limit only keeps values within int. The line branch drops those below the bottom edge
    // itself and keeps one lying exactly on it.
    const std::vector<int> ys = Offsets(mRect.top, sy, dy, INT_MAX);
    if (mInfo.dotStyle != 0) {
        // Dots are bounded on x only.
        for (int X : xs)
            for (int Y : ys)
                SetPixel(dc, X, Y, mInfo.gridColour);
        return;
    }
    DottedPen pen(dc, mInfo.gridColour);
    for (int X : xs) {
        MoveToEx(dc, X, mRect.top, nullptr);
        LineTo(dc, X, mRect.bottom);
    }
    for (int Y : ys) {
        if (Y > mRect.bottom)
            continue;
        MoveToEx(dc, mRect.left, Y, nullptr);
        LineTo(dc, mRect.right, Y);
    }
}

} // namespace ZOzuve1
