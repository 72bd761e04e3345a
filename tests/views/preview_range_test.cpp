/*
 * Checks which start, end and compression GetPreviewRange picks from a host document, with small
 * in-memory COM fakes playing the host. A test hangs a selection, a view or neither on the host
 * fake, calls Run and reads the results from the fixture. The expected preference is a usable
 * selection, then the range the view shows, then the recording itself. Ticks that pass through the
 * data fake's reporting come out 1000 higher, which tells converted positions from plain ones.
 */
#include <gtest/gtest.h>

#include "host/com/ComObject.h"
#include "module/MessageIds.h"
#include "platform/vantrel/DocView.h"
#include "tests/support/ModuleHost.h"
#include "views/PreviewRange.h"

namespace {

using namespace Tarvik;

// Positions of record r, tick t count r * 1000000 + t ticks from the start;
// the reported form of a position is its tick plus 1000; record 99 is not in
// the data.
struct FakeData : Vantrel::ComObject<IHostDataObject, IDocumentDataEx> {
    std::int64_t tickCount = 0;
    void* find(REFIID iid) override {
        if (iid == IID_IHostDataObject)
            return static_cast<IHostDataObject*>(this);
        return iid == IID_IDocumentDataEx ? static_cast<IDocumentDataEx*>(this) : nullptr;
    }
    HRESULT MapPosition(HostTickPosition in, HostTickPosition* out) override {
        *out = in;
        return S_OK;
    }
    HRESULT ReportPosition(HostTickPosition in, HostTickPosition* out) override {
        *out = {in.record, in.tick + 1000};
        return S_OK;
    }
    HRESULT GetTickCount(DWORD, std::int64_t* count) override {
        *count = tickCount;
        return S_OK;
    }
    HRESULT IsValidPosition(HostTickPosition p, WORD* valid) override {
        *valid = p.record != 99 ? 1 : 0;
        return S_OK;
    }
    HRESULT GetOwnerObject(IUnknown**) override { return E_NOTIMPL; }
    // Puts the whole count into record 0, so a recording of 5000 ticks ends at {0, 5000}, which is
    // reported as {0, 6000}.
    HRESULT PositionOfTickCount(std::int64_t count, HostTickPosition* p) override {
        *p = {0, static_cast<LONG>(count)};
        return S_OK;
    }
    HRESULT TickCountOfPosition(HostTickPosition p, std::int64_t* count) override {
        *count = std::int64_t{p.record} * 1000000 + p.tick;
        return S_OK;
    }
};

struct FakeSelection : Vantrel::ComObject<IHostSelection> {
    HostTickPosition first{0, 0}, last{0, 0};
    WORD present = 1;
    // GetEnds fills both positions before it returns this, so with E_FAIL only the result code
    // tells the caller to ignore them.
    HRESULT ends = S_OK;
    void* find(REFIID iid) override {
        return iid == IID_IHostSelection ? static_cast<IHostSelection*>(this) : nullptr;
    }
    HRESULT GetEnds(HostTickPosition* a, HostTickPosition* b) override {
        *a = first;
        *b = last;
        return ends;
    }
    HRESULT HasSelection(WORD* p) override {
        *p = present;
        return S_OK;
    }
};

struct FakeView : Vantrel::ComObject<IRecordingView> {
    void* find(REFIID iid) override {
        return iid == IID_IRecordingView ? static_cast<IRecordingView*>(this) : nullptr;
    }
    HRESULT GetShownRange(HostTickPosition* a, HostTickPosition* b) override {
        *a = {1, 10};
        *b = {1, 20};
        return S_OK;
    }
    HRESULT GetCompression(double* c) override {
        *c = 7.5;
        return S_OK;
    }
};

// The three pointers are borrowed from the fixture, and a null one means that the host has no such
// object.
struct FakeHost : Vantrel::ComObject<IHostDocObject, IHostDocumentEx> {
    FakeData* data = nullptr;
    FakeSelection* selection = nullptr;
    FakeView* view = nullptr;
    DWORD askedFor = 0;
    void* find(REFIID iid) override {
        if (iid == IID_IHostDocObject)
            return static_cast<IHostDocObject*>(this);
        return iid == IID_IHostDocumentEx ? static_cast<IHostDocumentEx*>(this) : nullptr;
    }
    // A missing object gives S_FALSE and a null pointer. S_FALSE passes SUCCEEDED, so a caller has
    // to look at the pointer as well. A present object is handed out with a reference that the
    // caller must release.
    template <class I, class T> static HRESULT Give(T* object, I** out) {
        *out = object;
        if (!object)
            return S_FALSE;
        object->AddRef();
        return S_OK;
    }
    HRESULT GetDataObject(DWORD, IHostDataObject** out) override { return Give(data, out); }
    HRESULT GetSelection(DWORD, IHostSelection** out) override { return Give(selection, out); }
    HRESULT GetTitle(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetObjectById(DWORD id, IUnknown** out) override {
        askedFor = id;
        return Give(static_cast<IUnknown*>(view), out);
    }
};

class PreviewRange : public TarvikTest::ModuleHost {
protected:
    // Only the data object is in place from the start. Selection and view stay null until a test
    // sets them.
    PreviewRange() { host.data = &data; }
    void Run() { GetPreviewRange(&host, start, end, compression); }

    FakeData data;
    FakeSelection selection;
    FakeView view;
    FakeHost host;
    TickPosition start, end;
    // No test expects -1, so a call that leaves the compression unwritten is noticed.
    double compression = -1;
};

// The compression is the first step at which the span fits: 400 ticks fit at 1, 401 need 2, and
// 2000 / 400 gives exactly 5. Beyond 400000 ticks the answer stays at 2000, even for 40000000. A
// span of -50 keeps its reversed ends, 1100 and 1050, and takes 1.
TEST_F(PreviewRange, ASelectionFitsFourHundredPixelsOnTheLadder) {
    host.selection = &selection;
    struct Case {
        LONG ticks;
        double compression;
    };
    for (const Case c : {Case{400, 1}, Case{401, 2}, Case{2000, 5}, Case{400000, 1000}, Case{400001, 2000},
                         Case{40000000, 2000}, Case{-50, 1}}) {
        selection.first = {0, 100};
        selection.last = {0, 100 + c.ticks};
        Run();
        EXPECT_EQ(compression, c.compression) << c.ticks;
        EXPECT_EQ(start, (TickPosition{0, 1100}));
        EXPECT_EQ(end, (TickPosition{0, 1100 + c.ticks}));
    }
}

TEST_F(PreviewRange, WithoutASelectionTheHostsViewDecides) {
    host.view = &view;
    Run();
    EXPECT_EQ(start, (TickPosition{1, 1010}));
    EXPECT_EQ(end, (TickPosition{1, 1020}));
    EXPECT_EQ(compression, 7.5);
    EXPECT_EQ(host.askedFor, (MsgIdClass<HostMsgGuidC203, 2>::Id()));

    host.selection = &selection;
    selection.present = 0;
    Run();
    EXPECT_EQ(compression, 7.5) << "an empty selection is no selection";
    // Makes the selection present again, so that the failing GetEnds alone sends the choice back
    // to the view.
    selection.present = 1;
    selection.ends = E_FAIL;
    Run();
    EXPECT_EQ(start, (TickPosition{1, 1010}));
}

// A span of zero ticks gives no compression to derive. The position still comes from the
// selection, and only the compression is taken from the view, or is 1 without one.
TEST_F(PreviewRange, ASelectionReportedAsOnePositionTakesTheViewsCompression) {
    host.selection = &selection;
    selection.first = selection.last = {0, 300};
    Run();
    EXPECT_EQ(start, end);
    EXPECT_EQ(compression, 1.0);
    host.view = &view;
    Run();
    EXPECT_EQ(start, (TickPosition{0, 1300}));
    EXPECT_EQ(compression, 7.5);
}

// Record 99 fails IsValidPosition. The start is then the plain {0, 0}, without the 1000 of a
// reported position, while the end follows the tick count.
TEST_F(PreviewRange, RejectedEndsFallBackToTheEndOfTheRecording) {
    host.selection = &selection;
    selection.first = {99, 0};
    selection.last = {99, 10};
    Run();
    EXPECT_EQ(start, (TickPosition{0, 0}));
    EXPECT_EQ(end, (TickPosition{0, 0})) << "no ticks in the recording";
    data.tickCount = 5000;
    Run();
    EXPECT_EQ(end, (TickPosition{0, 6000}));
}

TEST_F(PreviewRange, NeitherSelectionNorViewShowsTheStartAtCompressionOne) {
    Run();
    EXPECT_EQ(start, (TickPosition{0, 1000}));
    EXPECT_EQ(end, (TickPosition{0, 1000}));
    EXPECT_EQ(compression, 1.0);
}

// With no data object there is nothing to report a position through, so the ends stay at tick 0
// and not 1000.
TEST_F(PreviewRange, MissingHostObjectsGiveTheOriginAtCompressionOne) {
    GetPreviewRange(nullptr, start, end, compression);
    EXPECT_EQ(start, (TickPosition{0, 0}));
    EXPECT_EQ(compression, 1.0);
    host.data = nullptr;
    // Clears the 1.0 of the first call, so the second has to write its own.
    compression = -1;
    Run();
    EXPECT_EQ(end, (TickPosition{0, 0}));
    EXPECT_EQ(compression, 1.0);
}

} // namespace
