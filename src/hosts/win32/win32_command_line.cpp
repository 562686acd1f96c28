// The Windows program's command line: split by the system, then each word in the ANSI code page
// without the system's best-fit replacements.
#include "hosts/win32/win32_command_line.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// One word in the ANSI code page; false when a character of it is not there.
bool to_ansi(const wchar_t* word, std::string& text) {
    const UINT code_page = GetACP();
    // A UTF-8 code page holds every character, and takes neither of the flags nor the question.
    const bool utf8 = code_page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL replaced = FALSE;
    BOOL* asked = utf8 ? nullptr : &replaced;
    const int length = WideCharToMultiByte(code_page, flags, word, -1, nullptr, 0, nullptr, asked);
    if (length <= 0 || replaced) return false;
    text.assign(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(code_page, flags, word, -1, text.data(), length, nullptr, asked) != length || replaced) {
        return false;
    }
    text.pop_back();  // the terminating NUL
    return true;
}

}  // namespace

bool ansi_command_line_words(const wchar_t* command_line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(command_line, &count);
    if (split == nullptr) {
        error = "the command line cannot be read";
        return false;
    }
    bool read = true;
    for (int i = 1; i < count && read; ++i) {
        std::string word;
        read = to_ansi(split[i], word);
        if (read) {
            words.push_back(std::move(word));
        } else {
            error = "argument " + std::to_string(i) + " holds a character that the system's code page " +
                    std::to_string(GetACP()) + " has not";
        }
    }
    LocalFree(split);
    return read;
}
