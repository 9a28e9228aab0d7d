// The class layer's dispatch: reflection of notifications to the control's
// own object, and exceptions kept inside window and thread procedures.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "classlib/barrier.h"
#include "classlib/ctrl.h"
#include "classlib/message_map.h"
#include "classlib/thread.h"
#include "classlib/wnd.h"
#include "res/resource.h"
#include "tests/windows/dialog_driver.h"

namespace {

// Keeps what the barriers report, in place of the debug output, for the
// length of one test.
class CaughtExceptions {
public:
    CaughtExceptions() : previousReporter(AfxSetCaughtExceptionReporter(&Record)) { Lines().clear(); }
    ~CaughtExceptions() { AfxSetCaughtExceptionReporter(previousReporter); }
    std::string Text() const {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::string& Lines() {
        static std::string lines;
        return lines;
    }
    static void Record(const char* line) {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines() += line;
    }
    AfxCaughtExceptionReporter previousReporter;
};

// A button that handles its own clicks.
class SelfClickingButton : public CButton {
public:
    int clicks = 0;

protected:
    void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// A label that chooses its own background brush.
class ColouredLabel : public CStatic {
public:
    ColouredLabel() : brush(CreateSolidBrush(RGB(1, 2, 3))) {}
    ~ColouredLabel() override { DeleteObject(brush); }
    HBRUSH brush;

protected:
    HBRUSH CtlColor(HDC, UINT) { return brush; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(IDD_HARROWGATE_DIALOG) {}
    SelfClickingButton button;
    ColouredLabel label;
    std::atomic<int> parentClicks{0};
    std::atomic<int> throws{0};
    // The brush the dialog itself gives the target label, which has no object.
    HBRUSH plainLabelBrush = CreateSolidBrush(RGB(4, 5, 6));
    ~ProbeDialog() override { DeleteObject(plainLabelBrush); }
    // Set once OnInitDialog has bound the controls.
    std::atomic<HWND> ready{nullptr};

protected:
    BOOL OnInitDialog() override {
        BOOL result = CDialog::OnInitDialog();
        ready = m_hWnd;
        return result;
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_BROWSE_SOURCE, button);
        DDX_Control(dx, IDC_SOURCE_LABEL, label);
    }
    void OnParentClick() { ++parentClicks; }
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
        if (::GetDlgCtrlID(control) == IDC_TARGET_LABEL) return plainLabelBrush;
        return CDialog::OnCtlColor(dc, control, ctlColor);
    }
    void OnThrow() {
        ++throws;
        throw std::runtime_error("handler failed");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnParentClick)
    ON_BN_CLICKED(IDC_SETTINGS, OnThrow)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(ClassLayer, ReflectsNotificationsAndContainsExceptions) {
    CaughtExceptions caught;
    ProbeDialog dialog;
    std::atomic<INT_PTR> result{0};
    std::atomic<bool> ended{false};
    std::thread ui([&] {
        result = dialog.DoModal();
        ended = true;
    });
    // Ends the dialog and joins its thread on every path, a failed ASSERT too.
    struct Join {
        std::thread& ui;
        ProbeDialog& dialog;
        ~Join() {
            if (HWND open = dialog.ready) PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
            ui.join();
        }
    } join{ui, dialog};
    ASSERT_TRUE(driver::WaitUntil([&] { return dialog.ready != nullptr || ended; }, 15000));
    HWND hwnd = dialog.ready;
    ASSERT_NE(hwnd, nullptr) << "the dialog did not finish OnInitDialog";
    HWND button = GetDlgItem(hwnd, IDC_BROWSE_SOURCE);
    HWND label = GetDlgItem(hwnd, IDC_SOURCE_LABEL);
    EXPECT_EQ(dialog.button.m_hWnd, button);

    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.button.clicks, 1);
    EXPECT_EQ(dialog.parentClicks, 0) << "the parent saw a notification its child took";

    HDC dc = GetDC(label);
    EXPECT_EQ(SendMessageA(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)),
              reinterpret_cast<LRESULT>(dialog.label.brush));
    ReleaseDC(label, dc);
    // A control without an object of its own is named to the handler too.
    HWND plainLabel = GetDlgItem(hwnd, IDC_TARGET_LABEL);
    dc = GetDC(plainLabel);
    EXPECT_EQ(SendMessageA(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(plainLabel)),
              reinterpret_cast<LRESULT>(dialog.plainLabelBrush));
    ReleaseDC(plainLabel, dc);

    SendMessageA(GetDlgItem(hwnd, IDC_SETTINGS), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.throws, 1);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_NE(caught.Text().find("window procedure stopped an exception: handler failed"), std::string::npos)
        << caught.Text();

    PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return bool(ended); }, 15000));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.button.m_hWnd, nullptr) << "still attached to a destroyed window";
}

TEST(ClassLayer, ThreadProcedureExceptionEndsOnlyTheThread) {
    CaughtExceptions caught;
    CWinThread* thread = AfxBeginThread([](LPVOID) -> UINT { throw std::runtime_error("worker failed"); }, nullptr,
                                        THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_EQ(caught.Text(), "Sealmoor: a thread procedure stopped an exception: worker failed\n");
    delete thread;

    std::atomic<int> ran{0};
    ASSERT_NE(AfxBeginThread([](LPVOID ran) -> UINT { return ++*static_cast<std::atomic<int>*>(ran); }, &ran), nullptr);
    ASSERT_TRUE(driver::WaitUntil([&] { return ran != 0; }));
    EXPECT_EQ(ran, 1);
}

}  // namespace
