#pragma once
// The Data Pad on the desktop (View > Data Pad): the host's sheet that the module's tables add to,
// every column it holds, with column letters and row numbers, scrolled both ways; a stretch of
// cells is selected by dragging (Ctrl+A: all of it). Copy puts the selection (or, without one, the
// whole sheet) on the clipboard as tab-separated text; Export... writes the whole sheet as
// tab-separated or comma-separated text; Clear empties it.

#include <memory>
#include <optional>
#include <string>

#include "host/desktop/HostWindow.h"
#include "host/framework/DataPad.h"

namespace Vantrel {

// The sheet's text: rows 0 to the last written, each row's cells up to its last text, separated by
// separator; a CSV cell holding the separator, a quote or a line break is quoted ("" for a quote).
// Lines end with CR LF.
std::string DataPadText(const DataPad& pad, char16_t separator, std::optional<RECT> cells = std::nullopt);

class OutputFiles;

class DataPadWindow : public HostWindow {
public:
    static constexpr int kExportButton = 1, kCopyButton = 2, kClearButton = 3;

    // Export writes through outputs, which must outlive the window.
    DataPadWindow(HWND parent, DataPad& pad, const OutputFiles& outputs);
    ~DataPadWindow() override;

    // The selected cells (columns left to right, rows top to bottom, half-open); none when nothing
    // is selected.
    std::optional<RECT> Selection() const;
    void Copy();
    void Export();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Sheet;
    void Layout();

    DataPad& mPad;
    const OutputFiles& mOutputs;
    HWND mButtons[3] = {};
    std::unique_ptr<Sheet> mSheet;
};

} // namespace Vantrel
