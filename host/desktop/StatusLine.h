#pragma once
// The main window's status line: one line of text along its bottom edge; while
// an operation reports progress, its text, a bar and a Cancel button instead.

#include <string>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

class StatusLine : public HostWindow {
public:
    static constexpr int kHeight = 22;

    explicit StatusLine(HWND parent);
    void SetText(std::u16string text);
    const std::u16string& Text() const { return mText; }

    // Progress: begun (indicators may nest: the line shows the latest until the first one ends), its
    // text and percentage, ended. Cancel (the button or Escape) holds until the progress ends.
    void BeginProgress(std::u16string text);
    void SetProgressText(std::u16string text);
    void SetProgress(long percent);
    void EndProgress();
    void CancelProgress() { mCancelled = true; }
    bool ProgressShown() const { return mDepth > 0; }
    bool ProgressCancelled() const { return mCancelled; }
    long Percent() const { return mPercent; }
    HWND CancelButton() const { return mCancel; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Where the bar and the button lie.
    RECT BarRect() const;
    RECT ButtonRect() const;

    std::u16string mText;
    std::u16string mProgressText;
    int mDepth = 0;
    long mPercent = 0;
    bool mCancelled = false;
    HWND mCancel = nullptr;
};

} // namespace Vantrel
