#pragma once
// The bundled occlusion sample open in the stand-in host with the module's document in it, set up
// with the stored settings and analysed, and a frame in which a test opens one module view on it.
// The host's document and view headers stay in the fixture's own source.

#include <memory>
#include <string>
#include <vector>

#include "document/TarvikDocument.h"
#include "tests/support/ModuleHost.h"

namespace Vantrel {
class Recording;
class RecordingDocument;
} // namespace Vantrel

namespace TarvikTest {

// Opens views in a frame of the host (its own source: the host's view headers and its document
// headers do not go together).
class ViewFrame {
public:
    explicit ViewFrame(Vantrel::Framework& framework);
    ~ViewFrame();
    HWND Open(IUnknown* viewClass, IUnknown* document, DWORD kind);
    void Close();
    // The host's view object of the open view (not add-referenced), or null.
    IUnknown* View() const;

private:
    struct Parts;
    std::unique_ptr<Parts> mParts;
};

class AnalysedRecording : public ModuleHost {
public:
    // records: the sample in one record, or cut into three.
    explicit AnalysedRecording(int records = 1);
    ~AnalysedRecording() override;

protected:
    void SetUp() override;
    void TearDown() override;
    // The recording analysed: by default the bundled occlusion sample, with the stored set-up.
    virtual std::unique_ptr<Vantrel::Recording> MakeRecording();
    virtual bool UsesStoredSetUp() { return true; }
    // Runs once the module's document is open, before the analysis.
    virtual void BeforeAnalysis(Tarvik::TarvikDocument&) {}
    // The host's document of the recording, for what a test does as the user in the host.
    Vantrel::RecordingDocument& RecordingHost();
    // Runs the analyses the module asked the host's analysis manager for; how many there were.
    int RunAnalysisQueue();

    Tarvik::TarvikDocument& Document();
    // The host's document of the recording, as the views are given it.
    IUnknown* HostDocument();
    // The view's window; null when the view cannot be opened.
    HWND OpenView(IUnknown* viewClass, DWORD kind);
    void CloseView();
    // The host's view object of the open view, or null.
    IUnknown* OpenedView();
    // The host busy (sampling) or not.
    void SetHostBusy(bool busy);
    // The help topics the host document was asked to show, each "file|topic".
    std::vector<std::u16string> HelpShown();

private:
    int mRecords;
    struct Parts;
    std::unique_ptr<Parts> mParts;
};

} // namespace TarvikTest
