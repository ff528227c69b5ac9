/*
 * Answers an accessibility request for the strip by wrapping the system's standard object for that
 * window in one that reports a link. accessibleLink creates the standard object, gives it to a
 * LinkAccessible that owns it, and has LresultFromObject turn the wrapper into the message result.
 * The wrapper decides role, state and default action when asked about the control as a whole;
 * questions about child elements and the other IAccessible members go to the standard object. Both
 * objects live by reference counts, so creation, handing over and release must keep their order.
 */
#include "win32/link_accessible.h"

namespace {

// Callers of IAccessible pass VT_I4 with CHILDID_SELF (0) to mean the object itself, any other
// number for an element within it. The type is tested first because lVal means nothing in a
// variant of another type.
bool isSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The static control's standard object, with a link's role, state and default action. A COM
// object is deleted by its own Release, never through its interface, whose destructor is not
// virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class LinkAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard without adding one; the destructor gives it
    // back.
    LinkAccessible(HWND strip, IAccessible* standard) : strip_(strip), standard_(standard) {}
    ~LinkAccessible() { standard_->Release(); }
    // A copy would release the same standard_ reference a second time.
    LinkAccessible(const LinkAccessible&) = delete;
    LinkAccessible& operator=(const LinkAccessible&) = delete;

    // Answers for the wrapper alone and does not ask standard_, which would hand out its own
    // interface pointer and so lead the client past the link's role and state.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // The three interfaces form one line of inheritance, so the same pointer serves them all.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the client releases.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because references_ is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!isSelf(child))
            return standard_->get_accRole(child, role);
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_LINK;
        return S_OK;
    }
    // Starts from the standard state, so flags such as focused or invisible stay true, and changes
    // two bits: read-only alone (0x40) becomes linked alone (0x400000).
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT read = standard_->get_accState(child, state);
        // lVal holds state bits only after a successful call that returned VT_I4; other answers
        // pass through unchanged.
        if (SUCCEEDED(read) && isSelf(child) && state->vt == VT_I4)
            state->lVal = (state->lVal & ~STATE_SYSTEM_READONLY) | STATE_SYSTEM_LINKED;
        return read;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (!isSelf(child))
            return standard_->get_accDefaultAction(child, action);
        *action = SysAllocString(L"Jump");
        // The caller owns the string and frees it; null means that memory ran out.
        return *action != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // As a click: posted, so that the screen reader's call returns before the page opens.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (!isSelf(child))
            return standard_->accDoDefaultAction(child);
        // The same message a static control sends its parent on a click: identifier in the low
        // word, STN_CLICKED (0) in the high word, so identifier 7 gives 7.
        const WPARAM clicked = MAKEWPARAM(GetDlgCtrlID(strip_), STN_CLICKED);
        // S_OK says only that the message was queued, not that the parent has acted on it.
        return PostMessageW(GetParent(strip_), WM_COMMAND, clicked, reinterpret_cast<LPARAM>(strip_)) ? S_OK : E_FAIL;
    }

    // The rest is the static control's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argumentError);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** found) override
    {
        return standard_->get_accChild(child, found);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override { return standard_->get_accFocus(focused); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override
    {
        return standard_->get_accSelection(selected);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override { return standard_->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* found) override
    {
        return standard_->accNavigate(direction, start, found);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override
    {
        return standard_->accHitTest(x, y, found);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // Starts at 1 for the creator's reference, which accessibleLink gives up at its end.
    LONG references_ = 1;
    HWND strip_;
    IAccessible* standard_;
};
#pragma GCC diagnostic pop

}  // namespace

LRESULT accessibleLink(HWND strip, WPARAM wParam)
{
    IAccessible* standard = nullptr;
    if (FAILED(
            CreateStdAccessibleObject(strip, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))))
        return 0;
    // From here on link owns standard, so this function must not release it.
    auto* link = new LinkAccessible(strip, standard);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, link);
    // LresultFromObject takes the references it needs for the client. If it failed, this release
    // is the last one and deletes the wrapper, which releases the standard object.
    link->Release();
    return result;
}
