// The Windows program's keys: a WH_MSGFILTER hook that takes the key presses of the main dialog in
// its modal loop and carries out what the key table gives for them.
#include "hosts/win32/win32_keys.h"

#include <variant>

#include "hosts/common/position_input.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"
#include "hosts/win32/win32_scale.h"
#include "hosts/win32/win32_time.h"
#include "platform/platform.h"

namespace {

struct KeyFilter {
    HHOOK hook = nullptr;
    HWND dialog = nullptr;  // whose keys are taken, once it exists
};
KeyFilter key_filter;

bool is_dialog_or_its_control(HWND target) {
    return key_filter.dialog != nullptr && (target == key_filter.dialog || IsChild(key_filter.dialog, target) != 0);
}

bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

std::optional<NamedKey> named_key_of(WPARAM virtual_key) {
    switch (virtual_key) {
        case VK_LEFT: return NamedKey::left;
        case VK_RIGHT: return NamedKey::right;
        case VK_UP: return NamedKey::up;
        case VK_DOWN: return NamedKey::down;
        case VK_PRIOR: return NamedKey::page_up;
        case VK_NEXT: return NamedKey::page_down;
        case VK_F1: return NamedKey::f1;
        case VK_PAUSE: return NamedKey::pause;
        default: return std::nullopt;
    }
}

// The character that the key types as it is pressed, Shift and the layout's other levels counted,
// without Ctrl; nothing for a dead key, which would be spent by the asking.
std::optional<char32_t> character_without_control(const MSG& message) {
    const UINT virtual_key = static_cast<UINT>(message.wParam);
    if ((MapVirtualKeyA(virtual_key, MAPVK_VK_TO_CHAR) & 0x80000000u) != 0) return std::nullopt;
    BYTE state[256] = {};
    if (GetKeyboardState(state) == 0) return std::nullopt;
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    WORD typed_characters = 0;
    const UINT scan_code = (static_cast<UINT>(message.lParam) >> 16) & 0xFF;
    if (ToAscii(virtual_key, scan_code, state, &typed_characters, 0) != 1) return std::nullopt;
    return static_cast<char32_t>(typed_characters & 0xFF);
}

// The table's characters are printable ASCII.
bool printable(char32_t character) { return character >= 0x20 && character < 0x7F; }

void carry_out(const KeyAction& action) {
    // A first start's hint has done its work once the pilot uses the keys.
    if (!title_parts.hint.empty()) {
        title_parts.hint.clear();
        show_window_title(key_filter.dialog);
    }
    if (const TimeStep* step = std::get_if<TimeStep>(&action)) {
        if (!takes_time_step(*step)) return;
        take_time_step(*step);
        apply_time_control(key_filter.dialog);
        return;
    }
    if (const HostAction* host = std::get_if<HostAction>(&action)) {
        take_host_action(key_filter.dialog, *host);
        return;
    }
    platform::send_command(reinterpret_cast<platform::Window*>(key_filter.dialog), std::get<uint16_t>(action));
}

LRESULT CALLBACK filter_message(int code, WPARAM word_parameter, LPARAM long_parameter) {
    const MSG* message = reinterpret_cast<const MSG*>(long_parameter);
    if (code == MSGF_DIALOGBOX && message != nullptr && is_dialog_or_its_control(message->hwnd)) {
        const std::optional<LogicalKey> key = logical_key(*message);
        if (const std::optional<KeyAction> action = key ? key_action(*key) : std::nullopt) {
            carry_out(*action);
            return 1;  // taken: the dialog's loop neither handles nor dispatches it
        }
    }
    return CallNextHookEx(key_filter.hook, code, word_parameter, long_parameter);
}

}  // namespace

std::optional<LogicalKey> logical_key(const MSG& message) {
    if (message.message == WM_KEYDOWN) {
        const bool control = held(VK_CONTROL);
        if (const std::optional<NamedKey> named = named_key_of(message.wParam)) return named_key(*named, control);
        // With Ctrl (and not AltGr, which is Ctrl and Alt) no character comes: the key tells it.
        if (!control || held(VK_MENU)) return std::nullopt;
        const std::optional<char32_t> character = character_without_control(message);
        if (!character || !printable(*character)) return std::nullopt;
        return typed(*character, true);
    }
    if (message.message == WM_CHAR) {
        // A character of Ctrl is a control character, and was told as its key went down.
        const char32_t character = static_cast<unsigned char>(message.wParam);
        if (!printable(character)) return std::nullopt;
        return typed(character);
    }
    return std::nullopt;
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
