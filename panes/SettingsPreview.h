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
#include "module/ZARProxyEventHandler.h"
#include "panes/DataWin.h"
#include "views/SubjectLink.h"
#include "workflow/Model.h"
#include "workflow/ModelMessages.h"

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

// How the document shows its previews, from the host's preferences for the document, and how it
// shows the preview's source channel (its display flags: kRangeFromView in the low byte when the
// channel is shown in the range the host's view gives it).
struct PreviewDisplaySettings {
    COLORREF colour = 0;
    DWORD value = 0;
    bool flag = false;
    bool fromHost = false; // the host gave the value
    DWORD sourceChannel = 0;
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
    // The channel the preview is about (its first lane's), as a channel and a flag word.
    virtual PreviewLane GetSourceChannel() = 0;
    virtual std::vector<Ovo::String> BuildFormulaTexts() = 0;
    virtual std::vector<PreviewLane> BuildLanes() = 0;
    void ReadDisplaySettings();
    // Sets a lane's range on a side (1 left) and applies it.
    void SetVerticalRange(LONG lane, LONG side, double low, double high);
    // The records the preview's data hold now.
    LONG RecordCount() const;
    // The lanes whose channel the document shows in its view's range take that range (a lane whose
    // scale the user dragged keeps it).
    void ShowViewRanges();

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
    // Whether the preview's own sampling runs.
    bool ControllerRunning() const;
    // Whether the host samples (by the preview's controls or its own).
    bool HostSampling() const;
    // The calculations of the source the lanes draw from now: the recorded data's, or while the
    // preview's controls sample, the live source's.
    ComPtr<ISourceCalculations> ShownCalculations() const;
    // Samples arrived: lanes that found no channel yet (a recording empty when the preview opened) take
    // its name, unit and range, and the lanes follow the view's ranges.
    void FollowNewData();

    int mEvaluations = 0;
    // The source the texts were last evaluated on, and whether its data were still to come then (no
    // samples yet, or sampling): evaluated again once sampling stops.
    ComPtr<IRecordSource> mEvaluatedOn;
    bool mEvaluatedOnPartialData = false;
    // Sampling is paused for an evaluation: its stop is the preview's own.
    bool mPausedToEvaluate = false;
    std::vector<LONG> mScaledByHand; // lanes whose scale the user dragged
};

class SettingsPreview : public DataPreviewBase, public ITarvikSetupDlgPreview, public ZARCppEventHandler {
public:
    ~SettingsPreview() override;
    using DataPreviewBase::Attach;
    using ZARCppEventHandler::Attach;
    // Follows the model: each change it publishes refreshes the preview.
    void SetSettings(const ModelPtr& model, DWORD ownerWord) override;

    ZAR_COMMAND_TABLE(SettingsPreview, ZAREventHandlerBase)

protected:
    void CreateDrawers() override;
    PreviewLane GetSourceChannel() override;
    std::vector<Ovo::String> BuildFormulaTexts() override;
    std::vector<PreviewLane> BuildLanes() override;

private:
    void OnModelParamsChanged(const ModelParamsChangedData* data);

    ModelPtr mModel;
    DWORD mOwnerWord = 0;
    SubjectLink mModelLink;
};

// A new settings preview, owned by the caller.
std::unique_ptr<IDataPreview> CreateSettingsPreview();

} // namespace Tarvik
