#include "hosts/win32/win32_program.h"

#include <commctrl.h>

#include <string>

#include "app/main_dialog.h"
#include "hosts/common/end_of_run.h"
#include "platform/dialog_1001.h"

namespace {

// The class atom of the system's dialog windows.
constexpr ULONG_PTR system_dialog_class_atom = 0x8002;

INT_PTR CALLBACK dialog_procedure(HWND window, UINT message_id, WPARAM word_parameter, LPARAM long_parameter) {
    return main_dialog_proc(reinterpret_cast<platform::Window*>(window), message_id, word_parameter, long_parameter);
}

}  // namespace

bool register_dialog_class(HINSTANCE instance) {
    // The class record is 48 bytes on 32-bit Windows; on 64-bit Windows its handles and pointers
    // make it 80, and the system wants the size of the record it knows.
    WNDCLASSEXA dialog_class{};
    static_assert(sizeof dialog_class == (sizeof(void*) == 8 ? 80 : 48));
    dialog_class.cbSize = sizeof dialog_class;
    if (GetClassInfoExA(nullptr, reinterpret_cast<LPCSTR>(system_dialog_class_atom), &dialog_class) == 0) {
        return false;
    }
    static const std::string class_name(dialog_1001::window_class);
    dialog_class.hInstance = instance;
    dialog_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(dialog_1001::icon_id));
    dialog_class.lpszClassName = class_name.c_str();
    return RegisterClassExA(&dialog_class) != 0;
}

int run_program(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{};
    static_assert(sizeof controls == 8);
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;  // 0xFF
    InitCommonControlsEx(&controls);
    // The tick count starts at 0; the tick period, set with it, is read only once the dialog runs.
    prepare_program_entry();
    if (!register_dialog_class(instance)) return 0;
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(dialog_1001::template_id), nullptr, dialog_procedure, 0);
    // The window has gone; a message box's text can be copied with Ctrl+C.
    show_unwritten_logbook_report(unwritten_logbook_report());
    return static_cast<int>(result);
}
