// read_message_box CAPTION: writes the text of the message box of that caption, as the user reads
// it, to standard output. The desktop test under Wine reads the boxes of the program with it; no
// tool of the X display can read a text that Wine draws.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The class of dialog boxes, message boxes among them.
constexpr const char* dialog_class = "#32770";

BOOL CALLBACK write_static_text(HWND child, LPARAM) {
    char class_name[16] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, "Static") != 0) return TRUE;
    const int length = GetWindowTextLengthA(child);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(child, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    if (!text.empty()) std::printf("%s\n", text.c_str());
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: read_message_box CAPTION\n", stderr);
        return 2;
    }
    HWND box = FindWindowA(dialog_class, argv[1]);
    if (box == nullptr) {
        std::fprintf(stderr, "read_message_box: no box captioned \"%s\"\n", argv[1]);
        return 1;
    }
    EnumChildWindows(box, write_static_text, 0);
    return 0;
}
