#pragma once
// The window of the workflow panel: the module's view that hosts the
// workflow panel (dialogs/WorkflowPanel.h) over its whole client area.

#include <memory>

#include "dialogs/WorkflowPanel.h"
#include "views/TitledView.h"

namespace Tarvik {

class WorkflowView : public TitledView<191> {
public:
    using TitledView<191>::TitledView;
    ~WorkflowView() override;

    LPCWSTR GetClassName() const override { return u"TarvikWorkflowView"; }
    // Class style 0: a resize redraws only what it uncovers.
    void GetWindowClass(WNDCLASSW& windowClass) const override;
    void SetupWindow() override;
    void CleanupWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Null until the window is set up, or when the host document has no module document.
    WorkflowPanel* Panel() const { return mPanel.get(); }

private:
    void EndBufferedPainting();

    std::unique_ptr<WorkflowPanel> mPanel;
    bool mBufferedPainting = false; // started in SetupWindow, ended with the window or the view
};

} // namespace Tarvik
