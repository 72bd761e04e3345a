/*
 * Builds an analysed recording in SetUp and takes it apart in TearDown, with everything in between
 * held by one Parts object. SetUp opens the module's document on the host document, gives a
 * subclass its turn through BeforeAnalysis and then sends the analyse message. Apart from
 * CloseView, the accessors and view calls use mParts unchecked, so they work only between SetUp
 * and TearDown.
 */
#include "tests/views/AnalysedRecording.h"

#include "tests/document/RecordingFixture.h"

namespace TarvikTest {

// Members are destroyed in reverse order: the document is let go before the recording it was built
// on, so keep it declared after the recording.
struct AnalysedRecording::Parts {
    ComPtr<Vantrel::CalcClassCatalog> catalog =
        ComPtr<Vantrel::CalcClassCatalog>::Adopt(new Vantrel::CalcClassCatalog);
    ComPtr<ICustomDocClass> documentClass;
    std::unique_ptr<Vantrel::Recording> recording;
    ComPtr<Vantrel::RecordingDocument> document;
    std::unique_ptr<ViewFrame> frame;
};

AnalysedRecording::AnalysedRecording(int records) : mRecords(records) {}
AnalysedRecording::~AnalysedRecording() = default;

void AnalysedRecording::SetUp() {
    mParts = std::make_unique<Parts>();
    Tarvik::SetModuleInstance(StringTableModule());
    Vantrel::InstallRecordingServices(Zar());
    mParts->frame = std::make_unique<ViewFrame>(Zar());
    Tarvik::ClassObjectList classes;
    Tarvik::DefaultRegistrars().calculationClasses(classes);
    classes.ForEach([this](Tarvik::ZARClassObject& node) { mParts->catalog->add(node.GetClassObject()); });
    mParts->documentClass = ComPtr<ICustomDocClass>(new Tarvik::ZARDocumentClass<Tarvik::TarvikDocument>(
        Ovo::String(u"Tarvik Document"), kDocumentClassGuid, Tarvik::TarvikDocumentGUID, 0, 1, 0));
    mParts->recording = MakeRecording();
    mParts->document = ComPtr<Vantrel::RecordingDocument>::Adopt(new Vantrel::RecordingDocument(
        Zar(), *mParts->recording, ComPtr<ICalcService>(mParts->catalog.Get()), 7));
    // The streams go in before openModuleDocument, so the stored settings are there when the
    // document opens. A subclass returning false sets its parameters in BeforeAnalysis instead.
    if (UsesStoredSetUp()) {
        mParts->document->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
        mParts->document->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
    }
    // A failed ASSERT returns from SetUp, so Document() on the next line is not reached without an
    // open document.
    ASSERT_EQ(mParts->document->openModuleDocument(mParts->documentClass.Get()), S_OK);
    BeforeAnalysis(Document());
    ASSERT_TRUE(mParts->document->sendMessage(Tarvik::DocMsgId<Tarvik::DocMsg::AnalyzeNow>()));
}

std::unique_ptr<Vantrel::Recording> AnalysedRecording::MakeRecording() {
    std::unique_ptr<Vantrel::Recording> recording = ImportSample("mouse-occlusion");
    // Exactly 3 cuts the sample; any other count, 2 included, leaves it whole.
    return mRecords == 3 ? InBlocks(*recording) : std::move(recording);
}

Vantrel::RecordingDocument& AnalysedRecording::RecordingHost() {
    return *mParts->document.Get();
}

int AnalysedRecording::RunAnalysisQueue() {
    return RecordingHost().runAnalysisQueue();
}

void AnalysedRecording::TearDown() {
    // The view closes first, while the document it shows is still open.
    CloseView();
    mParts->frame.reset();
    if (mParts->document)
        mParts->document->closeModuleDocument();
    mParts.reset();
    ModuleHost::TearDown();
}

Tarvik::TarvikDocument& AnalysedRecording::Document() {
    return *dynamic_cast<Tarvik::TarvikDocument*>(mParts->document->moduleDocument());
}

IUnknown* AnalysedRecording::HostDocument() {
    // No reference is added, so the pointer is good only while mParts holds the document.
    return static_cast<IHostDocument*>(mParts->document.Get());
}

HWND AnalysedRecording::OpenView(IUnknown* viewClass, DWORD kind) {
    return mParts->frame->Open(viewClass, HostDocument(), kind);
}

IUnknown* AnalysedRecording::OpenedView() {
    return mParts->frame->View();
}

void AnalysedRecording::SetHostBusy(bool busy) {
    mParts->document->setBusy(busy);
}

std::vector<std::u16string> AnalysedRecording::HelpShown() {
    return mParts->document->helpShown();
}

void AnalysedRecording::CloseView() {
    // Both checks make a call before SetUp or after TearDown do nothing.
    if (mParts && mParts->frame)
        mParts->frame->Close();
}

} // namespace TarvikTest
