// The Windows program's keys: a WH_MSGFILTER hook that takes the key presses of the main dialog in
// its modal loop and turns them into the dialog's commands and the time's steps.
#include "hosts/win32/win32_keys.h"

#include "hosts/common/time_control.h"
#include "hosts/win32/win32_time.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace {

// The virtual keys of the letters are their capitals.
constexpr WPARAM key_a = 'A';
constexpr WPARAM key_o = 'O';
constexpr WPARAM key_p = 'P';

struct KeyFilter {
    HHOOK hook = nullptr;
    HWND dialog = nullptr;  // whose keys are taken, once it exists
};
KeyFilter key_filter;

bool is_dialog_or_its_control(HWND target) {
    return key_filter.dialog != nullptr && (target == key_filter.dialog || IsChild(key_filter.dialog, target) != 0);
}

void carry_out(const KeyAction& action) {
    if (!action.time) {
        platform::send_command(reinterpret_cast<platform::Window*>(key_filter.dialog), action.command);
        return;
    }
    take_time_step(*action.time);
    apply_time_control(key_filter.dialog);
}

LRESULT CALLBACK filter_message(int code, WPARAM word_parameter, LPARAM long_parameter) {
    const MSG* message = reinterpret_cast<const MSG*>(long_parameter);
    if (code == MSGF_DIALOGBOX && message != nullptr && message->message == WM_KEYDOWN &&
        is_dialog_or_its_control(message->hwnd)) {
        const bool control_held = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (const std::optional<KeyAction> action = key_action(message->wParam, control_held)) {
            carry_out(*action);
            return 1;  // taken: the dialog's loop neither handles nor dispatches it
        }
    }
    return CallNextHookEx(key_filter.hook, code, word_parameter, long_parameter);
}

}  // namespace

std::optional<KeyAction> key_action(WPARAM virtual_key, bool control_held) {
    // With Ctrl held only Ctrl+O is ours: the others stay the dialog's, as they are elsewhere.
    if (control_held) return virtual_key == key_o ? std::optional(KeyAction{control::route}) : std::nullopt;
    switch (virtual_key) {
        case VK_ADD:
        case VK_OEM_PLUS: return KeyAction{control::zoom_in};
        case VK_SUBTRACT:
        case VK_OEM_MINUS: return KeyAction{control::zoom_out};
        case VK_LEFT: return KeyAction{control::turn_left};
        case VK_RIGHT: return KeyAction{control::turn_right};
        case VK_UP: return KeyAction{control::climb};
        case VK_DOWN: return KeyAction{control::descend};
        case VK_PRIOR: return KeyAction{control::speed_up};
        case VK_NEXT: return KeyAction{control::speed_down};
        case key_a: return KeyAction{control::autopilot};
        case VK_OEM_6: return KeyAction{0, TimeStep::faster};  // ]
        case VK_OEM_4: return KeyAction{0, TimeStep::slower};  // [
        case key_p:
        case VK_PAUSE: return KeyAction{0, TimeStep::pause};
        default: return std::nullopt;
    }
}

bool install_key_filter() {
    key_filter.dialog = nullptr;
    key_filter.hook = SetWindowsHookExA(WH_MSGFILTER, filter_message, nullptr, GetCurrentThreadId());
    return key_filter.hook != nullptr;
}

void take_keys_of(HWND dialog) { key_filter.dialog = dialog; }

void remove_key_filter() {
    if (key_filter.hook != nullptr) UnhookWindowsHookEx(key_filter.hook);
    key_filter = KeyFilter{};
}
