// The class layer's dispatch: reflection of notifications to the control's
// own object, and exceptions kept inside window and thread procedures; its
// texts: UTF-8 inside, whole at the system, cut only at a character's end.
// The program runs without the UTF-8 code page, so that a narrow call on
// the way would lose every Greek or Japanese character.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "classlib/barrier.h"
#include "classlib/cstring.h"
#include "classlib/ctrl.h"
#include "classlib/message_map.h"
#include "classlib/registry_key.h"
#include "classlib/thread.h"
#include "classlib/wnd.h"
#include "res/resource.h"
#include "tests/windows/dialog_driver.h"

namespace {

// Keeps what the barriers report, in place of the debug output, for the
// length of one test.
class CaughtExceptions {
public:
    // Record is handed over as a bare function with no object behind it, so the text lives in
    // statics that outlast each test. It is cleared here so that a test does not see an earlier
    // one's lines.
    CaughtExceptions() : previousReporter(AfxSetCaughtExceptionReporter(&Record)) { Lines().clear(); }
    ~CaughtExceptions() { AfxSetCaughtExceptionReporter(previousReporter); }
    // Returns a copy made under the lock, because a barrier may report from the dialog's or a
    // worker's thread while the test thread reads.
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
    // Appends the line as it comes, without a separator: the reported line brings its own newline,
    // as the exact comparison in the thread test shows.
    static void Record(const char* line) {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines() += line;
    }
    AfxCaughtExceptionReporter previousReporter;
};

// A button that handles its own clicks.
class SelfClickingButton : public CButton {
public:
    // A plain int is enough: the dialog's thread counts inside a SendMessageA of the test thread,
    // which reads the value only after that call has returned.
    int clicks = 0;

protected:
    // The button sends BN_CLICKED to its parent; the reflecting map entry below is what brings it
    // back to this object.
    void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// A label that chooses its own background brush.
class ColouredLabel : public CStatic {
public:
    // The test compares brush handles, not colours, so the brush must stay the same one for the
    // object's whole life. It is deleted with the object, after the dialog's thread has been
    // joined.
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
    // The dialog is built from this resource template, so every control ID used in this class and
    // its test must exist in it.
    ProbeDialog() : CDialog(IDD_HARROWGATE_DIALOG) {}
    SelfClickingButton button;
    ColouredLabel label;
    // Atomic, like the other counters of the dialog, because the dialog's thread writes it and the
    // test thread reads it.
    std::atomic<int> parentClicks{0};
    std::atomic<int> throws{0};
    // The brush the dialog itself gives the target label, which has no object.
    HBRUSH plainLabelBrush = CreateSolidBrush(RGB(4, 5, 6));
    ~ProbeDialog() override { DeleteObject(plainLabelBrush); }
    // Set once OnInitDialog has bound the controls.
    std::atomic<HWND> ready{nullptr};

protected:
    // The base class runs first and the handle is published last. Storing it earlier would let the
    // test thread click a button that is not yet attached to its object.
    BOOL OnInitDialog() override {
        BOOL result = CDialog::OnInitDialog();
        ready = m_hWnd;
        return result;
    }
    // Only these two controls get objects. The target label and the settings button stay without
    // one, so their messages can be answered only by the dialog's own map.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_BROWSE_SOURCE, button);
        DDX_Control(dx, IDC_SOURCE_LABEL, label);
    }
    // Mapped to the same control ID as the self-clicking button. Its count must stay at zero,
    // which shows that the child's handler takes the click before the parent's map is asked.
    void OnParentClick() { ++parentClicks; }
    // Tells the controls apart by ID: the target label gets the dialog's brush, and any other
    // control is left to the base class.
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
        if (::GetDlgCtrlID(control) == IDC_TARGET_LABEL) return plainLabelBrush;
        return CDialog::OnCtlColor(dc, control, ctlColor);
    }
    // Counts before it throws, so the test can tell a handler that ran and was stopped from one
    // that was never called.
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
    // Declared before the dialog and its thread, hence destroyed after them: the reporter stays in
    // place until the thread has been joined.
    CaughtExceptions caught;
    ProbeDialog dialog;
    std::atomic<INT_PTR> result{0};
    std::atomic<bool> ended{false};
    // DoModal blocks until the dialog closes, so it gets a thread of its own and the test drives
    // it from outside. The result is stored before the flag, so whoever sees `ended` set also sees
    // the final result.
    std::thread ui([&] {
        result = dialog.DoModal();
        ended = true;
    });
    // Ends the dialog and joins its thread on every path, a failed ASSERT too.
    struct Join {
        std::thread& ui;
        ProbeDialog& dialog;
        // Destroying a std::thread that is still joinable would terminate the program. Because
        // `join` is declared last, it runs first on the way out, while the dialog and the flags
        // the thread uses still exist.
        ~Join() {
            if (HWND open = dialog.ready) PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
            ui.join();
        }
    } join{ui, dialog};
    // Also stops waiting when DoModal has returned, so a dialog that could not be created fails at
    // the null check below instead of after the full 15 seconds.
    ASSERT_TRUE(driver::WaitUntil([&] { return dialog.ready != nullptr || ended; }, 15000));
    HWND hwnd = dialog.ready;
    ASSERT_NE(hwnd, nullptr) << "the dialog did not finish OnInitDialog";
    HWND button = GetDlgItem(hwnd, IDC_BROWSE_SOURCE);
    HWND label = GetDlgItem(hwnd, IDC_SOURCE_LABEL);
    EXPECT_EQ(dialog.button.m_hWnd, button);

    // SendMessageA to another thread's window returns only when the click has been handled there,
    // so the counts can be checked at once without waiting.
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.button.clicks, 1);
    EXPECT_EQ(dialog.parentClicks, 0) << "the parent saw a notification its child took";

    // The test plays the label's part and sends the parent the message a static control sends
    // before it paints. The answer must be the label object's own brush, passed back through the
    // parent.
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

    // This button has no object, so its click ends in OnThrow. The exception has to stop inside
    // the window procedure: the dialog must still exist afterwards and the barrier must have
    // reported the text.
    SendMessageA(GetDlgItem(hwnd, IDC_SETTINGS), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.throws, 1);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_NE(caught.Text().find("window procedure stopped an exception: handler failed"), std::string::npos)
        << caught.Text();

    PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return bool(ended); }, 15000));
    EXPECT_EQ(result, IDCANCEL);
    // Read only after `ended` was seen, when the dialog's thread no longer changes these members.
    // Both objects must have let go of their destroyed windows.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.button.m_hWnd, nullptr) << "still attached to a destroyed window";
}

TEST(ClassLayer, ThreadProcedureExceptionEndsOnlyTheThread) {
    CaughtExceptions caught;
    // Started suspended, so that the thread cannot run, and end, before the test has taken over
    // its object.
    CWinThread* thread = AfxBeginThread([](LPVOID) -> UINT { throw std::runtime_error("worker failed"); }, nullptr,
                                        THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // Without this the thread object would delete itself when the thread ends, and the wait and
    // the exit code below would use a handle already gone.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    // The wait above makes sure that this is the final code and not STILL_ACTIVE. All bits set is
    // what the barrier returns for a thread whose procedure threw.
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_EQ(caught.Text(), "Sealmoor: a thread procedure stopped an exception: worker failed\n");
    delete thread;

    // A second thread shows that the process still works after the first one failed. This one
    // keeps automatic deletion, so its pointer is only compared with null and not kept.
    std::atomic<int> ran{0};
    ASSERT_NE(AfxBeginThread([](LPVOID ran) -> UINT { return ++*static_cast<std::atomic<int>*>(ran); }, &ran), nullptr);
    ASSERT_TRUE(driver::WaitUntil([&] { return ran != 0; }));
    EXPECT_EQ(ran, 1);
}

// Texts made of characters of one to four bytes in UTF-8.
struct Text {
    const char* name;
    // One string for each character, so the places where a text may be cut are known without
    // decoding UTF-8.
    std::vector<std::string> characters;
    std::string Utf8() const {
        std::string all;
        for (const std::string& c : characters) all += c;
        return all;
    }
    std::wstring Wide() const {
        // With a length of -1 the count includes the closing zero, which pop_back removes again.
        // The mixed text needs 6 units: 1 for "a", 2 for the padlock's surrogate pair, 1 each for
        // the other two and the zero.
        std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, Utf8().c_str(), -1, nullptr, 0)),
                          L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, Utf8().c_str(), -1, &wide[0], static_cast<int>(wide.size()));
        wide.pop_back();
        return wide;
    }
    // The longest start of whole characters within `limit` bytes.
    std::string WholeCharactersWithin(size_t limit) const {
        std::string start;
        for (const std::string& c : characters) {
            // Stops at the first character that does not fit instead of trying later, shorter
            // ones. In the mixed text a limit of 4 gives "a" alone: the padlock would make 5
            // bytes, and the two-byte character after it must not slip in.
            if (start.size() + c.size() > limit) break;
            start += c;
        }
        return start;
    }
};

// Later tests pick entries by index, and the long text counts on entry 1 having 12 bytes, so new
// texts belong at the end.
const Text kTexts[] = {
    // "Ωμέγα": two bytes each.
    {"Greek", {"\xCE\xA9", "\xCE\xBC", "\xCE\xAD", "\xCE\xB3", "\xCE\xB1"}},
    // "密码文書": three bytes each.
    {"Japanese", {"\xE5\xAF\x86", "\xE7\xA0\x81", "\xE6\x96\x87", "\xE6\x9B\xB8"}},
    // "a", a padlock outside the Basic Multilingual Plane, "é", "日": 1, 4, 2, 3.
    {"mixed", {"a", "\xF0\x9F\x94\x92", "\xC3\xA9", "\xE6\x97\xA5"}},
};

struct Windows {
    // Members are initialised in this order, and the edit control needs the parent's handle.
    // Destroying the parent destroys the edit control with it.
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 200, 20, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    ~Windows() { ::DestroyWindow(parent); }
    static constexpr int kEditId = 100;
};

TEST(ClassLayerText, RunsWithoutTheUtf8CodePage) {
    EXPECT_NE(::GetACP(), static_cast<UINT>(CP_UTF8)) << "the tests of texts below would not see a narrow call";
}

// Every getter into a caller's buffer, at every size: the longest start of
// whole characters that fits, terminated, and its length returned.
TEST(ClassLayerText, BufferGettersCutOnlyBetweenCharacters) {
    Windows windows;
    ASSERT_NE(windows.edit, nullptr);
    CWnd parent;
    CEdit edit;
    ASSERT_TRUE(parent.SubclassWindow(windows.parent));
    ASSERT_TRUE(edit.SubclassWindow(windows.edit));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    const RECT area{0, 0, 10, 10};
    // The tool starts with an empty text and the ID 1; UpdateTipText and GetText below find it
    // again by that ID.
    ASSERT_TRUE(tip.AddTool(&parent, "", &area, 1));

    for (const Text& text : kTexts) {
        SCOPED_TRACE(text.name);
        const std::string whole = text.Utf8();
        edit.SetWindowText(whole.c_str());
        tip.UpdateTipText(whole.c_str(), &parent, 1);
        // What the system holds is the text itself.
        wchar_t held[64] = L"";
        ::GetWindowTextW(windows.edit, held, 64);
        // Read by the system's wide call and not by the class under test, so that a setter and a
        // getter with matching errors cannot cancel out.
        EXPECT_EQ(std::wstring(held), text.Wide());

        // From room for the terminator alone to one byte more than needed. The ten Greek bytes are
        // tried with sizes 1 to 12, and 11 is the first that holds them whole.
        for (int size = 1; size <= static_cast<int>(whole.size()) + 2; ++size) {
            SCOPED_TRACE(::testing::Message() << "buffer of " << size << " bytes");
            // One byte goes to the terminator. A size of 4 leaves 3 bytes, which hold one two-byte
            // Greek letter, so 2 is the length expected.
            const std::string expected = text.WholeCharactersWithin(static_cast<size_t>(size) - 1);
            struct Getter {
                const char* name;
                int copied;
                std::vector<char> buffer;
            };
            std::vector<Getter> getters(3);
            // Each buffer is one byte longer than the getter is told. That last byte must still
            // hold the filler afterwards, which shows that nothing was written past the end.
            for (Getter& g : getters) g.buffer.assign(static_cast<size_t>(size) + 1, '\x7F');
            getters[0].name = "GetWindowText";
            getters[0].copied = edit.GetWindowText(getters[0].buffer.data(), size);
            getters[1].name = "GetDlgItemText";
            getters[1].copied = parent.GetDlgItemText(Windows::kEditId, getters[1].buffer.data(), size);
            getters[2].name = "CToolTipCtrl::GetText";
            getters[2].copied = tip.GetText(getters[2].buffer.data(), size, &parent, 1);
            for (const Getter& g : getters) {
                EXPECT_EQ(std::string(g.buffer.data()), expected) << g.name;
                EXPECT_EQ(g.copied, static_cast<int>(expected.size())) << g.name;
                EXPECT_EQ(g.buffer[static_cast<size_t>(size)], '\x7F') << g.name << " wrote past the buffer";
            }
        }

        // The whole-text forms.
        CString read;
        edit.GetWindowText(read);
        EXPECT_EQ(std::string(read), whole);
        EXPECT_EQ(parent.GetDlgItemText(Windows::kEditId, read), static_cast<int>(whole.size()));
        EXPECT_EQ(std::string(read), whole);
        // The field already holds the text, so it is emptied first; otherwise the check below
        // would pass even if SetDlgItemText did nothing.
        parent.SetDlgItemText(Windows::kEditId, "");
        parent.SetDlgItemText(Windows::kEditId, whole.c_str());
        EXPECT_EQ(WindowTextUtf8(windows.edit), whole);
    }
    parent.UnsubclassWindow();
    edit.UnsubclassWindow();
}

// A text longer than any fixed buffer comes whole.
TEST(ClassLayerText, WholeTextHasNoLimit) {
    Windows windows;
    CEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(windows.edit));
    edit.SetLimitText(0);
    std::string longText;
    // Four characters of three bytes, 3000 times: 12000 UTF-16 units in the control.
    for (int i = 0; i < 3000; ++i) longText += kTexts[1].Utf8();  // 36000 bytes
    edit.SetWindowText(longText.c_str());
    CString read;
    edit.GetWindowText(read);
    EXPECT_EQ(read.GetLength(), static_cast<int>(longText.size()));
    // Compared inside EXPECT_TRUE, so that a failure does not print both long texts.
    EXPECT_TRUE(std::string(read) == longText);
    edit.UnsubclassWindow();
}

TEST(ClassLayerText, ListItemsKeepTheirCharacters) {
    Windows windows;
    HWND list = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, windows.parent,
                                  nullptr, nullptr, nullptr);
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(list));
    for (const Text& text : kTexts) {
        SCOPED_TRACE(text.name);
        // The returned index is used to read the item back with a wide message sent straight to
        // the list, past the class.
        const int item = combo.AddString(text.Utf8().c_str());
        ASSERT_GE(item, 0);
        wchar_t read[64] = L"";
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(read));
        EXPECT_EQ(std::wstring(read), text.Wide());
    }
    combo.UnsubclassWindow();
}

// Key names, value names and texts in UTF-8, as the system's wide functions
// read them back.
TEST(ClassLayerText, RegistryNamesAndTextsInUtf8) {
    const std::string keyPath = std::string("Software\\SealmoorClassLayerTest\\") + kTexts[0].Utf8();
    const std::wstring wideKeyPath = L"Software\\SealmoorClassLayerTest\\" + kTexts[0].Wide();
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, keyPath.c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(kTexts[1].Utf8().c_str(), kTexts[2].Utf8().c_str()), ERROR_SUCCESS);
        CRegistryKey child;
        // The child key gives EnumKey below exactly one name to find.
        ASSERT_EQ(child.Create(key, kTexts[2].Utf8().c_str()), ERROR_SUCCESS);
    }
    RegistryKeyHandle raw;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, wideKeyPath.c_str(), 0, KEY_READ, raw.Receive()), ERROR_SUCCESS);
    wchar_t value[64] = L"";
    // The registry counts bytes, not characters, in both directions.
    DWORD bytes = sizeof value;
    EXPECT_EQ(::RegQueryValueExW(raw.Get(), kTexts[1].Wide().c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                                 &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), kTexts[2].Wide());

    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, keyPath.c_str()), ERROR_SUCCESS);
    const std::string expected = kTexts[2].Utf8();
    // Too small by one byte: the size it needs, nothing written.
    std::vector<char> buffer(expected.size(), '\x7F');
    // The size goes in as the buffer's capacity and comes back as the bytes needed. The mixed text
    // has 1 + 4 + 2 + 3 = 10 bytes, so 10 is refused and 11, with the terminator, is asked for.
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD type = REG_NONE;
    EXPECT_EQ(key.QueryValue(kTexts[1].Utf8().c_str(), buffer.data(), &size, &type), ERROR_MORE_DATA);
    EXPECT_EQ(size, expected.size() + 1);
    EXPECT_EQ(buffer[0], '\x7F');
    // Resized to exactly the size just reported, which must then be enough.
    buffer.assign(size, '\x7F');
    EXPECT_EQ(key.QueryValue(kTexts[1].Utf8().c_str(), buffer.data(), &size, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, expected.size() + 1);
    EXPECT_EQ(std::string(buffer.data()), expected);
    std::string subKey;
    EXPECT_EQ(key.EnumKey(0, subKey), ERROR_SUCCESS);
    EXPECT_EQ(subKey, kTexts[2].Utf8());
    EXPECT_EQ(key.EnumKey(1, subKey), ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(key.IsEmpty());
    key.Reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SealmoorClassLayerTest");
}

}  // namespace
