/*
 * Draws the loops of an analysis as points on a 2D graph, with an optional regression line, a
 * read-out of the point nearest the pointer, and copy and print output. A document change marks
 * bits in mPending; ProcessPendingChanges runs their handlers, which rebuild plotters and axes,
 * and then fits the scales. The points are split into chunks, each with its own ViewPlotData,
 * plotter and annotation, and are fetched from the view when a chunk is drawn. The redraw messages
 * start and end a time budget that ContinueDrawing checks between chunks. RenderToDC repeats the
 * build on a hidden graph that shares the chunk data with the one on screen.
 */
#include "views/TarvikGraphViewBase.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/EventStats.h"
#include "controls/ClipboardText.h"
#include "controls/FontSelectionGuard.h"
#include "controls/UiFont.h"
#include "core/LocaleInfo.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "document/HostLoopData.h"
#include "document/TarvikDocument.h"
#include "module/GraphDisplayInfoFromHost.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "resources/ModuleImages.h"
#include "views/ViewControls.h"
#include "workflow/ChannelQueries.h"

namespace Tarvik {

namespace {

Ovo::String FormatWithTitle(UINT format, const Ovo::String& title) {
    Ovo::OFormatStringStream out(CachedString(format));
    out << title;
    return out.str();
}

} // namespace

// The font is made on the first call and shared by later callers for the life of the module, so no
// caller may delete it.
HFONT ViewTitleFont() {
    static const HFONT font = [] {
        LOGFONTW f{};
        f.lfHeight = 13;
        f.lfWeight = 400;
        f.lfCharSet = DEFAULT_CHARSET;
        std::u16string face = u"Tahoma";
        // The copy brings no terminating zero; the zero-initialised LOGFONTW already supplies it
        // after the six letters.
        std::copy(face.begin(), face.end(), f.lfFaceName);
        return CreateFontIndirectW(&f);
    }();
    return font;
}

namespace {

// Whether a shown end follows its limit: within a relative 1e-6 of it, or both next to zero.
bool Follows(double shown, double limit) {
    // Next to zero the relative test below would fail: 1e-13 against 0 differs by far more than a
    // millionth of 1e-13.
    if (std::fabs(shown) < 1e-12 && std::fabs(limit) < 1e-12)
        return true;
    // For example, 100.00005 follows 100, because the difference of 0.00005 is below the allowed
    // 0.0001.
    return std::fabs(shown - limit) <= std::max(std::fabs(shown), std::fabs(limit)) * 1e-6;
}

} // namespace

// Loads a text on its first use and keeps it. The returned reference stays valid while others are
// added, because std::map does not move its elements. The map has no lock of its own.
const Ovo::String& CachedString(UINT id) {
    static std::map<UINT, Ovo::String> texts;
    auto it = texts.find(id);
    if (it == texts.end())
        it = texts.emplace(id, LoadModuleString(id)).first;
    return it->second;
}

void DrawCornerNotice(HDC dc, const RECT& plot, const Ovo::String& text) {
    OWL::TDC wrapped(dc);
    FontSelectionGuard font(wrapped, GetUiFontPointSize(dc, false, false));
    // The 12 pixels are the margins of 6 on either side. A plot narrower than that still gives a
    // width of 1, so the line fitting never receives zero or a negative width.
    const std::vector<std::u16string> lines =
        ZOzuve1::FitLines(dc, text.ToU16String(), std::max<int>(1, plot.right - plot.left - 12));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    int y = plot.bottom - 6 - static_cast<int>(lines.size()) * tm.tmHeight;
    for (const std::u16string& line : lines) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        TextOutW(dc, plot.right - extent.cx - 6, y, line.c_str(), static_cast<int>(line.size()));
        y += tm.tmHeight;
    }
    SetBkMode(dc, oldMode);
}

// --- ViewPlotData ---------------------------------------------------------------------------------

bool ViewPlotData::GetData(int, int* count, int* firstIndex, const float** xs, const float** ys,
                           const COLORREF** colours, COLORREF* colour, std::uint32_t* flags) {
    *count = 0;
    *firstIndex = 0;
    *xs = *ys = nullptr;
    *colours = nullptr;
    *flags = ZOzuve1::kDrawMarkers;
    // Red as a COLORREF. It stays in force when GetChunkPoints returns early, since that path does
    // not touch the colour.
    COLORREF c = 255;
    mView.GetChunkPoints(mChunk, *count, *xs, *ys, c);
    *colour = c;
    return *count > 0;
}

// Asking has a side effect: ContinueDrawing notes that a chunk was drawn in this redraw and may
// set the timed-out flag. An extra call would use up the first chunk's exemption from the time
// limit.
bool ViewPlotData::CanDraw(int) {
    return mView.ContinueDrawing();
}

// A picture or a page is drawn whole, at its own resolution.
ZOzuve1::MarkerPicture* ViewPlotData::KeptMarkers() {
    return mMarkers != nullptr && !mView.RenderingForOutput() ? mMarkers.get() : nullptr;
}

// --- SharedBasicAnnotation ------------------------------------------------------------------------

SharedBasicAnnotation::SharedBasicAnnotation(TarvikGraphViewBase& view, std::shared_ptr<NearestHit> hit,
                                             ViewPlotData& data)
    : mView(view), mHit(std::move(hit)), mData(data) {
    SetSource(&data, 0, false);
    SetMarkSize(6);
    SetMarkStyle(ZOzuve1::BasicAnnotation::kCross);
}

bool SharedBasicAnnotation::FollowPointer(int x, int y, const RECT& plot) {
    if (!BasicAnnotation::FollowPointer(x, y, plot))
        return false;
    const ZOzuve1::ScaleMap* xm = Map(ZOzuve1::Axis::X);
    const ZOzuve1::ScaleMap* ym = Map(ZOzuve1::Axis::Y);
    // The distance is measured in axis values, not in pixels, and is left squared because it is
    // only compared with other squared distances.
    const double dx = XValue() - xm->ToValue(x, plot.left);
    const double dy = YValue() - ym->ToValue(y, plot.top);
    const double d2 = dx * dx + dy * dy;
    // The chunks' annotations compete through the shared hit. With squared distances 25, 9 and 30
    // in turn, the second replaces the first and the third changes nothing. On a tie the earlier
    // chunk keeps the hit, and only a new best rewrites the read-out.
    if (mHit->found && mHit->best <= d2)
        return true;
    *mHit = NearestHit{true, d2, mData.Chunk()};
    mView.SetReadout(mView.FormatReadout(XValue(), YValue()));
    return true;
}

// Each chunk's annotation follows a nearest point of its own, so without the Mine() test several
// chunks could offer a hint for one pointer position. OnDraw has the same gate for the mark.
bool SharedBasicAnnotation::GetHint(ZOzuve1::TrackInfo* info) {
    return Mine() && BasicAnnotation::GetHint(info);
}

void SharedBasicAnnotation::OnDraw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) {
    if (Mine())
        BasicAnnotation::OnDraw(dc, attributeDc, plot, clip);
}

bool SharedBasicAnnotation::Click(const RECT& plot, UINT, POINT, POINT point) {
    const ZOzuve1::ScaleMap* xm = Map(ZOzuve1::Axis::X);
    const ZOzuve1::ScaleMap* ym = Map(ZOzuve1::Axis::Y);
    if (xm == nullptr || ym == nullptr)
        return false;
    // The click is tested afresh against this chunk's points rather than taken from the shared
    // hit. The test wants coordinates relative to the plot, and the index it gives counts within
    // the chunk; PointClicked adds the chunk's start.
    ZOzuve1::TrackInfo record;
    record.mouseX = point.x - plot.left;
    record.mouseY = point.y - plot.top;
    record.plot = plot;
    if (!mData.HitTest(0, &record) || !record.found)
        return false;
    mView.PointClicked(mData, static_cast<int>(record.index));
    return true;
}

// A mark that was shown goes: the graph is drawn again without it.
bool NearestHitReset::FollowPointer(int, int, const RECT&) {
    // The flag has to be read before the hit is cleared, or the vanished mark would not be
    // reported.
    const bool marked = mHit->found;
    *mHit = NearestHit{};
    return marked;
}

void AbandonedDrawingAnnotation::OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) {
    // ContinueDrawing sets this flag while the chunks are drawn, and the end-of-redraw message
    // clears it, so the notice belongs to the redraw that was cut short.
    if (!mView.DrawingTimedOut())
        return;
    DrawCornerNotice(dc, plot, CachedString(kDrawingTimedOutText));
}

void EmptyPlotAnnotation::OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) {
    const Ovo::String reason = mView.EmptyPlotReason();
    if (reason.Length() > 0)
        DrawCornerNotice(dc, plot, reason);
}

// --- TarvikGraphViewBase --------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TarvikGraphViewBase, TarvikViewBase)
EV_WM_SIZE, EV_COMMAND(TarvikGraphViewBase::kHelpButtonId, ShowHelp), EV_WM_CTLCOLORBTN, EV_WM_CTLCOLORSTATIC,
    END_RESPONSE_TABLE;

// The host's preferred-size question, its redraw and display-settings notices, its copy, print and
// preview commands, and the regression copy of the Edit menu (message 30).
ZARCommandTable& TarvikGraphViewBase::CommandTable() {
    using Rows = TableRows<TarvikGraphViewBase>;
    // One table, built on the first call, serves all instances. The regression command appears
    // twice under the same id, once to run it and once to set its menu state.
    static ZARCommandTable table{
        Rows::Observer<&TarvikGraphViewBase::OnPreferredSizeQuery>(&FixedId<kPreferredSizeQueryId>),
        Rows::Observer<&TarvikGraphViewBase::OnRedrawNotice>(&SpaceId<HostMsgGuid3A7D, kRedrawNotice>),
        Rows::Observer<&TarvikGraphViewBase::OnGraphRedrawNotice>(
            &SpaceId<HostMsgGuid3A7D, kGraphRedrawNotice>),
        Rows::Observer<&TarvikGraphViewBase::OnDisplaySettingsNotice>(
            &SpaceId<HostMsgGuid3A7D, kDisplaySettingsNotice>),
        Rows::Message<&TarvikGraphViewBase::MsgCopyGraph>(&FixedId<kCopyMessageId>),
        Rows::Message<&TarvikGraphViewBase::PrintView>(&FixedId<kPrintMessageId>),
        Rows::Message<&TarvikGraphViewBase::PreviewView>(&FixedId<kPreviewMessageId>),
        Rows::Command<&TarvikGraphViewBase::CopyRegressionCommand>(&DocMsgId<DocMsg::CopyRegressionCommand>),
        Rows::Enabler<&TarvikGraphViewBase::UpdateCopyRegressionCommand>(
            &DocMsgId<DocMsg::CopyRegressionCommand>),
    };
    return table;
}

TarvikGraphViewBase::TarvikGraphViewBase(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                                         OwlDocViewClassBase* viewClass, ULONG_PTR creation,
                                         std::int32_t stepId)
    : TarvikViewBase(parent, document, view, viewClass, creation, stepId),
      mGraph(new ZOzuve1::Graph2DWindow(this)),
      mHelpButton(std::make_unique<OvoControls::TBmpTxtButton>(this, kHelpButtonId, u"",
                                                               viewClass ? viewClass->Module() : nullptr)) {
    // The help button lies over the graph: the graph does not paint over it.
    mGraph->Attr.Style |= WS_CLIPSIBLINGS;
}

// The two redraw styles repaint the whole window when its size changes. Windows takes a system
// colour as a class brush in the form index + 1. The const_cast is needed because
// UseWhiteBackground is not const.
void TarvikGraphViewBase::GetWindowClass(WNDCLASSW& windowClass) const {
    TarvikViewBase::GetWindowClass(windowClass);
    windowClass.style |= CS_HREDRAW | CS_VREDRAW;
    windowClass.hbrBackground = const_cast<TarvikGraphViewBase*>(this)->UseWhiteBackground()
                                    ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                    : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
}

// Transparent text lets the returned brush show behind it. The brush follows the same choice as
// PaintBackground, so controls blend into the view; both are system-owned and must not be deleted.
HBRUSH TarvikGraphViewBase::EvCtlColor(HDC dc, HWND) {
    SetBkMode(dc, TRANSPARENT);
    return UseWhiteBackground() ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                : GetSysColorBrush(COLOR_3DFACE);
}

void TarvikGraphViewBase::ShowHelp() {
    ShowHostHelp(Document(), GetHelpTopic());
}

int TarvikGraphViewBase::MeasureControlText(int id, HFONT font) {
    const Ovo::String text = GetDlgItemString(id);
    const HDC dc = GetDC(GetHandle());
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    // Text width depends on the selected font, so the font is selected before measuring and the
    // old one is put back before the DC is released.
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.Length()), &extent);
    SelectObject(dc, old);
    ReleaseDC(GetHandle(), dc);
    return extent.cx;
}

std::span<const ViewCommandDescription> TarvikGraphViewBase::GetCommandDescriptions() {
    // The returned span only points at this array, which therefore has to be static to outlive the
    // call.
    static constexpr ViewCommandDescription kCommands[] = {
        {u"Edit|Copy PV Regression^DATA_21", DocMsg::CopyRegressionCommand, kCopyRegressionFormat, 0},
    };
    return kCommands;
}

void TarvikGraphViewBase::OnGraphRedrawNotice() {
    // The qualified call runs TWindow's own Invalidate, even where the graph class has an
    // override. The same form is used for the other graph invalidations in this view.
    if (mGraph->IsWindow())
        mGraph->OWL::TWindow::Invalidate(false);
    Invalidate(false);
}

void TarvikGraphViewBase::OnDisplaySettingsNotice() {
    FetchDisplaySettings();
    mGraph->SetDisplayInfo(mDisplaySettings);
    if (mGraph->IsWindow())
        mGraph->OWL::TWindow::Invalidate(false);
}

void TarvikGraphViewBase::FetchDisplaySettings() {
    const ExtLib::GraphDisplayInfoFromHost host(GetHostView().Get());
    if (host.FromHost()) {
        mDisplaySettings = host.Info();
        return;
    }
    // Without the host's preferences: the defaults, keeping the graph's dot style and shown flag.
    struct Target {
        // DefaultGraphDisplayInfo delivers its result through a SetDisplayInfo call. This small
        // adapter directs it into mDisplaySettings, so that no graph window is needed.
        ZOzuve1::GraphDisplayInfo& info;
        void SetDisplayInfo(const ZOzuve1::GraphDisplayInfo& given) { info = given; }
    } target{mDisplaySettings};
    ExtLib::DefaultGraphDisplayInfo(target, mDisplaySettings.dotStyle, mDisplaySettings.shown);
}

// The plotters hold pointers into mChunks and the annotations hold references to this view. They
// are removed in the destructor's body because the members are destroyed after it.
TarvikGraphViewBase::~TarvikGraphViewBase() {
    mGraph->RemoveAllPlotters();
    mGraph->RemoveAllAnnotations();
}

// Null when the document has no loop data; the callers here test for it before use.
TarvikData* TarvikGraphViewBase::Loops() const {
    return LoopDataOf(Document());
}

// Counts the loops included in the statistics, and gives 0 when the loop data or the statistics do
// not exist, so callers need no null check of their own.
int TarvikGraphViewBase::LoopCount() const {
    TarvikData* loops = Loops();
    const EventStats* stats = loops != nullptr ? loops->GetVChanData().GetStats() : nullptr;
    return stats != nullptr ? stats->included() : 0;
}

bool TarvikGraphViewBase::IsLatestLoopsOnly() {
    TarvikData* loops = Loops();
    return loops != nullptr && loops->IsOnlineMode();
}

void TarvikGraphViewBase::SetupWindow() {
    if (HasTitleText())
        mTitleText = std::make_unique<StaticText>(this);
    TarvikViewBase::SetupWindow();
    if (mTitleText) {
        mTitleText->Create();
        mTitleText->SetFont(ViewTitleFont());
        mTitleText->SetText(Ovo::String());
        mTitleText->SetColours(GetSysColor(COLOR_BTNTEXT),
                               UseWhiteBackground() ? RGB(255, 255, 255) : GetSysColor(COLOR_3DFACE));
    }
    // The bounds are opened to the full range of a double. Limits and shown range then both start
    // at 0 to 1, so the first AutoScale finds the shown range following its limits and moves the
    // two together.
    mGraph->SetXScaleBounds(-DBL_MAX, DBL_MAX);
    mGraph->SetXScaleLimits(0, 1);
    mGraph->SetDomain(0, 1);
    mGraph->SetYScaleBounds(-DBL_MAX, DBL_MAX);
    mGraph->SetYScaleLimits(0, 1);
    mGraph->SetRange(0, 1);
    mGraph->SetXScaleStyleBit();
    mGraph->SetYScaleStyleBit();
    // Through these registrations ReceiveMessage hears of the start and end of each redraw, which
    // the time budget needs, and of pointer tracking, which the title's read-out needs.
    mGraph->AddRedrawReceiver(this);
    mGraph->AddMouseReceiver(this);
    mHelpButton->SetGlyphBitmap(kHelpGlyphBitmap);
    mHelpButton->SetTipText(GetHelpTipText());
    // Only the stacking order changes here: the button goes above the graph, whose WS_CLIPSIBLINGS
    // style then leaves its area unpainted. EvSize gives it its place and size.
    mHelpButton->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The settings are fetched before the first build, because RebuildPlot hands mDisplaySettings
    // to the graph.
    FetchDisplaySettings();
    OnDocumentDataChanged(0);
}

void TarvikGraphViewBase::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
    // Changes still pending are applied before painting, so that the graph is not drawn from
    // plotters and axes that no longer match the document. The title is told to repaint only after
    // the background fill.
    ProcessPendingChanges();
    PaintBackground(dc.GetHDC());
    if (mTitleText && mTitleText->IsWindow())
        mTitleText->Invalidate(true);
    ViewBase::Paint(dc, erase, rect);
}

void TarvikGraphViewBase::PaintBackground(HDC dc) {
    const OWL::TRect client = GetClientRect();
    FillRect(dc, &client,
             UseWhiteBackground() ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                  : GetSysColorBrush(COLOR_3DFACE));
}

void TarvikGraphViewBase::GetCopyCommandText(Ovo::String& text) {
    text = FormatWithTitle(kCopyViewFormat, GetViewTitle());
}

void TarvikGraphViewBase::GetPrintCommandText(Ovo::String& text) {
    text = FormatWithTitle(kPrintViewFormat, GetViewTitle());
}

// The argument is ignored: whatever changed, each change bit is marked and the handlers run at
// once instead of waiting for the next paint.
void TarvikGraphViewBase::OnDocumentDataChanged(std::uint32_t) {
    for (int bit = 0; bit < kChangeBits; ++bit)
        MarkChanged(bit);
    if (mGraph->IsWindow())
        mGraph->OWL::TWindow::Invalidate(false);
    ProcessPendingChanges();
    Invalidate(true);
}

// Runs the handlers of the marked bits, lowest first. The search restarts from bit 0 on each pass,
// so if the handler of bit 1 marks bit 0, that one runs before a waiting bit 2. Bits left after
// the last pass stay marked for the next call.
void TarvikGraphViewBase::ProcessPendingChanges() {
    if (mPending.none())
        return;
    OnBeforeChanges(mPending);
    // A handler may set further bits; a handler that keeps setting them cannot hang the view.
    for (int pass = 0; pass < 102 && mPending.any(); ++pass) {
        int bit = 0;
        while (!mPending.test(static_cast<std::size_t>(bit)))
            ++bit;
        // The bit is cleared before its handler runs. Cleared afterwards, a mark that the handler
        // sets on its own bit would be lost.
        mPending.reset(static_cast<std::size_t>(bit));
        switch (bit) {
        case 0:
            OnChangeBit0(*mGraph);
            break;
        case 1:
            RebuildPlot(*mGraph);
            break;
        case 2:
            UpdateAxes(*mGraph);
            break;
        default:
            OnOtherChange(bit);
            break;
        }
    }
    // Scaling comes after the handlers because it asks for the extent of the data they may just
    // have brought up to date.
    AutoScale();
    if (mGraph->IsWindow())
        mGraph->OWL::TWindow::Invalidate(false);
}

// Gives an empty unit while there is no document or no loop, so axis and read-out texts can be
// built at any time. GetYUnit does the same for pressure.
Ovo::Unit TarvikGraphViewBase::GetXUnit() {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr && LoopCount() > 0 ? GetVolumeChannelUnit(*document) : Ovo::Unit();
}

Ovo::Unit TarvikGraphViewBase::GetYUnit() {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr && LoopCount() > 0 ? GetPressureChannelUnit(*document) : Ovo::Unit();
}

Ovo::String TarvikGraphViewBase::GetXUnitText() {
    return Ovo::String(GetXUnit().Text());
}

Ovo::String TarvikGraphViewBase::GetYUnitText() {
    return Ovo::String(GetYUnit().Text());
}

// The creation width; a view made without one (the host sizes it afterwards) takes its whole width.
int TarvikGraphViewBase::GetTitleWidth() {
    return Attr.W > 0 ? Attr.W : static_cast<int>(GetClientRect().Width());
}

void TarvikGraphViewBase::UpdateAxes(ZOzuve1::Graph2DWindow& graph) {
    // A view that needs loops and has none keeps the titles and units its graph already has.
    if (DependsOnAnalysis() && LoopCount() == 0)
        return;
    graph.SetYAxisTitle(GetYTitle().ToU16String());
    graph.ShowYScale(true);
    graph.SetXAxisTitle(GetXTitle().ToU16String());
    graph.ShowXScale(true);
    // The scale receives the unit factor, the same number by which AutoScale multiplies the data's
    // extent; the two have to agree or labels and limits would differ.
    graph.SetXScaleOrigin(GetXUnitFactor());
    graph.SetXAxisUnit(GetXUnitText().ToU16String());
    graph.SetYScaleOrigin(GetYUnitFactor());
    graph.SetYAxisUnit(GetYUnitText().ToU16String());
}

void TarvikGraphViewBase::AutoScale() {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!CanBuildPlot() || !GetDataRange(&xMin, &xMax, &yMin, &yMax))
        return;
    // An axis with no point (its extent still empty: the pressure-volume areas of loops whose relations
    // do not meet) keeps its scale: fitted to the empty extent's ends, it ran to 1e37 and its labels
    // past the strip's edge.
    const auto fitAxis = [](double lo, double hi, double factor, double& a, double& b) {
        // Writing the test as !(lo <= hi) also rejects NaN, for which each comparison is false. An
        // extent still at its starting values of plus and minus FLT_MAX is rejected too.
        if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi) || std::fabs(lo) >= FLT_MAX ||
            std::fabs(hi) >= FLT_MAX)
            return false;
        // The extent is converted to display units before the margin is added. Data from 50 to 150
        // with factor 1 has extent 100 and centre 100, giving limits 0 to 200: the points fill the
        // middle half of the axis.
        lo = static_cast<float>(lo * factor);
        hi = static_cast<float>(hi * factor);
        // A single value has no extent, so a tenth of its size is used: 80 gives 8 and limits of
        // 72 to 88. The absolute value keeps the extent positive for negative data.
        double extent = hi - lo;
        if (!(extent > 0))
            extent = std::fabs(hi * 0.1);
        // A single value of 0 would give a scale of no width.
        if (!(extent > 0))
            extent = 1.0;
        const double centre = (lo + hi) * 0.5;
        a = centre - extent;
        b = centre + extent;
        return true;
    };
    for (const bool x : {true, false}) {
        double a = 0, b = 0;
        // An axis that cannot be fitted is skipped alone; the other one is still scaled.
        if (!fitAxis(x ? xMin : yMin, x ? xMax : yMax, x ? GetXUnitFactor() : GetYUnitFactor(), a, b))
            continue;
        double l0 = 0, l1 = 0, s0 = 0, s1 = 0;
        if (x) {
            mGraph->GetXScaleLimits(l0, l1);
            mGraph->GetDomain(s0, s1);
        } else {
            mGraph->GetYScaleLimits(l0, l1);
            mGraph->GetRange(s0, s1);
        }
        // This must be known before the limits move. If the user has zoomed to 20 to 40 within
        // limits of 0 to 200, the shown range does not follow, and only the limits are changed
        // below; otherwise the shown range moves with them.
        const bool follows = Follows(s0, l0) && Follows(s1, l1);
        const bool changed = !ApproxEqual(a, l0) || !ApproxEqual(b, l1);
        // Limits that are already right are not set again, which leaves the shown range alone as
        // well.
        if (!changed)
            continue;
        if (x) {
            mGraph->SetXScaleLimits(a, b);
            if (follows)
                mGraph->SetDomain(a, b);
        } else {
            mGraph->SetYScaleLimits(a, b);
            if (follows)
                mGraph->SetRange(a, b);
        }
    }
}

// --- Chunks -----------------------------------------------------------------------------------------

bool TarvikGraphViewBase::GetChunkInfo(int& first, int& last, int& size, int& lastSize) {
    if (!DependsOnAnalysis())
        return false;
    const int n = LoopCount();
    // Chunk numbers start at the plot kind, not at 0, and last is one past the final chunk. If the
    // chunk size were 10, kind 2 with 25 loops would give first 2 and last 5, with 5 in lastSize.
    // An exact multiple gives a lastSize of 0.
    first = GetPlotKind();
    last = first + n / kChunkSize + (n % kChunkSize != 0 ? 1 : 0);
    size = kChunkSize;
    lastSize = n % kChunkSize;
    return true;
}

void TarvikGraphViewBase::GetChunkRange(int chunk, int& start, int& count) {
    start = 0;
    count = 0;
    int first = 0, last = 0, size = 0, lastSize = 0;
    // A chunk number below the plot kind, or a view without chunks, leaves an empty range.
    if (chunk < GetPlotKind() || !GetChunkInfo(first, last, size, lastSize))
        return;
    // With chunks of 10, kind 2 and 25 loops, chunk 4 starts at loop 20 and gets 5. A chunk wholly
    // past the end, left from a larger set, is clamped to 0.
    start = (chunk - GetPlotKind()) * size;
    // The final chunk holds only the loops that are left.
    count = std::clamp(LoopCount() - start, 0, size);
}

// The count returned can be smaller than the number of loops in the chunk, because only usable
// loops give a point. On an early return the caller's colour is left as it was.
void TarvikGraphViewBase::GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys,
                                         COLORREF& colour) {
    count = 0;
    xs = ys = nullptr;
    int start = 0, loops = 0;
    GetChunkRange(chunk, start, loops);
    TarvikData* data = Loops();
    if (data == nullptr || loops == 0)
        return;
    std::int32_t n = 0, flag = 0;
    data->GetRelationPlotPoints(GetPlotKind(), start, loops, n, xs, ys, flag, colour);
    count = n;
}

bool TarvikGraphViewBase::ContinueDrawing() {
    // The first chunk of a redraw is drawn whatever the clock says, so that a machine too busy to
    // start within the budget still draws, chunk by chunk over its paints, every loop.
    if (!std::exchange(mChunkDrawnThisRedraw, true))
        return true;
    // The tick counts are unsigned, so the difference stays right when GetTickCount wraps round to
    // zero.
    if (IsDrawingTimeLimited() && GetTickCount() - mRedrawStartTick > DrawingBudget()) {
        // A graph that goes on with a cut drawing at its next paint has not given it up.
        if (!mGraph->resumeCutDrawing)
            mDrawingTimedOut = true;
        return false;
    }
    return true;
}

DWORD TarvikGraphViewBase::DrawingBudget() const {
    // The budget doubles with each redraw in a row that was cut: after three cuts it is 8 times
    // the base. The limit of 12 stops it at 4096 times and keeps the shift within range.
    return kDrawingBudget << std::min(mCutRedraws, 12);
}

void TarvikGraphViewBase::RebuildPlot(ZOzuve1::Graph2DWindow& graph) {
    // The old plotters go first, since the chunk data they point to is about to be given new
    // ranges.
    graph.RemoveAllPlotters();
    graph.SetDisplayInfo(mDisplaySettings);
    if (!CanBuildPlot()) {
        graph.RemoveAllAnnotations();
        // With nothing to plot, the graph holds just the annotation that states the reason.
        graph.AddAnnotation(new EmptyPlotAnnotation(*this), true);
        return;
    }
    int first = 0, last = 0, size = 0, lastSize = 0;
    // Without chunk information the whole plot is a single chunk. Its number equals the plot kind,
    // so the start computed below is 0 and even a size of INT_MAX cannot overflow.
    if (!GetChunkInfo(first, last, size, lastSize)) {
        first = GetPlotKind();
        last = first + 1;
        size = DependsOnAnalysis() ? LoopCount() : INT_MAX;
    }
    if (IsLatestLoopsOnly() && size > 0) {
        // Keeps enough chunks for the latest 30 loops, plus one because the final chunk may be
        // only partly filled. A size of 10 keeps 3 + 1 = 4 chunks; a size of 7 keeps 4 + 1 + 1 =
        // 6.
        const int keep = 30 / size + 1 + (30 % size != 0 ? 1 : 0);
        first = std::max(first, last - keep);
    }
    graph.RemoveAllAnnotations();
    auto hit = std::make_shared<NearestHit>();
    // This has to act before the chunks' annotations on each pointer move: they compare against
    // the shared hit, and a hit left from the last position would block points that are now
    // nearest.
    graph.AddAnnotation(new NearestHitReset(hit), true);
    for (int c = first; c < last; ++c) {
        const int start = (c - GetPlotKind()) * size;
        // The vector is indexed by the chunk number itself, so slots below the plot kind may stay
        // empty. Resizing moves the owning pointers but not the objects, so plotters that point to
        // them stay valid.
        if (static_cast<std::size_t>(c) >= mChunks.size())
            mChunks.resize(static_cast<std::size_t>(c) + 1);
        auto& data = mChunks[static_cast<std::size_t>(c)];
        // An existing object is given a new range rather than replaced. RenderToDC runs this for a
        // hidden graph while the plotters on screen still point to the same objects, and replacing
        // them would leave those pointers dangling.
        if (data)
            data->Reuse(c, start);
        else
            data = std::make_unique<ViewPlotData>(*this, c, start);
        data->SetModified(true);
        auto* plotter = new ZOzuve1::XYCPlotter;
        plotter->SetColour(255);
        plotter->SetLineWidth(2.0f);
        plotter->SetPlotData(data.get(), static_cast<std::uint32_t>(c), false);
        graph.AddPlotter(plotter, true);
        graph.AddAnnotation(new SharedBasicAnnotation(*this, hit, *data), true);
    }
    // A glyph of -1 means that the view has no regression line. Otherwise the line is supplied at
    // drawing time by GetGlyphs.
    if (GetRegressionGlyph() != -1) {
        auto* line = new ZOzuve1::GlyphPlotter;
        line->SetLineWidth(1.0f);
        line->SetPlotData(FunctionPart(), static_cast<std::uint32_t>(GetRegressionGlyph()), false);
        graph.AddPlotter(line, true);
    }
    graph.AddAnnotation(new AbandonedDrawingAnnotation(*this), true);
    graph.AddAnnotation(new EmptyPlotAnnotation(*this), true);
}

bool TarvikGraphViewBase::GetGlyphs(int, int* count, const ZOzuve1::GlyphRecord** records) {
    *count = 0;
    // The fit is y = a * x + b, and GetRegression fills the intercept b before the slope a. A
    // slope or intercept that is not finite counts as no regression.
    double b = 0, a = 0, r = 0;
    mRegressionAvailable = GetRegression(b, a, r) && std::isfinite(a) && std::isfinite(b);
    if (!mRegressionAvailable)
        return false;
    double x0 = 0, x1 = 0;
    // The line spans the range shown on screen, which RenderToDC copies to its own graph, so this
    // also suits a printed page.
    mGraph->GetDomain(x0, x1);
    // The domain is in display units while a and b belong to the raw data. A domain of 0 to 200
    // with factor 2 becomes 0 to 100; with a = 0.5 and b = 10 the line then runs from y = 10 to y
    // = 60.
    x0 /= GetXUnitFactor();
    x1 /= GetXUnitFactor();
    // The record is a member because the caller receives a pointer to it. Resetting it also drops
    // an earlier label when no hint is to be shown.
    mRegressionLine = ZOzuve1::GlyphRecord{};
    mRegressionLine.kind = ZOzuve1::kGlyphSegment;
    mRegressionLine.x = x0;
    mRegressionLine.y = a * x0 + b;
    mRegressionLine.x2 = x1;
    mRegressionLine.y2 = a * x1 + b;
    mRegressionLine.colour = 0x808080;
    if (ShowRegressionHint())
        mRegressionLine.label = FormatRegressionText(b, a, r).ToU16String();
    *records = &mRegressionLine;
    *count = 1;
    return true;
}

// --- Read-out and clicks ----------------------------------------------------------------------------

Ovo::String TarvikGraphViewBase::FormatReadout(double x, double y) {
    Ovo::OFormatStringStream out(CachedString(GetReadoutFormat()));
    // The y value is written before x. Both are raw values brought to display units here, and the
    // locale's list separator stands between them.
    out << FormatDoubleForDisplay(y * GetYUnitFactor()) << GetYUnitText()
        << Ovo::String(LocaleInfo::Instance().ListSeparator()) << FormatDoubleForDisplay(x * GetXUnitFactor())
        << GetXUnitText();
    return out.str();
}

void TarvikGraphViewBase::PointClicked(const ViewPlotData& data, int i) {
    // The hook is called for any clicked point, even in views without loops, for which the steps
    // below are skipped.
    OnPointClicked(i + data.Start());
    TarvikDocument* document = ModuleDocument();
    TarvikData* loops = Loops();
    if (!DependsOnAnalysis() || document == nullptr || loops == nullptr)
        return;
    // The chunk's points are its usable loops: the i-th usable loop from the chunk's first loop on.
    std::int32_t loop = -1;
    TarvikEvent event;
    // Loops that are not valid have no point and are not counted. If a chunk starts at loop 20 and
    // loop 21 is excluded, the point with index 1 is loop 22.
    for (std::int32_t j = data.Start(), seen = 0; j < LoopCount(); ++j) {
        if (!loops->GetVChanData().GetLoop(j, event) || event.state != TarvikEvent::Valid)
            continue;
        if (seen++ == i) {
            loop = j;
            break;
        }
    }
    // No message is sent when the point has no matching loop, for instance after the loop count
    // has shrunk.
    if (loop < 0)
        return;
    SendDocMessage(Ovo::MakeMsgData1<std::int32_t>(DocMsgId<DocMsg::SelectLoop>(), loop), *this,
                   document->Target(), 2);
}

bool TarvikGraphViewBase::ReceiveMessage(const MessSys::Message& message) {
    if (dynamic_cast<const ZOzuve1::MsgGraph2DDrawerNotifyBeginRedraw*>(&message) != nullptr) {
        // Each redraw gets a full time budget and one chunk that is drawn regardless of it.
        mRedrawStartTick = GetTickCount();
        mChunkDrawnThisRedraw = false;
        return false;
    }
    if (dynamic_cast<const ZOzuve1::MsgGraph2DDrawerNotifyEndRedraw*>(&message) != nullptr) {
        // The notice was drawn with this redraw; the next one that completes goes without it.
        mDrawingTimedOut = false;
        // The run of cut redraws lengthens the budget in DrawingBudget; one redraw that completes
        // sets it back to the base.
        mCutRedraws = mGraph->HasCutDrawing() ? mCutRedraws + 1 : 0;
        return false;
    }
    // The tracking message puts the read-out stored by SharedBasicAnnotation::FollowPointer into
    // the title. A view without a title has nowhere to show it but answers true all the same.
    if (dynamic_cast<const ZOzuve1::MouseTrackHintMsg*>(&message) != nullptr) {
        if (!mTitleText)
            return true;
        mTitleText->SetText(mReadout);
        if (mGraph->IsWindow())
            mGraph->OWL::TWindow::Invalidate(false);
        Invalidate(true);
        return true;
    }
    return false;
}

// --- Regression text --------------------------------------------------------------------------------

Ovo::String TarvikGraphViewBase::FormatRegressionText(double b, double a, double r) {
    const double fx = GetXUnitFactor(), fy = GetYUnitFactor();
    // Converts the raw fit to display units. With a = 2, b = 5, an x factor of 10 and a y factor
    // of 1, the slope becomes 0.2 and the intercept stays 5.
    const double slope = a * fy / fx;
    const double intercept = b * fy;
    Ovo::String text = GetYAbbreviation();
    text += Ovo::String(u" = ");
    text += FormatDoubleForDisplay(slope);
    text += Ovo::String(u" * ");
    text += GetXAbbreviation();
    // The sign is written as the operator and the number without it, so an intercept of -3 reads "
    // - 3" and not " + -3".
    text += Ovo::String(intercept >= 0 ? u" + " : u" - ");
    text += FormatDoubleForDisplay(std::fabs(intercept));
    text += Ovo::String(u", r");
    text += CachedString(kSquaredText);
    text += Ovo::String(u" = ");
    text += FormatDoubleForDisplay(r);
    return text;
}

// On false the caller's text is left unchanged, and CopyRegressionToClipboard then leaves the
// clipboard alone.
bool TarvikGraphViewBase::GetRegressionText(Ovo::String& text) {
    double b = 0, a = 0, r = 0;
    if (!GetRegression(b, a, r) || !std::isfinite(a) || !std::isfinite(b))
        return false;
    text = FormatRegressionText(b, a, r);
    return true;
}

bool TarvikGraphViewBase::CopyRegressionToClipboard() {
    Ovo::String text;
    if (!GetRegressionText(text))
        return false;
    // The size is in bytes and includes the terminating zero that CF_UNICODETEXT requires: 10
    // characters take 22 bytes.
    const std::size_t bytes = (text.Length() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return false;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    return PutOnClipboard(GetHandle(), CF_UNICODETEXT, memory);
}

// --- Output -------------------------------------------------------------------------------------------

bool TarvikGraphViewBase::CopyGraph() {
    if (!OpenClipboard(GetHandle()))
        return false;
    // Emptying the clipboard makes this window its owner, which has to happen before data is
    // placed on it. The clipboard is closed again even if the copy fails.
    EmptyClipboard();
    const bool copied = CopyAsMetafile();
    CloseClipboard();
    return copied;
}

bool TarvikGraphViewBase::CopyAsMetafile() {
    const OWL::TRect client = GetClientRect();
    const LONG w = client.right - client.left, h = client.bottom - client.top;
    // A view without area is refused before a metafile is created.
    if (w <= 0 || h <= 0)
        return false;
    const HDC dc = CreateScreenMetafile(GetHandle(), w, h);
    if (dc == nullptr)
        return false;
    RenderToDC(dc, RECT{0, 0, w, h}, nullptr);
    const HENHMETAFILE picture = CloseEnhMetaFile(dc);
    if (picture == nullptr)
        return false;
    // Once this call succeeds the system owns the picture and it must not be deleted here; only
    // after a failure is it still ours to free.
    if (SetClipboardData(CF_ENHMETAFILE, picture) != nullptr)
        return true;
    DeleteEnhMetaFile(picture);
    return false;
}

void TarvikGraphViewBasePrintout::DrawPage(UINT, OWL::TDC& dc, DWORD) {
    // When the page is drawn on another DC than the printer's, the printer's DC goes along as the
    // attribute DC. On the printer itself null is passed, and RenderToDC uses the target for both.
    mView.RenderToDC(dc.GetHDC(), PageRect(), OutputDC() != PrinterDC() ? PrinterDC() : nullptr);
}

void TarvikGraphViewBase::RenderToDC(HDC dc, const RECT& rect, HDC attributeDc) {
    // The earlier value is restored at the end instead of false, so a nested call does not end the
    // outer one's output state. While the flag is set, KeptMarkers offers no stored marker
    // picture.
    const bool wasRendering = mRenderingForOutput;
    mRenderingForOutput = true;
    {
        // A hidden graph of the view's own, so that the one on screen keeps its state.
        auto* graph = new ZOzuve1::Graph2DWindow(this);
        // The visible style is removed before Create, so the window does not appear on screen.
        graph->Attr.Style &= ~WS_VISIBLE;
        graph->Create();
        UpdateAxes(*graph);
        OnChangeBit0(*graph);
        RebuildPlot(*graph);
        // UpdateAxes returns early for an analysis view without loops, so the factors are set
        // again here, and titles and units are copied from the graph on screen further down.
        graph->SetYScaleOrigin(GetYUnitFactor());
        graph->SetXScaleOrigin(GetXUnitFactor());
        double a = 0, b = 0;
        // Limits and shown range are both copied, so that the output shows the same zoomed section
        // as the screen.
        mGraph->GetXScaleLimits(a, b);
        graph->SetXScaleLimits(a, b);
        mGraph->GetYScaleLimits(a, b);
        graph->SetYScaleLimits(a, b);
        mGraph->GetDomain(a, b);
        graph->SetDomain(a, b);
        mGraph->GetRange(a, b);
        graph->SetRange(a, b);
        graph->SetXAxisTitle(mGraph->GetXAxisTitle());
        graph->SetXAxisUnit(mGraph->GetXAxisUnit());
        graph->SetYAxisTitle(mGraph->GetYAxisTitle());
        graph->SetYAxisUnit(mGraph->GetYAxisUnit());
        if (rect.right >= rect.left && rect.bottom >= rect.top) {
            graph->SetDrawerRect(rect);
            graph->SetRect(rect, false);
        }
        graph->Print(dc, attributeDc != nullptr ? attributeDc : dc, graph->DrawerRect());
        // Plotters and annotations are detached before the graph is deleted; the chunk data they
        // used stays with the view.
        graph->RemoveAllPlotters();
        graph->RemoveAllAnnotations();
        delete graph;
    }
    mRenderingForOutput = wasRendering;
}

namespace {

ComPtr<IHostPrintService> HostPrintService() {
    ComPtr<IHostPrintService> service;
    IHostApplication* application = GetHostApplication();
    // A missing host application and a failed request both end in an empty pointer, which the
    // print and preview commands test.
    if (application == nullptr || FAILED(application->GetPrintService(service.Put())))
        service.Reset();
    return service;
}

} // namespace

// The title: the document's, ": ", the view's.
Ovo::String TarvikGraphViewBase::PrintoutTitle() const {
    Ovo::String title = Title();
    title += Ovo::String(u": ");
    title += GetViewTitle();
    return title;
}

HRESULT TarvikGraphViewBase::PrintView() {
    const ComPtr<IHostPrintService> service = HostPrintService();
    // Without a print service the command does nothing and still reports success.
    if (!service)
        return S_OK;
    auto* printout = new TarvikGraphViewBasePrintout(*this, PrintoutTitle());
    // The view holds its own reference during the call, so the service's releases cannot destroy
    // the printout before Print returns.
    printout->AddRef();
    service->Print(printout, 1);
    printout->Release();
    return S_OK;
}

HRESULT TarvikGraphViewBase::PreviewView() {
    const ComPtr<IHostPrintService> service = HostPrintService();
    if (!service)
        return S_OK;
    auto* printout = new TarvikGraphViewBasePrintout(*this, PrintoutTitle());
    // As in PrintView, this reference keeps the printout alive until Preview returns.
    printout->AddRef();
    service->Preview(printout);
    printout->Release();
    return S_OK;
}

void TarvikGraphViewBase::UpdateCopyRegressionCommand(ICommandState& state) {
    // COM's true is VARIANT_TRUE, which is -1, so the bool is mapped explicitly.
    state.SetEnabled(CanCopyRegression() ? VARIANT_TRUE : VARIANT_FALSE);
    Ovo::String text = FormatWithTitle(kCopyRegressionFormat, GetViewTitle());
    Ovo::IOvoString* handed = text.GetInterface();
    state.SetText(handed);
    // GetInterface gives a reference that this method must release, and only after SetText has
    // used it.
    handed->Release();
}

// --- Layout -------------------------------------------------------------------------------------------

void TarvikGraphViewBase::EvSize(UINT kind, const OWL::TSize& size) {
    // A size of 0 by 0, as Windows sends when a window is minimised, keeps the present layout.
    if (size.cx == 0 && size.cy == 0)
        return;
    const OWL::TRect client = GetClientRect();
    int titleHeight = 0;
    if (mTitleText && mTitleText->IsWindow()) {
        const int width = std::min(GetTitleWidth(), static_cast<int>(client.right - client.left));
        // The title is at most 18 pixels high and never wider than the client area.
        titleHeight = std::min(mTitleText->Attr.H, 18);
        mTitleText->MoveWindow(client.left + 7, client.top + 7, width, titleHeight, false);
    }
    RECT graph = client;
    // The title starts 7 pixels down, so with a height of 18 the graph begins at 25, directly
    // below it. The view's insets are then taken off each side.
    if (mTitleText)
        graph.top = client.top + titleHeight + 7;
    const RECT insets = GetGraphInsets();
    graph.left += insets.left;
    graph.right -= insets.right;
    graph.top += insets.top;
    graph.bottom -= insets.bottom;
    if (mGraph->IsWindow())
        mGraph->MoveWindow(graph.left, graph.top, graph.right - graph.left, graph.bottom - graph.top, true);
    // The button sits in the lower left corner of the graph or of the whole view. Starting 25
    // pixels above the bottom with a height of 23, it leaves a gap of 2.
    const RECT& base = HelpButtonInGraph() ? graph : static_cast<const RECT&>(client);
    if (mHelpButton->IsWindow())
        mHelpButton->MoveWindow(base.left + 2, base.bottom - 25, 30, 23, true);
    Invalidate(true);
}

} // namespace Tarvik
