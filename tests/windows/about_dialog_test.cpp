// The About dialog through the real program: opened from the system menu and
// from the About link, its texts, fonts and link, and the keys that close it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "res/resource.h"
#include "res/version.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/program_run.h"
#include "tests/windows/recorded_starts.h"

namespace {

const char kRightsNotice[] = "Copyright (C) 2026 The Sealmoor developers. All rights reserved.";

// Every way in, any number of times, each closed a different way; the main
// dialog is disabled while About is open and free again after.
TEST(AboutDialog, OpensFromTheMenuAndTheLinkAndClosesWithEnterEscAndTheCloseBox) {
    ProgramRun run;
    enum Close { Enter, Esc, CloseBox };
    const Close closes[] = {Enter, Esc, CloseBox};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Every command from 0x0010 to 0x001F is the About entry.
        HWND about = round % 2 == 0 ? run.OpenAboutFromMenu(IDM_ABOUTBOX + static_cast<WPARAM>(round * 3))
                                    : run.OpenAboutFromLink();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(driver::Text(about), "About Sealmoor");
        EXPECT_FALSE(::IsWindowEnabled(run.Main()));
        // The focus on the dialog itself, not on its link, and the keys
        // typed where it is.
        ASSERT_TRUE(run.WorkOffQueue());
        EXPECT_EQ(FocusOf(about), about);
        switch (closes[round % 3]) {
            case Enter:
                PostKey(FocusOf(about), VK_RETURN);
                break;
            case Esc:
                PostKey(FocusOf(about), VK_ESCAPE);
                break;
            case CloseBox:
                ::PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
        }
        ASSERT_TRUE(WaitClosed(about));
        EXPECT_TRUE(::IsWindowEnabled(run.Main()));
    }
    // Other links and other system commands open nothing.
    EXPECT_EQ(::SendMessageA(run.Main(), WM_LINKCLICKED, IDC_UPGRADE_LINK, 0), 0);
    ::PostMessageA(run.Main(), WM_SYSCOMMAND, IDM_ABOUTBOX + 0x10, 0);
    // Once the command is handled: a dialog it opened would show by then.
    ASSERT_TRUE(run.WorkOffQueue());
    EXPECT_EQ(run.OwnedDialog(), nullptr);
}

class AboutDialogShown : public ::testing::Test {
protected:
    void SetUp() override {
        MovePointerTo(POINT{1200, 1000});  // away from where the dialog appears
        about = run.OpenAboutFromMenu(IDM_ABOUTBOX);
        ASSERT_NE(about, nullptr);
        version = ::GetDlgItem(about, IDC_VERSION_LABEL);
        link = ::GetDlgItem(about, IDC_WEBSITE_LINK);
    }

    ProgramRun run;
    HWND about = nullptr;
    HWND version = nullptr;
    HWND link = nullptr;
};

TEST_F(AboutDialogShown, NameVersionNoticeAndPicture) {
    // The first two numbers of the version, "Sealmoor v9.0" for 9.0.0.0.
    EXPECT_EQ(driver::Text(version),
              "Sealmoor v" + std::to_string(SEALMOOR_VERSION_MAJOR) + "." + std::to_string(SEALMOOR_VERSION_MINOR));
    EXPECT_EQ(driver::ItemText(about, IDC_RIGHTS_NOTICE), kRightsNotice);
    EXPECT_EQ(driver::Text(link), "Visit Software Website");

    // The picture: bitmap 142 at its own size, 72 x 72.
    HWND picture = nullptr;
    for (HWND child = ::GetWindow(about, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    }
    ASSERT_NE(picture, nullptr);
    BITMAP bitmap{};
    ASSERT_NE(::GetObjectA(reinterpret_cast<HBITMAP>(::SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                           sizeof bitmap, &bitmap),
              0);
    EXPECT_EQ(bitmap.bmWidth, 72);
    EXPECT_EQ(bitmap.bmHeight, 72);
    RECT shown{};
    ::GetClientRect(picture, &shown);
    EXPECT_EQ(shown.right, 72);
    EXPECT_EQ(shown.bottom, 72);
}

// The version in its bold 16-pixel font, also after the dialog has been
// covered and painted again.
TEST_F(AboutDialogShown, VersionInItsBoldFontThroughRepaints) {
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        const LOGFONTA font = driver::FontOf(version);
        EXPECT_EQ(font.lfHeight, 16);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        EXPECT_STREQ(font.lfFaceName, "MS Shell Dlg");
        // Dark text pixels on the light background of the label.
        const Pixels pixels = CaptureClient(version);
        EXPECT_GT(CountNear(pixels, RGB(0, 0, 0), 60), 60);
        ::RedrawWindow(about, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

// The texts lie on the shaded background; the link draws itself black, and
// blue under the pointer, in the underlined dialog font, with its tip.
TEST_F(AboutDialogShown, LinkColoursFontAndTip) {
    const HBRUSH hollow = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    for (int id : {IDC_VERSION_LABEL, IDC_RIGHTS_NOTICE, IDC_WEBSITE_LINK}) {
        const driver::ColourAnswer answer = driver::AskColour(about, ::GetDlgItem(about, id));
        EXPECT_EQ(answer.brush, hollow) << id;
        EXPECT_EQ(answer.backgroundMode, TRANSPARENT) << id;
    }
    EXPECT_EQ(driver::AskColour(about, link).text, RGB(0, 0, 0));

    const LOGFONTA dialogFont = driver::FontOf(about);
    const LOGFONTA linkFont = driver::FontOf(link);
    EXPECT_TRUE(linkFont.lfUnderline);
    EXPECT_EQ(linkFont.lfHeight, dialogFont.lfHeight);
    EXPECT_EQ(linkFont.lfWeight, dialogFont.lfWeight);
    EXPECT_STREQ(linkFont.lfFaceName, dialogFont.lfFaceName);

    HWND tip = FindToolTip(link, CStaticHyperLink::kToolId);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(driver::ToolText(tip, link, CStaticHyperLink::kToolId),
              "Click here to view more details about 'Sealmoor'");

    EXPECT_GT(CountNear(CaptureClient(link), RGB(0, 0, 0), 50), 20);
    MovePointerTo(CentreOf(link));
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::AskColour(about, link).text == RGB(0, 0, 255); }));
    EXPECT_GT(CountNear(CaptureClient(link), RGB(0, 0, 255), 50), 20);
    EXPECT_TRUE(driver::WaitUntil([&] { return ::IsWindowVisible(tip) != FALSE; }));

    // The background: lighter toward the upper left than the lower right.
    const Pixels pixels = CaptureClient(about);
    EXPECT_GT(Brightness(pixels.At(2, 2)), Brightness(pixels.At(pixels.width - 3, pixels.height - 3)));
}

TEST_F(AboutDialogShown, LinkOpensTheNewVersionPage) {
    ShellRecorder recorder;
    ClickCentreOf(link);
    EXPECT_TRUE(recorder.WaitFor(kNewVersionPageAddress)) << recorder.Log();
    EXPECT_TRUE(::IsWindow(about)) << "the click closed the dialog";
}

// Tab moves the focus from the dialog to its link and keeps it there (the
// one tab stop); Space on it opens the page, Esc there closes the dialog.
TEST_F(AboutDialogShown, TabReachesTheLinkWhereSpaceOpensThePage) {
    ShellRecorder recorder;
    ASSERT_TRUE(run.WorkOffQueue());
    ASSERT_EQ(FocusOf(about), about);
    for (int press = 0; press < 2; ++press) {
        PostKey(FocusOf(about), VK_TAB);
        ASSERT_TRUE(run.WorkOffQueue());
        EXPECT_EQ(FocusOf(about), link) << press;
    }
    PostKey(link, VK_SPACE);
    EXPECT_TRUE(recorder.WaitFor(kNewVersionPageAddress)) << recorder.Log();
    EXPECT_TRUE(::IsWindow(about));
    PostKey(FocusOf(about), VK_ESCAPE);
    EXPECT_TRUE(WaitClosed(about));
}

// The pointer itself on the links and the Settings button of the running program.
TEST(AboutDialog, RealClickOnTheAboutLink) {
    ShellRecorder recorder;
    ProgramRun run;
    for (int i = 0; i < 2; ++i) {
        ClickCentreOf(::GetDlgItem(run.Main(), IDC_ABOUT_LINK));
        HWND about = run.WaitForDialogWith(IDC_WEBSITE_LINK);
        ASSERT_NE(about, nullptr);
        if (i == 0) {
            ClickCentreOf(::GetDlgItem(about, IDC_WEBSITE_LINK));
            EXPECT_TRUE(recorder.WaitFor(kNewVersionPageAddress)) << recorder.Log();
            PostKey(about, VK_ESCAPE);
        } else {
            // Opened by the pointer, it still has the focus itself: Enter closes it.
            ASSERT_TRUE(run.WorkOffQueue());
            ASSERT_EQ(FocusOf(about), about);
            PostKey(about, VK_RETURN);
        }
        ASSERT_TRUE(WaitClosed(about));
        // The next click goes to the main dialog once it has the activation back.
        ASSERT_TRUE(driver::WaitUntil([&] { return ::GetForegroundWindow() == run.Main(); }));
    }
    // The Settings button clicked with the pointer.
    ClickCentreOf(::GetDlgItem(run.Main(), IDC_SETTINGS));
    HWND settings = run.WaitForDialogWith(IDC_ENCRYPTION_LIST);
    ASSERT_NE(settings, nullptr);
    ClickCentreOf(::GetDlgItem(settings, IDCANCEL));
    EXPECT_TRUE(WaitClosed(settings));
}

}  // namespace
