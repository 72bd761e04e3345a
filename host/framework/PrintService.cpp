/*
 * Has a printout draw its pages into enhanced metafiles and gathers them into jobs. Print and
 * Preview both go through Run, which finishes, keeps and delivers a job at once, or sets it aside
 * while a batch is open. EndBatch then finishes and keeps the batch's jobs together and returns
 * them to its caller without calling mDeliver. Headers are added after drawing, since the page
 * total is known only once all pages exist.
 */
#include "host/framework/PrintService.h"

#include "host/framework/Text.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"

namespace Vantrel {

gdi::Surface PrintJob::Pixels(std::size_t i) const {
    return gdi::RenderEnhMetaFile(pages.at(i).get());
}

HRESULT PrintService::Print(ICAFPrintout* printout, DWORD flags) {
    return Run(printout, flags, false);
}

HRESULT PrintService::Preview(ICAFPrintout* printout) {
    return Run(printout, 0, true);
}

// Jobs left from a batch that was never ended are dropped.
void PrintService::BeginBatch() {
    mBatching = true;
    mBatch.clear();
}

std::vector<PrintJob> PrintService::EndBatch() {
    mBatching = false;
    std::vector<PrintJob> jobs = std::move(mBatch);
    mBatch.clear();
    // Finished before they are kept, so the kept copies have the pages with headers.
    Finish(jobs);
    for (const PrintJob& job : jobs)
        Keep(job);
    return jobs;
}

namespace {

// The header's text height, and the band it takes with the gap and rule below it: in points.
constexpr int kHeaderPoints = 9, kHeaderBandPoints = 18;

// A point is 1/72 inch: at 300 dpi the 18-point band is 18 * 300 / 72 = 75 pixels.
int PointsAt(int points, int dpi) {
    return MulDiv(points, dpi, 72);
}

std::u16string HeaderTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64] = "";
    std::strftime(text, sizeof text, "%d %b %Y %H:%M", &local);
    return Utf8ToUtf16(text);
}

} // namespace

PagePicture PrintService::WithHeader(HENHMETAFILE drawn, const std::u16string& title, std::size_t page,
                                     std::size_t pages) const {
    const int dpi = mSetup.dpi, band = PointsAt(kHeaderBandPoints, dpi);
    HDC printer = gdi::CreatePrinterPageDC(
        std::make_shared<gdi::Surface>(mSetup.printable.cx, mSetup.printable.cy, 32, 0xFFFFFF), dpi);
    HDC output = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
    // A negative height asks for the character height, not the cell height, which includes
    // internal leading.
    HFONT font = CreateFontW(-PointsAt(kHeaderPoints, dpi), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                             0, 0, 0, u"DejaVu Sans");
    HGDIOBJ oldFont = SelectObject(output, font);
    SetBkMode(output, TRANSPARENT);
    SetTextColor(output, RGB(0, 0, 0));
    SetTextAlign(output, TA_LEFT | TA_TOP);
    TextOutW(output, 0, 0, title.c_str(), static_cast<int>(title.size()));
    std::u16string right = HeaderTime(mClock ? mClock() : std::time(nullptr));
    if (pages > 1)
        right += u"    page " + Utf8ToUtf16(std::to_string(page + 1)) + u" of " +
                 Utf8ToUtf16(std::to_string(pages));
    SetTextAlign(output, TA_RIGHT | TA_TOP);
    TextOutW(output, mSetup.printable.cx, 0, right.c_str(), static_cast<int>(right.size()));
    // The font must be out of the context before it can be deleted.
    SelectObject(output, oldFont);
    DeleteObject(font);
    // At 300 dpi the 4 points are 17 pixels, so the rule starts at 75 - 17 = 58, is 300 / 150 = 2
    // pixels thick and leaves 15 pixels clear above the printout. It stays one pixel thick at low
    // resolutions.
    const RECT rule{0, band - PointsAt(4, dpi), mSetup.printable.cx,
                    band - PointsAt(4, dpi) + std::max(1, dpi / 150)};
    FillRect(output, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The same area Run offers the printout when the header is on: with the default setup, 3150 -
    // 75 = 3075 pixels high.
    const RECT below{0, band, mSetup.printable.cx, mSetup.printable.cy};
    PlayEnhMetaFile(output, drawn, &below);
    PagePicture picture(CloseEnhMetaFile(output), [](HENHMETAFILE m) { DeleteEnhMetaFile(m); });
    DeleteDC(printer);
    return picture;
}

// Each page goes into a metafile of its own made for the printer (its resolution and page; the page's
// pixels are never made), the printout bound to it before it draws the page.
HRESULT PrintService::Run(ICAFPrintout* printout, DWORD flags, bool preview) {
    if (printout == nullptr)
        return E_POINTER;
    PrintJob job;
    job.preview = preview;
    job.flags = flags;
    job.setup = mSetup;
    BSTR title = nullptr;
    printout->GetTitle(&title);
    job.title = TakeBstr(title);
    const int band = mHeader ? PointsAt(kHeaderBandPoints, mSetup.dpi) : 0;
    // At least one pixel high, even when the band takes up the whole printable area.
    const RECT page{0, 0, mSetup.printable.cx, std::max<LONG>(1, mSetup.printable.cy - band)};
    HDC printer = gdi::CreatePrinterPageDC(
        std::make_shared<gdi::Surface>(page.right, page.bottom, 32, 0xFFFFFF), mSetup.dpi);
    HDC output = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
    // A preview draws as the printer would: the printer's context is the attribute context.
    printout->BeginPrinting(&page, output, preview ? printer : nullptr);
    // Asked after BeginPrinting, so the printout already knows the page and context it will draw
    // for; the first metafile is therefore open before it is known whether there are pages.
    printout->GetPageCount(&job.pageCount);
    for (UINT p = 0; p < job.pageCount; ++p) {
        BOOL past = FALSE;
        // The page count is only an upper limit: the printout may stop sooner, and job.pages is
        // then shorter than job.pageCount.
        printout->IsPastLastPage(p, &past);
        if (past)
            break;
        // The first page uses the context opened above. Later pages each get a new one and must be
        // bound to it, so BeginPrinting runs once a page but EndPrinting once a job.
        if (p > 0) {
            output = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
            printout->BeginPrinting(&page, output, preview ? printer : nullptr);
        }
        printout->PrintPage(p, 0);
        job.pages.emplace_back(CloseEnhMetaFile(output), [](HENHMETAFILE m) { DeleteEnhMetaFile(m); });
        output = nullptr;
    }
    // Still open only when no page was drawn; the empty metafile does not join the job.
    if (output != nullptr)
        DeleteEnhMetaFile(CloseEnhMetaFile(output));
    printout->EndPrinting();
    DeleteDC(printer);
    // The pages of a batch are one document: they are numbered once all are drawn.
    if (mBatching) {
        mBatch.push_back(std::move(job));
        return S_OK;
    }
    std::vector<PrintJob> jobs{std::move(job)};
    Finish(jobs);
    Keep(jobs.front());
    // Previews are delivered as well; the job's preview flag tells them apart.
    if (mDeliver)
        mDeliver(mJobs.back());
    return S_OK;
}

void PrintService::Finish(std::vector<PrintJob>& jobs) const {
    std::size_t pages = 0;
    for (const PrintJob& job : jobs)
        pages += job.pages.size();
    // Runs on through the jobs: after a job of two pages, the first page of a three-page job has
    // number 2, is headed "page 3 of 5" and is saved with "-3.png".
    std::size_t number = 0;
    for (PrintJob& job : jobs)
        for (std::size_t p = 0; p < job.pages.size(); ++p, ++number) {
            if (mHeader)
                job.pages[p] = WithHeader(job.pages[p].get(), job.title, number, pages);
            if (!mFolder.empty())
                gdi::SavePng(job.Pixels(p), mFolder + "/" + Utf16ToUtf8(job.title) + "-" +
                                                std::to_string(number + 1) + ".png");
        }
}

void PrintService::Keep(const PrintJob& job) {
    // The last jobs are kept: what was printed long ago is gone to its printer.
    constexpr std::size_t kKeptJobs = 16;
    // The oldest job makes room. A batch of 20 leaves its last 16 here, though EndBatch returns
    // all 20.
    if (mJobs.size() == kKeptJobs)
        mJobs.erase(mJobs.begin());
    mJobs.push_back(job);
}

std::vector<std::uint8_t> PrintedPdf(const std::vector<PrintJob>& jobs) {
    // The two lists run in parallel, one paper for each page. The handles are borrowed from the
    // jobs, which go on owning them.
    std::vector<HENHMETAFILE> pages;
    std::vector<RECT> papers;
    for (const PrintJob& job : jobs)
        for (const PagePicture& page : job.pages) {
            pages.push_back(page.get());
            papers.push_back(job.setup.paper);
        }
    return gdi::EnhMetaFilesPdf(pages, papers,
                                jobs.empty() ? std::string() : Utf16ToUtf8(jobs.front().title));
}

} // namespace Vantrel
