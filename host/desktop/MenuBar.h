#pragma once
// The main window's menu bar: a strip of menu titles. A press on a title (or
// its mnemonic with Alt, or F10 for the first) asks the owner to show that
// menu under it; the title stays pressed while its menu is open.

#include <functional>
#include <string>
#include <vector>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

class MenuBar : public HostWindow {
public:
    static constexpr int kHeight = 22;

    // open(index, where): shows menu index with its top left corner at where (screen coordinates).
    MenuBar(HWND parent, std::vector<std::u16string> titles, std::function<void(int, POINT)> open);

    // The title's rectangle in the bar's client coordinates.
    RECT TitleRect(int index) const;
    int Count() const { return static_cast<int>(mTitles.size()); }
    // The title whose underlined letter is c, or -1.
    int TitleOfMnemonic(char16_t c) const;
    // Shows menu index as a press on its title does.
    void Open(int index);
    // Draws the pressed title plain again, once its menu has closed and before its command runs.
    void Release();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    int TitleAt(POINT p) const;

    std::vector<std::u16string> mTitles;
    std::vector<RECT> mRects;
    std::function<void(int, POINT)> mOpen;
    int mPressed = -1;
};

} // namespace Vantrel
