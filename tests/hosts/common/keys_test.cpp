// The desktop programs' key table: what each logical key does, what stays the toolkit's or the
// dialog's, and the README's table of the keys, which must say what the table does.
#include "hosts/common/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "hosts/common/dialog_layout.h"
#include "support/readme_table.h"

namespace {

struct KeyCase {
    LogicalKey key;
    std::optional<KeyAction> action;
};

TEST(Keys, TheSameKeyDoesTheSameWhateverItsCaseAndBothPlusKeysZoomIn) {
    const KeyCase cases[] = {
        {typed('+'), control::zoom_in},
        {typed('='), control::zoom_in},
        {typed('-'), control::zoom_out},
        {named_key(NamedKey::left), control::turn_left},
        {named_key(NamedKey::right), control::turn_right},
        {named_key(NamedKey::up), control::climb},
        {named_key(NamedKey::down), control::descend},
        {named_key(NamedKey::page_up), control::speed_up},
        {named_key(NamedKey::page_down), control::speed_down},
        {typed('a'), control::autopilot},
        {typed('A'), control::autopilot},
        {typed('o', true), control::route},
        {typed('O', true), control::route},
        {typed(']'), TimeStep::faster},
        {typed('['), TimeStep::slower},
        {typed('p'), TimeStep::pause},
        {typed('P'), TimeStep::pause},
        {named_key(NamedKey::pause), TimeStep::pause},
        {typed('i'), control::airspace_info},
        {typed('I'), control::airspace_info},
        // The picture's scale, and the box of the keys: the host's own.
        {typed('+', true), HostAction::larger_picture},
        {typed('=', true), HostAction::larger_picture},
        {typed('-', true), HostAction::smaller_picture},
        {typed('0', true), HostAction::automatic_picture},
        {named_key(NamedKey::f1), HostAction::show_keys},
        {typed('?'), HostAction::show_keys},
        // With Ctrl held a key is another key, and without it Ctrl+O's letter is no key of ours.
        {typed('o'), std::nullopt},
        {typed('a', true), std::nullopt},
        {named_key(NamedKey::up, true), std::nullopt},
        {typed('0'), std::nullopt},
        {typed('?', true), std::nullopt},
        {named_key(NamedKey::f1, true), std::nullopt},
        // Tab, Space and Return stay the dialog's; the shifted minus is another character.
        {typed('\t'), std::nullopt},
        {typed(' '), std::nullopt},
        {typed('\r'), std::nullopt},
        {typed('_'), std::nullopt},
        {typed(U'\u00e4'), std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(key_action(c.key), c.action) << "character " << uint32_t(c.key.character) << ", named "
                                               << int(c.key.named) << ", Ctrl " << c.key.control;
    }
}

// Every action of the table is told once, with all of its keys, by the words of its command.
TEST(Keys, TheHelpTellsEachActionWithItsKeysAndTheReadmeSaysTheSame) {
    const std::vector<options::HelpLine> help = key_help();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[1].label, "+, =");
    EXPECT_EQ(help[1].text, command_of(control::zoom_in)->help);
    const std::string lines = key_help_lines();
    EXPECT_NE(lines.find("  P, Pause  "), std::string::npos) << lines;
    EXPECT_NE(lines.find("  Ctrl+O    "), std::string::npos) << lines;

    EXPECT_NE(lines.find("  Ctrl++, Ctrl+=  "), std::string::npos) << lines;
    EXPECT_NE(lines.find("  F1, ?  "), std::string::npos) << lines;

    const auto rows = readme_table(SIMPC_README, "| key | what it does |");
    ASSERT_EQ(rows.size(), help.size()) << "the README's table of the keys has other rows than the key table";
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u) << i;
        EXPECT_EQ(rows[i][0], help[i].label) << "README row " << i + 1;
        EXPECT_EQ(rows[i][1], help[i].text) << "README row " << i + 1;
    }
}

// The box of F1 tells what --help tells of the keys, then each button that a click presses with
// what it does.
TEST(Keys, TheBoxOfTheKeysTellsTheKeysAsTheHelpDoesAndThenTheButtons) {
    const std::string text = keys_box_text();
    EXPECT_EQ(text.rfind("Keys:\n" + key_help_lines() + "\nButtons on the map:\n", 0), 0u) << text;
    const std::string buttons = text.substr(text.find("Buttons on the map:\n") + 20);
    std::vector<std::string> labels;
    for (size_t start = 0, end; (end = buttons.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = buttons.substr(start, end - start);
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        labels.push_back(line.substr(2, line.find("  ", 2) - 2));
        EXPECT_NE(line.find(std::string(command_of(button_areas()[labels.size() - 1].control_id)->help)),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Route", "--", "+", "<", ">"}));
}

}  // namespace
