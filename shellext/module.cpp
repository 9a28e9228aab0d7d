// The DLL's entry points: the class object of the one class it serves, and
// whether it may be unloaded.
#include <windows.h>

#include <new>

#include "shellext/verb_command.h"
#include "shellext/verb_command_clsid.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModule(instance);
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (clsid != kVerbCommandClsid) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CVerbCommandFactory();
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

STDAPI DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }
