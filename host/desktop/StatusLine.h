#pragma once
// The main window's status line: its text along the bottom edge, in as many lines as the window's
// width makes it take (up to kMostLines; a note on the analysis can be long); while an operation
// reports progress, its text, a bar and a Cancel button instead.

#include <functional>
#include <string>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

class StatusLine : public HostWindow {
public:
    static constexpr int kHeight = 22; // one line's
    static constexpr int kMostLines = 8;

    explicit StatusLine(HWND parent);
    // Sets the text; when, shown next, it takes another height than the line has, heightChanged (given
    // here by the window that lays the line out) is called. Text set more often than the line is
    // painted (a recording sampled on a busy machine) is laid out only as painted.
    void SetText(std::u16string text);
    const std::u16string& Text() const { return mText; }
    // The height the text takes at a width of the line: kHeight for one line.
    int HeightAt(int width) const;
    void OnHeightChange(std::function<void()> heightChanged) { mHeightChanged = std::move(heightChanged); }
    // How often the text was laid out in lines (measured, word by word).
    int Layouts() const { return mLayouts; }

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

    // The text's lines at a width, and the height of one.
    int LinesAt(int width, int* lineHeight) const;

    std::u16string mText;
    std::function<void()> mHeightChanged;
    // The text's last layout: the width it was laid out at (-1: none since the text changed), its lines
    // and their height.
    mutable int mLaidOutWidth = -1;
    mutable int mLaidOutLines = 1;
    mutable int mLaidOutLineHeight = 1;
    mutable int mLayouts = 0;
    // The text changed since its height was last compared with the line's.
    bool mHeightToCheck = false;
    std::u16string mProgressText;
    int mDepth = 0;
    long mPercent = 0;
    bool mCancelled = false;
    HWND mCancel = nullptr;
};

} // namespace Vantrel
