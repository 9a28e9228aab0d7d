#include "shellext/verb_command.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "desktop/processes.h"
#include "desktop/shell_verb_rules.h"
#include "desktop/windows_version.h"
#include "res/resource.h"
#include "shellext/verb_command_clsid.h"
#include "text/wide_text_win.h"

namespace {

HMODULE thisModule = nullptr;
// Objects alive and locks held: the DLL stays while there are any.
LONG moduleUsers = 0;

// Runs `body`, which gives the method's answer; nothing thrown leaves
// through the COM interface.
template <typename Body>
HRESULT Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        ::OutputDebugStringW(L"Sealmoor shell extension: unexpected exception\n");
        return E_UNEXPECTED;
    }
}

// `text` in memory the shell frees (CoTaskMemFree).
HRESULT ShellText(const std::wstring& text, LPWSTR* out) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), bytes);
    *out = copy;
    return S_OK;
}

// The Sealmoor.exe in this DLL's folder, by its absolute path; empty when
// this DLL's own path is not known.
std::wstring ProgramBeside() {
    std::vector<wchar_t> path(kLongestPathUnits);
    const DWORD length = ::GetModuleFileNameW(thisModule, path.data(), kLongestPathUnits);
    // A path cut to the buffer would name another folder.
    if (length == 0 || length >= kLongestPathUnits) return L"";
    const std::wstring own(path.data(), length);
    const std::size_t slash = own.find_last_of(L'\\');
    if (slash == std::wstring::npos) return L"";
    return own.substr(0, slash + 1) + L"Sealmoor.exe";
}

// What the menu needs of the shell's selection.
struct Selection {
    std::size_t count = 0;
    ShellItemTraits first;
    std::string path;  // the first item's, UTF-8
};

Selection ReadSelection(IShellItemArray* items) {
    Selection selection;
    DWORD count = 0;
    if (items == nullptr || FAILED(items->GetCount(&count)) || count == 0) return selection;
    selection.count = count;
    IShellItem* item = nullptr;
    if (FAILED(items->GetItemAt(0, &item)) || item == nullptr) return selection;
    SFGAOF attributes = 0;
    // S_FALSE: some of the asked attributes are not set.
    if (SUCCEEDED(item->GetAttributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_STREAM, &attributes))) {
        selection.first.folder = (attributes & SFGAO_FOLDER) != 0;
        selection.first.stream = (attributes & SFGAO_STREAM) != 0;
        LPWSTR path = nullptr;
        if ((attributes & SFGAO_FILESYSTEM) != 0 && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            const std::wstring wide(path);
            ::CoTaskMemFree(path);
            // A path that cannot be told exactly is no file to pass on.
            if (Utf8FromWideStrict(wide, selection.path) && !selection.path.empty()) {
                selection.first.fileSystem = true;
                selection.first.name = selection.path.substr(selection.path.find_last_of('\\') + 1);
            }
        }
    }
    item->Release();
    return selection;
}

bool Offered(const Selection& selection) {
    return ShellVerbOffered(selection.count, selection.first, IsWindowsAtLeast(6, 2, 0));
}

}  // namespace

void SetModule(HMODULE module) { thisModule = module; }

bool ModuleInUse() { return moduleUsers != 0; }

// ---- CVerbCommand ----

CVerbCommand::CVerbCommand() { ::InterlockedIncrement(&moduleUsers); }

CVerbCommand::~CVerbCommand() {
    if (site != nullptr) site->Release();
    ::InterlockedDecrement(&moduleUsers);
}

IFACEMETHODIMP CVerbCommand::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IExplorerCommand)) {
        *object = static_cast<IExplorerCommand*>(this);
    } else if (iid == __uuidof(IObjectWithSite)) {
        *object = static_cast<IObjectWithSite*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

IFACEMETHODIMP_(ULONG) CVerbCommand::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references)); }

IFACEMETHODIMP_(ULONG) CVerbCommand::Release() {
    const LONG left = ::InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

IFACEMETHODIMP CVerbCommand::GetTitle(IShellItemArray*, LPWSTR* title) {
    if (title == nullptr) return E_POINTER;
    *title = nullptr;
    return Guarded([&] { return ShellText(WideFromUtf8(kShellVerbName), title); });
}

IFACEMETHODIMP CVerbCommand::GetIcon(IShellItemArray*, LPWSTR* icon) {
    if (icon == nullptr) return E_POINTER;
    *icon = nullptr;
    return Guarded([&] {
        const std::wstring program = ProgramBeside();
        if (program.empty()) return E_FAIL;
        // The program's own icon, by its resource number.
        return ShellText(program + L",-" + std::to_wstring(IDR_MAINFRAME), icon);
    });
}

IFACEMETHODIMP CVerbCommand::GetToolTip(IShellItemArray*, LPWSTR* toolTip) {
    if (toolTip == nullptr) return E_POINTER;
    *toolTip = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP CVerbCommand::GetCanonicalName(GUID* name) {
    if (name == nullptr) return E_POINTER;
    *name = kVerbCommandClsid;
    return S_OK;
}

IFACEMETHODIMP CVerbCommand::GetState(IShellItemArray* items, BOOL, EXPCMDSTATE* state) {
    if (state == nullptr) return E_POINTER;
    *state = ECS_HIDDEN;
    return Guarded([&] {
        if (Offered(ReadSelection(items))) *state = ECS_ENABLED;
        return S_OK;
    });
}

IFACEMETHODIMP CVerbCommand::Invoke(IShellItemArray* items, IBindCtx*) {
    return Guarded([&] {
        const Selection selection = ReadSelection(items);
        if (!Offered(selection)) return E_INVALIDARG;
        std::string program;
        if (!Utf8FromWideStrict(ProgramBeside(), program) || program.empty()) return E_FAIL;
        // As the registry verb's command starts it.
        const std::string commandLine = ShellVerbCommandLine(program, selection.path);
        return StartProgramAt(program.c_str(), commandLine.c_str()) ? S_OK : E_FAIL;
    });
}

IFACEMETHODIMP CVerbCommand::GetFlags(EXPCMDFLAGS* flags) {
    if (flags == nullptr) return E_POINTER;
    *flags = ECF_DEFAULT;
    return S_OK;
}

IFACEMETHODIMP CVerbCommand::EnumSubCommands(IEnumExplorerCommand** commands) {
    if (commands == nullptr) return E_POINTER;
    *commands = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP CVerbCommand::SetSite(IUnknown* newSite) {
    if (newSite != nullptr) newSite->AddRef();
    if (site != nullptr) site->Release();
    site = newSite;
    return S_OK;
}

IFACEMETHODIMP CVerbCommand::GetSite(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return site != nullptr ? site->QueryInterface(iid, object) : E_FAIL;
}

// ---- CVerbCommandFactory ----

CVerbCommandFactory::CVerbCommandFactory() { ::InterlockedIncrement(&moduleUsers); }

CVerbCommandFactory::~CVerbCommandFactory() { ::InterlockedDecrement(&moduleUsers); }

IFACEMETHODIMP CVerbCommandFactory::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IClassFactory)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

IFACEMETHODIMP_(ULONG) CVerbCommandFactory::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references)); }

IFACEMETHODIMP_(ULONG) CVerbCommandFactory::Release() {
    const LONG left = ::InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

IFACEMETHODIMP CVerbCommandFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* command = new (std::nothrow) CVerbCommand();
    if (command == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = command->QueryInterface(iid, object);
    command->Release();
    return result;
}

IFACEMETHODIMP CVerbCommandFactory::LockServer(BOOL lock) {
    if (lock) {
        ::InterlockedIncrement(&moduleUsers);
    } else {
        ::InterlockedDecrement(&moduleUsers);
    }
    return S_OK;
}
