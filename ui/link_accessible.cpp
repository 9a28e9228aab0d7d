#include "ui/link_accessible.h"

#include <oleacc.h>

#include <string>

namespace {

const wchar_t kDefaultAction[] = L"Click";

// Not IID_IAccessible: MinGW's import library takes that for oleacc.dll's
// exported data and hands the address of its import slot instead.
const IID kAccessibleIid = __uuidof(IAccessible);

// CHILDID_SELF is 0, but the type has to match too: an empty VARIANT is not taken for the label
// and goes to the proxy.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Everything but the role, name, state and default action comes from the
// system's proxy for the label's window (position, focus, navigation).
class LinkAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to the proxy without adding one. The proxy must not be
    // null, since the methods use it unchecked.
    LinkAccessible(HWND linkLabel, IAccessible* systemProxy) : label(linkLabel), proxy(systemProxy) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // All three interfaces are answered with the same pointer, which keeps the identity COM
        // expects of an object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kAccessibleIid) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: as the proxy answers.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return proxy->GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return proxy->GetTypeInfo(index, locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return proxy->GetIDsOfNames(iid, names, count, locale, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override {
        return proxy->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

    // IAccessible: what makes it a link.
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return proxy->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_LINK;
        return S_OK;
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return proxy->get_accName(child, name);
        if (name == nullptr) return E_POINTER;
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(label)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(label, &text[0], static_cast<int>(text.size()))));
        *name = ::SysAllocString(text.c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = proxy->get_accState(child, state);
        if (SUCCEEDED(result) && IsSelf(child) && state != nullptr && state->vt == VT_I4) {
            state->lVal = (state->lVal & ~STATE_SYSTEM_READONLY) | STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
        }
        return result;
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!IsSelf(child)) return proxy->get_accDefaultAction(child, action);
        if (action == nullptr) return E_POINTER;
        *action = ::SysAllocString(kDefaultAction);
        return *action != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Does what a click does, on the label's own thread: the parent hears
    // STN_CLICKED and hands it back to the label. Posted, so that a reader
    // is not held while the click opens a dialog.
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child)) return proxy->accDoDefaultAction(child);
        if (!::IsWindow(label) || !::IsWindowEnabled(label)) return E_FAIL;
        const WPARAM command = MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(label)), STN_CLICKED);
        return ::PostMessageW(::GetParent(label), WM_COMMAND, command, reinterpret_cast<LPARAM>(label)) ? S_OK : E_FAIL;
    }

    // IAccessible: as the proxy answers.
    STDMETHODIMP get_accParent(IDispatch** parent) override { return proxy->get_accParent(parent); }
    STDMETHODIMP get_accChildCount(long* count) override { return proxy->get_accChildCount(count); }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** dispatch) override {
        return proxy->get_accChild(child, dispatch);
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override { return proxy->get_accValue(child, value); }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return proxy->get_accDescription(child, text);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override { return proxy->get_accHelp(child, help); }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return proxy->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return proxy->get_accKeyboardShortcut(child, shortcut);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override { return proxy->get_accFocus(child); }
    STDMETHODIMP get_accSelection(VARIANT* children) override { return proxy->get_accSelection(children); }
    STDMETHODIMP accSelect(long flags, VARIANT child) override { return proxy->accSelect(flags, child); }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return proxy->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return proxy->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override { return proxy->accHitTest(x, y, child); }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override { return proxy->put_accName(child, name); }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override { return proxy->put_accValue(child, value); }

private:
    // Private, so that the object ends through Release and not by a delete from outside.
    virtual ~LinkAccessible() { proxy->Release(); }

    // Starts at 1 for the creator, which gives that reference back after the answer is made.
    LONG references = 1;
    HWND label;
    IAccessible* proxy;
};

}  // namespace

bool AnswerLinkObjectRequest(HWND label, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    // Object ids are signed 32-bit values. The cast drops the upper half of a 64-bit lParam, so
    // OBJID_CLIENT (-4) matches whether it arrived sign-extended or zero-extended.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return false;
    IAccessible* proxy = nullptr;
    if (FAILED(::CreateStdAccessibleObject(label, OBJID_CLIENT, kAccessibleIid, reinterpret_cast<void**>(&proxy))) ||
        proxy == nullptr) {
        return false;
    }
    LinkAccessible* link = new LinkAccessible(label, proxy);
    // The answer holds a reference of its own; ours ends here.
    const LRESULT result = ::LresultFromObject(kAccessibleIid, wParam, link);
    link->Release();
    // If oleacc took no reference, the Release above has already destroyed the wrapper and the
    // proxy with it, so nothing is left to free here. The caller's answer stays unwritten.
    if (result <= 0) return false;  // a COM error code
    *answer = result;
    return true;
}
