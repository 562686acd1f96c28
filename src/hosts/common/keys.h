// The desktop programs' keys, one table for both systems: a logical key (the character typed, or
// a key that types none, with Ctrl held or not) to what it does, a command of the dialog or a step
// of the time. Each host only tells which logical key its key event is: the same key then does
// the same on Linux and Windows, whatever the keyboard's layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hosts/common/time_control.h"
#include "options/option_reader.h"

// The keys that type no character. The keypad's arrows and pages are the same keys.
enum class NamedKey : uint8_t { none, left, right, up, down, page_up, page_down, f1, pause };

struct LogicalKey {
    char32_t character = 0;             // the character typed; 0 for a named key
    NamedKey named = NamedKey::none;
    bool control = false;               // Ctrl held
};

constexpr LogicalKey typed(char32_t character, bool control = false) { return {character, NamedKey::none, control}; }
constexpr LogicalKey named_key(NamedKey named, bool control = false) { return {0, named, control}; }

// What the host does itself, beside the commands and the time: the picture's scale, and the box
// of the keys.
enum class HostAction : uint8_t { larger_picture, smaller_picture, automatic_picture, show_keys };

// What a key does: a command, delivered to the dialog as its buttons deliver theirs, a step of the
// time as it runs, or an action of the host's own; the host takes the last two itself.
using KeyAction = std::variant<uint16_t, TimeStep, HostAction>;

// The action of a key; nothing for a key that is not the program's (it stays the toolkit's or the
// dialog's). Letters count in either case.
std::optional<KeyAction> key_action(LogicalKey key);

// The keys as the help tells them, one line an action in the table's order: its keys ("P, Pause")
// and what it does.
std::vector<options::HelpLine> key_help();
// Those lines as the help shows them, and a last line for the keypad.
std::string key_help_lines();

// The text of the box of the keys (F1): those lines, then each button on the map with what it does.
std::string keys_box_text();
// The caption of that box.
constexpr const char* keys_box_caption = "Keys";
