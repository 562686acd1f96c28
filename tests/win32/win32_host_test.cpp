// The Windows host on the real Windows calls: the compiled dialog template against the one
// table of the template, the window class and the dialog made from them, the timer, the end of
// the dialog, the message box, the open-file dialog and the device context's drawing.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "hosts/common/time_control.h"
#include "hosts/win32/win32_command_line.h"
#include "hosts/win32/win32_keys.h"
#include "hosts/win32/win32_program.h"
#include "hosts/win32/win32_scale.h"
#include "hosts/win32/win32_surface.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "state/records.h"
#include "support/scratch_dir.h"
#include "view/canvas.h"

namespace {

using dialog_1001::ControlKind;

HINSTANCE this_program() { return GetModuleHandleA(nullptr); }

platform::Window* window_of(HWND hwnd) { return reinterpret_cast<platform::Window*>(hwnd); }

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// ---- The compiled template ----

// An extended dialog template as the resource compiler lays it out: little-endian words, strings
// in UTF-16, each control at a 4-byte boundary.
class TemplateReader {
public:
    explicit TemplateReader(const unsigned char* start) : start_(start), at_(start) {}

    uint16_t word() {
        uint16_t value = 0;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    uint32_t dword() {
        uint32_t value = 0;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    int16_t coordinate() { return static_cast<int16_t>(word()); }
    uint8_t byte() { return *at_++; }
    // Our texts are ASCII; anything else shows as '?'.
    std::string text() {
        std::string result;
        for (uint16_t c = word(); c != 0; c = word()) result += c < 0x80 ? static_cast<char>(c) : '?';
        return result;
    }
    // A name or a number: none, 0xFFFF and a number, or a text.
    std::string name_or_number() {
        uint16_t first = 0;
        std::memcpy(&first, at_, sizeof first);
        if (first == 0) {
            word();
            return "";
        }
        if (first == 0xFFFF) {
            word();
            return "#" + std::to_string(word());
        }
        return text();
    }
    void align() {
        while ((at_ - start_) % 4 != 0) ++at_;
    }

private:
    const unsigned char* start_;
    const unsigned char* at_;
};

// The dialog manager knows its control classes by name or by number.
std::string class_number(ControlKind kind) {
    switch (kind) {
        case ControlKind::push_button: return "#128";
        case ControlKind::edit_field: return "#129";
        case ControlKind::static_text: return "#130";
    }
    return "";
}
std::string class_name(ControlKind kind) {
    switch (kind) {
        case ControlKind::push_button: return "BUTTON";
        case ControlKind::edit_field: return "EDIT";
        case ControlKind::static_text: return "STATIC";
    }
    return "";
}

TEST(DialogTemplate, TheCompiledTemplateIsTheTable) {
    HRSRC resource = FindResourceA(this_program(), MAKEINTRESOURCEA(dialog_1001::template_id), MAKEINTRESOURCEA(5));
    ASSERT_NE(resource, nullptr);
    TemplateReader in(static_cast<const unsigned char*>(LockResource(LoadResource(this_program(), resource))));

    EXPECT_EQ(in.word(), 1);       // version
    EXPECT_EQ(in.word(), 0xFFFF);  // extended template
    EXPECT_EQ(in.dword(), 0u);     // help id
    EXPECT_EQ(in.dword(), dialog_1001::extended_style);
    EXPECT_EQ(in.dword(), dialog_1001::style);
    const uint16_t count = in.word();
    ASSERT_EQ(count, dialog_1001::controls.size());
    EXPECT_EQ(in.coordinate(), dialog_1001::x);
    EXPECT_EQ(in.coordinate(), dialog_1001::y);
    EXPECT_EQ(in.coordinate(), dialog_1001::width);
    EXPECT_EQ(in.coordinate(), dialog_1001::height);
    EXPECT_EQ(in.name_or_number(), "");  // no menu
    // Class names are compared without case, as Windows does; resource compilers may store them in capitals.
    EXPECT_EQ(upper(in.name_or_number()), upper(std::string(dialog_1001::window_class)));
    EXPECT_EQ(in.text(), dialog_1001::caption);
    EXPECT_EQ(in.word(), dialog_1001::font.point_size);
    EXPECT_EQ(in.word(), dialog_1001::font.weight);
    EXPECT_EQ(in.byte(), dialog_1001::font.italic ? 1 : 0);
    EXPECT_EQ(in.byte(), dialog_1001::font.character_set);
    EXPECT_EQ(in.text(), dialog_1001::font.typeface);

    for (const dialog_1001::Control& control : dialog_1001::controls) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        in.align();
        EXPECT_EQ(in.dword(), 0u);  // help id
        EXPECT_EQ(in.dword(), 0u);  // extended style
        EXPECT_EQ(in.dword(), dialog_1001::control_style(control));
        EXPECT_EQ(in.coordinate(), control.x);
        EXPECT_EQ(in.coordinate(), control.y);
        EXPECT_EQ(in.coordinate(), control.width);
        EXPECT_EQ(in.coordinate(), control.height);
        EXPECT_EQ(in.dword(), control.id);
        const std::string window_class = upper(in.name_or_number());
        EXPECT_TRUE(window_class == class_number(control.kind) || window_class == class_name(control.kind))
            << window_class;
        EXPECT_EQ(in.name_or_number(), control.text);
        EXPECT_EQ(in.word(), 0);  // no creation data
    }
}

TEST(DialogTemplate, TheIconComesInTheSmallAndTheLargeSize) {
    for (const int size : {16, 32, 48}) {
        HANDLE icon = LoadImageA(this_program(), MAKEINTRESOURCEA(dialog_1001::icon_id), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP bitmap{};
        GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// ---- The window class and the dialog ----

TEST(DialogClass, IsTheSystemDialogClassWithTheProgramsInstanceAndIcon) {
    ASSERT_TRUE(register_dialog_class(this_program()) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSEXA system_class{};
    system_class.cbSize = sizeof system_class;
    ASSERT_TRUE(GetClassInfoExA(nullptr, reinterpret_cast<LPCSTR>(ULONG_PTR{0x8002}), &system_class));
    WNDCLASSEXA ours{};
    ours.cbSize = sizeof ours;
    ASSERT_TRUE(GetClassInfoExA(this_program(), "SimulatoClass", &ours));
    EXPECT_EQ(ours.hInstance, this_program());
    EXPECT_NE(ours.hIcon, nullptr);
    EXPECT_EQ(ours.style, system_class.style);
    EXPECT_EQ(ours.cbWndExtra, system_class.cbWndExtra);
    EXPECT_EQ(ours.hCursor, system_class.hCursor);
    EXPECT_EQ(ours.hbrBackground, system_class.hbrBackground);
}

// What a test's dialog procedure saw; one dialog runs at a time.
struct DialogRun {
    std::function<void(HWND)> on_init;
    int timer_messages = 0;
    std::vector<WPARAM> timer_ids;
    int end_after_timers = 3;
    std::vector<WORD> commands;  // the controls' and the keys' commands, not the notifications
    std::string title_at_end;
};
DialogRun* current_run = nullptr;

INT_PTR CALLBACK test_dialog_procedure(HWND window, UINT message, WPARAM word_parameter, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            current_run->on_init(window);
            return TRUE;
        case WM_TIMER:
            current_run->timer_ids.push_back(word_parameter);
            if (++current_run->timer_messages == current_run->end_after_timers) {
                char title[128] = {};
                GetWindowTextA(window, title, sizeof title);
                current_run->title_at_end = title;
                platform::stop_timer(window_of(window), 1);
                platform::end_dialog(window_of(window), 7);
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(word_parameter) == 0) current_run->commands.push_back(LOWORD(word_parameter));
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR run_dialog(DialogRun& run) {
    current_run = &run;
    EXPECT_TRUE(register_dialog_class(this_program()) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    const INT_PTR result = DialogBoxParamA(this_program(), MAKEINTRESOURCEA(dialog_1001::template_id), nullptr,
                                           test_dialog_procedure, 0);
    current_run = nullptr;
    return result;
}

TEST(Dialog, IsBuiltFromTheTemplateWithItsControlsAndAClientAreaOfTheTemplatesSize) {
    DialogRun run;
    run.on_init = [](HWND window) {
        char text[64] = {};
        GetClassNameA(window, text, sizeof text);
        EXPECT_STREQ(text, "SimulatoClass");
        GetWindowTextA(window, text, sizeof text);
        EXPECT_EQ(std::string(text), dialog_1001::caption);
        for (const dialog_1001::Control& control : dialog_1001::controls) {
            HWND child = GetDlgItem(window, control.id);
            ASSERT_NE(child, nullptr) << control.id;
            EXPECT_EQ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, control.visible) << control.id;
            EXPECT_EQ(IsWindowEnabled(child) != 0, control.enabled) << control.id;
            GetWindowTextA(child, text, sizeof text);
            EXPECT_EQ(std::string(text), control.text) << control.id;
        }
        // The client area is the template's size in the dialog font's units. With the font of Windows
        // at 96 dots per inch those are 6 by 13 pixels, which gives 240 x 270; Wine's stand-in for
        // the font is wider, and its dialog is as much wider.
        RECT template_size{0, 0, dialog_1001::width, dialog_1001::height};
        MapDialogRect(window, &template_size);
        const platform::PixelRect client = platform::client_rect(window_of(window));
        EXPECT_EQ(client.right, template_size.right);
        EXPECT_EQ(client.bottom, template_size.bottom);
        RECT one_unit{0, 0, 4, 8};
        MapDialogRect(window, &one_unit);
        std::printf("dialog base units %ld x %ld, client area %d x %d\n", one_unit.right, one_unit.bottom,
                    client.right, client.bottom);
        if (one_unit.right == dialog_1001::base_unit_x && one_unit.bottom == dialog_1001::base_unit_y) {
            EXPECT_EQ(client.right, dialog_1001::client_width_px);
            EXPECT_EQ(client.bottom, dialog_1001::client_height_px);
        }
        EXPECT_NE(platform::window_surface(window_of(window)), nullptr);
        platform::end_dialog(window_of(window), 5);
    };
    EXPECT_EQ(run_dialog(run), 5);
}

// The core draws on the dialog's picture, a bitmap of the client area at the dialog's creation;
// as the dialog grows, the picture is shown at the largest factor the client area holds, and the
// core sees the client area divided by it. The dialog is never made smaller than it was.
TEST(Dialog, ThePictureIsTheClientAreaAtItsCreationDividedByTheFactorThatTheDialogHolds) {
    DialogRun run;
    bool no_room = false;
    run.on_init = [&no_room](HWND window) {
        EXPECT_NE(platform::window_surface(window_of(window)), nullptr);
        RECT client{};
        GetClientRect(window, &client);
        const PixelSize made{client.right, client.bottom};
        EXPECT_EQ(dialog_created_size(window).value_or(PixelSize{}).width, made.width);
        const auto grow_client_to = [&](int32_t width, int32_t height) {
            RECT outer{0, 0, width, height};
            AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE, 0);
            SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            GetClientRect(window, &client);
            return client.right == width && client.bottom == height;
        };
        struct Case {
            PixelSize client;
            int32_t scale;
        };
        for (const Case& c : {Case{{made.width * 2 - 1, made.height * 2 + 5}, 1},
                              Case{{made.width * 2, made.height * 2 + 5}, 2},
                              Case{{made.width * 3 + 2, made.height * 3 + 1}, 3}}) {
            no_room = no_room || !grow_client_to(c.client.width, c.client.height);
            if (no_room) break;
            fit_dialog_picture(window);
            EXPECT_EQ(dialog_picture_scale(), c.scale) << c.client.width << " x " << c.client.height;
            const platform::PixelRect core = platform::client_rect(window_of(window));
            EXPECT_EQ(core.right, c.client.width / c.scale);
            EXPECT_EQ(core.bottom, c.client.height / c.scale);
        }
        MINMAXINFO sizes{};
        EXPECT_TRUE(keep_to_created_size(window, sizes));
        RECT smallest{0, 0, made.width, made.height};
        AdjustWindowRectEx(&smallest, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE, 0);
        EXPECT_EQ(sizes.ptMinTrackSize.x, smallest.right - smallest.left);
        EXPECT_EQ(sizes.ptMinTrackSize.y, smallest.bottom - smallest.top);
        platform::end_dialog(window_of(window), 5);
    };
    EXPECT_EQ(run_dialog(run), 5);
    release_dialog_picture();
    EXPECT_EQ(gdi_release_failures(), 0);
    if (no_room) GTEST_SKIP() << "the screen has no room for a client area three times the dialog's";
}

TEST(Dialog, APostedTimerMessageArrivesAtOnce) {
    DialogRun run;
    run.end_after_timers = 1;
    run.on_init = [](HWND window) { platform::post_timer_message(window_of(window), 1); };
    EXPECT_EQ(run_dialog(run), 7);
    EXPECT_EQ(run.timer_ids, (std::vector<WPARAM>{1}));
}

TEST(Dialog, TheTimerRepeatsUntilItIsStoppedAndTheDialogEndsWithItsResult) {
    DialogRun run;
    run.end_after_timers = 3;
    run.on_init = [](HWND window) { platform::start_timer(window_of(window), 1, 10); };
    EXPECT_EQ(run_dialog(run), 7);
    EXPECT_EQ(run.timer_ids, (std::vector<WPARAM>{1, 1, 1}));
}

// ---- Message box and open-file dialog: answered from a thread timer, which their own modal
// loops dispatch, as they dispatch the main dialog's ticks. ----

std::function<bool()> answer;  // true once it has answered

void CALLBACK answer_when_shown(HWND, UINT, UINT_PTR timer, DWORD) {
    if (answer && answer()) {
        KillTimer(nullptr, timer);
        answer = nullptr;
    }
}

void answer_from_timer(std::function<bool()> answerer) {
    answer = std::move(answerer);
    SetTimer(nullptr, 0, 50, answer_when_shown);
}

std::vector<HWND> children_of_class(HWND parent, const char* wanted) {
    struct Search {
        const char* wanted;
        std::vector<HWND> found;
    } search{wanted, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            char name[32] = {};
            GetClassNameA(child, name, sizeof name);
            if (upper(name) == upper(s->wanted)) s->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string window_text(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(MessageBoxes, ShowTheTextAndCaptionWithOnlyAnOkButtonAndNoOwner) {
    // The text is cut out of a longer one, so that only a copy ends where the text ends.
    const std::string longer = "No routeXYZ";
    bool seen = false;
    answer_from_timer([&] {
        HWND box = FindWindowA("#32770", "Route error");
        if (box == nullptr) return false;
        seen = true;
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        std::vector<std::string> texts;
        for (HWND label : children_of_class(box, "Static")) texts.push_back(window_text(label));
        EXPECT_NE(std::find(texts.begin(), texts.end(), "No route"), texts.end());
        const std::vector<HWND> buttons = children_of_class(box, "Button");
        EXPECT_EQ(buttons.size(), 1u);
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    platform::show_message_box(std::string_view(longer).substr(0, 8), "Route error");
    EXPECT_TRUE(seen);
}

class OpenFileDialog : public testing::Test {
protected:
    // Types a path into the dialog with the given title and presses OK, or presses Cancel.
    void answer_with(std::optional<std::string> typed) {
        answer_from_timer([this, typed] {
            HWND dialog = FindWindowA(nullptr, "Open Route File");
            if (dialog == nullptr) return false;
            seen = true;
            HWND types = GetDlgItem(dialog, cmb1);
            if (types != nullptr) {
                EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 1);
                char label[64] = {};
                SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(label));
                EXPECT_STREQ(label, ".txt");
            } else {
                ADD_FAILURE() << "no file type list";
            }
            if (typed) {
                const int name_field = GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1;
                SetDlgItemTextA(dialog, name_field, typed->c_str());
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            } else {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            }
            return true;
        });
    }

    ScratchDir dir;
    bool seen = false;
};

TEST_F(OpenFileDialog, GivesThePathChosenEvenBeyond127Characters) {
    const std::filesystem::path folder = dir.path() / std::string(150, 'r');
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Bhop.txt").string();
    std::ofstream(path) << "WPA\n";
    ASSERT_GT(path.size(), 127u);
    answer_with(path);
    const std::optional<std::string> chosen =
        platform::ask_open_file(nullptr, "Open Route File", ".txt", "B*.txt");
    EXPECT_TRUE(seen);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, path);
}

TEST_F(OpenFileDialog, GivesNothingWhenCancelled) {
    answer_with(std::nullopt);
    EXPECT_EQ(platform::ask_open_file(nullptr, "Open Route File", ".txt", "B*.txt"), std::nullopt);
    EXPECT_TRUE(seen);
}

// ---- The command line and the keys ----

TEST(CommandLine, IsSplitAsTheSystemSplitsItAndEachWordTakenInTheAnsiCodePage) {
    struct Case {
        const wchar_t* line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {L"simulator_pc.exe", {}},
        {L"\"C:\\Program Files\\simulator_pc.exe\" --track \"my flight.gpx\" demo",
         {"--track", "my flight.gpx", "demo"}},
        {L"simulator_pc.exe --route=B_tour.txt \"\"", {"--route=B_tour.txt", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(ansi_command_line_words(c.line, words, error)) << error;
        EXPECT_EQ(words, c.words);
    }
    if (GetACP() == 1252) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(ansi_command_line_words(L"simulator_pc.exe K\u00f6ping", words, error)) << error;
        EXPECT_EQ(words, std::vector<std::string>{"K\xF6ping"});
    }
}

TEST(CommandLine, RefusesACharacterTheCodePageHasNotRatherThanTakeALookAlike) {
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "a UTF-8 code page has every character";
    // The full-width solidus, which the system's best fit would make a folder separator.
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(ansi_command_line_words(L"simulator_pc.exe demo --track ..\uFF0F..\uFF0Fflight.gpx", words, error));
    EXPECT_EQ(error, "argument 3 holds a character that the system's code page " + std::to_string(GetACP()) +
                         " has not");
}

// The keys in the dialog's own loop: posted to one of its buttons, as the keyboard delivers
// them to the focus, the keys that type no character as they go down and the others as the
// characters they type. The box owned by no window keeps its keys.
TEST(Keys, AreTheDialogsCommandsAndTimeStepsButReturnStaysItsOwnAndABoxKeepsItsKeys) {
    ASSERT_TRUE(install_key_filter());
    time_control = {};
    DialogRun run;
    run.end_after_timers = 1;
    run.on_init = [&](HWND window) {
        take_keys_of(window);
        answer_from_timer([] {
            HWND box = FindWindowA("#32770", "Keys");
            if (box == nullptr) return false;
            PostMessageA(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_PRIOR, 0);
            PostMessageA(GetDlgItem(box, IDOK), WM_CHAR, 'a', 0);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        platform::show_message_box("PageUp and A here are the box's", "Keys");
        HWND button = GetDlgItem(window, control::zoom_out);
        PostMessageA(button, WM_KEYDOWN, VK_PRIOR, 0);
        PostMessageA(button, WM_KEYDOWN, VK_UP, 0);
        PostMessageA(button, WM_CHAR, 'A', 0);  // letters in either case
        PostMessageA(button, WM_CHAR, '=', 0);  // the plus key unshifted
        PostMessageA(button, WM_CHAR, ']', 0);
        PostMessageA(button, WM_CHAR, ' ', 0);  // Space, Tab and Return stay the dialog's
        PostMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(window, WM_TIMER, 1, 0);  // after the keys: the end
    };
    const INT_PTR result = run_dialog(run);
    remove_key_filter();
    EXPECT_EQ(result, 7);
    // Return is the dialog's hidden OK command, as the dialog manager gives it.
    EXPECT_EQ(run.commands, (std::vector<WORD>{control::speed_up, control::climb, control::autopilot, control::zoom_in,
                                               control::ok}));
    EXPECT_EQ(time_control.factor, 2);
    EXPECT_EQ(run.title_at_end, std::string(dialog_1001::caption) + " - \xD7" "2");
    time_control = {};
}

// Which logical key a key message is: with Ctrl held, the character its key types without Ctrl.
TEST(Keys, AreTheCharactersTypedOrTheNamedKeysWithCtrlAsItIsHeld) {
    auto key_message = [](UINT message, WPARAM key) {
        MSG built{};
        built.message = message;
        built.wParam = key;
        if (message == WM_KEYDOWN) built.lParam = LPARAM(MapVirtualKeyA(UINT(key), MAPVK_VK_TO_VSC)) << 16;
        return built;
    };
    auto described = [](const std::optional<LogicalKey>& key) {
        if (!key) return std::string("none");
        return (key->control ? "Ctrl+" : "") +
               (key->named != NamedKey::none ? "named " + std::to_string(int(key->named)) : std::string(1, char(key->character)));
    };
    BYTE saved[256] = {};
    ASSERT_TRUE(GetKeyboardState(saved));
    BYTE state[256] = {};
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, VK_LEFT))), "named 1");
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, VK_F1))), "named 7");
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, 'O'))), "none") << "told by its character";
    EXPECT_EQ(described(logical_key(key_message(WM_CHAR, 'o'))), "o");
    EXPECT_EQ(described(logical_key(key_message(WM_CHAR, '\r'))), "none");
    EXPECT_EQ(described(logical_key(key_message(WM_KEYUP, VK_LEFT))), "none");
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, 'O'))), "Ctrl+o");
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, VK_UP))), "Ctrl+named 3");
    EXPECT_EQ(described(logical_key(key_message(WM_CHAR, 0x0F))), "none") << "Ctrl+O's character";
    // Ctrl and Alt together are AltGr: its character comes as typed.
    state[VK_MENU] = state[VK_RMENU] = 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_EQ(described(logical_key(key_message(WM_KEYDOWN, 'O'))), "none");
    EXPECT_EQ(described(logical_key(key_message(WM_CHAR, ']'))), "]");
    SetKeyboardState(saved);
}

// ---- Drawing on a device context ----

// A memory device context on a 32-bit picture, rows from the top, each pixel 0x00RRGGBB.
class DeviceContext : public testing::Test {
protected:
    static constexpr int width = 64;
    static constexpr int height = 40;

    void SetUp() override {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        old_bitmap = SelectObject(dc, bitmap);
        surface = reinterpret_cast<platform::Surface*>(dc);
    }
    void TearDown() override {
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels[y * width + x] & 0xFFFFFF;
    }
    // From the pens' layout (red in the lowest byte) to the picture's 0x00RRGGBB.
    static uint32_t as_pixel(uint32_t colour) {
        return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    }
    void fill_all(uint32_t colour) {
        platform::Brush* brush = platform::create_brush(colour);
        platform::fill_rect(surface, {0, 0, width, height}, brush);
        platform::delete_brush(brush);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old_bitmap = nullptr;
    uint32_t* pixels = nullptr;
    platform::Surface* surface = nullptr;
};

TEST_F(DeviceContext, FillsIncludeTheLeftAndTopEdgesAndNotTheRightAndBottom) {
    fill_all(0xFFFFFF);
    const uint32_t colour = 10 + 20 * 256 + 30 * 65536;
    platform::Brush* brush = platform::create_brush(colour);
    platform::fill_rect(surface, {2, 3, 10, 8}, brush);
    EXPECT_EQ(at(2, 3), as_pixel(colour));
    EXPECT_EQ(at(9, 7), as_pixel(colour));
    EXPECT_EQ(at(10, 7), 0xFFFFFFu);
    EXPECT_EQ(at(9, 8), 0xFFFFFFu);
    EXPECT_EQ(at(1, 3), 0xFFFFFFu);
    EXPECT_EQ(at(2, 2), 0xFFFFFFu);
    platform::delete_brush(brush);
}

TEST_F(DeviceContext, MaskLinesAndTheSurfaceAndCopyLinesReplaceIt) {
    const uint32_t beneath = 0xF0 + 0x0F * 256 + 0xAA * 65536;
    const uint32_t pen_colour = 0x3C + 0xFF * 256 + 0x00 * 65536;
    platform::Pen* pen = platform::create_pen(2, pen_colour);
    platform::select_pen(surface, pen);
    for (const auto mode : {platform::RasterMode::mask, platform::RasterMode::copy}) {
        fill_all(beneath);
        platform::set_raster_mode(surface, mode);
        platform::move_to(surface, 5, 10);
        platform::line_to(surface, 40, 10);
        const uint32_t expected = mode == platform::RasterMode::mask ? (beneath & pen_colour) : pen_colour;
        EXPECT_EQ(at(20, 10), as_pixel(expected));
        // Two pixels wide; far from the line nothing changes.
        const int covered_rows = (at(20, 9) == as_pixel(expected)) + (at(20, 11) == as_pixel(expected));
        EXPECT_EQ(covered_rows, 1);
        EXPECT_EQ(at(20, 20), as_pixel(beneath));
        // The line goes on from where the last one ended.
        platform::line_to(surface, 40, 30);
        EXPECT_EQ(at(40, 20), as_pixel(expected));
    }
    platform::select_pen(surface, reinterpret_cast<platform::Pen*>(GetStockObject(BLACK_PEN)));
    platform::delete_pen(pen);
}

// Wine smooths the system font on a true-colour surface, so the cell may hold greys between the
// black and the white; the Windows system font is a bitmap font and holds none.
TEST_F(DeviceContext, TextIsBlackOnAWhiteCellOfTheTextsOwnLength) {
    const uint32_t background = 0x336699;
    fill_all(background);
    // Only "LA 5" is the text; what follows in memory must not be drawn.
    const std::string_view memory = "LA 57 48";
    platform::draw_text(surface, 3, 4, memory.substr(0, 4));
    SIZE size{};
    GetTextExtentPoint32A(dc, "LA 5", 4, &size);
    ASSERT_GT(size.cx, 0);
    ASSERT_LT(3 + size.cx, width);
    int black = 0, white = 0;
    for (int y = 4; y < 4 + size.cy; ++y) {
        for (int x = 3; x < 3 + size.cx; ++x) {
            const uint32_t pixel = at(x, y);
            black += pixel == 0;
            white += pixel == 0xFFFFFF;
            EXPECT_TRUE((pixel & 0xFF) == ((pixel >> 8) & 0xFF) && (pixel & 0xFF) == (pixel >> 16)) << x << "," << y;
        }
    }
    EXPECT_GT(black, 10);
    EXPECT_GT(white, size.cx * size.cy / 2);
    const uint32_t beneath = as_pixel(background);
    EXPECT_EQ(at(3 + size.cx, 4 + size.cy / 2), beneath);
    EXPECT_EQ(at(2, 4 + size.cy / 2), beneath);
    EXPECT_EQ(at(3 + size.cx / 2, 3), beneath);
}

// Windows refuses to delete the pen a device context holds and keeps it; Wine deletes it later.
// So the surface checks before each deletion that the pen is not the current one.
TEST_F(DeviceContext, APenDeletedWhileSelectedIsToldAndKept) {
    const int32_t failures = gdi_release_failures();
    platform::Pen* pen = platform::create_pen(2, 0xFF);
    platform::select_pen(surface, pen);
    platform::delete_pen(pen);
    EXPECT_EQ(gdi_release_failures(), failures + 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), reinterpret_cast<HGDIOBJ>(pen));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    platform::delete_pen(pen);
    EXPECT_EQ(gdi_release_failures(), failures + 1);
}

TEST_F(DeviceContext, TheCanvasReleasesEveryPenAndBrushItReplaces) {
    const int32_t failures = gdi_release_failures();
    for (int message = 0; message < 3; ++message) {
        setup_canvas(surface, nullptr);
        set_colour(150, 196, 255);
        set_colour(0, 0, 255);
    }
    EXPECT_EQ(gdi_release_failures(), failures);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), reinterpret_cast<HGDIOBJ>(canvas.pen));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    reset_records();
    EXPECT_EQ(gdi_release_failures(), failures);
}

TEST_F(DeviceContext, NullHandlesDrawNothing) {
    fill_all(0xFFFFFF);
    platform::Brush* brush = platform::create_brush(0);
    platform::fill_rect(nullptr, {0, 0, width, height}, brush);
    platform::fill_rect(surface, {0, 0, width, height}, nullptr);
    platform::draw_text(nullptr, 0, 0, "text");
    platform::select_pen(surface, nullptr);
    platform::delete_brush(brush);
    platform::delete_pen(nullptr);
    platform::delete_brush(nullptr);
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
}

}  // namespace
