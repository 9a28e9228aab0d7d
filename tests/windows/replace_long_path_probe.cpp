// Calls the system's ReplaceFileW, with no backup name, on extended-length
// ("\\?\") paths in ever deeper folders, with the callee-saved registers set
// to known values, and says which of them the call gave back changed. No
// code of ours sits between the program and the system's functions.
//
// Under Wine 8 the replace makes a temporary name for the old file
// ("rfXXXX.tmp", through GetTempFileNameW) in the folder of the replaced
// path cut to MAX_PATH characters; in a folder of 258 characters that name
// is 269 characters long, and its end lands on the registers the replace
// saved for its caller. The probe then prints "ReplaceFileW changed
// callee-saved registers" and ends with 1; it ends with 0 when no length
// changed any.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

// unsigned CallKeepingRegisters(void* function, void* const* arguments, BOOL* result)
// Calls function(arguments[0..5]) (four in registers, two on the stack) with
// rbx, rbp, rsi, rdi and r12-r15 set to known values; returns a bit for each
// of them that came back changed (1 rbx, 2 rbp, 4 rsi, 8 rdi, 16 r12 ... 128 r15).
extern "C" unsigned CallKeepingRegisters(void* function, void* const* arguments, BOOL* result);
asm(R"(
    .text
    .globl CallKeepingRegisters
CallKeepingRegisters:
    push %rbx
    push %rbp
    push %rsi
    push %rdi
    push %r12
    push %r13
    push %r14
    push %r15
    sub $72, %rsp
    mov %r8, 48(%rsp)
    mov %rcx, %rax
    mov 32(%rdx), %r10
    mov %r10, 32(%rsp)
    mov 40(%rdx), %r10
    mov %r10, 40(%rsp)
    mov 0(%rdx), %rcx
    mov 24(%rdx), %r9
    mov 16(%rdx), %r8
    mov 8(%rdx), %rdx
    movabs $0x5a5a0000000000b0, %rbx
    movabs $0x5a5a0000000000b1, %rbp
    movabs $0x5a5a0000000000b2, %rsi
    movabs $0x5a5a0000000000b3, %rdi
    movabs $0x5a5a0000000000b4, %r12
    movabs $0x5a5a0000000000b5, %r13
    movabs $0x5a5a0000000000b6, %r14
    movabs $0x5a5a0000000000b7, %r15
    call *%rax
    xor %r11d, %r11d
    movabs $0x5a5a0000000000b0, %r10
    cmp %r10, %rbx
    je 1f
    or $1, %r11d
1:  movabs $0x5a5a0000000000b1, %r10
    cmp %r10, %rbp
    je 1f
    or $2, %r11d
1:  movabs $0x5a5a0000000000b2, %r10
    cmp %r10, %rsi
    je 1f
    or $4, %r11d
1:  movabs $0x5a5a0000000000b3, %r10
    cmp %r10, %rdi
    je 1f
    or $8, %r11d
1:  movabs $0x5a5a0000000000b4, %r10
    cmp %r10, %r12
    je 1f
    or $16, %r11d
1:  movabs $0x5a5a0000000000b5, %r10
    cmp %r10, %r13
    je 1f
    or $32, %r11d
1:  movabs $0x5a5a0000000000b6, %r10
    cmp %r10, %r14
    je 1f
    or $64, %r11d
1:  movabs $0x5a5a0000000000b7, %r10
    cmp %r10, %r15
    je 1f
    or $128, %r11d
1:  mov 48(%rsp), %rcx
    mov %eax, (%rcx)
    mov %r11d, %eax
    add $72, %rsp
    pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rdi
    pop %rsi
    pop %rbp
    pop %rbx
    ret
)");

namespace {

bool WriteText(const std::wstring& path, const char* text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr) != 0;
    CloseHandle(file);
    return ok;
}

}  // namespace

int main() {
    wchar_t temp[MAX_PATH];
    if (GetTempPathW(MAX_PATH, temp) == 0) return 2;
    const std::wstring top = L"\\\\?\\" + std::wstring(temp) + L"replace-long-path-" +
                             std::to_wstring(GetCurrentProcessId());
    const std::wstring base = top + L"\\" + std::wstring(100, L'd') + L"\\" + std::wstring(100, L'e');
    CreateDirectoryW(top.c_str(), nullptr);
    CreateDirectoryW((top + L"\\" + std::wstring(100, L'd')).c_str(), nullptr);
    CreateDirectoryW(base.c_str(), nullptr);
    int status = 0;
    for (int length = 1; length <= 150 && status == 0; ++length) {
        const std::wstring folder = base + L"\\" + std::wstring(length, L'f');
        const std::wstring replaced = folder + L"\\old.txt";
        const std::wstring replacement = folder + L"\\new.txt";
        if (!CreateDirectoryW(folder.c_str(), nullptr) || !WriteText(replaced, "old") ||
            !WriteText(replacement, "new")) {
            std::printf("cannot make %u characters of folders (error %lu)\n", static_cast<unsigned>(folder.size()),
                        GetLastError());
            return 2;
        }
        void* const arguments[6] = {const_cast<wchar_t*>(replaced.c_str()),
                                    const_cast<wchar_t*>(replacement.c_str()),
                                    nullptr,
                                    reinterpret_cast<void*>(REPLACEFILE_IGNORE_MERGE_ERRORS),
                                    nullptr,
                                    nullptr};
        BOOL replacedOk = FALSE;
        const unsigned changed = CallKeepingRegisters(reinterpret_cast<void*>(&ReplaceFileW), arguments, &replacedOk);
        if (changed != 0) {
            std::printf(
                "ReplaceFileW changed callee-saved registers (0x%02x; 1 rbx, 2 rbp, 4 rsi, 8 rdi, 16 r12, "
                "32 r13, 64 r14, 128 r15) on a file in a folder of %u characters (call %s)\n",
                changed, static_cast<unsigned>(folder.size()), replacedOk ? "succeeded" : "failed");
            status = 1;
        }
        DeleteFileW(replaced.c_str());
        DeleteFileW(replacement.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(base.c_str());
    RemoveDirectoryW((top + L"\\" + std::wstring(100, L'd')).c_str());
    RemoveDirectoryW(top.c_str());
    if (status == 0) std::printf("ReplaceFileW kept the callee-saved registers at every length\n");
    return status;
}
