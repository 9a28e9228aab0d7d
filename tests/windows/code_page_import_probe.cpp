// Imports code-page functions of each kind code_page_imports.sh looks for:
// A functions with a W form, a C run-time function taking a narrow path, and
// one the allow-list grants to the libraries but not to our code.
#include <windows.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    struct _stat64 status;
    const int found = _stat64(argv[0], &status);
    ::SetWindowTextA(::GetConsoleWindow(), argv[0]);
    ::OutputDebugStringA(argv[0]);
    return found + static_cast<int>(::GetFileAttributesA(argc > 1 ? argv[1] : "")) == 0 ? 0 : 1;
}
