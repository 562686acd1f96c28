/*
 * Maps logical keys to actions through one table, and writes the help texts from that same table,
 * so what is told and what is done stay together. key_action searches the table for a pressed key;
 * key_help walks it and gathers the keys of each action into one line. The words for an action
 * come from action_help, which takes a command's text from the command table and holds the others
 * itself. keys_box_text adds the map's buttons from the dialog layout.
 */
#include "hosts/common/keys.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "hosts/common/dialog_layout.h"

namespace {

// One row a key: an action with several keys has several rows, which key_help joins again. The
// rows' order is the order of the help lines.
struct KeyBinding {
    LogicalKey key;
    KeyAction action;
};

// Tab, Space and Return are not here: they stay the dialog's (Return is its hidden OK command).
const KeyBinding key_table[] = {
    {typed('-'), control::zoom_out},
    {typed('+'), control::zoom_in},
    {typed('='), control::zoom_in},  // the plus key unshifted on many layouts
    {named_key(NamedKey::left), control::turn_left},
    {named_key(NamedKey::right), control::turn_right},
    {typed('o', true), control::route},
    {named_key(NamedKey::up), control::climb},
    {named_key(NamedKey::down), control::descend},
    {named_key(NamedKey::page_up), control::speed_up},
    {named_key(NamedKey::page_down), control::speed_down},
    {typed('a'), control::autopilot},
    {typed('i'), control::airspace_info},
    {typed(']'), TimeStep::faster},
    {typed('['), TimeStep::slower},
    {typed('p'), TimeStep::pause},
    {named_key(NamedKey::pause), TimeStep::pause},
    {typed('+', true), HostAction::larger_picture},
    {typed('=', true), HostAction::larger_picture},
    {typed('-', true), HostAction::smaller_picture},
    {typed('0', true), HostAction::automatic_picture},
    {named_key(NamedKey::f1), HostAction::show_keys},
    {typed('?'), HostAction::show_keys},
};

// Folds ASCII letters alone; other characters compare as they are.
char32_t folded(char32_t character) { return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character; }

// Ctrl must agree too, so Ctrl+P does not pause. Shift is no part of a key: it shows in the
// character typed, which is why '+' and '=' need a row each.
bool same_key(const LogicalKey& a, const LogicalKey& b) {
    return folded(a.character) == folded(b.character) && a.named == b.named && a.control == b.control;
}

std::string key_name(const LogicalKey& key) {
    // Indexed by the value of NamedKey, so the names must stay in the order of that enum, with the
    // empty one for none.
    constexpr std::string_view named_names[] = {"", "Left", "Right", "Up", "Down", "Page Up", "Page Down", "F1", "Pause"};
    std::string name = key.control ? "Ctrl+" : "";
    if (key.named != NamedKey::none) return name.append(named_names[static_cast<size_t>(key.named)]);
    // Letters are shown as on the key; the table's characters are ASCII.
    const char32_t shown = key.character >= 'a' && key.character <= 'z' ? key.character - 'a' + 'A' : key.character;
    return name + static_cast<char>(shown);
}

std::string_view action_help(const KeyAction& action) {
    if (const HostAction* host = std::get_if<HostAction>(&action)) {
        switch (*host) {
            case HostAction::larger_picture:
                return "the picture one step larger (each pixel a larger square), the window grown to hold it";
            case HostAction::smaller_picture: return "the picture one step smaller, down to its own size";
            case HostAction::automatic_picture: return "the picture as large as the window holds it, as at the start";
            case HostAction::show_keys: return "these keys and the buttons, in a box";
        }
    }
    // Each HostAction has returned above. One added without its case would come through to
    // std::get<uint16_t> below, which throws for a variant holding another type.
    if (const TimeStep* step = std::get_if<TimeStep>(&action)) {
        switch (*step) {
            case TimeStep::faster: return "let the time run twice as fast, up to 64 times (also from a pause)";
            case TimeStep::slower: return "half as fast again, down to the flight's own 4 s a tick (also from a pause)";
            case TimeStep::pause: return "pause the time (no tick comes), and go on";
        }
    }
    const Command* command = command_of(std::get<uint16_t>(action));
    return command != nullptr ? command->help : std::string_view();
}

}  // namespace

std::optional<KeyAction> key_action(LogicalKey key) {
    // The first matching row wins, so a second row for the same key would have no effect here.
    const auto found = std::find_if(std::begin(key_table), std::end(key_table),
                                    [&](const KeyBinding& binding) { return same_key(binding.key, key); });
    if (found == std::end(key_table)) return std::nullopt;
    return found->action;
}

std::vector<options::HelpLine> key_help() {
    std::vector<options::HelpLine> lines;
    std::vector<KeyAction> told;
    for (const KeyBinding& binding : key_table) {
        // Variants are equal when both type and value agree, so a command's id never passes for a
        // TimeStep or HostAction of the same number.
        if (std::find(told.begin(), told.end(), binding.action) != told.end()) continue;
        told.push_back(binding.action);
        options::HelpLine line{"", std::string(action_help(binding.action))};
        // The whole table is searched again, as an action's rows need not be neighbours. The rows
        // for '+' and '=' give the label "+, =", and the pause rows "P, Pause".
        for (const KeyBinding& same : key_table) {
            if (same.action != binding.action) continue;
            if (!line.label.empty()) line.label += ", ";
            line.label += key_name(same.key);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string key_help_lines() {
    return options::help_lines(key_help()) + "  The keypad's arrows, Page Up, Page Down, + and - do the same.\n";
}

std::string keys_box_text() {
    std::vector<options::HelpLine> buttons;
    for (const ButtonArea& area : button_areas()) {
        const Command* command = command_of(area.control_id);
        // A button whose id has no entry in the command table is left out of the box.
        if (command != nullptr) buttons.push_back({std::string(area.text), std::string(command->help)});
    }
    return "Keys:\n" + key_help_lines() + "\nButtons on the map:\n" + options::help_lines(buttons);
}
