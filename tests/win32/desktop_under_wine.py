#!/usr/bin/env python3
"""simulator_pc.exe as a user meets it, under Wine, on the display in DISPLAY (or an X server of
its own when none is given).

usage: desktop_under_wine.py SCENARIO --program WINE_RUNNER... EXE --headless H [--fixture DIR]
                             [--read-box WINE_RUNNER... read_message_box.exe]
       desktop_under_wine.py --list

The scenarios of the command line, the keys and the track start the program with options of their own.

Where things must be drawn comes from the Linux headless program at the same client size: Wine's
stand-in for the dialog font makes the client area wider than the 240 x 270 pixels of Windows,
and the map follows the client size. Only pixels on the middle of lines and inside the plain
fills are probed, so that the line drawing of Windows and of our software surface need not agree
in every pixel.
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts"))
from desktop import (BLACK, BLUE, CHOOSER_TITLE, GROUND, LOGBOOK_ERROR, MAIN_TITLE, ROUTE_ERROR, SKY,  # noqa: E402
                     Failure, Flight, HeadlessFlight, Session, check, run_scenarios, wait_for)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "positions"))
from make_flights import sentence  # noqa: E402

# Inside the sky and the ground of every tick, whatever the data files hold.
SKY_PROBE = (60, 14)
GROUND_PROBE = (60, 150)
# The template's Route button in dialog units: left, top, width, height; and the template's size.
ROUTE_BUTTON_UNITS = (0, 56, 24, 12)
ZOOM_OUT_BUTTON_UNITS = (0, 0, 12, 12)
TEMPLATE_UNITS = (160, 166)
# Where the open-file dialog of Wine lists the files (left, top, right, bottom).
FILE_LIST = (120, 40, 600, 250)
# What the Windows surface writes when a GDI object cannot be released.
RELEASE_FAILURE = "could not be released"
# How long a program under Wine may take to end once it has been told to: seconds when the machine
# is idle, many more while the other tests of the stage load it.
WINE_EXIT_S = 60


class WineFlight(Flight):
    """The program under Wine: its window is its client area, with no frame of Wine's own, at the
    template's place; the first tick is the first sky seen in it."""

    def start(self, title=MAIN_TITLE):
        self.session.start_program()
        self.window = self.session.wait_window(title, timeout_s=30)
        self.left, self.top, self.width, self.height = self.session.geometry(self.window)
        x, y = SKY_PROBE
        wait_for("the sky of the first tick", lambda: self.session.screenshot(self.left + x, self.top + y, 1, 1)
                 .pixel(0, 0) == SKY, 15)
        self.first_tick_at = time.monotonic()
        return self.window

    def shot(self, name):
        picture = self.session.screenshot(self.left, self.top, self.width, self.height)
        self.session.save(picture, name)
        return picture

    def button_centre(self, units, made=None):
        """A button of the template, in pixels of the screen, with the dialog's base units here (of
        the dialog's size when it was made, when it is not that size any more)."""
        left, top, width, height = units
        made_width, made_height = made or (self.width, self.height)
        base_x = made_width * 4 // TEMPLATE_UNITS[0]
        base_y = made_height * 8 // TEMPLATE_UNITS[1]
        return (self.left + (left + width // 2) * base_x // 4, self.top + (top + height // 2) * base_y // 8)

    def close(self):
        # Alt+F4 as the system menu's Close; xdotool's complaint about the focus of a display without
        # a window manager is of no interest.
        subprocess.run(["xdotool", "key", "--window", str(self.window), "alt+F4"], env=self.session.environment(),
                       capture_output=True, timeout=30)


def no_release_failures(session):
    failures = [line for line in session.program_errors().splitlines() if RELEASE_FAILURE in line]
    check(not failures, "GDI objects were not released:\n" + "\n".join(failures[:5]))


def expect_exit_after_close(session, flight, expected_status=0):
    status = session.wait_exit(WINE_EXIT_S)
    check(status == expected_status, f"exit status {status} after the close request, not {expected_status}")
    check(not session.visible_windows(MAIN_TITLE), "the window stays after the close request")
    no_release_failures(session)


def line_middles(trace, colour):
    """The middle of each line of the colour (r, g, b) in a tick's trace lines."""
    return [(int((int(f[1]) + int(f[3])) / 2), int((int(f[2]) + int(f[4])) / 2)) for f in trace
            if f[0] == "line" and tuple(int(c) for c in f[5:8]) == colour]


def where(picture, points, colour, is_colour=True):
    """The points whose colour in the picture is (or, with is_colour false, is not) the one given."""
    return [p for p in points if (picture.pixel(*p) == colour) == is_colour]


def expect_colour(picture, what, colour, points, is_colour=True):
    for point in points:
        found = picture.pixel(*point)
        check((found == colour) == is_colour,
              f"{what}: {found} at {point}, {'not' if is_colour else 'still'} {colour}")


def scenario_window(tools, name):
    """An aircraft standing still, so that every tick paints the same picture until a command
    changes it: the dialog with its caption; the first tick paints sky, ground, the aircraft
    symbol and the waypoint; a click on the zoom-out button changes nothing at once and moves the
    waypoint at the next tick; a close request ends the program with exit status 0."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        flight = WineFlight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
        flight.start()
        print(f"client area {flight.width} x {flight.height} at {flight.left}, {flight.top}")

        # Where the first two ticks draw at this client size, with the zoom-out before the second.
        flight.events = [(1, f"resize {flight.width} {flight.height}")]
        expected = flight.headless.frame(1, flight.events + [(2, "zoom-out")])
        expected_next = flight.headless.frame(2, flight.events + [(2, "zoom-out")])
        trace = [flight.headless.trace(tick, flight.events + [(2, "zoom-out")]) for tick in (1, 2)]
        symbol = where(expected, line_middles(trace[0], BLUE), BLUE)
        waypoint_before = where(expected, line_middles(trace[0], BLACK), BLACK)
        waypoint_after = where(expected_next, line_middles(trace[1], BLACK), BLACK)
        check(symbol and waypoint_before and waypoint_after, "the fixture draws no aircraft symbol or no waypoint")
        # Points of the waypoint of one tick that the other tick leaves free: there the change shows.
        moved_to = where(expected, waypoint_after, BLACK, is_colour=False)
        moved_from = where(expected_next, waypoint_before, BLACK, is_colour=False)
        check(moved_to and moved_from, "the zoom does not move the fixture's waypoint")

        # The next tick comes 4 seconds after the first.
        time.sleep(0.5)
        first = flight.shot("first")
        expect_colour(first, "sky", SKY, [SKY_PROBE])
        expect_colour(first, "ground", GROUND, [GROUND_PROBE])
        # Were the window not its client area alone (a frame of Wine's own), the sky would lie elsewhere.
        check(first.box_of(SKY) == expected.box_of(SKY),
              f"the sky fills {first.box_of(SKY)} of the client area, not {expected.box_of(SKY)} as the headless program")
        expect_colour(first, "aircraft symbol", BLUE, symbol)
        expect_colour(first, "waypoint", BLACK, waypoint_before)

        # The zoom-out button lies at the client area's top-left.
        time.sleep(1)
        session.click_at(flight.left + 5, flight.top + 5)
        flight.command("zoom-out")
        check(flight.events[-1] == (2, "zoom-out"), f"the click went in before tick {flight.events[-1][0]}, not 2")
        time.sleep(0.5)
        clicked = flight.shot("clicked")
        check(flight.ticks_run() == 1, "the machine was too slow to look between two ticks")
        expect_colour(clicked, "waypoint before the next tick", BLACK, waypoint_before)
        expect_colour(clicked, "waypoint before the next tick", BLACK, moved_to, is_colour=False)
        flight.wait_into(2, offset_s=1.5)
        after = flight.shot("next")
        check(flight.ticks_run() == 2, "the machine was too slow to look before the third tick")
        expect_colour(after, "waypoint after the zoom", BLACK, waypoint_after)
        expect_colour(after, "waypoint after the zoom", BLACK, moved_from, is_colour=False)
        expect_colour(after, "sky after the zoom", SKY, [SKY_PROBE])

        flight.close()
        expect_exit_after_close(session, flight)


# What a text of the trace may cover on Windows, whose font is wider than the software surface's:
# this many pixels a character, and the cell's height.
WINDOWS_CHARACTER_PX, TEXT_CELL_PX = 10, 16


def clear_of_texts(points, trace):
    """The points that no text of the trace's tick may cover on Windows."""
    cells = [(int(f[1]), int(f[2]), len(" ".join(f[3:])) - 2) for f in trace if f[0] == "text"]
    return [(x, y) for x, y in points
            if not any(left <= x < left + length * WINDOWS_CHARACTER_PX and top <= y < top + TEXT_CELL_PX
                       for left, top, length in cells)]


def scaled_points(points, scale):
    """The middles of the squares that the picture's pixels at those points are at the scale."""
    return [(x * scale + scale // 2, y * scale + scale // 2) for x, y in points]


def scenario_scaled(tools, name):
    """Made as large as the screen (there is no window manager to maximise it here; on the 1280 x 1024
    screen that ./test gives, Wine keeps the caption on the screen and the client area is 1280 x
    1009, as maximised), the dialog shows its picture at the largest factor at which it holds the
    picture as the dialog made it, 3 there: what the headless program draws for a client area of the
    dialog's divided by 3, each pixel a square of 3 x 3 (the sky and the aircraft symbol where it
    draws them), and the rest in the dialog's colour. The buttons are moved by the factor: a click
    at the zoom-out button's place times 3 changes the map width readout at the next tick. Ctrl
    and - and Ctrl and 0 change the factor, as the title tells; ? shows the box of the keys. At the
    size it was made, Ctrl and + grows the dialog to hold the picture at 2; the keys of the system
    menu's Size make it no smaller than it was made."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        screen = tuple(int(n) for n in session.xdotool("getdisplaygeometry").split())
        flight = WineFlight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
        window = flight.start()
        made = (flight.width, flight.height)
        session.xdotool("windowmove", str(window), "0", "0")
        session.xdotool("windowsize", str(window), str(screen[0]), str(screen[1]))
        wait_for("the dialog as large as the screen", lambda: session.geometry(window) == (0, 0, *screen), 10)
        flight.left, flight.top, flight.width, flight.height = 0, 0, *screen
        # Wine keeps the dialog's caption within the screen, above it: the client area ends above
        # the bottom of the window, where the screen shows nothing of the program.
        time.sleep(0.5)
        edge = session.screenshot(screen[0] - 1, 0, 1, screen[1])
        client = (screen[0], next(y + 1 for y in range(screen[1] - 1, -1, -1) if edge.pixel(0, y) != BLACK))
        scale = min(client[0] // made[0], client[1] // made[1])
        check(scale >= 2, f"a client area of {client} holds the dialog of {made} at no factor above 1")
        if screen == (1280, 1024):
            check(scale == 3, f"at {screen} the dialog of {made} is not held at factor 3")
        core = (client[0] // scale, client[1] // scale)
        print(f"dialog made {made[0]} x {made[1]}, as large as the screen {client[0]} x {client[1]}: factor {scale}, "
              f"the core's client area {core[0]} x {core[1]}")
        events = [(1, f"resize {core[0]} {core[1]}")]
        expected = flight.headless.frame(1, events, scale)
        trace = flight.headless.trace(1, events)
        symbol = where(expected, scaled_points(clear_of_texts(line_middles(trace, BLUE), trace), scale), BLUE)
        check(symbol, "the fixture draws no aircraft symbol to look at")
        # The map width readout, at the top left, which a zoom changes at the next tick.
        map_width = [(0, 28 * scale, 4 * WINDOWS_CHARACTER_PX * scale, (28 + TEXT_CELL_PX) * scale)]

        flight.wait_into(2, offset_s=0.5)
        shown = flight.shot("factor")
        check(flight.ticks_run() == 2, "the machine was too slow to look between two ticks")
        # The zoom-out button at its place times the factor, before the next tick.
        x, y = flight.button_centre(ZOOM_OUT_BUTTON_UNITS, made)
        session.click_at(x * scale, y * scale)
        flight.command("zoom-out")
        check(flight.events[-1] == (3, "zoom-out"), f"the click went in before tick {flight.events[-1][0]}, not 3")

        check(shown.box_of(SKY) == expected.box_of(SKY),
              f"the sky fills {shown.box_of(SKY)}, not {expected.box_of(SKY)} as the headless picture at --scale {scale}")
        expect_colour(shown, "aircraft symbol", BLUE, symbol)
        left_over = {shown.pixel(x, y) for x in range(core[0] * scale, client[0]) for y in range(0, client[1], 3)}
        left_over |= {shown.pixel(x, y) for x in range(0, client[0], 3) for y in range(core[1] * scale, client[1])}
        check(len(left_over) == 1 and left_over.isdisjoint({SKY, GROUND}), f"what the factor leaves over is {left_over}")
        check(session.title(window) == MAIN_TITLE, f"the title at the automatic factor is {session.title(window)!r}")

        time.sleep(0.5)
        clicked = flight.shot("clicked")
        check(flight.ticks_run() == 2, "the machine was too slow to look between two ticks")
        check(clicked.crop(*map_width[0]).data == shown.crop(*map_width[0]).data, "the zoom showed before the next tick")
        flight.wait_into(3, offset_s=1.5)
        after = flight.shot("zoomed")
        check(flight.ticks_run() == 3, "the machine was too slow to look before the fourth tick")
        check(after.crop(*map_width[0]).data != shown.crop(*map_width[0]).data,
              "the map width readout did not change after the click on the zoom-out button")
        expect_colour(after, "aircraft symbol after the zoom", BLUE, symbol)

        session.keys(window, "ctrl+minus")
        wait_for("the title of factor 2", lambda: session.title(window) == f"{MAIN_TITLE} - picture {TIMES}{scale - 1}",
                 5)
        session.keys(window, "ctrl+0")
        wait_for("the title of the automatic factor", lambda: session.title(window) == MAIN_TITLE, 5)
        session.keys(window, "question")
        said = answer_box(tools, session, "Keys")
        for line in ("Keys:", "  F1, ?", "  Ctrl++, Ctrl+=", "  I ", "Buttons on the map:", "  Route"):
            check(line in said, f"the box of the keys does not say {line!r}: {said!r}")

        # Sized smaller with the keys of the system menu's Size, as far as they go: an edge at a time.
        session.xdotool("windowsize", str(window), str(made[0] * 2 - 10), str(made[1] * 2 - 10))
        wait_for("the dialog smaller than the picture at 2", lambda: session.geometry(window)[2:] == (
            made[0] * 2 - 10, made[1] * 2 - 10), 10)
        for edge, inward in (("Right", "Left"), ("Down", "Up")):
            session.keys(window, "alt+space")
            time.sleep(0.5)
            session.xdotool("key", "--delay", "40", "s", edge, *[inward] * (made[0] // 8 + 5), "Return")
            time.sleep(0.5)
        check(session.geometry(window)[2:] == made, f"sized to {session.geometry(window)[2:]}, not to {made}")
        session.keys(window, "ctrl+plus")
        wait_for("the dialog grown to hold the picture at 2",
                 lambda: session.geometry(window)[2:] == (made[0] * 2, made[1] * 2), 10)
        check(session.title(window) == f"{MAIN_TITLE} - picture {TIMES}2", f"the title says {session.title(window)!r}")
        flight.close()
        expect_exit_after_close(session, flight)


def read_box(tools, session, caption):
    """What the message box of that caption says, as the user reads it."""
    said = subprocess.run(tools.read_box + [caption], env=session.environment(), capture_output=True, text=True,
                          timeout=30)
    check(said.returncode == 0, f"the box '{caption}' cannot be read: {said.stderr.strip()}")
    return said.stdout


def open_in_chooser(session, chooser, folder, name):
    """Browses in the open-file dialog, which has the focus in its name field, to the folder and
    opens the file there, as a user does: the folder's full path typed and Return, for the dialog
    opens in the folder it was last used in; then, once the dialog shows that folder's files,
    the file's name typed over the path (the name field still holds it) and Return."""
    def file_list():
        return session.window_picture(chooser).crop(*FILE_LIST)

    session.xdotool("type", "--delay", "15", folder)
    session.xdotool("key", "Return")
    time.sleep(0.5)
    # The list stands drawn: the same twice running, with names in it.
    shown = [file_list()]

    def settled():
        shown.append(file_list())
        return shown[-1].data == shown[-2].data and shown[-1].box_of(BLACK) is not None
    wait_for(f"the open-file dialog to show the files of {folder}", settled, 10, 0.3)
    session.xdotool("key", "Home", "shift+End")
    session.xdotool("type", "--delay", "15", name)
    session.xdotool("key", "Return")
    session.wait_window_gone(chooser, CHOOSER_TITLE, timeout_s=10)


def windows_path(path):
    """How a program under Wine names a path of this system: on drive Z, with backslashes."""
    return "Z:" + path.replace("/", "\\")


def scenario_logbook(tools, name):
    """A route picked in a subfolder through the real open-file dialog, which makes that the
    working folder: the take-off entry is still aimed at the logbook of the folder the program
    started in. That logbook cannot be written, so the entry is kept, and after the window has
    gone a box shows it, to be copied."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        routes = os.path.join(session.data_dir, "routes")
        os.makedirs(routes)
        # The route file is there alone, so that a file picked elsewhere does not load.
        shutil.move(os.path.join(session.data_dir, "B_route.txt"), routes)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.makedirs(logbook)  # a folder in its place cannot be appended to
        flight = WineFlight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
        flight.start()

        session.click_at(*flight.button_centre(ROUTE_BUTTON_UNITS))
        chooser = session.wait_window(CHOOSER_TITLE)
        open_in_chooser(session, chooser, windows_path(routes), "B_route.txt")
        time.sleep(0.5)
        if session.visible_windows(ROUTE_ERROR):
            raise Failure(f"the route in the subfolder was not loaded: {read_box(tools, session, ROUTE_ERROR)!r}")

        flight.wait_into(11, offset_s=0.8)
        check(not os.path.exists(os.path.join(routes, "logbook.txt")), "the take-off entry went to the route's folder")
        title = session.title(flight.window)
        check(title == f"{MAIN_TITLE} - logbook.txt cannot be written, 1 entry kept",
              f"after the take-off the caption is {title!r}")

        flight.close()
        box = session.wait_window(LOGBOOK_ERROR)
        check(not session.visible_windows(MAIN_TITLE), "the box came before the main window had gone")
        said = read_box(tools, session, LOGBOOK_ERROR)
        expected = [f"These logbook entries could not be written to {windows_path(logbook)}:", "Start 10 0"]
        check(said.rstrip("\n").splitlines() == expected, f"the box says {said!r}, not {expected}")
        press_return_in_box(session, box, LOGBOOK_ERROR)
        # An entry left unwritten, as the headless program ends then.
        expect_exit_after_close(session, flight, expected_status=3)
        check(os.path.isdir(logbook) and not os.listdir(logbook), "the logbook's place was changed")


def with_arguments(tools, *arguments):
    """The tools, with the program started with these arguments."""
    return argparse.Namespace(**{**vars(tools), "program": tools.program + list(arguments)})


def timed_title(time_shown):
    """The main window's title with the time as the program tells it: "x8" or "paused"."""
    return f"{MAIN_TITLE} - {time_shown}"


# The title of the main window whatever the time, as xdotool searches for it.
ANY_MAIN_TITLE = re.escape(MAIN_TITLE) + "( - .*)?"
TIMES = "\u00d7"  # the multiplication sign of the title, in the window's Unicode title


def press_return_in_box(session, box, caption):
    """Return in the box until it has gone: a box that has only just been shown, on a loaded
    machine, may not take the first key yet, as a user would find who then presses again."""
    for _ in range(5):
        session.xdotool("key", "--window", str(box), "Return")
        try:
            session.wait_window_gone(box, caption, timeout_s=3)
            return
        except Failure:
            pass
    raise Failure(f"the box '{caption}' does not go with Return")


def answer_box(tools, session, caption):
    """Reads the box of the caption and answers it with Return; what it says."""
    box = session.wait_window(caption, timeout_s=30)
    said = read_box(tools, session, caption)
    press_return_in_box(session, box, caption)
    return said


def read_track(path):
    """GPSBabel's reading of a GPX track: (latitude, longitude, altitude in metres, time) a fix."""
    result = subprocess.run(["gpsbabel", "-t", "-i", "gpx", "-f", path, "-o", "unicsv,utc=0", "-F", "-"],
                            capture_output=True, text=True, timeout=30)
    check(result.returncode == 0, f"GPSBabel cannot read {path}: {result.stderr.strip()}")
    lines = result.stdout.splitlines()
    check(lines and lines[0] == "No,Latitude,Longitude,Altitude,Date,Time", f"GPSBabel read {result.stdout!r}")
    return [(float(f[1]), float(f[2]), float(f[3]), f[4] + " " + f[5]) for f in (line.split(",") for line in lines[1:])]


def headless_track(tools, session, events, name):
    """The track that the headless program flies in the session's data with the events."""
    run_dir = os.path.join(session.work_dir, name)
    shutil.copytree(session.data_dir, os.path.join(run_dir, "data"), ignore=shutil.ignore_patterns("logbook.txt"))
    events_path = os.path.join(run_dir, "events.txt")
    with open(events_path, "w") as events_file:
        events_file.writelines(f"{tick} {command}\n" for tick, command in events)
    track = os.path.join(run_dir, "flight.gpx")
    subprocess.run([tools.headless, "--dir", os.path.join(run_dir, "data"), "--ticks", "300", "--events", events_path,
                    "--track", track], check=True, capture_output=True, timeout=60)
    return read_track(track)


def scenario_options(tools, name):
    """The command line: a bad option is told in a box with the usage and ends the program with
    exit status 2; --help shows the usage in a box and ends with 0. A track whose file is there
    already goes beside it, told in a box "Track"; a track that cannot be put in place at the end
    (its folder went during the flight) is told in a box "Track error" and ends with 2."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        refused = "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '3'"
        for arguments, status, told in ((["--time-factor", "3"], 2, refused), (["--help"], 0, "usage: simulator_pc")):
            session.tools = with_arguments(tools, *arguments)
            session.start_program()
            said = answer_box(tools, session, "simulator_pc")
            check(told in said and "--autopilot" in said, f"for {arguments} the box says {said!r}")
            check(session.wait_exit(WINE_EXIT_S) == status, f"exit status {session.program.returncode} for {arguments}")
            check(not session.visible_windows(ANY_MAIN_TITLE), f"a window was shown for {arguments}")

        earlier = os.path.join(session.data_dir, "flight.gpx")
        with open(earlier, "w") as track:
            track.write("an earlier flight\n")
        session.tools = with_arguments(tools, "--track", "flight.gpx")
        flight = WineFlight(session, None)
        flight.start()
        flight.close()
        said = answer_box(tools, session, "Track")
        beside = os.path.join(session.data_dir, "flight-2.gpx")
        told = f"{windows_path(earlier)} is there already: this flight's track is {windows_path(beside)}"
        check(said == told + "\n", f"the box says {said!r}")
        check(session.wait_exit(WINE_EXIT_S) == 0, f"exit status {session.program.returncode} after the flight, not 0")
        check(told in session.program_errors(), f"standard error says {session.program_errors()!r}")
        with open(earlier) as track:
            check(track.read() == "an earlier flight\n", "the earlier flight was changed")
        check(read_track(beside), "the new flight's track holds no fix")

        tracks = os.path.join(session.data_dir, "tracks")
        os.makedirs(tracks)
        session.tools = with_arguments(tools, "--track", "tracks\\flight.gpx")
        flight = WineFlight(session, None)
        flight.start()
        shutil.rmtree(tracks)
        flight.close()
        said = answer_box(tools, session, "Track error")
        check(said == f"cannot write {windows_path(os.path.join(tracks, 'flight.gpx'))}\n", f"the track's box says {said!r}")
        check(session.wait_exit(WINE_EXIT_S) == 2, f"exit status {session.program.returncode} after the track error, not 2")
        check(not [f for f in os.listdir(session.data_dir) if f.endswith(".part")], "a temporary file was left")
        no_release_failures(session)


def scenario_end_session(tools, name):
    """The end of the session, a log-off or a shut-down (wineboot --end-session sends the windows
    WM_QUERYENDSESSION and WM_ENDSESSION): the flight ends as after a close request, the track is
    put in place, the kept entry is told on standard error and in no box, for no one may be there
    to answer it, and the status is 3."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.makedirs(logbook)  # a folder in its place cannot be appended to
        session.tools = with_arguments(tools, "--time-factor", "64", "--track", "flight.gpx")
        flight = WineFlight(session, None)
        window = flight.start(title=ANY_MAIN_TITLE)
        wait_for("the title to tell of the kept entry", lambda: "1 entry kept" in session.title(window), 15)
        subprocess.run(tools.program[:-1] + ["wineboot", "--end-session"], env=session.environment(),
                       capture_output=True, timeout=WINE_EXIT_S)
        status = session.wait_exit(WINE_EXIT_S)
        check(status == 3, f"exit status {status} at the end of the session, not 3")
        errors = session.program_errors().replace("\r", "")
        report = f"These logbook entries could not be written to {windows_path(logbook)}:\nStart 10 0\n"
        check(report in errors, f"standard error says {errors!r}")
        check(len(read_track(os.path.join(session.data_dir, "flight.gpx"))) > 11, "the track holds no flight")
        check(not [f for f in os.listdir(session.data_dir) if f.endswith(".part")], "a temporary file was left")


def band_of(trace, word):
    """Where the readout that starts with the word is drawn: its text's left and top."""
    places = [(int(f[1]), int(f[2])) for f in trace if f[0] == "text" and f[3] == '"' + word]
    check(len(places) == 1, f"the headless program draws the readout {word} {len(places)} times")
    return places[0]


def scenario_keys(tools, name):
    """The keys on an aircraft flying north at 300 kt: ] and [ change the time factor and P pauses,
    as the title tells; while paused no tick runs, and Up and Down change the altitude readout at
    once and only it, PageUp the ground speed's; P again lets the time run; Ctrl+O opens the
    open-file dialog. The track tells the altitude and the speed that the keys gave."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        simul = os.path.join(session.data_dir, "simul.txt")
        with open(simul) as data:
            lines = data.read().splitlines()
        check(lines[8:10] == ["Speed", "0"], f"the fixture's ground speed is not where it was: {lines}")
        lines[9] = "300"
        with open(simul, "w") as data:
            data.write("\n".join(lines) + "\n")
        session.tools = with_arguments(tools, "--time-factor", "8", "--track", "keys.gpx")
        flight = WineFlight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
        window = flight.start(title=ANY_MAIN_TITLE)
        trace = flight.headless.trace(1, [])
        altitude_at, speed_at = band_of(trace, "ALT"), band_of(trace, "GS")

        def client():
            return session.screenshot(flight.left, flight.top, flight.width, flight.height)

        def picture_unlike(before, what):
            def probe():
                picture = client()
                return picture if picture.data != before.data else None
            return wait_for(what, probe, 5)

        def expect_title(time_shown):
            wanted = timed_title(time_shown)
            wait_for(f"the title {wanted!r}", lambda: session.title(window) == wanted, 5)

        def changed_only_in(before, after, what, left, right, top):
            """The pixels that differ lie in the row of readouts at top, between left and right."""
            differing = after.differences(before)
            outside = [(x, y) for (x, y) in differing if not (left <= x < right and top <= y < top + 20)]
            check(differing and not outside, f"{what}: {len(differing)} pixels changed, {outside[:3]} elsewhere")

        expect_title(TIMES + "8")
        picture_unlike(client(), "a tick at x8")
        session.keys(window, "bracketright")
        expect_title(TIMES + "16")
        session.keys(window, "bracketleft", "bracketleft")
        expect_title(TIMES + "4")
        session.keys(window, "p")
        expect_title("paused")
        still = client()
        time.sleep(1.5)  # a tick and a half at x4
        check(client().data == still.data, "a tick ran while the time was paused")

        session.keys(window, "Up")
        climbed = picture_unlike(still, "the altitude readout after Up")
        changed_only_in(still, climbed, "Up", altitude_at[0], speed_at[0], altitude_at[1])
        session.keys(window, "Down")
        wait_for("the altitude readout as it was after Down", lambda: client().data == still.data, 5)
        session.keys(window, "Up")
        wait_for("the altitude readout after Up again", lambda: client().data == climbed.data, 5)
        session.keys(window, "Prior")
        faster = picture_unlike(climbed, "the ground speed readout after PageUp")
        changed_only_in(climbed, faster, "PageUp", speed_at[0], flight.width, speed_at[1])

        # A letter counts in either case: Shift and P goes on.
        session.keys(window, "P")
        expect_title(TIMES + "4")
        picture_unlike(faster, "a tick after the pause")
        # Ctrl+O is the Route button: the open-file dialog, cancelled here, and then no route.
        session.keys(window, "ctrl+o")
        chooser = session.wait_window(CHOOSER_TITLE)
        session.keys(chooser, "Escape")
        session.wait_window_gone(chooser, CHOOSER_TITLE)
        said = answer_box(tools, session, ROUTE_ERROR)
        check(said == "No route\n", f"after the cancelled open-file dialog the box says {said!r}")
        flight.close()
        expect_exit_after_close(session, flight)

        fixes = read_track(os.path.join(session.data_dir, "keys.gpx"))
        # The first tick, the one waited for before the keys, and one after the pause.
        check(len(fixes) >= 3, f"the track holds {len(fixes)} fixes")
        altitudes = (fixes[0][2], fixes[-1][2])
        check(abs(altitudes[0] - 1500 * 0.3048) < 0.06 and abs(altitudes[1] - 1600 * 0.3048) < 0.06,
              f"the track climbs from {altitudes[0]} m to {altitudes[1]} m, not from 1500 ft to 1600 ft")
        first_step, last_step = fixes[1][0] - fixes[0][0], fixes[-1][0] - fixes[-2][0]
        check(abs(last_step / first_step - 310 / 300) < 0.003,
              f"a tick's step north grows from {first_step} to {last_step} degrees, not as 300 kt to 310 kt")


def scenario_track(tools, name):
    """A flight started from the command line on the route by the autopilot, 64 times as fast:
    the take-off of tick 11 comes within seconds, and the track written at the close holds the
    fixes that the headless program flies with the same route and autopilot from the first tick,
    which those without the autopilot are not."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        session.tools = with_arguments(tools, "--track", "flight.gpx", "--route", "B_route.txt", "--autopilot",
                                       "--time-factor", "64")
        flight = WineFlight(session, None)
        window = flight.start(title=ANY_MAIN_TITLE)
        check(session.title(window) == timed_title(TIMES + "64"), f"the title is {session.title(window)!r}")
        logbook = os.path.join(session.data_dir, "logbook.txt")

        def took_off():
            return os.path.exists(logbook) and "Start" in open(logbook, errors="replace").read()
        wait_for("the take-off in tick 11", took_off, 10, 0.1)
        time.sleep(2)  # some 30 ticks more, on the route
        flight.close()
        expect_exit_after_close(session, flight)

        flown = read_track(os.path.join(session.data_dir, "flight.gpx"))
        check(len(flown) > 11, f"the track holds {len(flown)} fixes, fewer than the ticks to the take-off")
        on_route = headless_track(tools, session, [(1, "route B_route.txt"), (1, "autopilot")], "autopilot")
        by_hand = headless_track(tools, session, [(1, "route B_route.txt")], "no-autopilot")
        check(len(on_route) >= len(flown), f"the headless program flew {len(on_route)} ticks, fewer than the window")
        turned = next((i for i, (a, b) in enumerate(zip(on_route, by_hand)) if a != b), None)
        print(f"{len(flown)} fixes flown; the autopilot's first turn shows in fix {turned}")
        different = [i for i, (shown, expected) in enumerate(zip(flown, on_route)) if shown != expected]
        check(not different, f"the track differs from the headless program's from fix {different[:1]}: "
              f"{flown[different[0]] if different else ''} against {on_route[different[0]] if different else ''}")
        check(flown != by_hand[:len(flown)], "the track is the one flown without the autopilot")


def scenario_stream(tools, name):
    """The flight at x64 sent to --nmea tcp:, udp: and file: and --xgps, read on loopback: the TCP
    client receives the file's last fixes in order, each datagram holds a whole fix, and the file
    holds the very bytes that the Linux headless program writes for the same ticks."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        receivers = []
        for _ in range(2):
            receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            receiver.bind(("127.0.0.1", 0))
            receiver.settimeout(0.2)
            receivers.append(receiver)
        xgps, nmea = receivers
        session.tools = with_arguments(tools, "--time-factor", "64", "--nmea", "tcp:0", "--nmea", "file:stream.nmea",
                                       "--nmea", f"udp:127.0.0.1:{nmea.getsockname()[1]}",
                                       "--xgps", f"127.0.0.1:{xgps.getsockname()[1]}")
        flight = WineFlight(session, None)
        flight.start(title=ANY_MAIN_TITLE)
        listening = wait_for("the port told on standard error", lambda: re.search(
            r"^nmea: listening on 127\.0\.0\.1:(\d+)\r?$", session.program_errors(), re.MULTILINE), 10)
        reader = socket.create_connection(("127.0.0.1", int(listening.group(1))), timeout=0.2)
        received = {reader: b"", xgps: [], nmea: []}
        deadline = time.monotonic() + 2.5
        while time.monotonic() < deadline:
            for source in receivers:
                try:
                    received[source].append(source.recv(65536))
                except socket.timeout:
                    pass
            try:
                received[reader] += reader.recv(65536)
            except socket.timeout:
                pass
        flight.close()
        expect_exit_after_close(session, flight)
        reader.settimeout(10)
        while data := reader.recv(65536):
            received[reader] += data
        with open(os.path.join(session.data_dir, "stream.nmea"), "rb") as stream_file:
            stream = stream_file.read()
        check(received[reader].startswith(b"$GPRMC,") and stream.endswith(received[reader]),
              f"the TCP client's {len(received[reader])} bytes are not the stream file's last fixes")
        check(len(received[xgps]) > 20 and all(d.startswith(b"XGPSSimulator_PC,") and d.count(b",") == 5
                                               for d in received[xgps]), f"XGPS datagrams: {received[xgps][:3]}")
        check(len(received[nmea]) > 20 and all(d.startswith(b"$GPRMC,") and d.endswith(b"\r\n") and
                                               d.count(b"$") in (3, 4) for d in received[nmea]),
              f"NMEA datagrams: {received[nmea][:2]}")
        fixes = stream.count(b"$GPRMC,")
        check(fixes % 4 == 0 and fixes >= 40, f"the stream file holds {fixes} fixes, not the whole ticks of the flight")
        run_dir = os.path.join(session.work_dir, "headless")
        shutil.copytree(session.data_dir, os.path.join(run_dir, "data"),
                        ignore=shutil.ignore_patterns("logbook.txt", "stream.nmea"))
        subprocess.run([tools.headless, "--dir", os.path.join(run_dir, "data"), "--ticks", str(fixes // 4),
                        "--nmea", "file:" + os.path.join(run_dir, "stream.nmea")], check=True, capture_output=True,
                       timeout=60)
        with open(os.path.join(run_dir, "stream.nmea"), "rb") as expected:
            check(stream == expected.read(), "the window's stream file is not the Linux headless program's")
        print(f"{fixes // 4} ticks: {len(received[reader])} bytes over TCP, {len(received[xgps])} XGPS and "
              f"{len(received[nmea])} NMEA datagrams")


def positions_fixture(name):
    return os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "positions", "fixtures", name))


DEMO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "demo"))


def scenario_replay(tools, name):
    """An IGC file replayed at 64 times the speed over the demo's zones and taken over with a turn
    key: the title says so, and the track and the airspace report written at the close are those of
    the Linux headless program with the same press at the same tick. A file that gives nothing to
    fly is a box "Replay error" and exit status 2."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        with open(os.path.join(session.data_dir, "empty.igc"), "w") as empty:
            empty.write("HFDTE010203\n")
        session.tools = with_arguments(tools, "--replay", "empty.igc")
        session.start_program()
        said = answer_box(tools, session, "Replay error")
        check(said == "empty.igc: nothing to fly: no B record that reads in this IGC file\n", f"the box says {said!r}")
        check(session.wait_exit(WINE_EXIT_S) == 2, f"exit status {session.program.returncode}, not 2")

        shutil.copy(positions_fixture("short.igc"), session.data_dir)
        session.tools = with_arguments(tools, "--replay", "short.igc", "--time-factor", "64", "--track", "flight.gpx",
                                       "--airspace-report", "report.csv", "--logbook", "none")
        flight = WineFlight(session, None)
        window = flight.start(title=ANY_MAIN_TITLE)
        time.sleep(4)  # some 60 ticks into the recorded flight's 213
        session.keys(window, "Left")
        taken_over = timed_title("taken over from the replay - " + TIMES + "64")
        wait_for("the title to tell of the take-over", lambda: session.title(window) == taken_over, 5)
        time.sleep(12)  # beyond the recorded flight's last tick
        check(session.title(window) == taken_over, f"the title is {session.title(window)!r} after the flight")
        flight.close()
        expect_exit_after_close(session, flight)

        def replayed(run_name, *arguments, events=""):
            run_dir = os.path.join(session.work_dir, run_name)
            shutil.copytree(DEMO, run_dir)
            with open(os.path.join(run_dir, "events.txt"), "w") as events_file:
                events_file.write(events)
            subprocess.run([tools.headless, "--dir", run_dir, "--replay", os.path.join(session.data_dir, "short.igc"),
                            "--events", os.path.join(run_dir, "events.txt"), "--track",
                            os.path.join(run_dir, "flight.gpx"), "--logbook", "none", *arguments], check=True,
                           capture_output=True, timeout=60)
            return run_dir
        flown = read_track(os.path.join(session.data_dir, "flight.gpx"))
        check(len(flown) > 230, f"the track holds {len(flown)} fixes: the aircraft did not fly on")
        recorded = read_track(os.path.join(replayed("recorded"), "flight.gpx"))
        taken_at = next(i for i, (a, b) in enumerate(zip(flown, recorded)) if a != b) + 1
        expected = replayed("expected", "--ticks", str(len(flown)), "--airspace-report",
                            os.path.join(session.work_dir, "expected.csv"), events=f"{taken_at} left\n")
        check(read_track(os.path.join(expected, "flight.gpx")) == flown,
              f"the track is not the Linux headless program's with the press before tick {taken_at}")
        with open(os.path.join(session.data_dir, "report.csv"), "rb") as shown, \
                open(os.path.join(session.work_dir, "expected.csv"), "rb") as wanted:
            report = shown.read()
            check(report == wanted.read(), f"the airspace report is not the Linux headless program's: {report!r}")
        check(b"\r" not in report and b",enter,FIELD_CTR," in report, f"the report holds {report!r}")


def scenario_follow_tcp(tools, name):
    """A receiver's TCP server of the test's own, on loopback, followed tick by tick at 4 s a tick:
    the title tells that it is followed, since when there is no fix while it pauses, and that it is
    followed again; the track stands on its fixes."""
    with Session(tools, name, display=os.environ.get("DISPLAY")) as session:
        session.copy_fixture(tools.fixture_dir)
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        server.settimeout(60)
        source = f"tcp:127.0.0.1:{server.getsockname()[1]}"
        sending = threading.Event()
        sending.set()
        stop = threading.Event()

        def serve():
            client, _ = server.accept()
            for k in range(120):
                if stop.is_set():
                    break
                while not sending.is_set() and not stop.is_set():
                    time.sleep(0.05)
                seconds = 12 * 3600 + k
                position = "57%07.4f,N,01154.0000,E" % (42 + 0.01 * k)
                time_of_day = "%02d%02d%02d.00" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
                try:
                    client.sendall(sentence(f"GPRMC,{time_of_day},A,{position},36.0,0.0,140603,,,A").encode())
                except OSError:
                    break
                time.sleep(0.5)
            client.close()
        peer = threading.Thread(target=serve, daemon=True)
        peer.start()
        session.tools = with_arguments(tools, "--follow", source, "--track", "followed.gpx")
        flight = WineFlight(session, None)
        window = flight.start(title=ANY_MAIN_TITLE)
        following = timed_title("following " + source)
        try:
            wait_for("the title to say that the receiver is followed", lambda: session.title(window) == following, 10)
            sending.clear()
            wait_for("the title to tell since when there is no fix", lambda: re.fullmatch(
                re.escape(timed_title(source + ": no fix since 12:0")) + r"\d:\d\d", session.title(window)), 10)
            sending.set()
            wait_for("the title to tell of the fixes again", lambda: session.title(window) == following, 10)
        finally:
            stop.set()
            sending.set()
        flight.close()
        expect_exit_after_close(session, flight)
        server.close()
        flown = read_track(os.path.join(session.data_dir, "followed.gpx"))
        # GPSBabel writes six decimals: a fix's hundredths of a minute to within 0.006.
        along = [(fix[0] - 57.7) * 6000 for fix in flown if abs(fix[1] - 11.9) < 1e-9]
        on_fixes = sorted({round(k) for k in along if abs(k - round(k)) < 0.01})
        check(len(on_fixes) >= 2 and along == sorted(along), f"the track does not stand on the receiver's fixes: {flown}")


# The data folders the scenarios fly in: the desktop tests' own, for the window, the command line's
# boxes and the keys (on an aircraft that the scenario sets flying north); the hosts' fixture,
# whose aircraft takes off in tick 11, for the logbook and the fast flight on the route by the
# autopilot that the track keeps.
WINDOW_FIXTURE = os.path.abspath(os.path.join(os.path.dirname(__file__), "desktop"))
LOGBOOK_FIXTURE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "hosts", "fixture"))
# Every scenario with its data folder, in the order the tests run: the logbook's first, for it waits
# for the take-off in tick 11. CMake adds a test for each (desktop_under_wine.py --list).
SCENARIOS = {
    "logbook": (scenario_logbook, LOGBOOK_FIXTURE),
    "window": (scenario_window, WINDOW_FIXTURE),
    "options": (scenario_options, WINDOW_FIXTURE),
    "keys": (scenario_keys, WINDOW_FIXTURE),
    "track": (scenario_track, LOGBOOK_FIXTURE),
    "end_session": (scenario_end_session, LOGBOOK_FIXTURE),
    "scaled": (scenario_scaled, WINDOW_FIXTURE),
    "stream": (scenario_stream, LOGBOOK_FIXTURE),
    "replay": (scenario_replay, DEMO),
    "follow_tcp": (scenario_follow_tcp, LOGBOOK_FIXTURE),
}

if __name__ == "__main__":
    sys.exit(run_scenarios(SCENARIOS))
