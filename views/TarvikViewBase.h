#pragma once
// The base of the module's analysis views: a view window of the module with
// the view class that made it, the module's document it shows and, for a view
// that belongs to a workflow step, that step's model. Until a view draws its
// content it shows its title on the window colour. Its command table turns the
// document's data-changed notification into OnDocumentDataChanged; a view's
// own table falls back to it, and it to ViewBase's.
//
// A view with a step model observes it: at set-up its observer is attached to
// the model and subscribed to the models' parameter-change notification, so
// that a change made elsewhere (a macro, a dialog, another view) reaches the
// view's command table.

#include <cstdint>

#include "views/OwlDocViewClassBase.h"
#include "views/ViewBase.h"
#include "workflow/Model.h"

namespace Tarvik {

class TarvikDocument;

// String id of the module's string table, loaded through the library's instance.
Ovo::String LoadViewTitle(UINT id);

class TarvikViewBase : public ViewBase {
public:
    // stepId: the workflow step model the view belongs to (made on first use); 0 for none.
    TarvikViewBase(OWL::TWindow* parent, IUnknown* document, IDocView2* view, OwlDocViewClassBase* viewClass,
                   ULONG_PTR creation, std::int32_t stepId = 0);

    OwlDocViewClassBase* ViewClass() const { return mViewClass; }
    // The module's document the host document holds; null for any other document. Not held.
    TarvikDocument* ModuleDocument() const { return mModuleDocument; }
    // The view's step model; empty for a view without a step.
    const ModelPtr& StepModel() const { return mStepModel; }
    // The document's set-up model (step 1), never made here; empty without one.
    ModelPtr GetModelHolder() const;
    // The text of the child control id; empty when there is no such window.
    Ovo::String GetDlgItemString(int id) const;

    void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
    // Cuts the link to the host's view object before the window goes.
    void EvDestroy();

    // The document's data changed (flags: what changed). A view that draws nothing has nothing to
    // refresh.
    virtual void OnDocumentDataChanged(std::uint32_t flags) {}
    void OnDataChangedNotice(ULONG_PTR flags);

protected:
    // Attaches the view's observer to its step model and subscribes it to the models' parameter
    // changes, around the framework's set-up.
    void SetupWindow() override;
    // The text shown by a view that draws nothing else: its class's title.
    virtual const Ovo::String& ViewTitle() const = 0;
    // The observer through which notifications reach the view's command table; null once the view
    // let go of the host.
    IObserver* Observer() const;

private:
    OwlDocViewClassBase* mViewClass;
    TarvikDocument* mModuleDocument;
    ModelPtr mStepModel;

    DECLARE_RESPONSE_TABLE(TarvikViewBase);

public:
    ZAR_COMMAND_TABLE(TarvikViewBase, ViewBase)
};

} // namespace Tarvik
