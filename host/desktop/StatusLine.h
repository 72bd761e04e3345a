#pragma once
// The main window's status line: one line of text along its bottom edge.

#include <string>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

class StatusLine : public HostWindow {
public:
    static constexpr int kHeight = 22;

    explicit StatusLine(HWND parent);
    void SetText(std::u16string text);
    const std::u16string& Text() const { return mText; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::u16string mText;
};

} // namespace Vantrel
