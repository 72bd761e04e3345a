// The print service's pages with and without their header: the job's title, when it was printed and,
// of several pages, the page's number above what the printout draws, which then has the printable area
// below the header.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/com/ComObject.h"
#include "host/framework/PrintService.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {
namespace {

constexpr COLORREF kFill = RGB(255, 0, 0);

// Pages filled red over the whole page rectangle the service gives.
class RedPages final : public ComObject<ICAFPrintout> {
public:
    // announced: the page count it gives before it prints (it may print fewer).
    explicit RedPages(UINT pages, UINT announced = 0)
        : mPages(pages), mAnnounced(std::max(pages, announced)) {}
    HRESULT GetPageOwner(DWORD* owner) override {
        *owner = 0;
        return S_OK;
    }
    HRESULT GetTitle(BSTR* title) override {
        *title = SysAllocString(u"mouse-occlusion.csv: Loop View");
        return S_OK;
    }
    HRESULT BeginPrinting(const RECT* page, HDC output, HDC) override {
        mPage = *page;
        mOutput = output;
        return S_OK;
    }
    HRESULT GetPageCount(UINT* count) override {
        *count = mAnnounced;
        return S_OK;
    }
    HRESULT IsPastLastPage(UINT page, BOOL* past) override {
        *past = page >= mPages;
        return S_OK;
    }
    HRESULT PrintPage(UINT, DWORD) override {
        HBRUSH red = CreateSolidBrush(kFill);
        FillRect(mOutput, &mPage, red);
        DeleteObject(red);
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_ICAFPrintout ? static_cast<ICAFPrintout*>(this) : nullptr;
    }
    UINT mPages, mAnnounced;
    RECT mPage{};
    HDC mOutput = nullptr;
};

// The characters an SVG picture writes, its markup left out (each character is an element of its own).
std::string Written(const std::string& svg) {
    std::string text;
    bool inTag = false;
    for (const char c : svg) {
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag && c != '\n')
            text += c;
    }
    return text;
}

// The first row of the page's picture in the printout's red.
int FirstRedRow(const gdi::Surface& page) {
    for (int y = 0; y < page.Height(); ++y)
        if (gdi::ColorFromPixel(page.Get(page.Width() / 2, y)) == kFill)
            return y;
    return -1;
}

TEST(PrintService, AHeaderNamesTheJobItsTimeAndPageAboveThePrintoutsArea) {
    PrintService printer;
    printer.Setup().dpi = 100;
    printer.Setup().printable = SIZE{800, 1000};
    printer.SetClock([] { return std::time_t{1734255000}; }); // 15 December 2024
    auto pages = ComPtr<RedPages>::Adopt(new RedPages(2));

    printer.SetHeader(true);
    printer.BeginBatch();
    ASSERT_EQ(printer.Print(pages.Get(), 0), S_OK);
    std::vector<PrintJob> jobs = printer.EndBatch();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    const gdi::Surface first = jobs[0].Pixels(0);
    EXPECT_EQ(first.Height(), 1000) << "the page is the printable area";
    const int band = 100 * 18 / 72; // 18 points at 100 dpi
    EXPECT_EQ(FirstRedRow(first), band) << "the printout's area lies below the header";
    EXPECT_EQ(gdi::ColorFromPixel(first.Get(400, 999)), kFill) << "and reaches the page's foot";
    for (std::size_t p = 0; p < 2; ++p) {
        const std::string svg = Written(gdi::EnhMetaFileSvg(jobs[0].pages[p].get()));
        EXPECT_NE(svg.find("mouse-occlusion.csv: Loop View"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(svg.find("Dec 2024"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(svg.find("page " + std::to_string(p + 1) + " of 2"), std::string::npos) << "page " << p + 1;
    }

    printer.SetHeader(false); // a picture exported: the printout's alone
    printer.BeginBatch();
    ASSERT_EQ(printer.Print(pages.Get(), 0), S_OK);
    jobs = printer.EndBatch();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(FirstRedRow(jobs[0].Pixels(0)), 0);
}

// A table prints its loops and its summary as two printouts: one document, whose pages are numbered
// through both, by the pages printed (a printout may announce more than it prints).
TEST(PrintService, TheJobsOfABatchAreOneDocumentNumberedThroughAllItsPages) {
    PrintService printer;
    printer.Setup().dpi = 100;
    printer.Setup().printable = SIZE{800, 1000};
    printer.SetHeader(true);
    auto loops = ComPtr<RedPages>::Adopt(new RedPages(3, 5));
    auto summary = ComPtr<RedPages>::Adopt(new RedPages(2));
    printer.BeginBatch();
    ASSERT_EQ(printer.Print(loops.Get(), 0), S_OK);
    ASSERT_EQ(printer.Print(summary.Get(), 0), S_OK);
    const std::vector<PrintJob> jobs = printer.EndBatch();
    ASSERT_EQ(jobs.size(), 2u);
    std::vector<std::string> numbers;
    for (const PrintJob& job : jobs)
        for (const PagePicture& page : job.pages) {
            const std::string svg = Written(gdi::EnhMetaFileSvg(page.get()));
            const auto at = svg.find("page ");
            numbers.push_back(at == std::string::npos ? "none" : svg.substr(at));
        }
    EXPECT_EQ(numbers, (std::vector<std::string>{"page 1 of 5", "page 2 of 5", "page 3 of 5", "page 4 of 5",
                                                 "page 5 of 5"}));
    ASSERT_EQ(printer.Jobs().size(), 2u) << "the jobs kept are the pages printed";
    EXPECT_EQ(printer.Jobs()[1].pages[1].get(), jobs[1].pages[1].get());

    // Outside a batch, each job is a document of its own.
    ASSERT_EQ(printer.Print(summary.Get(), 0), S_OK);
    const std::string last = Written(gdi::EnhMetaFileSvg(printer.Jobs().back().pages[1].get()));
    EXPECT_NE(last.find("page 2 of 2"), std::string::npos) << last;
}

} // namespace
} // namespace Vantrel
