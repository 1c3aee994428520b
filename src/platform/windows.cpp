// Windows: the command tail from the whole command line, output to a console or a redirected
// file or pipe.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "platform/open_file.hpp"
#include "platform/write_error.hpp"
#include "program.hpp"

namespace {

HANDLE output = INVALID_HANDLE_VALUE;
bool output_is_console = false;
std::size_t width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

const wchar_t* tail_position = nullptr;

// The command line without the program name. Windows hands a program its command line whole;
// the name ends at the closing quote when it starts with one, else at the first blank or tab.
// What follows it, the separating blank included, is the tail. Quotes in the tail are
// ordinary characters, as on MS-DOS.
const wchar_t* skip_program_name(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') {
            ++line;
        }
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t') {
        ++line;
    }
    return line;
}

[[noreturn]] void fail_write(DWORD error)
{
    // Nothing more goes to standard output: its bytes could no longer be trusted.
    std::array<char, 256> reason{};
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason.data(),
                                static_cast<DWORD>(reason.size()), nullptr);
    // The system's text ends with its own line end, and sometimes a full stop before it.
    while (size > 0 && (reason[size - 1] == '\r' || reason[size - 1] == '\n' ||
                        reason[size - 1] == ' ' || reason[size - 1] == '.')) {
        --size;
    }
    const auto number = torvelin::platform::error_number_text(error);
    const auto message = torvelin::platform::write_error_message(
        size > 0 ? std::string_view(reason.data(), size) : number.view(), "\r\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.view().data(),
              static_cast<DWORD>(message.size()), &written, nullptr);
    ExitProcess(1);
}

// Redirected output: the program's own bytes, code page 437 and CR LF, as files and scripts
// expect them.
void write_file(const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (WriteFile(output, bytes, static_cast<DWORD>(size), &written, nullptr) == 0) {
            fail_write(GetLastError());
        }
        if (written == 0) {
            fail_write(ERROR_WRITE_FAULT);
        }
        bytes += written;
        size -= written;
    }
}

// The console: the same shapes as Unicode characters.
void write_console(std::string_view bytes)
{
    std::array<wchar_t, 256> text{};
    while (!bytes.empty()) {
        const std::size_t take = bytes.size() < text.size() ? bytes.size() : text.size();
        for (std::size_t index = 0; index < take; ++index) {
            text[index] = static_cast<wchar_t>(
                torvelin::platform::unicode_of(static_cast<unsigned char>(bytes[index])));
        }
        const wchar_t* pending = text.data();
        DWORD left = static_cast<DWORD>(take);
        while (left > 0) {
            DWORD written = 0;
            if (WriteConsoleW(output, pending, left, &written, nullptr) == 0) {
                fail_write(GetLastError());
            }
            if (written == 0) {
                fail_write(ERROR_WRITE_FAULT);
            }
            pending += written;
            left -= written;
        }
        bytes.remove_prefix(take);
    }
}

void start_platform()
{
    tail_position = skip_program_name(GetCommandLineW());
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    output_is_console = GetConsoleMode(output, &mode) != 0;
    if (!output_is_console) {
        return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) != 0 &&
        info.srWindow.Right > info.srWindow.Left) {
        width = static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    }
}

}  // namespace

namespace torvelin::platform {

// A character outside ASCII is one character of the tail, even when it takes a surrogate pair.
bool next_tail_character(TailCharacter& next)
{
    const wchar_t unit = *tail_position;
    if (unit == L'\0') {
        return false;
    }
    ++tail_position;
    char32_t character = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && *tail_position >= 0xDC00 && *tail_position <= 0xDFFF) {
        character =
            0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{*tail_position} - 0xDC00);
        ++tail_position;
    }
    next = tail_character_of(character);
    return true;
}

std::size_t console_width()
{
    return width;
}

void write_bytes(std::string_view bytes)
{
    if (output_is_console) {
        write_console(bytes);
    } else {
        write_file(bytes.data(), bytes.size());
    }
}

bool tells_refusals()
{
    DWORD mode = 0;
    return !output_is_console && GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A console gets the message's characters; a file or a pipe its UTF-8 bytes.
void write_error(std::string_view message)
{
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    std::array<char, 258> line{};
    const std::size_t size = message.size() < 256 ? message.size() : 256;
    for (std::size_t index = 0; index < size; ++index) {
        line[index] = message[index];
    }
    line[size] = '\r';
    line[size + 1] = '\n';
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(errors, &mode) != 0) {
        std::array<wchar_t, 258> text{};
        const int units = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(size + 2),
                                              text.data(), static_cast<int>(text.size()));
        if (units > 0) {
            WriteConsoleW(errors, text.data(), static_cast<DWORD>(units), &written, nullptr);
        }
        return;
    }
    WriteFile(errors, line.data(), static_cast<DWORD>(size + 2), &written, nullptr);
}

// A file name is UTF-16 on Windows: the tail's characters, as the program keeps them in UTF-8,
// turned back.
bool open_for_reading(std::string_view path, OpenFile& file)
{
    file = {};
    std::array<wchar_t, 32768> name{};
    const int units = path.empty() ? 0
                                   : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                                         static_cast<int>(path.size()), name.data(),
                                                         static_cast<int>(name.size() - 1));
    if (units <= 0) {
        errno = ENOENT;
        return false;
    }
    // A folder opens only with backup semantics, so that it is named as a folder; a pipe with no
    // server does not open at all, and nothing here waits.
    HANDLE handle = CreateFileW(name.data(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        default:
            errno = EIO;
            break;
        }
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.type = type == FILE_TYPE_CHAR   ? FileType::device
                    : type == FILE_TYPE_PIPE ? FileType::pipe
                    : (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                        ? FileType::folder
                        : FileType::other;
        CloseHandle(handle);
        return true;
    }
    file.size = std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
    const int descriptor =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EIO;
        return false;
    }
    file.stream = _fdopen(descriptor, "rb");
    if (file.stream == nullptr) {
        _close(descriptor);
        errno = EIO;
        return false;
    }
    return true;
}

}  // namespace torvelin::platform

int main()
{
    start_platform();
    ExitProcess(static_cast<UINT>(torvelin::run()));
}
