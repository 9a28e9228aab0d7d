// The hyperlink label through a real dialog: binding, clicks, hover with the
// real pointer, colours on the screen and the tooltip.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>

#include "classlib/gdi.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/recorded_starts.h"

namespace {

const char kUpgradeAddress[] = "https://www.example.com/sealmoor/upgrade?from=test";
const char kAboutAddress[] = "https://www.example.com/sealmoor/about-must-not-open";

// The label's accessible object, asked for as a screen reader asks:
// WM_GETOBJECT, then the object its answer stands for.
IAccessible* AccessibleOf(HWND label) {
    const LRESULT answer = ::SendMessageW(label, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    if (answer <= 0) return nullptr;
    IAccessible* object = nullptr;
    // __uuidof: MinGW links IID_IAccessible as oleacc.dll's import slot.
    if (FAILED(::ObjectFromLresult(answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

std::wstring Taken(BSTR text) {
    std::wstring taken = text != nullptr ? text : L"(none)";
    ::SysFreeString(text);
    return taken;
}

class HyperLinkTest : public testing::Test {
protected:
    void SetUp() override {
        MovePointerTo(POINT{0, 0});  // away from where the dialog appears
        ASSERT_TRUE(dialog.Create());
        // As the main dialog does: a bold font set after binding.
        boldFont.CreateFont(13, FW_BOLD, FALSE, FALSE, "MS Shell Dlg");
        dialog.upgradeLink.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.GetSafeHandle()), TRUE);
        dialog.limitNoteLink.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.GetSafeHandle()), TRUE);

        dialog.upgradeLink.SetLinkAddress(kUpgradeAddress);
        dialog.upgradeLink.SetToolTipEnabled(TRUE);
        dialog.upgradeLink.SetToolTipText("Download PRO version for more advanced benefits...");
        dialog.upgradeLink.SetNormalColor(RGB(250, 255, 255));
        dialog.upgradeLink.SetHoverColor(RGB(0, 0, 0));

        dialog.limitNoteLink.SetNormalColor(RGB(0, 0, 0));
        dialog.limitNoteLink.SetHoverColor(RGB(0, 0, 255));

        // The about link keeps the dialog's font, and with it the underline.
        dialog.aboutLink.SetNotifyParent(TRUE);
        dialog.aboutLink.SetLinkAddress(kAboutAddress);
        ::InvalidateRect(dialog, nullptr, TRUE);
        Pump(100);
    }

    LookDialog dialog;
    CFont boldFont;
};

TEST_F(HyperLinkTest, BindingUnderlinesTheFontItFinds) {
    for (HWND label : {dialog.upgradeLink.m_hWnd, dialog.aboutLink.m_hWnd, dialog.newVersionLink.m_hWnd,
                       dialog.limitNoteLink.m_hWnd}) {
        EXPECT_NE(::GetWindowLongA(label, GWL_STYLE) & SS_NOTIFY, 0) << ::GetDlgCtrlID(label);
    }
    const LOGFONTA dialogFont = driver::FontOf(dialog);
    const LOGFONTA aboutFont = driver::FontOf(dialog.aboutLink);
    EXPECT_TRUE(aboutFont.lfUnderline);
    EXPECT_EQ(aboutFont.lfHeight, dialogFont.lfHeight);
    EXPECT_EQ(aboutFont.lfWeight, dialogFont.lfWeight);
    EXPECT_STREQ(aboutFont.lfFaceName, dialogFont.lfFaceName);
    EXPECT_FALSE(dialogFont.lfUnderline) << "the dialog's own font is left alone";

    // A font set after binding is not underlined again.
    const LOGFONTA upgradeFont = driver::FontOf(dialog.upgradeLink);
    EXPECT_FALSE(upgradeFont.lfUnderline);
    EXPECT_EQ(upgradeFont.lfWeight, FW_BOLD);
    EXPECT_EQ(upgradeFont.lfHeight, 13);
}

// In notify mode the parent hears of the click and the address is ignored;
// otherwise the address opens in the program registered for web pages.
TEST_F(HyperLinkTest, ClicksNotifyOrOpenTheAddress) {
    ShellRecorder recorder;

    ClickAt(CentreOf(dialog.aboutLink));
    ASSERT_EQ(dialog.linkClicks.size(), 1u);
    EXPECT_EQ(dialog.linkClicks[0].wParam, static_cast<WPARAM>(IDC_ABOUT_LINK));
    EXPECT_EQ(dialog.linkClicks[0].lParam, 0);

    ClickAt(CentreOf(dialog.upgradeLink));
    EXPECT_EQ(dialog.linkClicks.size(), 1u) << "only the notifying label tells the parent";
    std::string opened;
    // The label opens the page on this thread: its messages must flow.
    driver::WaitUntil([&] {
        Pump(20);
        opened = recorder.Log();
        return !opened.empty();
    });
    // Launched one after the other: the about address would stand first.
    EXPECT_EQ(opened, "\"" + recorder.Program() + "\" \"" + kUpgradeAddress + "\"\n");
}

// Hover starts with the first move over the label and takes the capture; a
// move inside keeps it; the move outside ends it and releases the capture.
TEST_F(HyperLinkTest, HoverFollowsThePointer) {
    HWND label = dialog.limitNoteLink;
    const Pixels before = CaptureClient(label);
    EXPECT_GT(CountNear(before, RGB(0, 0, 0), 40), 20);
    EXPECT_EQ(CountNear(before, RGB(0, 0, 255), 40), 0);
    driver::ColourAnswer answer = driver::AskColour(dialog, label);
    EXPECT_EQ(answer.text, RGB(0, 0, 0));

    const POINT centre = CentreOf(label);
    MovePointerTo(centre);
    EXPECT_EQ(::GetCapture(), label);
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));
    answer = driver::AskColour(dialog, label);
    EXPECT_EQ(answer.text, RGB(0, 0, 255));
    EXPECT_EQ(answer.backgroundMode, TRANSPARENT);
    EXPECT_EQ(answer.brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    EXPECT_GT(CountNear(CaptureClient(label), RGB(0, 0, 255), 40), 20);

    MovePointerTo(POINT{centre.x + 3, centre.y + 1});
    EXPECT_EQ(::GetCapture(), label);
    EXPECT_EQ(driver::AskColour(dialog, label).text, RGB(0, 0, 255));

    RECT rect{};
    ::GetWindowRect(label, &rect);
    MovePointerTo(POINT{centre.x, rect.bottom + 12});
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(driver::AskColour(dialog, label).text, RGB(0, 0, 0));
    EXPECT_GT(CountNear(CaptureClient(label), RGB(0, 0, 0), 40), 20);
}

TEST_F(HyperLinkTest, ToolTip) {
    // Text given before the switch is dropped; after it, it is taken.
    CStaticHyperLink& link = dialog.newVersionLink;
    HWND tip = FindToolTip(link, CStaticHyperLink::kToolId);
    ASSERT_NE(tip, nullptr);
    link.SetToolTipText("dropped");
    EXPECT_EQ(driver::ToolText(tip, link, CStaticHyperLink::kToolId), "");
    EXPECT_TRUE(link.SetToolTipEnabled(TRUE));
    link.SetToolTipText("Get New Version");
    EXPECT_EQ(driver::ToolText(tip, link, CStaticHyperLink::kToolId), "Get New Version");
    EXPECT_FALSE(link.SetToolTipEnabled(FALSE));
    link.SetToolTipText("dropped again");
    EXPECT_EQ(driver::ToolText(tip, link, CStaticHyperLink::kToolId), "Get New Version");

    // The tool keeps the rectangle the label had when it was bound.
    RECT client{};
    ::GetClientRect(link, &client);
    ::SetWindowPos(link, nullptr, 0, 0, client.right + 40, client.bottom + 5, SWP_NOMOVE | SWP_NOZORDER);
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = link;
    info.uId = CStaticHyperLink::kToolId;
    ASSERT_TRUE(::SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_TRUE(::EqualRect(&info.rect, &client));

    // Resting on a label shows its tip.
    HWND upgradeTip = FindToolTip(dialog.upgradeLink, CStaticHyperLink::kToolId);
    ASSERT_NE(upgradeTip, nullptr);
    EXPECT_FALSE(::IsWindowVisible(upgradeTip));
    MovePointerTo(CentreOf(dialog.upgradeLink));
    // This thread runs the label: its messages flow while the test waits.
    EXPECT_TRUE(driver::WaitUntil([&] {
        Pump(20);
        return ::IsWindowVisible(upgradeTip) != FALSE;
    }));
}

// Screen readers know each of the four labels as a link, named by its text
// (the text-less area by its hidden name), whose default action is its click.
TEST_F(HyperLinkTest, ScreenReadersKnowALinkByItsText) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    dialog.newVersionLink.SetHiddenName("Get New Version");
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    struct Case {
        HWND label;
        const wchar_t* name;
    };
    const Case cases[] = {
        {dialog.upgradeLink, L"Get PRO Version"},
        {dialog.aboutLink, L"About"},
        {dialog.newVersionLink, L"Get New Version"},
        {dialog.limitNoteLink, L"This edition supports passwords of up to 8 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::GetDlgCtrlID(c.label));
        IAccessible* object = AccessibleOf(c.label);
        ASSERT_NE(object, nullptr);
        VARIANT role{};
        EXPECT_EQ(object->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.vt, VT_I4);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_LINK);
        BSTR name = nullptr;
        EXPECT_EQ(object->get_accName(self, &name), S_OK);
        EXPECT_EQ(Taken(name), c.name);
        BSTR action = nullptr;
        EXPECT_EQ(object->get_accDefaultAction(self, &action), S_OK);
        EXPECT_EQ(Taken(action), L"Click");
        VARIANT state{};
        EXPECT_EQ(object->get_accState(self, &state), S_OK);
        EXPECT_EQ(state.lVal & (STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE),
                  STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE);
        object->Release();
    }

    // The default action is the click: the notifying label tells the
    // parent, the other opens its address.
    ShellRecorder recorder;
    for (HWND label : {dialog.aboutLink.m_hWnd, dialog.upgradeLink.m_hWnd}) {
        IAccessible* object = AccessibleOf(label);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->accDoDefaultAction(self), S_OK);
        object->Release();
    }
    driver::WaitUntil([&] {
        Pump(20);
        return !dialog.linkClicks.empty() && !recorder.Log().empty();
    });
    ASSERT_EQ(dialog.linkClicks.size(), 1u);
    EXPECT_EQ(dialog.linkClicks[0].wParam, static_cast<WPARAM>(IDC_ABOUT_LINK));
    EXPECT_EQ(recorder.Log(), "\"" + recorder.Program() + "\" \"" + kUpgradeAddress + "\"\n");

    // Other objects of the label keep the system's answer.
    EXPECT_EQ(::SendMessageW(dialog.upgradeLink, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    ::CoUninitialize();
}

}  // namespace
