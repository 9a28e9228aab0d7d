// The system's kinds of handles, each closed once by its owner: the handle
// is dead afterwards, by the system's own account.
#include "handles/system_handles_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(SystemHandles, EachKindIsClosedWhenItsOwnerGoes) {
    // The raw value is kept outside the block, to ask the system about it once the owner is gone.
    HANDLE event = nullptr;
    {
        KernelHandle owner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(owner.IsValid());
        event = owner.Get();
        // Ownership passes on while the handle stays open. `moved` is destroyed first; if `owner`
        // still held the handle, it would be closed a second time.
        KernelHandle moved(std::move(owner));
        DWORD flags = 0;
        EXPECT_TRUE(::GetHandleInformation(event, &flags));
    }
    DWORD flags = 0;
    // Asked straight after the block: a handle opened in between could take over the same value
    // and make the closed one look alive.
    EXPECT_FALSE(::GetHandleInformation(event, &flags));
    // CreateFileW's failure is INVALID_HANDLE_VALUE: nothing is held.
    EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE).IsValid());

    wchar_t folder[MAX_PATH] = L"";
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    WIN32_FIND_DATAW found{};
    // Searches are ended with FindClose, not CloseHandle, hence an owner type apart from
    // KernelHandle.
    FindHandle search(::FindFirstFileW((std::wstring(folder) + L"*").c_str(), &found));
    ASSERT_TRUE(search.IsValid());
    // Closes before the end of the scope; afterwards the owner must report that it holds nothing.
    search.Reset();
    EXPECT_FALSE(search.IsValid());
    EXPECT_FALSE(FindHandle(::FindFirstFileW(L"Z:\\no\\such\\folder\\*", &found)).IsValid());

    HKEY key = nullptr;
    {
        RegistryKeyHandle owner;
        // Receive() is passed as the out parameter, so the opened key lands in the owner directly.
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, owner.Receive()), ERROR_SUCCESS);
        key = owner.Get();
        DWORD subKeys = 0;
        EXPECT_EQ(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    DWORD subKeys = 0;
    // The same query that succeeded inside the block must now return an error, as the key is
    // closed.
    EXPECT_NE(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr),
              ERROR_SUCCESS);

    HBRUSH brush = nullptr;
    HDC memory = nullptr;
    {
        GdiObject<HBRUSH> ownedBrush(::CreateSolidBrush(RGB(1, 2, 3)));
        MemoryDc ownedMemory(::CreateCompatibleDC(nullptr));
        brush = ownedBrush.Get();
        memory = ownedMemory.Get();
        EXPECT_EQ(::GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(::GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    }
    // GetObjectType returns 0 for a value that is no longer a GDI object, which shows that both
    // were deleted.
    EXPECT_EQ(::GetObjectType(brush), 0u);
    EXPECT_EQ(::GetObjectType(memory), 0u);

    HICON icon = nullptr;
    {
        // LoadIconW returns the system's shared icon, which must not be destroyed; CopyIcon makes
        // one that the owner may destroy.
        IconHandle owner(::CopyIcon(::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION))));
        ASSERT_TRUE(owner.IsValid());
        icon = owner.Get();
    }
    // Only a successful call would create bitmaps to delete, so the expected failure leaves
    // nothing to free.
    ICONINFO info{};
    EXPECT_FALSE(::GetIconInfo(icon, &info));

    // A window's device context goes back to that window: a second release
    // of the same one finds nothing to release.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC dc = nullptr;
    {
        WindowDc owner(window);
        ASSERT_TRUE(owner.IsValid());
        // ReleaseDC needs the window as well as the context, so the owner's traits carry it.
        EXPECT_EQ(owner.GetTraits().window, window);
        dc = owner.Get();
    }
    EXPECT_EQ(::ReleaseDC(window, dc), 0);
    ::DestroyWindow(window);
}

}  // namespace
