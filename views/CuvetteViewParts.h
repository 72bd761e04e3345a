#pragma once
// The cuvette view's two small call-back objects: the table view's action handler and the target of
// the document's "add the selection" request. Both live inside the view and go with it.

#include "views/CuvetteView.h"

namespace Tarvik {

// An interface object inside a view: it answers for its one interface and its counts never delete it.
template <class I, const IID& Iid> class InnerInterface : public I {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = iid == IID_IUnknown || iid == Iid ? static_cast<I*>(this) : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

class CuvetteView::Actions final
    : public InnerInterface<ITableUserActionHandler, IID_ITableUserActionHandler> {
public:
    explicit Actions(CuvetteView& view) : mView(view) {}
    HRESULT OnSelectionChanged(DWORD tableId, const TableCellRange* ranges, DWORD count) override {
        return mView.OnSelectionChanged(tableId, ranges, count);
    }
    HRESULT OnCellActivated(DWORD tableIdAndHow, DWORD row, DWORD column) override {
        return mView.OnCellActivated(tableIdAndHow, row, column);
    }
    HRESULT OnCellTextEdited(DWORD tableId, DWORD row, DWORD column, IAutoOvoString* text) override {
        return mView.OnCellTextEdited(tableId, row, column, text);
    }
    HRESULT OnListItemChosen(DWORD tableId, DWORD command, DWORD row, DWORD column, DWORD item) override {
        return mView.OnTableAction(tableId, command, row, column, item);
    }
    HRESULT OnAlwaysShowLatestToggled(DWORD, SHORT) override { return E_NOTIMPL; }

private:
    CuvetteView& mView;
};

class CuvetteView::SelectionTarget final
    : public InnerInterface<ICuvetteSelectionTarget, IID_ICuvetteSelectionTarget> {
public:
    explicit SelectionTarget(CuvetteView& view) : mView(view) {}
    HRESULT AddSelectionAsWell() override {
        mView.AddSelectionToTable();
        return S_OK;
    }

private:
    CuvetteView& mView;
};

} // namespace Tarvik
