#pragma once
// ATL's contained window: a window (usually a control made by a dialog template) whose messages
// are answered by its container's message map, in the alternate section mapId (ALT_MSG_MAP). Made
// by subclassing the window; what the section does not handle goes to the window's own procedure.

#include <functional>

#include "platform/atl/CWindowImpl.h"

namespace ATL {

class CContainedWindow : public CWindow, public CWindowImplRoot {
public:
    template <class Container>
    CContainedWindow(Container* container, DWORD mapId)
        : mAnswer([container, mapId](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
              return container->ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
          }) {}
    ~CContainedWindow() override {
        if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
            UnsubclassImpl();
    }
    CContainedWindow(const CContainedWindow&) = delete;
    CContainedWindow& operator=(const CContainedWindow&) = delete;

    BOOL SubclassWindow(HWND hwnd) { return SubclassImpl(hwnd); }
    HWND UnsubclassWindow() { return UnsubclassImpl(); }
    using CWindowImplRoot::DefWindowProc;

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD) override {
        return mAnswer(hwnd, message, wParam, lParam, result);
    }

protected:
    HWND& Handle() override { return m_hWnd; }

private:
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM, LRESULT&)> mAnswer;
};

} // namespace ATL
