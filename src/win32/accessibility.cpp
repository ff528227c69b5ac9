/*
 * Gives a control its fixed name and description through COM's annotation service, and raises
 * passing messages as UI Automation notifications through functions found at run time. Both paths
 * give up silently when their service cannot be had, so callers get no result to test. The
 * annotations need COM initialised on the calling thread. initguid.h stands before oleacc.h so
 * that the property GUIDs are defined here, not merely declared.
 */
#include "win32/accessibility.h"

#include "win32/window_text.h"

#include <initguid.h>
#include <oleacc.h>

namespace {

void annotate(HWND control, const MSAAPROPID& property, const char* text)
{
    if (*text == '\0')
        return;
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
            reinterpret_cast<void**>(&services))))
        return;
    services->SetHwndPropStr(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, windowsText(text).c_str());
    services->Release();
}

// Looked up when it is used, as it came with Windows 10 1709 and the window runs on 1607.
enum class NotificationKind { ActionCompleted = 2 };
enum class NotificationProcessing { MostRecent = 3 };
using RaiseNotification = HRESULT(WINAPI*)(IUnknown*, NotificationKind, NotificationProcessing, BSTR, BSTR);
using HostProvider = HRESULT(WINAPI*)(HWND, IUnknown**);

}  // namespace

void annotateName(HWND control, const char* text)
{
    annotate(control, PROPID_ACC_NAME, text);
}

void annotateDescription(HWND control, const char* text)
{
    annotate(control, PROPID_ACC_DESCRIPTION, text);
}

void announce(HWND control, const std::wstring& text)
{
    HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
    if (automation == nullptr)
        return;
    const auto raise = reinterpret_cast<RaiseNotification>(
        reinterpret_cast<void (*)()>(GetProcAddress(automation, "UiaRaiseNotificationEvent")));
    const auto hostProvider = reinterpret_cast<HostProvider>(
        reinterpret_cast<void (*)()>(GetProcAddress(automation, "UiaHostProviderFromHwnd")));
    IUnknown* provider = nullptr;
    // The tests run left to right: the provider is asked for only when both functions were found.
    if (raise != nullptr && hostProvider != nullptr && SUCCEEDED(hostProvider(control, &provider))) {
        BSTR message = SysAllocString(text.c_str());
        BSTR activity = SysAllocString(L"Koravel.SearchResult");
        raise(provider, NotificationKind::ActionCompleted, NotificationProcessing::MostRecent, message, activity);
        // The strings went in as input only, so they are still this function's to free.
        SysFreeString(activity);
        SysFreeString(message);
        provider->Release();
    }
    // Comes after the provider's release, as the library's functions may not be called once it is
    // unloaded.
    FreeLibrary(automation);
}
