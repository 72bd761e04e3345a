/*
 * Hosts a WorkflowPanel in a module view window and passes size changes on to it. SetupWindow
 * starts buffered painting before it creates the panel; CleanupWindow or the destructor ends it,
 * whichever comes first.
 */
#include "dialogs/WorkflowView.h"

#include <utility>

#include "controls/UxThemeDLL.h"
#include "document/HostLoopData.h"

namespace Tarvik {

WorkflowView::~WorkflowView() {
    EndBufferedPainting();
    if (mPanel && mPanel->m_hWnd != nullptr)
        mPanel->DestroyWindow();
}

void WorkflowView::GetWindowClass(WNDCLASSW& windowClass) const {
    TitledView<191>::GetWindowClass(windowClass);
    windowClass.style = 0;
}

void WorkflowView::SetupWindow() {
    TitledView<191>::SetupWindow();
    OvoLinkingUtils::StartBufferedPainting();
    mBufferedPainting = true;
    TarvikDocument* document = ModuleDocumentOf(Document());
    if (document == nullptr)
        return;
    RECT client{};
    ::GetClientRect(GetHandle(), &client);
    mPanel = std::make_unique<WorkflowPanel>(*document);
    // A panel whose window could not be created is dropped, so Panel() gives null.
    if (mPanel->Create(GetHandle(), client) == nullptr)
        mPanel.reset();
}

void WorkflowView::EndBufferedPainting() {
    // Reading the flag also clears it, so a second call does nothing.
    if (std::exchange(mBufferedPainting, false))
        OvoLinkingUtils::EndBufferedPainting();
}

// A view deleted with its window answers the window's last messages as a plain window: its
// destructor ends the buffered painting then.
void WorkflowView::CleanupWindow() {
    EndBufferedPainting();
    TitledView<191>::CleanupWindow();
}

LRESULT WorkflowView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Sizes arriving before the panel has a window go to the base class alone.
    if (message == WM_SIZE && mPanel && mPanel->m_hWnd != nullptr)
        ::MoveWindow(mPanel->m_hWnd, 0, 0, LOWORD(static_cast<DWORD>(lParam)),
                     HIWORD(static_cast<DWORD>(lParam)), TRUE);
    return TitledView<191>::WindowProc(message, wParam, lParam);
}

} // namespace Tarvik
