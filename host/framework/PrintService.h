#pragma once
// The host's print service: it has a printout draw each of its pages into an
// enhanced metafile made for the printer set up (its resolution and printable
// area), so that a page is the printer's drawing, kept as vectors: the desktop
// previews it, prints it through the printer's PDF, or saves the PDF. A preview
// draws the same pages with the printer's context given as the attribute
// context. Jobs printed while a batch is open are the batch's (the desktop's
// Print command opens one around the view's printing); others are kept, and
// handed to whoever delivers jobs (the desktop asks where to print them).

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/com/ComObject.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/handles.h"
#include "platform/vantrel/IPrintout.h"

namespace Vantrel {

struct PrinterSetup {
    int dpi = 300;
    // The printable area in printer pixels: letter paper less a quarter inch on each side.
    SIZE printable{2400, 3150};
    // The paper around the printable area, in hundredths of a millimetre from the printable area's
    // top left (the margins before it are negative).
    RECT paper{-635, -635, 21590 - 635, 27940 - 635};
};

// A page as the printer gets it: a metafile, deleted with the last copy.
using PagePicture = std::shared_ptr<HENHMETAFILE__>;

struct PrintJob {
    std::u16string title;
    bool preview = false;
    DWORD flags = 0;
    UINT pageCount = 0;
    PrinterSetup setup;
    std::vector<PagePicture> pages;

    // Page i drawn at the printer's resolution, on white.
    gdi::Surface Pixels(std::size_t i) const;
};

class PrintService : public ComObject<IHostPrintService> {
public:
    void* find(REFIID iid) override {
        return iid == IID_IHostPrintService ? static_cast<IHostPrintService*>(this) : nullptr;
    }

    HRESULT Print(ICAFPrintout* printout, DWORD flags) override;
    HRESULT Preview(ICAFPrintout* printout) override;

    PrinterSetup& Setup() { return mSetup; }
    // With a header, each page carries a line above what the printout draws: the job's title (the
    // recording and the view) at the left, the date and time of printing and, of several pages, the
    // page's number at the right, over a rule; the printout then has the printable area below it.
    // The pages of a batch are one document, numbered through its jobs ("page 9 of 12").
    // Without (a picture exported), the printout has the whole area.
    void SetHeader(bool header) { mHeader = header; }
    // When the header says the pages were printed: now unless a test fixes it.
    void SetClock(std::function<std::time_t()> clock) { mClock = std::move(clock); }
    // Pages are also written as <folder>/<title>-<n>.png (n from 1, through a batch); empty: kept in
    // memory only.
    void SetOutputFolder(std::string folder) { mFolder = std::move(folder); }
    const std::vector<PrintJob>& Jobs() const { return mJobs; }

    // The jobs printed from now on are the batch's, until EndBatch hands them over.
    void BeginBatch();
    std::vector<PrintJob> EndBatch();
    // Each job printed outside a batch, once its pages are drawn; none: the jobs are only kept.
    void SetDeliver(std::function<void(const PrintJob&)> deliver) { mDeliver = std::move(deliver); }

private:
    HRESULT Run(ICAFPrintout* printout, DWORD flags, bool preview);

    // The jobs' pages with their headers, numbered through all the jobs (page numbers from 0), and
    // written as PNG when a folder is set.
    void Finish(std::vector<PrintJob>& jobs) const;
    // The job among the last ones printed.
    void Keep(const PrintJob& job);
    // The page drawn: the header, and the printout's page below it.
    PagePicture WithHeader(HENHMETAFILE drawn, const std::u16string& title, std::size_t page,
                           std::size_t pages) const;

    PrinterSetup mSetup;
    bool mHeader = false;
    std::function<std::time_t()> mClock;
    std::string mFolder;
    std::vector<PrintJob> mJobs;
    bool mBatching = false;
    std::vector<PrintJob> mBatch;
    std::function<void(const PrintJob&)> mDeliver;
};

// The pages of the jobs as one PDF document, each page the paper of its job's setup.
std::vector<std::uint8_t> PrintedPdf(const std::vector<PrintJob>& jobs);

} // namespace Vantrel
