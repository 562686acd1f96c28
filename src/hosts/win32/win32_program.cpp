// The Windows program's run: the command line, the window class, the modal dialog on the core's
// dialog procedure with its picture at the picture's scale, and what is told once the dialog has
// ended.
#include "hosts/win32/win32_program.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/airspace_report.h"
#include "app/main_dialog.h"
#include "hosts/common/desktop_options.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/position_input.h"
#include "hosts/win32/win32_command_line.h"
#include "hosts/win32/win32_keys.h"
#include "hosts/win32/win32_scale.h"
#include "hosts/win32/win32_surface.h"
#include "hosts/win32/win32_time.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"

namespace {

// The class atom of the system's dialog windows.
constexpr ULONG_PTR system_dialog_class_atom = 0x8002;

// The exit status of a command line the program does not take and of a run that cannot start;
// the dialog's results are 0 and 1.
constexpr int failed_status = 2;

bool never_asked_to_end() { return false; }

// A Windows program has no console: a report on standard output would go nowhere.
bool has_no_standard_output(const DesktopOptions& options, std::string& error) {
    if (options.positions.airspace_report != std::string(standard_output_path)) return true;
    error = "--airspace-report - writes to standard output, which this program has not: name a file";
    return false;
}
bool asked_to_end() { return true; }

// A GUI program has no console: what a terminal program would print is shown in a box.
void show_box(std::string text, const char* caption) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    platform::show_message_box(text, caption);
}

// The dialog's creation parameter is the command line's options, for the commands of the start.
INT_PTR CALLBACK dialog_procedure(HWND window, UINT message_id, WPARAM word_parameter, LPARAM long_parameter) {
    platform::Window* dialog = reinterpret_cast<platform::Window*>(window);
    // The session ends (a log-off, a shut-down): the system may end the process as soon as this
    // message has been answered, so the run ends here, as after a close request, and no box is
    // shown, for no one may be there to answer it.
    if (message_id == WM_ENDSESSION && word_parameter != FALSE) {
        main_dialog_proc(dialog, WM_CLOSE, 0, 0);
        std::exit(end_desktop_run(0, asked_to_end));
    }
    // The position outputs' timer is the host's own, not the dialog's.
    if (message_id == WM_TIMER && word_parameter == pace_timer_id) {
        feed_position_outputs(window);
        return TRUE;
    }
    switch (message_id) {
        case WM_SIZE:
            fit_dialog_to_client_area(window, word_parameter, long_parameter);
            show_drawn_picture(window);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC target = BeginPaint(window, &paint);
            paint_dialog_picture(window, target);
            EndPaint(window, &paint);
            return TRUE;
        }
        case WM_GETMINMAXINFO:
            if (keep_to_created_size(window, *reinterpret_cast<MINMAXINFO*>(long_parameter))) return TRUE;
            break;
        case WM_HELP: take_host_action(window, HostAction::show_keys); return TRUE;
        case WM_DESTROY:
            release_scaled_controls();
            release_dialog_picture();
            break;
        default: break;
    }
    // Each tick takes what the followed receiver has sent since the tick before.
    if (message_id == WM_TIMER && word_parameter == tick_timer_id) {
        links::Told told;
        read_followed_receiver(told);
        for (const std::string& line : told) std::fprintf(stderr, "%s\n", line.c_str());
    }
    const INT_PTR handled = main_dialog_proc(dialog, message_id, word_parameter, long_parameter);
    if (update_position_source_title()) show_window_title(window);
    if (message_id == WM_TIMER) feed_position_outputs(window);
    show_drawn_picture(window);
    if (message_id == WM_INITDIALOG) {
        remember_the_dialogs_controls(window);
        take_keys_of(window);
        show_window_title(window);
        if (long_parameter != 0) send_start_commands(dialog, *reinterpret_cast<const DesktopOptions*>(long_parameter));
        show_drawn_picture(window);
    }
    return handled;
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

int run_program(HINSTANCE instance, const wchar_t* command_line) {
    std::vector<std::string> words;
    DesktopOptions options;
    ProgramRequest request = ProgramRequest::run;
    std::string error;
    if (!ansi_command_line_words(command_line, words, error) ||
        !parse_desktop_command_line(words, false, options, request, error) || !has_no_standard_output(options, error)) {
        show_box(error + "\n\n" + desktop_usage_text(false), desktop_program_name);
        return failed_status;
    }
    if (request != ProgramRequest::run) {
        show_box(request == ProgramRequest::help ? desktop_usage_text(false) : desktop_version_text(),
                 desktop_program_name);
        return 0;
    }

    INITCOMMONCONTROLSEX controls{};
    static_assert(sizeof controls == 8);
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;  // 0xFF
    InitCommonControlsEx(&controls);
    std::string caption;
    if (!start_desktop_run(options, options.dir.value_or(""), error, &caption)) {
        show_box(error, caption.c_str());
        return failed_status;
    }
    // The tick count starts at 0; the tick period, set with it, is read only once the dialog runs.
    prepare_program_entry(options.dir.value_or(""));
    INT_PTR result = 0;
    if (register_dialog_class(instance)) {
        // Installed for the thread before the dialog exists, the filter sees its first key; were
        // it refused, the dialog would still fly, on its buttons alone.
        install_key_filter();
        result = DialogBoxParamA(instance, MAKEINTRESOURCEA(dialog_1001::template_id), nullptr, dialog_procedure,
                                 reinterpret_cast<LPARAM>(&options));
        remove_key_filter();
    }
    // The window has gone; a message box's text can be copied with Ctrl+C.
    return end_desktop_run(static_cast<int32_t>(result), never_asked_to_end);
}
