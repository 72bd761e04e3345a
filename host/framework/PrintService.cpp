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

void PrintService::BeginBatch() {
    mBatching = true;
    mBatch.clear();
}

std::vector<PrintJob> PrintService::EndBatch() {
    mBatching = false;
    return std::move(mBatch);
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
    const RECT page{0, 0, mSetup.printable.cx, mSetup.printable.cy};
    HDC printer = gdi::CreatePrinterPageDC(
        std::make_shared<gdi::Surface>(page.right, page.bottom, 32, 0xFFFFFF), mSetup.dpi);
    HDC output = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
    // A preview draws as the printer would: the printer's context is the attribute context.
    printout->BeginPrinting(&page, output, preview ? printer : nullptr);
    printout->GetPageCount(&job.pageCount);
    for (UINT p = 0; p < job.pageCount; ++p) {
        BOOL past = FALSE;
        printout->IsPastLastPage(p, &past);
        if (past)
            break;
        if (p > 0) {
            output = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
            printout->BeginPrinting(&page, output, preview ? printer : nullptr);
        }
        printout->PrintPage(p, 0);
        job.pages.emplace_back(CloseEnhMetaFile(output), [](HENHMETAFILE m) { DeleteEnhMetaFile(m); });
        output = nullptr;
        if (!mFolder.empty())
            gdi::SavePng(job.Pixels(p),
                         mFolder + "/" + Utf16ToUtf8(job.title) + "-" + std::to_string(p + 1) + ".png");
    }
    if (output != nullptr)
        DeleteEnhMetaFile(CloseEnhMetaFile(output));
    printout->EndPrinting();
    DeleteDC(printer);
    // The last jobs are kept: what was printed long ago is gone to its printer.
    constexpr std::size_t kKeptJobs = 16;
    if (mJobs.size() == kKeptJobs)
        mJobs.erase(mJobs.begin());
    mJobs.push_back(job);
    if (mBatching)
        mBatch.push_back(std::move(job));
    else if (mDeliver)
        mDeliver(mJobs.back());
    return S_OK;
}

std::vector<std::uint8_t> PrintedPdf(const std::vector<PrintJob>& jobs) {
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
