// launch.exe: starts a program with an exact command line and passes its exit status back.
// wine builds a program's command line from its Unix arguments and quotes those that hold a
// blank, so a test that needs the raw line gives it here, as the hexadecimal digits of its
// UTF-8 bytes:
//
//   launch.exe 746f7276656c696e2e657865203132333435      runs "torvelin.exe 12345"
//
// The program is found as Windows finds the first word of a command line (the launcher's own
// folder, then the current one); it inherits the standard handles.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int hex_value(wchar_t digit)
{
    if (digit >= L'0' && digit <= L'9') {
        return digit - L'0';
    }
    if (digit >= L'a' && digit <= L'f') {
        return digit - L'a' + 10;
    }
    return -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 || std::wcslen(argv[1]) % 2 != 0) {
        std::fputs("usage: launch.exe HEX-OF-COMMAND-LINE\n", stderr);
        return 125;
    }
    std::string bytes;
    for (const wchar_t* digit = argv[1]; *digit != L'\0'; digit += 2) {
        const int high = hex_value(digit[0]);
        const int low = hex_value(digit[1]);
        if (high < 0 || low < 0) {
            std::fputs("launch.exe: not a hexadecimal digit\n", stderr);
            return 125;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    std::wstring line(bytes.size() + 1, L'\0');
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          line.data(), static_cast<int>(line.size()));
    line.resize(static_cast<std::size_t>(units));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process) == 0) {
        std::fprintf(stderr, "launch.exe: cannot start the program (error %lu)\n", GetLastError());
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
