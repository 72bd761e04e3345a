/*
 * Drives the module's list of loops as a user's mouse would and reads back which loops are
 * unchecked. The constructor opens the view from the class the module registered under its name,
 * and window() gives the handle that uncheck works on. uncheck and unchecked are static and take a
 * window handle, so they serve a loop view window that no LoopView object opened. Both take row n
 * - 1 of the list box as loop n, and neither keeps anything between calls: the list holds the
 * state.
 */
#include "host/session/LoopView.h"

#include "host/framework/ViewServices.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/ModuleHost.h"
#include "platform/owl/TCheckList.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/user.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel {

namespace {

constexpr const char16_t* kLoopViewName = u"Loop View";
constexpr DWORD kLoopViewKind = 4;
// The control id of the list box within the view's window, by which both uncheck and unchecked
// find it.
constexpr int kLoopList = 3001;

} // namespace

LoopView::LoopView(ModuleHost& module, IUnknown* hostDocument) {
    const ComPtr<IDocViewClass> viewClass = module.viewClass(kLoopViewName);
    if (!viewClass)
        throw std::runtime_error("the module registered no loop view");
    try {
        mView = std::make_unique<DocumentView>(*viewClass.Get(), hostDocument, kLoopViewKind);
    } catch (const std::runtime_error&) {
        // Replaces the message with one that names the view; exceptions of other types pass
        // through as they are.
        throw std::runtime_error("the module's loop view cannot be opened");
    }
}

// Defined here, where DocumentView is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
LoopView::~LoopView() = default;

HWND LoopView::window() const {
    return mView->Window();
}

void LoopView::uncheck(HWND view, const std::vector<LoopRange>& loops) {
    user::Desktop& desktop = user::Desktop::Current();
    const HWND list = GetDlgItem(view, kLoopList);
    if (list == nullptr)
        throw std::runtime_error("the module's loop view shows no list of loops");
    const auto count = static_cast<std::int64_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    SetFocus(list);
    RECT client{};
    GetClientRect(list, &client);
    // The wheel turns the window under the pointer: the pointer rests on the list before the first
    // turn, as a hand does.
    user::MoveMouseTo(list, {client.left + 6, (client.top + client.bottom) / 2});
    desktop.Pump();
    // Each loop once, however the ranges overlap: a second click would check it again.
    std::vector<bool> left(static_cast<std::size_t>(count));
    // In a list of 5, the ranges 2 to 4 and 3 to 6 mark loops 2, 3, 4 and 5, each clicked once.
    for (const LoopRange& range : loops)
        for (std::int64_t loop = range.first; loop <= std::min(range.last, count); ++loop)
            left[static_cast<std::size_t>(loop - 1)] = true;
    for (std::int64_t number = 1; number <= count; ++number) {
        if (!left[static_cast<std::size_t>(number - 1)])
            continue;
        const auto at = static_cast<WPARAM>(number - 1);
        RECT item{};
        // The wheel scrolls the list until the item shows whole.
        for (int turns = 0;; ++turns) {
            // The limit on turns ends the search for an item that never shows whole: with 5 loops
            // it gives up after the sixth turn.
            if (SendMessageW(list, LB_GETITEMRECT, at, reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
                turns > count)
                throw std::runtime_error("the loop view's list does not show loop " + std::to_string(number));
            if (item.top >= client.top && item.bottom <= client.bottom)
                break;
            // 120 is one notch of the wheel, and a positive turn scrolls up.
            user::Wheel(item.top < client.top ? 120 : -120);
            desktop.Pump();
        }
        user::Click(list, {item.left + 6, (item.top + item.bottom) / 2});
        desktop.Pump();
    }
}

std::vector<LoopRange> LoopView::unchecked(HWND view) {
    const HWND list = GetDlgItem(view, kLoopList);
    std::vector<LoopRange> loops;
    if (list == nullptr)
        return loops;
    // The list is the window framework's check list: each item's data is the item with its box.
    const auto count = static_cast<std::int64_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (std::int64_t number = 1; number <= count; ++number) {
        // The data is a pointer read directly, so the window must belong to this process. A row
        // without data counts as checked.
        const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(number - 1), 0);
        const auto* item = data == LB_ERR ? nullptr : reinterpret_cast<const OWL::TCheckListItem*>(data);
        if (item == nullptr || item->IsChecked())
            continue;
        // Unchecked loops 2, 3 and 5 become the ranges 2 to 3 and 5 to 5.
        if (!loops.empty() && loops.back().last == number - 1)
            loops.back().last = number;
        else
            loops.push_back({number, number});
    }
    return loops;
}

} // namespace Vantrel
