// The context-menu verb as an Explorer command: the same caption as the
// registry verb, the program's icon, shown for exactly one file of the types
// the registry verb covers, and starting the Sealmoor.exe that lies beside
// this DLL with the command line the registry verb passes.
#pragma once

#include <windows.h>
#include <shobjidl.h>

class CVerbCommand final : public IExplorerCommand, public IObjectWithSite {
public:
    CVerbCommand();
    CVerbCommand(const CVerbCommand&) = delete;
    CVerbCommand& operator=(const CVerbCommand&) = delete;

    // IUnknown
    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;

    // IExplorerCommand
    IFACEMETHODIMP GetTitle(IShellItemArray* items, LPWSTR* title) override;
    IFACEMETHODIMP GetIcon(IShellItemArray* items, LPWSTR* icon) override;
    IFACEMETHODIMP GetToolTip(IShellItemArray* items, LPWSTR* toolTip) override;
    IFACEMETHODIMP GetCanonicalName(GUID* name) override;
    IFACEMETHODIMP GetState(IShellItemArray* items, BOOL okToBeSlow, EXPCMDSTATE* state) override;
    IFACEMETHODIMP Invoke(IShellItemArray* items, IBindCtx* bindContext) override;
    IFACEMETHODIMP GetFlags(EXPCMDFLAGS* flags) override;
    IFACEMETHODIMP EnumSubCommands(IEnumExplorerCommand** commands) override;

    // IObjectWithSite
    IFACEMETHODIMP SetSite(IUnknown* site) override;
    IFACEMETHODIMP GetSite(REFIID iid, void** site) override;

private:
    ~CVerbCommand();

    LONG references = 1;
    IUnknown* site = nullptr;
};

// The class factory of CVerbCommand.
class CVerbCommandFactory final : public IClassFactory {
public:
    CVerbCommandFactory();
    CVerbCommandFactory(const CVerbCommandFactory&) = delete;
    CVerbCommandFactory& operator=(const CVerbCommandFactory&) = delete;

    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;
    IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    IFACEMETHODIMP LockServer(BOOL lock) override;

private:
    ~CVerbCommandFactory();

    LONG references = 1;
};

// The objects and locks that keep the DLL loaded (DllCanUnloadNow).
bool ModuleInUse();
// This DLL's own module, set when it is loaded.
void SetModule(HMODULE module);
