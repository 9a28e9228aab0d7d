// The context-menu handler DLL in this process, as Explorer uses it: loaded
// from a folder of its own whose Sealmoor.exe is a recording stand-in, its
// class object, its answers for selections the shell builds from real
// files and folders, and the program it starts. Run once with Wine
// reporting Windows 7 and once Windows 8 (SEALMOOR_WINE_VERSION).
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/shell_verb_rules.h"
#include "shellext/verb_command_clsid.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

std::string Utf8(const std::wstring& wide) {
    std::string text(wide.size() * 3, '\0');
    text.resize(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                      static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

// What the shell frees, taken as UTF-8.
std::string TakeShellText(LPWSTR text) {
    if (text == nullptr) return "";
    const std::string utf8 = Utf8(text);
    ::CoTaskMemFree(text);
    return utf8;
}

// Holds a COM pointer and releases it.
template <typename T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p != nullptr) p->Release();
    }
    T** Out() { return &p; }
    void** OutVoid() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// The handler DLL copied into a folder with a stand-in Sealmoor.exe (the
// shell recorder), loaded from there.
class ShellMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        const fs::path dll = fs::u8path(WindowsPath(SHELL_MENU_DLL));
        fs::copy_file(dll, folder.path() / "SealmoorShell.dll");
        fs::copy_file(fs::u8path(recorder.Program()), folder.path() / "Sealmoor.exe");
        module = ::LoadLibraryW((folder.path() / "SealmoorShell.dll").c_str());
        ASSERT_NE(module, nullptr);
        getClassObject = reinterpret_cast<GetClassObjectFunction>(
            reinterpret_cast<void*>(::GetProcAddress(module, "DllGetClassObject")));
        canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(
            reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
        ASSERT_NE(getClassObject, nullptr);
        ASSERT_NE(canUnloadNow, nullptr);
    }

    void TearDown() override {
        if (module != nullptr) {
            EXPECT_EQ(canUnloadNow(), S_OK) << "an object or lock of the handler was left";
            ::FreeLibrary(module);
        }
        recorder.WaitForStartsToEnd();
        ::CoUninitialize();
    }

    // A new command object, through the class factory as COM makes it.
    void MakeCommand(Com<IExplorerCommand>& command) {
        Com<IClassFactory> factory;
        ASSERT_EQ(getClassObject(kVerbCommandClsid, __uuidof(IClassFactory), factory.OutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IExplorerCommand), command.OutVoid()), S_OK);
        ASSERT_NE(command.p, nullptr);
    }

    std::string ProgramPath() const { return (folder.path() / "Sealmoor.exe").u8string(); }

    ShellRecorder recorder;
    fixtures::TempFolder folder;
    HMODULE module = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    CanUnloadNowFunction canUnloadNow = nullptr;
};

// A selection of the shell, made from paths as Explorer makes it from the
// items clicked; none for an empty list.
void Select(const std::vector<fs::path>& paths, Com<IShellItemArray>& items) {
    std::vector<PIDLIST_ABSOLUTE> lists;
    for (const fs::path& path : paths) {
        PIDLIST_ABSOLUTE list = nullptr;
        ASSERT_EQ(::SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr), S_OK) << path.u8string();
        lists.push_back(list);
    }
    if (!lists.empty()) {
        EXPECT_EQ(::SHCreateShellItemArrayFromIDLists(static_cast<UINT>(lists.size()),
                                                      const_cast<PCIDLIST_ABSOLUTE_ARRAY>(lists.data()), items.Out()),
                  S_OK);
    }
    for (PIDLIST_ABSOLUTE list : lists) ::CoTaskMemFree(list);
}

// Whether Wine reports Windows 8 or later to this run, as the test's
// environment asked.
bool AllFilesExpected() {
    const char* version = std::getenv("SEALMOOR_WINE_VERSION");
    const std::string asked = version != nullptr ? version : "";
    EXPECT_TRUE(asked == "win7" || asked == "win8") << "SEALMOOR_WINE_VERSION is [" << asked << "]";
    return asked == "win8";
}

TEST_F(ShellMenu, ClassFactoryServesOneClassAndKeepsTheDllWhileInUse) {
    Com<IClassFactory> factory;
    const CLSID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(getClassObject(other, __uuidof(IClassFactory), factory.OutVoid()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory.p, nullptr);
    ASSERT_EQ(getClassObject(kVerbCommandClsid, __uuidof(IClassFactory), factory.OutVoid()), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the class object is alive";

    Com<IUnknown> aggregated;
    EXPECT_EQ(factory->CreateInstance(factory.p, __uuidof(IUnknown), aggregated.OutVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated.p, nullptr);
    Com<IContextMenu> notServed;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IContextMenu), notServed.OutVoid()), E_NOINTERFACE);
    EXPECT_EQ(notServed.p, nullptr);

    {
        Com<IExplorerCommand> command;
        ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IExplorerCommand), command.OutVoid()), S_OK);
        Com<IObjectWithSite> withSite;
        EXPECT_EQ(command->QueryInterface(__uuidof(IObjectWithSite), withSite.OutVoid()), S_OK);
        Com<IUnknown> identity;
        EXPECT_EQ(withSite->QueryInterface(__uuidof(IUnknown), identity.OutVoid()), S_OK);
        Com<IUnknown> sameIdentity;
        EXPECT_EQ(command->QueryInterface(__uuidof(IUnknown), sameIdentity.OutVoid()), S_OK);
        EXPECT_EQ(identity.p, sameIdentity.p);
        factory->Release();
        factory.p = nullptr;
        EXPECT_EQ(canUnloadNow(), S_FALSE) << "a command is alive";
    }
    EXPECT_EQ(canUnloadNow(), S_OK);

    ASSERT_EQ(getClassObject(kVerbCommandClsid, __uuidof(IClassFactory), factory.OutVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    factory.p = nullptr;
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the server is locked";
    ASSERT_EQ(getClassObject(kVerbCommandClsid, __uuidof(IClassFactory), factory.OutVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
}

// The caption of the registry verb, the program's icon, the fixed class.
TEST_F(ShellMenu, TitleIconAndName) {
    Com<IExplorerCommand> command;
    MakeCommand(command);
    LPWSTR text = nullptr;
    ASSERT_EQ(command->GetTitle(nullptr, &text), S_OK);
    EXPECT_EQ(TakeShellText(text), "Dadivoda Dovevav ORO");
    EXPECT_EQ(std::string(kShellVerbName), "Dadivoda Dovevav ORO");

    text = nullptr;
    ASSERT_EQ(command->GetIcon(nullptr, &text), S_OK);
    EXPECT_EQ(TakeShellText(text), ProgramPath() + ",-128");
    // The program's icon is that resource of Sealmoor.exe.
    HMODULE program = ::LoadLibraryExW(fs::u8path(WindowsPath(SEALMOOR_EXE)).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(::FindResourceW(program, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
    ::FreeLibrary(program);

    GUID name{};
    ASSERT_EQ(command->GetCanonicalName(&name), S_OK);
    EXPECT_TRUE(name == kVerbCommandClsid);
    CLSID parsed{};
    ASSERT_EQ(::CLSIDFromString(kVerbCommandClsidText, &parsed), S_OK);
    EXPECT_TRUE(parsed == kVerbCommandClsid);
    EXPCMDFLAGS flags = ~0u;
    EXPECT_EQ(command->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, static_cast<EXPCMDFLAGS>(ECF_DEFAULT));
    IEnumExplorerCommand* subCommands = nullptr;
    EXPECT_EQ(command->EnumSubCommands(&subCommands), E_NOTIMPL);
    EXPECT_EQ(subCommands, nullptr);
}

// A site of Explorer's: kept while set, handed back, released when replaced
// and when the command goes.
class CountedSite : public IUnknown {
public:
    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid != __uuidof(IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return ++references; }
    IFACEMETHODIMP_(ULONG) Release() override { return --references; }
    ULONG references = 1;
};

TEST_F(ShellMenu, KeepsItsSite) {
    CountedSite site;
    {
        Com<IExplorerCommand> command;
        MakeCommand(command);
        Com<IObjectWithSite> withSite;
        ASSERT_EQ(command->QueryInterface(__uuidof(IObjectWithSite), withSite.OutVoid()), S_OK);
        Com<IUnknown> none;
        EXPECT_EQ(withSite->GetSite(__uuidof(IUnknown), none.OutVoid()), E_FAIL);
        EXPECT_EQ(none.p, nullptr);

        EXPECT_EQ(withSite->SetSite(&site), S_OK);
        {
            Com<IUnknown> got;
            EXPECT_EQ(withSite->GetSite(__uuidof(IUnknown), got.OutVoid()), S_OK);
            EXPECT_EQ(got.p, &site);
        }
        EXPECT_EQ(site.references, 2u);
        EXPECT_EQ(withSite->SetSite(nullptr), S_OK);
        EXPECT_EQ(site.references, 1u);
        EXPECT_EQ(withSite->SetSite(&site), S_OK);
    }
    EXPECT_EQ(site.references, 1u) << "the command kept its site after it went";
}

// Shown for exactly one file of the registry verb's types: PDFs on
// Windows 7, every file from Windows 8 on; never for folders, drives, items
// outside the file system or several items.
TEST_F(ShellMenu, StateForSelections) {
    const bool allFiles = AllFilesExpected();
    for (const char* name : {"Report.pdf", "SCAN.PDF", "notes.txt", "README", "report.pdf.txt"}) {
        fixtures::WriteBytes(folder / name, "%PDF-1.4\n");
    }
    fs::create_directory(folder / "Papers");
    fs::create_directory(folder / "old.pdf");
    const fs::path root = folder.path().root_path();

    struct Case {
        const char* what;
        std::vector<fs::path> items;
        bool onWindows7;
        bool onWindows8;
    };
    const Case cases[] = {
        {"a PDF", {folder / "Report.pdf"}, true, true},
        {"a PDF in capitals", {folder / "SCAN.PDF"}, true, true},
        {"a text file", {folder / "notes.txt"}, false, true},
        {"a file without a dot", {folder / "README"}, false, true},
        {"a name ending in .pdf.txt", {folder / "report.pdf.txt"}, false, true},
        {"a folder", {folder / "Papers"}, false, false},
        {"a folder named old.pdf", {folder / "old.pdf"}, false, false},
        {"a drive", {root}, false, false},
        {"two PDFs", {folder / "Report.pdf", folder / "SCAN.PDF"}, false, false},
        {"a PDF and a folder", {folder / "Report.pdf", folder / "Papers"}, false, false},
        {"nothing", {}, false, false},
    };
    Com<IExplorerCommand> command;
    MakeCommand(command);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Com<IShellItemArray> items;
        Select(c.items, items);
        EXPCMDSTATE state = ~0u;
        ASSERT_EQ(command->GetState(items.p, TRUE, &state), S_OK);
        EXPECT_EQ(state, static_cast<EXPCMDSTATE>((allFiles ? c.onWindows8 : c.onWindows7) ? ECS_ENABLED : ECS_HIDDEN));
    }

    // The computer itself: a folder with no path in the file system.
    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    Com<IShellItemArray> items;
    EXPECT_EQ(::SHCreateShellItemArrayFromIDLists(1, const_cast<PCIDLIST_ABSOLUTE_ARRAY>(&computer), items.Out()),
              S_OK);
    ::CoTaskMemFree(computer);
    EXPCMDSTATE state = ~0u;
    ASSERT_EQ(command->GetState(items.p, FALSE, &state), S_OK);
    EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_HIDDEN));
}

// Invoke starts the Sealmoor.exe beside the DLL, by its path, with the
// command line the registry verb passes; a selection it is not shown for
// starts nothing.
TEST_F(ShellMenu, InvokeStartsTheProgramBesideIt) {
    fs::create_directory(folder / "Shared Files");
    const fs::path file = folder / "Shared Files" / "Bob's Report.pdf";
    fixtures::WriteBytes(file, "%PDF-1.4\n");
    fs::create_directory(folder / "Papers");
    Com<IExplorerCommand> command;
    MakeCommand(command);

    {
        Com<IShellItemArray> several;
        Select({file, folder / "Papers"}, several);
        EXPECT_EQ(command->Invoke(several.p, nullptr), E_INVALIDARG);
        Com<IShellItemArray> aFolder;
        Select({folder / "Papers"}, aFolder);
        EXPECT_EQ(command->Invoke(aFolder.p, nullptr), E_INVALIDARG);
        EXPECT_EQ(command->Invoke(nullptr, nullptr), E_INVALIDARG);
    }

    Com<IShellItemArray> items;
    Select({file}, items);
    ASSERT_EQ(command->Invoke(items.p, nullptr), S_OK);
    ASSERT_TRUE(recorder.WaitForLines(1));
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"\"" + ProgramPath() + "\" \"" + file.u8string() + "\""});
}

}  // namespace
