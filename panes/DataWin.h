#pragma once
// The data windows: a preview data pane and the window that puts it on the
// screen, in one object. The window hands the pane its size, paint, mouse and
// timer traffic and answers the pane's window services; it turns the pane's
// repaint and scroll notices into window updates and scrolls. The scroll bar,
// the zoom control and the preview and trace rows it makes are children of the
// window it lies in, placed round it in the pane's label column and control
// row. StrevDraw::PreviewDataWinWButtons also keeps the list of trace drawers
// from which it rebuilds its lanes' drawers (the source-trace-only command).

#include <vector>

#include "panes/PreviewDataPane.h"
#include "platform/owl/TWindow.h"

namespace StrevDraw {

class PreviewDataWin : public OWL::TWindow, public PreviewDataPane {
public:
    // parent: the window the data window and its controls are children of; style: the value the
    // pane hands its channel panes.
    PreviewDataWin(HWND parent, IRecordSource* source, DWORD style);
    ~PreviewDataWin() override;

    void InvalidatePane(bool erase) override;
    void InvalidatePaneRect(const RECT& rect, bool erase) override;
    void ScrollPaneRegion(int dx, const RECT& rect) override;
    bool IsPaneEnabled() const override;
    void MovePaneWindow(int x, int y, int width, int height, bool repaint) override;
    void UpdatePaneWindow() override;
    std::unique_ptr<ScrollBar> CreateScrollBarControl() override;
    std::unique_ptr<ZoomControl> CreateZoomControl(DWORD flags) override;
    void ShowMessage(const std::u16string& text, const std::u16string& caption) override;

    void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void EvSize(UINT kind, const OWL::TSize& size);
    void EvMove(const OWL::TPoint& origin);
    void EvMouseMove(UINT keys, const OWL::TPoint& point);
    void EvMouseLeave();
    void EvLButtonDown(UINT keys, const OWL::TPoint& point);
    void EvLButtonDblClk(UINT keys, const OWL::TPoint& point);
    void EvLButtonUp(UINT keys, const OWL::TPoint& point);
    void EvRButtonDown(UINT keys, const OWL::TPoint& point);
    void EvRButtonUp(UINT keys, const OWL::TPoint& point);
    void EvTimer(UINT_PTR id);
    bool EvSetCursor(HWND window, UINT hitTest, UINT message);
    bool EvEraseBkgnd(HDC dc);

    // The lanes with their strips as one picture: the pane's rectangle down to the time scale, on
    // white. Drawn into dc at (0, 0).
    SIZE PictureSize() const;
    void DrawPicture(HDC dc);
    // The picture in a memory image of the screen's kind; null when the pane has no size.
    std::unique_ptr<LayerBitmap> Picture();
    // Puts the picture on the clipboard as an enhanced metafile; false when the clipboard cannot
    // be had.
    bool CopyPicture();
    // Has the host's print service print the picture on a page of its own, as wide as it fits.
    HRESULT PrintPicture();
    void DrawPictureOnPage(HDC dc, const RECT& page);

    bool MouseTracked() const { return mTracked; }
    POINT LastPosition() const { return mPosition; }

    DECLARE_RESPONSE_TABLE(PreviewDataWin);

protected:
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    // Turns the pane's notices into window updates.
    class Updater : public DataPaneObserver {
    public:
        explicit Updater(PreviewDataWin& window) : mWindow(window) {}
        void OnPaneNotice(const PaneNoticeArgs& notice) override;

    private:
        PreviewDataWin& mWindow;
    };

    Updater mUpdater{*this};
    bool mTracked = false;
    POINT mPosition{0, 0};
};

struct TraceDrawerItem {
    ComPtr<IStrevRecordDrawer> drawer;
    LONG lane = 0; // -1: the time scale
    bool hidden = false;
};

class PreviewDataWinWButtons : public PreviewDataWin {
public:
    PreviewDataWinWButtons(HWND parent, IRecordSource* source, DWORD style);
    ~PreviewDataWinWButtons() override;

    std::unique_ptr<PreviewControl> CreatePreviewControl(DWORD options) override;
    std::unique_ptr<PreviewControl> CreateTraceControl(DWORD options) override;

    // Lists the drawer and adds it to its lane; hidden: left out while only the source trace shows.
    HRESULT AddTraceDrawer(IStrevRecordDrawer* drawer, LONG lane, bool hidden = false);
    // Removes every drawer of a lane (the list keeps its items).
    void ClearLaneDrawers(LONG lane);
    // Removes every listed drawer from its lane and empties the list.
    void ClearDrawers();
    const std::vector<TraceDrawerItem>& Items() const { return mItems; }
    // What the rebuild call-back was last given.
    bool LastRebuildAll() const { return mLastAll; }

private:
    void Rebuild(bool all);

    std::vector<TraceDrawerItem> mItems;
    bool mLastAll = true;
};

} // namespace StrevDraw
