#pragma once
// Tarvik::SettingsPreview: the preview in the module's settings dialog. It
// shows the pressure and volume channels of the recording, each in a lane
// with a graticule, and on the pressure lane the end-diastolic points that
// the current detector settings find and the pressure peaks of their cycles.
// On each refresh it has the host's calculation engine evaluate the formula
// texts the analysis would use (the end-diastolic detector, then the maximum
// detector over its events); a text the engine refuses is reported as an
// invalid equation and nothing of it is shown.

#include <memory>
#include <string>
#include <vector>

#include "core/String.h"
#include "panes/DataWin.h"
#include "workflow/Model.h"

namespace Tarvik {

class IDataPreview {
public:
    virtual ~IDataPreview() = default;
    // hostDocument: the document's host object; source: the object the preview's record source
    // comes from (its sampling interface); parent: the dialog the preview lies in.
    virtual void Attach(IUnknown* hostDocument, IUnknown* source, HWND parent) = 0;
    // Takes the rectangle of the parent's control (client coordinates) as its own and shows the
    // host view's stretch of the recording at its compression.
    virtual void PlaceAtControl(DWORD reserved, int controlId) = 0;
    // Evaluates the current settings again and shows them (once they have rested).
    virtual void Refresh() = 0;
};

class ITarvikSetupDlgPreview {
public:
    virtual ~ITarvikSetupDlgPreview() = default;
    // The working set-up model whose settings the preview shows.
    virtual void SetSettings(const ModelPtr& model, DWORD ownerWord) = 0;
};

// A lane of a preview: its title and the channel it shows.
struct PreviewLane {
    Ovo::String title;
    std::uint32_t channel = 0x80000000u;
    std::uint32_t flags = 0xC0000000u;
    friend bool operator==(const PreviewLane&, const PreviewLane&) = default;
};

// Evaluating texts takes the host a while: a refresh is carried out once the settings have rested
// this long (a window timer of the preview), so that a burst of changes is evaluated once and a
// dialog closed at once evaluates nothing.
inline constexpr UINT kPreviewSettleMs = 100;

// How the document shows its previews, from the host's preferences for the document.
struct PreviewDisplaySettings {
    COLORREF colour = 0;
    DWORD value = 0;
    bool flag = false;
    bool fromHost = false; // the host gave the value
};

class DataPreviewBase : public IDataPreview, private StrevDraw::DataPaneObserver {
public:
    DataPreviewBase();
    ~DataPreviewBase() override;

    void Attach(IUnknown* hostDocument, IUnknown* source, HWND parent) override;
    void PlaceAtControl(DWORD reserved, int controlId) override;
    void Refresh() override;

    StrevDraw::PreviewDataWinWButtons* Window() const { return mWindow.get(); }
    IRecordSource* RecordSource() const { return mRecordSource.Get(); }
    // The object Attach was given to make the record source from.
    IUnknown* Source() const { return mSource.Get(); }
    const std::vector<Ovo::String>& FormulaTexts() const { return mTexts; }
    const std::vector<PreviewLane>& Lanes() const { return mLanes; }
    // The event channels of the record source that hold the texts' events (-1: a text gave none).
    const std::vector<LONG>& SourceChannels() const { return mSourceChannels; }
    const PreviewDisplaySettings& DisplaySettings() const { return mDisplay; }
    // How often the pane was stopped to evaluate texts.
    int Evaluations() const { return mEvaluations; }

protected:
    virtual void CreatePreviewWindow(DWORD style);
    // Evaluates the texts and shows the lanes; nothing when both equal the current ones.
    virtual void SetFormulas(const std::vector<Ovo::String>& texts, const std::vector<PreviewLane>& lanes);
    virtual void CreateDrawers() = 0;
    virtual std::vector<Ovo::String> BuildFormulaTexts() = 0;
    virtual std::vector<PreviewLane> BuildLanes() = 0;
    void ReadDisplaySettings();
    // Sets a lane's range on a side (1 left) and applies it.
    void SetVerticalRange(LONG lane, LONG side, double low, double high);

    ComPtr<IUnknown> mHostDocument;
    ComPtr<IUnknown> mSource;
    std::unique_ptr<StrevDraw::PreviewDataWinWButtons> mWindow;
    HWND mParent = nullptr;
    ComPtr<IRecordSource> mRecordSource;
    std::vector<LONG> mSourceChannels;
    std::vector<Ovo::String> mTexts;
    std::vector<PreviewLane> mLanes;
    PreviewDisplaySettings mDisplay;

private:
    void OnPaneNotice(const StrevDraw::PaneNoticeArgs& notice) override;
    // The evaluation of one text: the event channel of its events, -1 for an empty text; false
    // when the engine refuses it.
    bool Evaluate(const Ovo::String& text, LONG& channel);
    void Stop(bool& wasSampling);
    void Resume(bool wasSampling);

    int mEvaluations = 0;
};

class SettingsPreview : public DataPreviewBase, public ITarvikSetupDlgPreview {
public:
    ~SettingsPreview() override;
    void SetSettings(const ModelPtr& model, DWORD ownerWord) override;

protected:
    void CreateDrawers() override;
    std::vector<Ovo::String> BuildFormulaTexts() override;
    std::vector<PreviewLane> BuildLanes() override;

private:
    ModelPtr mModel;
    DWORD mOwnerWord = 0;
};

// A new settings preview, owned by the caller.
std::unique_ptr<IDataPreview> CreateSettingsPreview();

} // namespace Tarvik
