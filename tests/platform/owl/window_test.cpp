/*
 * Exercises the window classes on a simulated desktop: message dispatch through response tables,
 * creation and destruction with the parent, painting, timers, aliases of foreign windows, owner
 * drawing and combo boxes. Handlers append to one shared log, and tests compare that log with the
 * expected sequence. The fixture resets the desktop and clears the log before each test. Posted
 * work such as painting and timers runs when a test pumps the desktop or advances its clock.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owl/TComboBox.h"
#include "platform/owl/TUIMetric.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"

namespace {

std::vector<std::string> handlerCalls;

// Base and Derived both handle command 1, so the log shows whose table was consulted.
class Base : public OWL::TWindow {
public:
    using OWL::TWindow::TWindow;
    void CmFirst() { handlerCalls.push_back("Base::First"); }
    void CmSecond() { handlerCalls.push_back("Base::Second"); }
    void EvTimer(UINT_PTR id) { handlerCalls.push_back("Base::Timer " + std::to_string(id)); }
    // Logs the size of the area to be painted, then fills exactly that area, so the pixels can be
    // checked as well as the call.
    void Paint(OWL::TDC& dc, bool, OWL::TRect& rect) override {
        handlerCalls.push_back("Paint " + std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
        dc.FillRect(rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    DECLARE_RESPONSE_TABLE(Base);
};

DEFINE_RESPONSE_TABLE1(Base, OWL::TWindow)
EV_COMMAND(1, CmFirst), EV_COMMAND(2, CmSecond), EV_WM_TIMER, END_RESPONSE_TABLE;

class Derived : public Base {
public:
    using Base::Base;
    // Hides Base::CmFirst without overriding it, as neither is virtual; which one runs is decided
    // by the table that holds the matching entry.
    void CmFirst() { handlerCalls.push_back("Derived::First"); }
    LRESULT EvContext(WPARAM, LPARAM) { return 42; }
    DECLARE_RESPONSE_TABLE(Derived);
};

// Naming Base here chains the tables: a message without an entry in this one is looked up in
// Base's. Command 2 is found that way.
DEFINE_RESPONSE_TABLE1(Derived, Base)
EV_COMMAND(1, CmFirst), EV_REGISTERED(u"OwlTestContext", EvContext), END_RESPONSE_TABLE;

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        handlerCalls.clear();
    }
    void TearDown() override { user::Desktop::Reset(); }
};

TEST_F(Window, AClassAnswersFromItsOwnTableFirstThenFromItsBasesTable) {
    Derived w(nullptr, u"Top");
    w.Attr = {WS_OVERLAPPED | WS_VISIBLE, 0, 0, 0, 200, 100, 0};
    ASSERT_TRUE(w.Create());
    w.SendMessage(WM_COMMAND, 1);
    w.SendMessage(WM_COMMAND, 2);
    // Neither table has command 3, so it adds nothing to the log.
    w.SendMessage(WM_COMMAND, 3);
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"Derived::First", "Base::Second"}));
    // Registered message names ignore case, so this spelling yields the number that the table
    // entered as "OwlTestContext".
    EXPECT_EQ(w.SendMessage(RegisterWindowMessageW(u"owltestcontext")), 42);
    EXPECT_EQ(OWL::GetWindowPtr(w.GetHandle()), &w);
}

TEST_F(Window, ChildrenAreCreatedWithTheirParentAndGoWithIt) {
    // On the heap because the test deletes it midway to watch the windows go.
    auto* parent = new Base(nullptr, u"Parent");
    parent->Attr = {WS_OVERLAPPED | WS_VISIBLE, 0, 0, 0, 200, 100, 0};
    auto* child = new Base(parent, u"Child");
    child->Attr.W = 50;
    child->Attr.H = 20;
    child->Attr.Id = 7;
    // Create is called on the parent alone; the child's handle exists afterwards.
    ASSERT_TRUE(parent->Create());
    const HWND childHandle = child->GetHandle();
    ASSERT_NE(childHandle, nullptr);
    EXPECT_EQ(GetParent(childHandle), parent->GetHandle());
    EXPECT_EQ(GetDlgCtrlID(childHandle), 7);
    // Both handles are copied out beforehand, because the window objects cannot be asked after the
    // delete.
    const HWND parentHandle = parent->GetHandle();
    delete parent;
    EXPECT_FALSE(IsWindow(parentHandle));
    EXPECT_FALSE(IsWindow(childHandle));
    EXPECT_EQ(OWL::GetWindowPtr(childHandle), nullptr);
}

TEST_F(Window, PaintDrawsTheUpdateAreaInTheWindowsPaintCycle) {
    Base w(nullptr, u"Top");
    w.Attr = {WS_POPUP | WS_VISIBLE, 0, 10, 10, 30, 20, 0};
    ASSERT_TRUE(w.Create());
    user::Desktop::Current().Pump();
    // A popup without border or caption has a client area as large as the window, so the first
    // paint covers the full 30x20 and (29, 19) is its last pixel.
    ASSERT_EQ(handlerCalls, (std::vector<std::string>{"Paint 30x20"}));
    const gdi::Surface picture = user::WindowPicture(w.GetHandle());
    EXPECT_EQ(gdi::ColorFromPixel(picture.Get(29, 19)), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Window, TimersReachTheirHandlerInOrderAsTheClockAdvances) {
    Base w(nullptr, u"Top");
    w.Attr = {WS_POPUP, 0, 0, 0, 10, 10, 0};
    ASSERT_TRUE(w.Create());
    w.SetTimer(1, 30);
    w.SetTimer(2, 25);
    // Timer 2 falls due at 25 and 50, timer 1 at 30 and 60. The end of the advance counts, so 60
    // still fires, while 75 lies beyond it.
    user::Desktop::Current().Advance(60);
    EXPECT_EQ(handlerCalls,
              (std::vector<std::string>{"Base::Timer 2", "Base::Timer 1", "Base::Timer 2", "Base::Timer 1"}));
}

// Window procedure of a window not made by the framework. It logs the commands that get through to
// it, which tells them from those an alias answered.
LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        handlerCalls.push_back("Plain::Command " + std::to_string(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Window, AnAliasAnswersItsTableAndPassesTheRestToThePreviousProcedure) {
    WNDCLASSW c{};
    c.lpfnWndProc = &Plain;
    c.lpszClassName = u"Plain";
    RegisterClassW(&c);
    const HWND hwnd =
        CreateWindowExW(0, u"Plain", u"Foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    {
        // Attaches to an existing window by handle. Command 2 is in Base's table and stops there;
        // command 5 is not and goes on to Plain.
        Base alias(hwnd);
        EXPECT_TRUE(alias.IsFlagSet(OWL::wfAlias));
        EXPECT_EQ(alias.GetTitle(), u"Foreign");
        SendMessageW(hwnd, WM_COMMAND, 2, 0);
        SendMessageW(hwnd, WM_COMMAND, 5, 0);
    }
    // The end of the block destroys the alias but not the window, and Plain is the window's
    // procedure again: the same command 2 now reaches it.
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessageW(hwnd, WM_COMMAND, 2, 0);
    EXPECT_EQ(handlerCalls,
              (std::vector<std::string>{"Base::Second", "Plain::Command 5", "Plain::Command 2"}));
}

class OwnerDrawn : public OWL::TComboBox {
public:
    using OWL::TComboBox::TComboBox;
    // The id is logged as a signed number so that the selection field's -1 does not appear as a
    // huge unsigned value.
    void EvDrawItem(UINT, const DRAWITEMSTRUCT& item) {
        handlerCalls.push_back("Draw " + std::to_string(static_cast<int>(item.itemID)) + " state " +
                               std::to_string(item.itemState));
    }
    // Gives one height for both requests, the selection field (-1) and the list items (0).
    void EvMeasureItem(UINT, MEASUREITEMSTRUCT& item) {
        handlerCalls.push_back("Measure " + std::to_string(static_cast<int>(item.itemID)));
        item.itemHeight = 20;
    }
    DECLARE_RESPONSE_TABLE(OwnerDrawn);
};

DEFINE_RESPONSE_TABLE1(OwnerDrawn, OWL::TComboBox)
EV_WM_DRAWITEM, EV_WM_MEASUREITEM, END_RESPONSE_TABLE;

TEST_F(Window, OwnerDrawMessagesOfAControlReachTheControlsOwnObject) {
    OWL::TWindow parent(nullptr, u"Parent");
    parent.Attr = {WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 100, 0};
    // Windows sends owner-draw messages to a control's parent. The parent here is a plain TWindow
    // with no handlers for them, so the log shows them being handed on to this object.
    auto* combo = new OwnerDrawn(&parent, 5, 10, 10, 120, 200,
                                 WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    ASSERT_TRUE(parent.Create());
    // Measuring happens during creation, before a string is added: first the field, then one
    // request for the items, since their height is fixed.
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"Measure -1", "Measure 0"}));
    EXPECT_EQ(combo->GetItemHeight(-1), 20);
    // The measured field height of 20 plus 6 around it; the 200 passed in does not set the closed
    // height.
    EXPECT_EQ(combo->GetWindowRect().Height(), 26) << "the closed control fits its selection field";
    combo->AddString(u"one");
    combo->AddString(u"two");
    combo->SetSelIndex(1);
    handlerCalls.clear();
    user::Desktop::Current().Pump();
    // The list is closed, so just the selected item 1 is drawn, in the selection field.
    EXPECT_EQ(handlerCalls, (std::vector<std::string>{"Draw 1 state " + std::to_string(ODS_COMBOBOXEDIT)}));
}

TEST_F(Window, TheComboBoxKeepsItsItemsTextsAndData) {
    OWL::TWindow parent(nullptr, u"Parent");
    parent.Attr = {WS_POPUP, 0, 0, 0, 200, 100, 0};
    auto* combo = new OWL::TComboBox(&parent, 5, 0, 0, 100, 100, CBS_DROPDOWNLIST | CBS_SORT);
    ASSERT_TRUE(parent.Create());
    EXPECT_EQ(combo->AddString(u"pear"), 0);
    // Sorting ignores case: "Apple" goes before "pear" and takes index 0.
    EXPECT_EQ(combo->AddString(u"Apple"), 0);
    // InsertString does not sort, and -1 appends, giving Apple, pear, fig. Index 1 below is
    // therefore "pear", of length 4.
    EXPECT_EQ(combo->InsertString(u"fig", -1), 2);
    combo->SetItemData(1, 77);
    EXPECT_EQ(combo->GetItemData(1), 77);
    EXPECT_EQ(combo->GetStringLen(1), 4);
    WCHAR buffer[8];
    EXPECT_EQ(combo->GetString(buffer, 0), 5);
    EXPECT_EQ(std::u16string(buffer), u"Apple");
    EXPECT_EQ(combo->GetStringLen(3), CB_ERR);
    EXPECT_EQ(combo->SetSelIndex(2), 2);
    // Returns the number of items left. The selection stays on "fig", which moves from index 2 to
    // 1, and the window text is still its three letters.
    EXPECT_EQ(combo->DeleteString(0), 2);
    EXPECT_EQ(combo->GetSelIndex(), 1);
    EXPECT_EQ(combo->GetWindowTextLength(), 3);
}

// The height given to a drop-down combo box, at creation or in a move, is its open list's.
TEST_F(Window, ADropDownComboBoxKeepsItsFieldsHeightWhenMoved) {
    OWL::TWindow parent(nullptr, u"Parent");
    parent.Attr = {WS_POPUP, 0, 0, 0, 300, 200, 0};
    auto* combo = new OWL::TComboBox(&parent, 5, 0, 0, 100, 100, CBS_DROPDOWNLIST);
    ASSERT_TRUE(parent.Create());
    RECT made{};
    GetWindowRect(combo->GetHandle(), &made);
    const LONG field = made.bottom - made.top;
    EXPECT_LT(field, 30);
    // The new width of 90 applies to the control, while the height of 120 goes to the list, so the
    // field measures the same as before.
    combo->MoveWindow(10, 20, 90, 120, true);
    RECT moved{};
    GetWindowRect(combo->GetHandle(), &moved);
    EXPECT_EQ(moved.bottom - moved.top, field);
    EXPECT_EQ(moved.right - moved.left, 90);
}

TEST(UIMetric, ScrollBarMetricsComeFromTheSystem) {
    EXPECT_EQ(OWL::TUIMetric::CxHScroll.Get(), GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_EQ(static_cast<int>(OWL::TUIMetric::CyVScroll), GetSystemMetrics(SM_CYVSCROLL));
}

} // namespace
