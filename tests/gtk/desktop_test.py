#!/usr/bin/env python3
"""simulator_pc as a user meets it, in an X server of its own.

usage: desktop_test.py SCENARIO --program P --headless H --closer C [--fixture DIR]
       desktop_test.py --list
"""

import math
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts"))
from desktop import (BLACK, BLUE, CHOOSER_TITLE, FACE, GROUND, LOGBOOK_ERROR, MAIN_TITLE,  # noqa: E402
                     ROUTE_ERROR, SKY, TICK_S, WHITE, Failure, Flight, HeadlessFlight, Session, check,
                     run_scenarios, wait_for)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "positions"))
from make_flights import sentence  # noqa: E402

# The template's buttons in client pixels: dialog units times 6/4 across and 13/8 down.
ROUTE = (0, 91, 36, 111)
ZOOM_OUT = (0, 0, 18, 20)
ZOOM_IN = (222, 0, 240, 20)
TURN_LEFT = (90, 247, 114, 270)
TURN_RIGHT = (126, 247, 150, 270)

# The text cells of the readouts: left, top and the width that holds their texts here.
READOUT_CELLS = {"altitude": (0, 222), "ground speed": (184, 222), "track": (184, 236), "latitude": (0, 252),
                 "no route": (0, 236)}
CELL_WIDTH, CELL_HEIGHT = 40, 16
# What the readouts of a turn command draw between ticks: track, map width, ground speed, altitude.
READOUTS_OF_A_TURN = [(184, 236, 240, 252), (0, 28, 40, 44), (184, 222, 240, 238), (0, 222, 110, 238)]


def no_toolkit_complaints(session):
    errors = [line for line in session.program_errors().splitlines() if "CRITICAL" in line or "WARNING" in line]
    check(not errors, "the toolkit complained:\n" + "\n".join(errors))


def start_flight(tools, session, **extra_env):
    """The fixture's flight in the program, and beside it in the headless program; the window."""
    session.copy_fixture(tools.fixture_dir)
    flight = Flight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
    return flight, flight.start(**extra_env)


def close_and_expect_exit(session, flight):
    session.send_close_request(flight.window)
    status = session.wait_exit()
    check(status == 0, f"the program ended with {status} after a close request, not 0")
    no_toolkit_complaints(session)


def check_map_pixels(picture):
    """What the tick cycle fixes on a 240 x 270 client area, whatever the data files hold."""
    for x in (30, 200):
        check(picture.pixel(x, 27) == SKY, f"no sky at ({x}, 27): {picture.pixel(x, 27)}")
        check(picture.pixel(x, 28) == GROUND, f"no ground at ({x}, 28): {picture.pixel(x, 28)}")
    # The body runs down to row 261; the labels of the turn buttons, drawn last, cover it from row 253.
    body = [picture.pixel(120, y) for y in range(239, 253)]
    check(all(p == BLUE for p in body), f"the aircraft's body is not blue in column 120, rows 239-252: {body}")
    wings = [picture.pixel(x, 244) for x in range(110, 131)]
    check(all(p == BLUE for p in wings), f"the aircraft's wings are not blue in row 244: {wings}")
    for name, (left, top) in READOUT_CELLS.items():
        cell = picture.crop(left, top, left + CELL_WIDTH, top + CELL_HEIGHT)
        colours = [cell.pixel(x, y) for y in range(cell.height) for x in range(cell.width)]
        check(set(colours) <= {WHITE, (0, 0, 0)}, f"the {name} readout is not black on white: {set(colours)}")
        check(colours.count(WHITE) > len(colours) // 2, f"the {name} readout's cell is not white")
        check((0, 0, 0) in colours, f"the {name} readout holds no text")


def scenario_window(tools, name):
    """The window as the template makes it, the picture of the first tick, a resize, a close request."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        check(flight.first_tick_at - session.started_at >= 1.0,
              "the window showed before the one-second pause of the initialisation was over")
        check('"simulator_pc", "SimulatoClass"' in session.property(window, "WM_CLASS"),
              "the X window class is not SimulatoClass: " + session.property(window, "WM_CLASS"))
        icons = session.property(window, "_NET_WM_ICON")
        for size in (16, 32, 48):
            check(f"Icon ({size} x {size})" in icons, f"the window offers no {size} x {size} icon")
        check(session.geometry(window) == (9, 29, 240, 270),
              f"window at {session.geometry(window)}, not at the template's place 9, 29 with 240 x 270 pixels")
        session.move_pointer_away()

        flight.wait_into(1)
        first = flight.expect_frame(1, "the first tick")
        check_map_pixels(first)

        # A bigger frame: the client area follows at once, the new part in the dialog's colour until
        # the next tick paints it all, sky and ground stretched to the new size.
        session.xdotool("windowsize", str(window), "300", "320")
        resized_at = time.monotonic()
        wait_for("the client area to become 300 x 320", lambda: session.geometry(window)[2:] == (300, 320), 3)
        flight.command("resize 300 320", resized_at)
        grown = flight.wait_picture("the grown area in the dialog's colour", lambda p: p.pixel(299, 319) == FACE,
                                    300, 320)
        check(grown.crop(0, 0, 240, 270).differences(first) == [], "the resize changed the picture it kept")
        check(all(grown.pixel(x, y) == FACE for x, y in ((240, 0), (299, 100), (0, 270), (150, 319))),
              "the grown part of the client area is not in the dialog's colour")

        flight.wait_into(2)
        flight.expect_frame(2, "the tick after the resize", width=300, height=320)
        close_and_expect_exit(session, flight)


def scenario_no_waypoints(tools, name):
    """Without waypoints the box comes during the initialisation, before the window shows."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir, leave_out=["waypoints.txt"])
        session.start_program()
        box = session.wait_window("Waypoint errors")
        check(time.monotonic() - session.started_at >= 1.0, "the box came before the one-second pause was over")
        check(not session.visible_windows(MAIN_TITLE), "the main window showed while the initialisation was not done")
        time.sleep(0.5)
        check(not session.visible_windows(MAIN_TITLE), "the main window showed while the box was still open")
        check("not found" in session.property(box, "WM_TRANSIENT_FOR"), "the box has an owner window")
        session.keys(box, "Return")
        flight = Flight(session, HeadlessFlight(tools, session.work_dir, session.data_dir))
        flight.window = session.wait_window(MAIN_TITLE)
        flight.first_tick_at = time.monotonic()
        session.move_pointer_away()
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick without waypoints")
        close_and_expect_exit(session, flight)


def expect_inverted(shown, expected, rect, what):
    left, top, right, bottom = rect
    for y in range(top, bottom):
        for x in range(left, right):
            want = tuple(255 - c for c in expected.pixel(x, y))
            check(shown.pixel(x, y) == want, f"{what}: pixel ({x}, {y}) is {shown.pixel(x, y)}, not inverted {want}")
    outside = shown.differences(expected, ignore=[rect])
    check(not outside, f"{what}: the picture changed outside the button, at {outside[:3]}")


def scenario_buttons(tools, name):
    """The buttons under the mouse: how they show hovering and pressing, and what a click does."""
    with Session(tools, name) as session:
        flight, _ = start_flight(tools, session)
        x0, y0 = flight.client_origin()
        session.move_pointer_away()
        flight.wait_into(1)
        first = flight.expect_frame(1, "the first tick")

        # Hovering outlines the button: its edge pixels inverted, its inside as the map has it.
        left, top, right, bottom = ROUTE
        session.xdotool("mousemove", str(x0 + 18), str(y0 + 100))
        hovered = flight.wait_picture("the hovered outline", lambda p: p.differences(first))
        edge = {(x, y) for x in range(left, right) for y in range(top, bottom)
                if x in (left, right - 1) or y in (top, bottom - 1)}
        check(set(hovered.differences(first)) <= edge, "hovering changed more than the button's edge")
        check(all(hovered.pixel(x, y) == tuple(255 - c for c in first.pixel(x, y)) for x, y in edge),
              "the hovered button's edge is not inverted")

        # Pressing inverts the button; moving away with the mouse button down takes the press back.
        session.xdotool("mousemove", str(x0 + 9), str(y0 + 10), "mousedown", "1")
        pressed = flight.wait_picture("the pressed button", lambda p: p.pixel(9, 10) != first.pixel(9, 10))
        expect_inverted(pressed, first, ZOOM_OUT, "pressing '--'")
        session.xdotool("mousemove", str(x0 + 100), str(y0 + 160))
        flight.wait_picture("the press to show released", lambda p: not p.differences(first))
        session.xdotool("mouseup", "1")
        session.move_pointer_away()

        flight.click(ZOOM_IN)
        flight.command("zoom-in")
        flight.wait_into(2)
        second = flight.expect_frame(2, "'+' clicked, and a press on '--' taken back")

        # A double click is two clicks.
        session.xdotool("mousemove", str(x0 + 9), str(y0 + 10), "click", "--repeat", "2", "--delay", "80", "1")
        session.move_pointer_away()
        flight.command("zoom-out")
        flight.command("zoom-out")
        # A turn shows in the readouts at once, before the next tick.
        flight.click(TURN_LEFT)
        flight.command("left")
        expect_readout_change(flight, second, (184, 236, 240, 252), "track")
        flight.click(TURN_RIGHT)
        flight.command("right")
        flight.click(TURN_RIGHT)
        flight.command("right")
        flight.wait_into(3)
        flight.expect_frame(3, "a double click on '--', '<' once and '>' twice")
        close_and_expect_exit(session, flight)


def expect_readout_change(flight, before, cell, readout):
    """A press shows in its readout's cell at once, before the next tick, and draws nothing but the
    readouts."""
    changed = flight.wait_picture(f"the {readout} readout to change",
                                  lambda p: p.crop(*cell).differences(before.crop(*cell)))
    outside = changed.differences(before, ignore=READOUTS_OF_A_TURN)
    check(not outside, f"a change of the {readout} drew more than the readouts before the next tick, at {outside[:3]}")


def scenario_keys_and_logbook(tools, name):
    """The keyboard shortcuts; then a flight long enough to take off, ended by a close request."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        session.move_pointer_away()
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick")

        # Each key of a pair alone would leave another map width or track; = is the plus key unshifted.
        session.keys(window, "plus", "KP_Add", "KP_Add", "minus", "KP_Subtract", "equal", "minus")
        for command in ("zoom-in", "zoom-in", "zoom-in", "zoom-out", "zoom-out", "zoom-in", "zoom-out"):
            flight.command(command)
        session.keys(window, "Left", "KP_Left", "Right", "KP_Right")
        for command in ("left", "left", "right", "right"):
            flight.command(command)
        # With Alt held they are not the program's.
        session.keys(window, "alt+plus", "alt+Left")
        flight.wait_into(2)
        second = flight.expect_frame(2, "zoom and turn keys")

        # The flying keys: climb and descend, the speed, the autopilot. They have no button, so none
        # flashes: before the next tick only the readouts change.
        session.keys(window, "Up")
        flight.command("climb")
        expect_readout_change(flight, second, (0, 222, 110, 238), "altitude")
        # A letter counts in either case: Shift and A is the autopilot too.
        session.keys(window, "Up", "KP_Up", "Down", "Prior", "Prior", "KP_Next", "A")
        for command in ("climb", "climb", "descend", "speed-up", "speed-up", "speed-down", "autopilot"):
            flight.command(command)
        session.keys(window, "ctrl+Up", "alt+a")
        flight.wait_into(3)
        flight.expect_frame(3, "the flying keys")
        check(session.title(window) == MAIN_TITLE, f"the title at the flown time is {session.title(window)!r}")

        # Take-off is confirmed in the eleventh tick above 30 kt, at a clock of 36044 s: 10 h 0 min.
        logbook = os.path.join(session.data_dir, "logbook.txt")
        flight.wait_into(10)
        check(not os.path.exists(logbook), "the logbook was written before tick 11")
        wait_for("the take-off in the logbook", lambda: os.path.exists(logbook), TICK_S + 1.5, 0.2)
        close_and_expect_exit(session, flight)
        with open(logbook, "rb") as entries:
            content = entries.read()
        check(content == b"Start 10 0\r\n", f"the logbook holds {content!r}")


def scenario_logbook_kept(tools, name):
    """A logbook that cannot be written: the take-off entry is kept, the title says so, and the
    entry is written at the first tick at which the file can be."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.makedirs(logbook)  # a folder in its place cannot be appended to; nothing is written before tick 11
        session.move_pointer_away()
        flight.wait_into(11)
        title = session.property(window, "_NET_WM_NAME")
        check("logbook.txt cannot be written, 1 entry kept" in title, f"the title does not tell of the kept entry: {title}")
        os.rmdir(logbook)
        flight.wait_into(12)
        wait_for("the kept take-off in the logbook", lambda: os.path.isfile(logbook), 1.5, 0.1)
        with open(logbook, "rb") as entries:
            content = entries.read()
        check(content == b"Start 10 0\r\n", f"the logbook holds {content!r}")
        title = session.property(window, "_NET_WM_NAME")
        check(title.strip().endswith(f'"{MAIN_TITLE}"'), f"the title still tells of a kept entry: {title}")
        close_and_expect_exit(session, flight)


def box_text(session, box):
    """What the box says, as the user copies it: Tab to its text, which selects all of it, and Ctrl+C."""
    session.keys(box, "Tab", "ctrl+c")
    return wait_for("the box's text on the clipboard", session.clipboard, 2)


def scenario_logbook_lost_at_the_end(tools, name):
    """Entries that still cannot be written when the window is closed are shown in a box after
    it has gone, with the lines themselves, which can be copied from it."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.makedirs(logbook)
        session.move_pointer_away()
        flight.wait_into(11)
        check("1 entry kept" in session.property(window, "_NET_WM_NAME"), "the take-off entry is not kept")
        session.send_close_request(window)
        box = session.wait_window(LOGBOOK_ERROR)
        check(not session.visible_windows(MAIN_TITLE), "the box came before the main window had gone")
        text = box_text(session, box)
        check(text == f"These logbook entries could not be written to {logbook}:\nStart 10 0\n",
              f"the box says {text!r}")
        session.keys(box, "Return")
        status = session.wait_exit()
        check(status == 3, f"the program ended with {status} with an entry unwritten, not 3")
        check(session.program_errors().endswith(text), f"standard error says {session.program_errors()!r}")
        check(os.path.isdir(logbook), "the logbook's place was changed")
        no_toolkit_complaints(session)


def scenario_logbook_pipe(tools, name):
    """A logbook that is a pipe is one that cannot be written: the take-off entry is kept and told,
    and the window goes on flying (it froze at the take-off, waiting for the pipe to be read)."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.mkfifo(logbook)
        start_with(session, ["--time-factor", "64"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        wait_for("the title to tell of the kept entry", lambda: "1 entry kept" in session.title(window), 10)
        session.send_close_request(window)
        box = session.wait_window(LOGBOOK_ERROR)
        text = box_text(session, box)
        check(text == f"These logbook entries could not be written to {logbook}:\nStart 10 0\n", f"the box says {text!r}")
        session.keys(box, "Return")
        status = session.wait_exit()
        check(status == 3, f"the program ended with {status} with an entry unwritten, not 3")
        check(stat.S_ISFIFO(os.lstat(logbook).st_mode), "the pipe was changed")
        no_toolkit_complaints(session)


def scenario_track_beside(tools, name):
    """A track whose file is there already goes beside it under the first free numbered name, told
    in a box and on standard error: no flight replaces another unasked. A link planted at the name
    the track was once made in beside it (flight.igc.part) is never written through."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        earlier = os.path.join(session.data_dir, "flight.igc")
        with open(earlier, "w") as track:
            track.write("an earlier flight\n")
        victim = os.path.join(session.work_dir, "victim.txt")
        with open(victim, "w") as planted:
            planted.write("another user's file\n")
        os.symlink(victim, earlier + ".part")
        start_with(session, ["--time-factor", "64", "--track", "flight.igc"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        time.sleep(1)  # some ticks
        session.send_close_request(window)
        box = session.wait_window("Track")
        beside = os.path.join(session.data_dir, "flight-2.igc")
        told = f"{earlier} is there already: this flight's track is {beside}"
        text = box_text(session, box)
        check(text == told, f"the box says {text!r}")
        session.keys(box, "Return")
        status = session.wait_exit()
        check(status == 0, f"the program ended with {status} after a close request, not 0")
        check(session.program_errors() == f"simulator_pc: {told}\n", f"standard error says {session.program_errors()!r}")
        with open(earlier) as track:
            check(track.read() == "an earlier flight\n", "the earlier flight was changed")
        check(len(gpsbabel_fixes(beside)) > 1, "the new flight's track holds no fixes")
        with open(victim) as planted:
            check(planted.read() == "another user's file\n", "the track was written through the planted link")
        check(os.path.islink(earlier + ".part"), "the planted link was moved")
        check([f for f in os.listdir(session.data_dir) if f.endswith(".part")] == ["flight.igc.part"],
              "a temporary file was left")


def scenario_signals(tools, name):
    """SIGTERM while the file chooser is open, which takes no close request from the window manager:
    the flight ends as after a close request, the track is put in place, the kept entry is told on
    standard error and in no box, for no one may be there to answer it, and the status is 3. Then
    SIGHUP while the box of a kept entry is open after a close: the box is answered."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        logbook = os.path.join(session.data_dir, "logbook.txt")
        os.makedirs(logbook)
        start_with(session, ["--time-factor", "64", "--track", "flight.igc"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        wait_for("the title to tell of the kept entry", lambda: "1 entry kept" in session.title(window), 10)
        session.keys(window, "ctrl+o")
        session.wait_window(CHOOSER_TITLE)
        session.program.send_signal(signal.SIGTERM)
        status = session.wait_exit()
        report = f"These logbook entries could not be written to {logbook}:\nStart 10 0\n"
        check(status == 3, f"the program ended with {status} after SIGTERM, not 3")
        check(session.program_errors() == report, f"standard error says {session.program_errors()!r}")
        track = os.path.join(session.data_dir, "flight.igc")
        check(len(gpsbabel_fixes(track)) > 11, "the track does not hold the flight to the take-off")
        check(not [f for f in os.listdir(session.data_dir) if f.endswith(".part")], "a temporary file was left")

        start_with(session, ["--time-factor", "64"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        wait_for("the title to tell of the kept entry", lambda: "1 entry kept" in session.title(window), 10)
        session.send_close_request(window)
        session.wait_window(LOGBOOK_ERROR)
        session.program.send_signal(signal.SIGHUP)
        status = session.wait_exit()
        check(status == 3, f"the program ended with {status} after SIGHUP, not 3")
        no_toolkit_complaints(session)


def scenario_second_signal(tools, name):
    """A second signal ends the program at once, before the first has been taken: both come while it
    is stopped, one after the other as it goes on."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        start_with(session, ["--time-factor", "64", "--track", "flight.igc"])
        main_window_titled(session, MAIN_TITLE + " - \u00d764")
        for number in (signal.SIGSTOP, signal.SIGINT, signal.SIGTERM, signal.SIGCONT):
            session.program.send_signal(number)
        status = session.wait_exit()
        check(status in (-signal.SIGINT, -signal.SIGTERM), f"the program ended with {status}, not by the second signal")
        check(not os.path.exists(os.path.join(session.data_dir, "flight.igc")), "the track was put in place")


def scenario_close_with_a_dialog_open(tools, name):
    """A close request while the file chooser is open is not taken, as the owner of a modal
    dialog takes none on Windows, and the flight goes on; while a message box is open, which has
    no owner, it ends the program at once, and the box goes with the window."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        session.move_pointer_away()
        flight.wait_into(1)
        chooser = open_chooser_with_route_button(session, flight)
        session.send_close_request(window)
        time.sleep(0.5)
        session.expect_running()
        check(session.visible_windows(CHOOSER_TITLE) == [chooser], "the file chooser went with a close request")
        session.keys(chooser, "Escape")
        session.wait_window(ROUTE_ERROR)
        session.send_close_request(window)
        status = session.wait_exit()
        check(status == 0, f"the program ended with {status} after a close request, not 0")
        check(not session.visible_windows(ROUTE_ERROR), "the box stayed after the program had ended")
        no_toolkit_complaints(session)


def box_and_main_apart(session, box, main):
    bx, by, bw, bh = session.geometry(box)
    mx, my, mw, mh = session.geometry(main)
    return bx >= mx + mw or mx >= bx + bw or by >= my + mh or my >= by + bh


def open_chooser_with_route_button(session, flight):
    flight.click(ROUTE)
    return session.wait_window(CHOOSER_TITLE)


def pick_route(session, flight, path, delay_ms=15):
    """The Route button, and the path typed into the chooser's location field."""
    chooser = open_chooser_with_route_button(session, flight)
    session.keys(chooser, "ctrl+l")
    session.type_text(chooser, path, delay_ms=delay_ms)
    session.keys(chooser, "Return")
    session.wait_window_gone(chooser, CHOOSER_TITLE)


def answer_box(session, what):
    box = session.wait_window(ROUTE_ERROR)
    check("not found" in session.property(box, "WM_TRANSIENT_FOR"), f"the {what} box has an owner window")
    session.keys(box, "Return")
    session.wait_window_gone(box, ROUTE_ERROR)
    return box


def scenario_route(tools, name):
    """Routes through the real file chooser: typed names, cancel, a name not in the table, and ticks
    that go on while the chooser or a box is open."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session)
        session.move_pointer_away()
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick")

        # Ctrl+O opens the chooser, owned by the main window and modal; a relative name is typed.
        session.keys(window, "ctrl+o")
        chooser = session.wait_window(CHOOSER_TITLE)
        check(f"window id # {hex(window)}" in session.property(chooser, "WM_TRANSIENT_FOR"),
              "the file chooser is not owned by the main window")
        check("_NET_WM_STATE_MODAL" in session.property(chooser, "_NET_WM_STATE"), "the file chooser is not modal")
        session.keys(chooser, "ctrl+l")
        session.type_text(chooser, "B_route.txt")
        session.keys(chooser, "Return")
        session.wait_window_gone(chooser, CHOOSER_TITLE)
        flight.command("route B_route.txt")
        flight.wait_into(2)
        with_route = flight.expect_frame(2, "the route loaded")

        # The chooser stays open over a tick: the route is dropped at once, and the tick runs.
        chooser = open_chooser_with_route_button(session, flight)
        flight.command("route-cancel")
        flight.wait_into(3)
        session.xdotool("windowmove", str(chooser), "400", "0")  # off the main window, as a user would
        during = flight.expect_frame(3, "a tick while the file chooser is open")
        check(during.differences(with_route), "the tick during the chooser left the picture as it was")
        session.keys(chooser, "Escape")
        session.wait_window_gone(chooser, CHOOSER_TITLE)

        # Cancelling gives the "No route" box, which stays open over the next tick.
        box = session.wait_window(ROUTE_ERROR)
        check(box_and_main_apart(session, box, window), "the box covers the main window")
        flight.wait_into(4)
        flight.expect_frame(4, "a tick while the No route box is open")
        session.keys(box, "Return")
        session.wait_window_gone(box, ROUTE_ERROR)

        # A name that is not a waypoint: its own box, then the No route box.
        pick_route(session, flight, "B_unknown.txt")
        first_box = session.wait_window(ROUTE_ERROR)
        x, y, w, h = session.geometry(first_box)
        name_box = session.screenshot(x, y, w, h)
        answer_box(session, "unresolved name")
        second_box = session.wait_window(ROUTE_ERROR)
        x, y, w, h = session.geometry(second_box)
        check(session.screenshot(x, y, w, h).data != name_box.data, "the two route error boxes say the same")
        answer_box(session, "No route")
        flight.command("route B_unknown.txt")
        flight.wait_into(5)
        flight.expect_frame(5, "after a route naming an unknown waypoint")

        # A long path is taken as it is: no 127-character limit.
        length = 200
        tick = flight.ticks_run()
        typed = route_file_at_path_length(session.data_dir, length)
        pick_route(session, flight, typed, delay_ms=5)
        time.sleep(0.3)
        check(not session.visible_windows(ROUTE_ERROR), f"a route file at a path of {length} characters failed")
        flight.command(f"route {typed}")
        flight.wait_into(tick + 1)
        flight.expect_frame(tick + 1, f"the route at a path of {length} characters")

        # A name that is not UTF-8 is shown as the Windows program shows it, in code page 1252.
        pick_route(session, flight, "B_cp1252.txt")
        name_box = session.wait_window(ROUTE_ERROR)
        name = box_text(session, name_box)
        check(name == "K\u00d6PING", f"the box names the entry {name!r}, not KÖPING")
        answer_box(session, "unresolved name")
        answer_box(session, "No route")
        close_and_expect_exit(session, flight)


def route_file_at_path_length(data_dir, length):
    """A copy of B_route.txt in a folder whose name makes its absolute path that long; the
    relative path to type."""
    name = "B_route.txt"
    folder = os.path.join(data_dir, "r" * (length - len(data_dir) - len(name) - 2))
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(data_dir, name), folder)
    check(len(os.path.join(folder, name)) == length, "no room for the path in the test's folder")
    return os.path.relpath(os.path.join(folder, name), data_dir)


def main_window_titled(session, title):
    return session.wait_window(re.escape(title))


def start_with(session, args, cwd=None, **extra_env):
    """The program with a command line, started from cwd (default: the data folder)."""
    session.program_log = os.path.join(session.work_dir, "program.log")
    session.started_at = time.monotonic()
    session.program = subprocess.Popen([*session.tools.program, *args], cwd=cwd or session.data_dir,
                                       env=session.environment(**extra_env), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=open(session.program_log, "wb"))


# A zone whose limits lie just above the fixture's 1500 ft, around the start, alone on the map, and
# its outline's colour by where the aircraft is.
THIN_ZONE = "THIN TRA - X G 1600 1700 57.7300 11.8700 57.7300 11.9500 57.6800 11.9500 57.6800 11.8700\n"
ZONE_COLOURS = {"below": BLUE, "inside": (255, 0, 0), "above": BLACK}
# Where only the zones draw in that folder: below the map width readout, right of the Route
# button, above the readouts.
ZONE_AREA = (40, 45, 220, 215)


def zone_colours(picture):
    area = picture.crop(*ZONE_AREA)
    colours = {area.pixel(x, y) for y in range(area.height) for x in range(area.width)}
    return {where for where, colour in ZONE_COLOURS.items() if colour in colours}


def scenario_time(tools, name):
    """Time as the user lets it run: faster and slower in steps, paused and going on, told in the
    title; and at the time factor the keys given, a climb through a zone shows on the map."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        with open(os.path.join(session.data_dir, "zones.txt"), "w") as zones:
            zones.write(THIN_ZONE)
        with open(os.path.join(session.data_dir, "waypoints.txt"), "w") as waypoints:
            waypoints.write("FAR 10.0000 10.0000 A\n")
        flight = Flight(session, None)
        start_with(session, ["--time-factor", "16"])
        flight.window = window = main_window_titled(session, MAIN_TITLE + " - \u00d716")
        session.move_pointer_away()

        # Paused, no tick comes: the latitude changes with every tick of the flight at 110 kt.
        session.keys(window, "p")
        wait_for("the title to say paused", lambda: session.title(window) == MAIN_TITLE + " - paused", 2)
        time.sleep(0.3)
        held = flight.client_picture()
        time.sleep(0.6)  # more than two ticks at x16
        check(not flight.client_picture().differences(held), "a tick ran while the time was paused")
        # A step of time goes on from the pause.
        session.keys(window, "bracketright")
        wait_for("the title to say x32", lambda: session.title(window) == MAIN_TITLE + " - \u00d732", 2)
        flight.wait_picture("a tick after the pause", lambda p: p.differences(held), timeout_s=2)
        session.keys(window, "bracketleft", "bracketleft", "bracketleft", "bracketleft", "bracketleft",
                     "bracketleft")
        wait_for("the title at x1", lambda: session.title(window) == MAIN_TITLE, 2)
        session.keys(window, "Pause")
        wait_for("the title to say paused", lambda: session.title(window) == MAIN_TITLE + " - paused", 2)
        session.keys(window, *["bracketright"] * 4, "Pause", "Pause")
        wait_for("the title at x16", lambda: session.title(window) == MAIN_TITLE + " - \u00d716", 2)

        # Stopped over the ground (a speed of 0), the aircraft climbs into the zone and above it.
        session.keys(window, *["Next"] * 10)
        for keys, where in ((["Next"], "below"), (["Up"], "inside"), (["Up", "Up"], "above")):
            session.keys(window, *keys)
            flight.wait_picture(f"the zone drawn as {where} it", lambda p: zone_colours(p) == {where}, timeout_s=2)
        close_and_expect_exit(session, flight)


def scenario_landing(tools, name):
    """Slowed to a stop by its key, the aircraft lands: the logbook holds the take-off and the
    landing, each confirmed in the eleventh tick, at 64 times the speed."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        start_with(session, ["--time-factor", "64"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        logbook = os.path.join(session.data_dir, "logbook.txt")

        def entries():
            if not os.path.exists(logbook):
                return []
            with open(logbook, "rb") as lines:
                return lines.read().splitlines(keepends=True)
        # The fixture's aircraft starts at 110 kt and takes off in tick 11, at 10 h 0 min.
        wait_for("the take-off in the logbook", lambda: entries() == [b"Start 10 0\r\n"], 11 * TICK_S / 64 + 5, 0.05)
        session.keys(window, *["Next"] * 11)
        wait_for("the landing in the logbook", lambda: len(entries()) == 2, 11 * TICK_S / 64 + 5, 0.05)
        check(re.fullmatch(rb"Start 10 \d+\r\n", entries()[1]), f"the logbook holds {entries()}")
        session.send_close_request(window)
        check(session.wait_exit() == 0, "the flight did not end with 0 after a close request")


def demo_dir(tools):
    return os.path.normpath(os.path.join(tools.fixture_dir, "..", "..", "..", "demo"))


def gpsbabel_fixes(path):
    """The fixes of an IGC file as GPSBabel reads them: latitude, longitude, altitude and time."""
    result = subprocess.run(["gpsbabel", "-t", "-i", "igc", "-f", path, "-x", "track,name=GNSSALTTRK", "-o",
                             "unicsv,utc=0", "-F", "-"], capture_output=True, text=True, timeout=30)
    check(result.returncode == 0, f"GPSBabel cannot read {path}: {result.stderr.strip()}")
    lines = result.stdout.splitlines()
    check(lines and lines[0] == "No,Latitude,Longitude,Altitude,Date,Time", f"GPSBabel wrote {lines[:1]}")
    return [line.split(",")[1:] for line in lines[1:]]


def scenario_autopilot_track(tools, name):
    """The demo route flown on the autopilot at 64 times the speed, from the command line, with its
    track kept: the track is the headless program's for the same start, as far as it was flown."""
    with Session(tools, name) as session:
        shutil.copytree(demo_dir(tools), session.data_dir)
        # Started beside the data folder: the paths are taken from where the program starts.
        start_with(session, ["--time-factor", "64", "--route", "data/B_tour.txt", "--autopilot", "--track",
                             "flight.igc", "data"], cwd=session.work_dir)
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        # The autopilot takes over from the take-off in tick 11 and turns at ROXA in tick 50, which
        # the track readout shows: 4 s or so at x64.
        flight = Flight(session, None)
        flight.window = window
        session.move_pointer_away()
        track_cell = (184, 236, 228, 252)  # the readout's text, without the map beside it
        straight_on = flight.wait_picture("the first tick's track readout",
                                          lambda p: p.crop(*track_cell).box_of(BLACK)).crop(*track_cell)
        flight.wait_picture("the turn at ROXA", lambda p: p.crop(*track_cell).differences(straight_on), timeout_s=20)
        time.sleep(0.6)  # through the turn, 28 degrees in 7 ticks
        session.send_close_request(window)
        status = session.wait_exit()
        check(status == 0, f"the program ended with {status} after a close request, not 0")
        no_toolkit_complaints(session)
        track = os.path.join(session.work_dir, "flight.igc")
        check(not os.path.exists(track + ".part"), "the track's temporary file was left")
        flown = gpsbabel_fixes(track)
        check(len(flown) >= 50, f"the track holds {len(flown)} fixes, not those up to the turn at ROXA")

        expected_dir = os.path.join(session.work_dir, "headless")
        shutil.copytree(demo_dir(tools), expected_dir)
        with open(os.path.join(session.work_dir, "events.txt"), "w") as events:
            events.write("1 route B_tour.txt\n1 autopilot\n")
        subprocess.run([tools.headless, "--dir", expected_dir, "--ticks", str(len(flown)), "--events",
                        os.path.join(session.work_dir, "events.txt"), "--track",
                        os.path.join(session.work_dir, "expected.igc")], check=True, capture_output=True, timeout=60)
        expected = gpsbabel_fixes(os.path.join(session.work_dir, "expected.igc"))
        check(flown == expected, f"the track differs from the headless flight's: {len(flown)} fixes, first "
              f"different: {next((a, b) for a, b in zip(flown, expected) if a != b) if flown != expected else ''}")
        check(abs(bearing(flown[0], flown[1]) - bearing(flown[-2], flown[-1])) > 10,
              "the aircraft flew straight on: the autopilot did not steer")


def bearing(fix, next_fix):
    """The direction from one fix to the next in degrees, as a flat map near them shows it."""
    latitude, longitude = float(fix[0]), float(fix[1])
    north = float(next_fix[0]) - latitude
    east = (float(next_fix[1]) - longitude) * math.cos(math.radians(latitude))
    return math.degrees(math.atan2(east, north)) % 360


class StreamClient:
    """A TCP client of --nmea on loopback that reads everything in a thread of its own, or nothing."""

    def __init__(self, port, reads=True):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if not reads:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        self.socket.settimeout(10)
        self.socket.connect(("127.0.0.1", port))
        self.received = b""
        self.arrivals = []  # (monotonic time, bytes so far)
        self.thread = threading.Thread(target=self._read, daemon=True) if reads else None
        if self.thread:
            self.thread.start()

    def _read(self):
        try:
            while data := self.socket.recv(65536):
                self.received += data
                self.arrivals.append((time.monotonic(), len(self.received)))
        except OSError:
            pass

    def clocks(self):
        """The clock of each whole fix received, by its RMC's time of day."""
        return [int(line[7:9]) * 3600 + int(line[9:11]) * 60 + int(line[11:13])
                for line in self.received.decode("ascii").split("\r\n") if line.startswith("$GPRMC,")]


def scenario_nmea_stream(tools, name):
    """The window at x64 feeding --nmea tcp: to two clients, one of which stops reading: the ticks
    keep their period, the other client receives every fix in order, as the stream file holds
    them; paused, the last fix comes again once a second with its clock running on; what the link
    tells shows in the title."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        start_with(session, ["--time-factor", "64", "--nmea", "tcp:0", "--nmea", "file:stream.nmea"])
        listening = wait_for("the port told on standard error",
                             lambda: re.search(r"^nmea: listening on 127\.0\.0\.1:(\d+)$", session.program_errors(),
                                               re.MULTILINE), 10)
        port = int(listening.group(1))
        window = session.wait_window(re.escape(MAIN_TITLE) + "( - nmea: listening on .*)? - \u00d764")
        reader = StreamClient(port)
        stalled = StreamClient(port, reads=False)
        # Two seconds of flight at x64 after the first fix the reader has: 128 simulated seconds.
        wait_for("the first fix at the reader", lambda: reader.clocks(), 5)
        started, first = time.monotonic(), reader.clocks()[0]
        time.sleep(2)
        flown_s = time.monotonic() - started
        clocks = reader.clocks()
        check(clocks == list(range(first, first + len(clocks))), f"the reader's fixes are not one a second: {clocks}")
        # Held up by the client that does not read, the window would fly at a fraction of its pace;
        # on a loaded machine it still keeps more than half of it.
        check(clocks[-1] - first > 32 * flown_s, f"{clocks[-1] - first} s of flight in {flown_s:.1f} s at x64")

        session.keys(window, "p")
        wait_for("the title to say paused", lambda: session.title(window).endswith(" - paused"), 2)
        paused_at = len(reader.clocks())
        time.sleep(2.5)
        again = reader.clocks()[paused_at:]
        check(2 <= len(again) <= 3, f"{len(again)} fixes in 2.5 s of pause, not one a second")
        check(again == list(range(reader.clocks()[paused_at - 1] + 1, reader.clocks()[paused_at - 1] + 1 + len(again))),
              f"the clock does not run on in the pause: {reader.clocks()[paused_at - 4:]}")
        # Eight clients are served: the ninth and tenth are refused, and the title says so while paused.
        others = [StreamClient(port) for _ in range(8)]
        wait_for("the title to tell the refused client",
                 lambda: re.fullmatch(re.escape(MAIN_TITLE) + r" - nmea: refused a client at 127\.0\.0\.1:\d+: "
                                      r"8 clients are served already - paused", session.title(window)), 5)
        session.keys(window, "p")
        wait_for("the title without the told line, five ticks on",
                 lambda: session.title(window) == MAIN_TITLE + " - \u00d764", 5)
        session.send_close_request(window)
        status = session.wait_exit()
        check(status == 0, f"the program ended with {status} after a close request, not 0")
        no_toolkit_complaints(session)
        with open(os.path.join(session.data_dir, "stream.nmea"), "rb") as stream_file:
            stream = stream_file.read()
        for client in [reader] + others:
            client.thread.join(10)
        check(stream.endswith(reader.received), "the reader's fixes are not the stream file's last ones")
        check(reader.received.startswith(b"$GPRMC,") and reader.received.endswith(b"\r\n"),
              "the reader's stream does not begin and end with a whole fix")
        served = [client for client in others if client.received]
        check(len(served) == 6, f"{len(served)} of the eight later clients were served, not the six with room")
        stalled.socket.close()


def scenario_track_error(tools, name):
    """A track that cannot be put in place at the end, its folder removed during the flight, is told
    in a box once the window has gone."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        os.makedirs(os.path.join(session.data_dir, "tracks"))
        start_with(session, ["--time-factor", "64", "--track", "tracks/flight.igc"])
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        track = os.path.join(session.data_dir, "tracks", "flight.igc")
        shutil.rmtree(os.path.join(session.data_dir, "tracks"))
        session.send_close_request(window)
        box = session.wait_window("Track error")
        check(not session.visible_windows(MAIN_TITLE + ".*"), "the box came before the main window had gone")
        text = box_text(session, box)
        check(text == f"cannot write {track}", f"the box says {text!r}")
        session.keys(box, "Return")
        status = session.wait_exit()
        check(status == 2, f"the program ended with {status} after a track that was not written, not 2")
        check(session.program_errors() == f"simulator_pc: cannot write {track}\n",
              f"standard error says {session.program_errors()!r}")
        check(sorted(os.listdir(session.data_dir)) == sorted(os.listdir(tools.fixture_dir)),
              f"the folder holds {sorted(os.listdir(session.data_dir))}")


def scenario_command_line(tools, name):
    """What the command line asks for, and a wrong one: status 2 with the reason and a hint."""
    for args, status, stdout_start in ((["--help"], 0, "usage: simulator_pc"), (["-h"], 0, "usage: simulator_pc"),
                                       (["--version"], 0, "simulator_pc ")):
        result = subprocess.run([*tools.program, *args], capture_output=True, text=True, timeout=10)
        check(result.returncode == status and result.stdout.startswith(stdout_start) and not result.stderr,
              f"{args}: status {result.returncode}, standard output {result.stdout[:40]!r}, error {result.stderr!r}")
    told = subprocess.run([*tools.program, "--help"], capture_output=True, text=True).stdout
    check("--user-data" in told, "--help does not tell of --user-data")
    # The keys, from the key table.
    for line in ("\nKeys:\n", "\n  +, =   ", "\n  Ctrl+O   ", "\n  P, Pause   "):
        check(line in told, f"--help does not tell the keys as {line!r}: {told!r}")
    bad_lines = [(["--bogus"], "unknown option --bogus"),
                 (["--time-factor", "3"], "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '3'"),
                 (["--track", "flight.txt"], "--track needs a file named .igc or .gpx, not 'flight.txt'"),
                 (["--autopilot=yes"], "--autopilot takes no value"),
                 (["--route"], "--route needs a value"),
                 (["--rout", "B_route.txt"], "unknown option --rout: did you mean --route? (see --help)"),
                 (["one", "two"], "unexpected argument 'two': the data folder is one"),
                 (["--user-data", "one"], "--user-data and a data folder (one) cannot both be given")]
    for args, reason in bad_lines:
        result = subprocess.run([*tools.program, *args], capture_output=True, text=True, timeout=10)
        expected = f"simulator_pc: ERROR: {reason}\nTry 'simulator_pc --help' for the options.\n"
        check(result.returncode == 2 and result.stderr == expected and not result.stdout,
              f"{args}: status {result.returncode}, standard error {result.stderr!r}")
    # A data folder that is not there, with a display to fly on.
    with Session(tools, name) as session:
        start_with(session, [os.path.join(session.work_dir, "missing")], cwd=session.work_dir)
        # Told in a box too, as a start from the desktop menu has no terminal.
        box = session.wait_window("simulator_pc")
        text = box_text(session, box)
        check(text.startswith(f"cannot use the data folder {session.work_dir}/missing"), f"the box says {text!r}")
        session.keys(box, "Return")
        status = session.wait_exit()
        errors = session.program_errors()
        check(status == 2 and errors.startswith(f"simulator_pc: cannot use the data folder {session.work_dir}/missing"),
              f"a missing data folder: status {status}, standard error {errors!r}")


def scenario_user_data(tools, name):
    """--user-data, as the desktop menu starts the program: the first time the folder is made and
    filled with the demo; later it is the user's, and a box tells which folder lacks its waypoints."""
    with Session(tools, name) as session:
        xdg = os.path.join(session.work_dir, "xdg")
        folder = os.path.join(xdg, "simulator_pc")
        start_with(session, ["--user-data"], cwd=session.work_dir, XDG_DATA_HOME=xdg)
        window = main_window_titled(session, MAIN_TITLE + FIRST_START_HINT)
        demo = demo_dir(tools)
        for file in os.listdir(demo):
            with open(os.path.join(demo, file), "rb") as original, open(os.path.join(folder, file), "rb") as copied:
                check(original.read() == copied.read(), f"{file} is not the demo's")
        session.send_close_request(window)
        check(session.wait_exit() == 0, "the first flight did not end with 0")
        check(sorted(os.listdir(folder)) == sorted(os.listdir(demo)), f"the folder holds {sorted(os.listdir(folder))}")

        os.remove(os.path.join(folder, "waypoints.txt"))
        start_with(session, ["--user-data"], cwd=session.work_dir, XDG_DATA_HOME=xdg)
        box = session.wait_window("Waypoint errors")
        text = box_text(session, box)
        check(text == f"No waypoints in {folder}", f"the box says {text!r}")
        session.keys(box, "Return")
        window = main_window_titled(session, MAIN_TITLE)
        session.send_close_request(window)
        check(session.wait_exit() == 0, "the second flight did not end with 0")
        check(not os.path.exists(os.path.join(folder, "waypoints.txt")), "the user's folder was filled again")


# What the title of a first start in the user's own data folder ends with, until the first key.
FIRST_START_HINT = " - F1: keys"


def help_of_the_keys(tools):
    """The keys as simulator_pc --help tells them: the lines after "Keys:" up to the blank line."""
    told = subprocess.run([*tools.program, "--help"], capture_output=True, text=True, timeout=10).stdout
    start = told.index("\nKeys:\n") + 1
    return told[start:told.index("\n\n", start) + 1]


def expect_box_of_the_keys(tools, session, box):
    text = box_text(session, box)
    check(text.startswith(help_of_the_keys(tools) + "\nButtons on the map:\n"),
          f"the box of the keys does not tell them as --help does: {text!r}")
    for button in ("Route", "--", "+", "<", ">"):
        check(f"\n  {button}  " in text, f"the box of the keys does not tell the button {button}: {text!r}")


def scenario_first_start(tools, name):
    """A pilot's first start from the desktop menu (--user-data: the folder made and filled with the
    demo): the title points to F1 until the first key; F1 shows the keys in a box while the ticks go
    on; the demo route is loaded; Page Up four times and A, and the time let run fast: the take-off,
    and the autopilot turns at the route's first waypoint."""
    with Session(tools, name) as session:
        xdg = os.path.join(session.work_dir, "xdg")
        folder = os.path.join(xdg, "simulator_pc")
        start_with(session, ["--user-data"], cwd=session.work_dir, XDG_DATA_HOME=xdg)
        flight = Flight(session, HeadlessFlight(tools, session.work_dir, demo_dir(tools)))
        flight.window = window = main_window_titled(session, MAIN_TITLE + FIRST_START_HINT)
        flight.first_tick_at = time.monotonic()
        session.move_pointer_away()
        # The route is loaded before the first tick, as the Route button would load it.
        flight.events = [(1, "route B_tour.txt")]
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick of a first start")

        session.keys(window, "F1")
        box = session.wait_window(KEYS_CAPTION)
        session.xdotool("windowmove", str(box), "300", "0")  # off the main window, as a user would
        check(session.title(window) == MAIN_TITLE, f"after the first key the title is {session.title(window)!r}")
        expect_box_of_the_keys(tools, session, box)
        flight.wait_into(2)
        flight.expect_frame(2, "a tick while the box of the keys is open")
        session.keys(box, "Return")
        session.wait_window_gone(box, KEYS_CAPTION)

        track_cell = (184, 236, 228, 252)  # the readout's text, without the map beside it
        straight_on = flight.client_picture().crop(*track_cell)
        session.keys(window, "Prior", "Prior", "Prior", "Prior", "a", *["bracketright"] * 6)
        wait_for("the title at x64", lambda: session.title(window) == MAIN_TITLE + " - \u00d764", 2)
        logbook = os.path.join(folder, "logbook.txt")
        wait_for("the take-off in the logbook", lambda: os.path.exists(logbook), 11 * TICK_S / 64 + 10, 0.05)
        flight.wait_picture("the autopilot's turn at ROXA", lambda p: p.crop(*track_cell).differences(straight_on),
                            timeout_s=20)
        close_and_expect_exit(session, flight)
        with open(logbook, "rb") as entries:
            check(entries.read() == b"Start 10 0\r\n", "the logbook does not hold the take-off alone")


# A screen of 1280 x 1024 pixels, on which the maximised window holds the picture at factor 3.
LARGE_SCREEN = (1280, 1024)
KEYS_CAPTION = "Keys"


def scenario_scaled(tools, name):
    """Maximised on a 1280 x 1024 screen (made as large as the screen: there is no window manager to
    maximise it here), the window shows the picture at factor 3: the headless picture of a client
    area a third of the window's at --scale 3, the two columns and the row left over in the dialog's
    grey; clicks at the buttons' places times 3 press them; I shows the airspace ahead; Ctrl and -
    shows the picture at 2, Ctrl and 0 back at 3; ? shows the box of the keys. At the default size, Ctrl and +
    grows the window to hold the picture at 2 and 3, as far as the screen holds it; and the window
    is never smaller than at its creation."""
    with Session(tools, name, screen=LARGE_SCREEN) as session:
        flight, window = start_flight(tools, session)
        session.move_pointer_away()
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick at the default size, at factor 1")
        session.xdotool("windowmove", str(window), "0", "0")
        session.xdotool("windowsize", str(window), str(LARGE_SCREEN[0]), str(LARGE_SCREEN[1]))
        resized_at = time.monotonic()
        wait_for("the window as large as the screen", lambda: session.geometry(window) == (0, 0, *LARGE_SCREEN), 3)
        core = (LARGE_SCREEN[0] // 3, LARGE_SCREEN[1] // 3)  # 426 x 341
        flight.command(f"resize {core[0]} {core[1]}", resized_at)
        tick = flight.ticks_run() + 1
        flight.wait_into(tick)
        flight.expect_frame(tick, "maximised, at factor 3", *core, scale=3)
        whole = flight.client_picture(*LARGE_SCREEN)
        left_over = [(x, y) for x in range(core[0] * 3, LARGE_SCREEN[0]) for y in range(0, LARGE_SCREEN[1], 7)]
        left_over += [(x, y) for x in range(0, LARGE_SCREEN[0], 7) for y in range(core[1] * 3, LARGE_SCREEN[1])]
        check(all(whole.pixel(x, y) == FACE for x, y in left_over), "what factor 3 leaves over is not the dialog's grey")
        check(session.title(window) == MAIN_TITLE, f"the title at the automatic factor is {session.title(window)!r}")

        flight.click(ZOOM_IN, scale=3)
        flight.command("zoom-in")
        flight.click(TURN_RIGHT, scale=3)
        flight.command("right")
        session.keys(window, "i")
        flight.command("airspace-info")
        tick += 1
        flight.wait_into(tick)
        flight.expect_frame(tick, "'+' and '>' clicked at factor 3, and I", *core, scale=3)

        # The Route button at factor 3 opens the file chooser; cancelled, the No route box.
        flight.click(ROUTE, scale=3)
        flight.command("route-cancel")
        chooser = session.wait_window(CHOOSER_TITLE)
        session.keys(chooser, "Escape")
        session.wait_window_gone(chooser, CHOOSER_TITLE)
        answer_box(session, "No route")

        session.keys(window, "ctrl+minus")
        flight.command(f"resize {LARGE_SCREEN[0] // 2} {LARGE_SCREEN[1] // 2}")
        check(session.title(window) == MAIN_TITLE + " - picture \u00d72", f"the title says {session.title(window)!r}")
        tick = flight.ticks_run() + 1
        flight.wait_into(tick)
        flight.expect_frame(tick, "Ctrl and - at factor 3", LARGE_SCREEN[0] // 2, LARGE_SCREEN[1] // 2, scale=2)
        session.keys(window, "ctrl+0")
        flight.command(f"resize {core[0]} {core[1]}")
        check(session.title(window) == MAIN_TITLE, f"back at the automatic factor the title says {session.title(window)!r}")
        session.keys(window, "question")
        box = session.wait_window(KEYS_CAPTION)
        expect_box_of_the_keys(tools, session, box)
        session.keys(box, "Return")
        session.wait_window_gone(box, KEYS_CAPTION)
        tick = flight.ticks_run() + 1
        flight.wait_into(tick)
        flight.expect_frame(tick, "Ctrl and 0", *core, scale=3)

        # Never smaller than at its creation; Ctrl and + grows it to hold the picture at 2, then 3,
        # and no further: 4 x 270 rows are more than the screen has.
        session.xdotool("windowsize", str(window), "100", "100")
        wait_for("the window at its smallest", lambda: session.geometry(window)[2:] == (240, 270), 3)
        for grown, factor in (((480, 540), 2), ((720, 810), 3), ((720, 810), 3)):
            session.keys(window, "ctrl+plus")
            wait_for(f"the window at factor {factor}", lambda: session.geometry(window)[2:] == grown, 3)
            check(session.title(window) == MAIN_TITLE + f" - picture \u00d7{factor}",
                  f"the title at factor {factor} says {session.title(window)!r}")
        close_and_expect_exit(session, flight)


def scenario_hidpi(tools, name):
    """At a display scale of 2 every pixel of the map is a sharp 2 x 2 square, and clicks land on
    the buttons where they are drawn."""
    with Session(tools, name) as session:
        flight, window = start_flight(tools, session, GDK_SCALE="2")
        check(session.geometry(window)[2:] == (480, 540), f"window of {session.geometry(window)[2:]} at scale 2")
        session.move_pointer_away()
        flight.wait_into(1)
        flight.expect_frame(1, "the first tick at scale 2", scale=2)
        flight.click(ZOOM_IN, scale=2)
        flight.command("zoom-in")
        flight.wait_into(2)
        flight.expect_frame(2, "'+' clicked at scale 2", scale=2)
        close_and_expect_exit(session, flight)


def scenario_no_display(tools, name):
    """Without a display the program says in one line why, ends with 2, a status that no dialog
    result has, and leaves its folder as it was."""
    work_dir = tempfile.mkdtemp(prefix=f"simpc-{name}-")
    data_dir = os.path.join(work_dir, "data")
    shutil.copytree(tools.fixture_dir, data_dir)
    unused = next(n for n in range(4000, 5000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    cases = [({}, "no display to show the window on (DISPLAY is not set)"),
             ({"DISPLAY": f":{unused}"}, f"cannot open display :{unused}"),
             ({"WAYLAND_DISPLAY": "simpc-none", "XDG_RUNTIME_DIR": work_dir}, "cannot open Wayland display simpc-none")]
    for given, reason in cases:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work_dir, "LANG": "C.UTF-8", **given}
        result = subprocess.run(tools.program, cwd=data_dir, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=10)
        check(result.returncode == 2, f"with {given or 'no display'} the exit status is {result.returncode}, not 2")
        check(result.stderr == f"simulator_pc: {reason}\n",
              f"with {given or 'no display'} standard error says {result.stderr!r}, not the reason in one line")
    check(sorted(os.listdir(data_dir)) == sorted(os.listdir(tools.fixture_dir)), "the program wrote in its folder")
    shutil.rmtree(work_dir)


def positions_fixture(tools, name):
    return os.path.normpath(os.path.join(tools.fixture_dir, "..", "..", "positions", "fixtures", name))


def headless_replay(tools, session, name, arguments, events=""):
    """The headless program replaying in a copy of the demo, started where the window was."""
    folder = os.path.join(session.work_dir, name)
    shutil.copytree(demo_dir(tools), folder)
    events_file = os.path.join(session.work_dir, name + "-events.txt")
    with open(events_file, "w") as written:
        written.write(events)
    subprocess.run([tools.headless, "--dir", folder, "--events", events_file, "--logbook", "none", *arguments],
                   cwd=session.work_dir, check=True, capture_output=True, timeout=60)


def scenario_replay_taken_over(tools, name):
    """A pilot's IGC file replayed at 64 times the speed against the demo's zones, taken over with a
    turn key: the title says so, the aircraft flies on beyond the recorded flight by dead reckoning,
    and the airspace report names each zone entered, as the headless program's does for the same
    press at the same tick; the track is the headless program's too."""
    with Session(tools, name) as session:
        shutil.copytree(demo_dir(tools), session.data_dir)
        shutil.copy(positions_fixture(tools, "short.igc"), session.work_dir)
        start_with(session, ["--time-factor", "64", "--replay", "short.igc", "--track", "flown.igc",
                             "--airspace-report", "report.csv", "--logbook", "none", "data"], cwd=session.work_dir)
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        session.move_pointer_away()
        time.sleep(5)  # some 80 ticks into the recorded flight's 213, in its circuit
        session.keys(window, "Left")
        taken_over = MAIN_TITLE + " - taken over from the replay - \u00d764"
        wait_for("the title to tell of the take-over", lambda: session.title(window) == taken_over, 2)
        time.sleep(10)  # beyond the recorded flight's last tick
        check(session.title(window) == taken_over, f"the title is {session.title(window)!r} beyond the recorded flight")
        session.send_close_request(window)
        check(session.wait_exit() == 0, "the program did not end with 0 after a close request")
        no_toolkit_complaints(session)

        flown = gpsbabel_fixes(os.path.join(session.work_dir, "flown.igc"))
        check(len(flown) > 230, f"the track holds {len(flown)} fixes: the aircraft did not fly on")
        headless_replay(tools, session, "replayed", ["--replay", "short.igc", "--track", "replayed.igc"])
        replayed = gpsbabel_fixes(os.path.join(session.work_dir, "replayed.igc"))
        # The first tick flown by dead reckoning is the first whose fix leaves the recorded flight's.
        taken_at = next(i for i, (a, b) in enumerate(zip(flown, replayed)) if a != b) + 1
        check(40 < taken_at < 200, f"the window took the turn over at tick {taken_at}")
        headless_replay(tools, session, "expected", ["--replay", "short.igc", "--ticks", str(len(flown)), "--track",
                                                     "expected.igc", "--airspace-report", "expected.csv"],
                        f"{taken_at} left\n")
        check(gpsbabel_fixes(os.path.join(session.work_dir, "expected.igc")) == flown,
              "the window's track is not the headless program's with the same press at the same tick")
        with open(os.path.join(session.work_dir, "report.csv"), "rb") as shown, \
                open(os.path.join(session.work_dir, "expected.csv"), "rb") as expected:
            report = shown.read()
            check(report == expected.read(), "the window's airspace report is not the headless program's")
        entered = [line.split(b",")[2] for line in report.splitlines() if b",enter," in line]
        check(entered and entered[0] == b"FIELD_CTR", f"the report names {entered} entered")


def scenario_replay_ended(tools, name):
    """A recorded flight that gives nothing to fly is a box "Replay error" and status 2, before the
    window shows; one that flies ends with the tick after its last fix: the picture stays as it is,
    and the title says that the replay has ended."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        with open(os.path.join(session.work_dir, "empty.igc"), "w") as empty:
            empty.write("AXXX no fixes\nHFDTE010203\n")
        start_with(session, ["--replay", "empty.igc", "data"], cwd=session.work_dir)
        box = session.wait_window("Replay error")
        text = box_text(session, box)
        check(text == "empty.igc: nothing to fly: no B record that reads in this IGC file", f"the box says {text!r}")
        check(not session.visible_windows(MAIN_TITLE + ".*"), "the window showed for a flight with nothing to fly")
        session.keys(box, "Return")
        check(session.wait_exit() == 2, "a flight with nothing to fly did not end with 2")
        check(session.program_errors() == f"simulator_pc: {text}\n", f"standard error says {session.program_errors()!r}")

        # The first 4 minutes of the short flight: 60 ticks, a second at x64.
        with open(positions_fixture(tools, "short.igc")) as igc:
            lines = igc.read().splitlines(keepends=True)
        with open(os.path.join(session.work_dir, "four_minutes.igc"), "w") as short:
            short.writelines(lines[:4 + 121])
        start_with(session, ["--time-factor", "64", "--replay", "four_minutes.igc", "data"], cwd=session.work_dir)
        window = main_window_titled(session, MAIN_TITLE + " - \u00d764")
        ended = MAIN_TITLE + " - the replay has ended - \u00d764"
        wait_for("the title to say that the replay has ended", lambda: session.title(window) == ended, 10)
        flight = Flight(session, None)
        flight.window = window
        session.move_pointer_away()
        time.sleep(0.3)
        held = flight.client_picture()
        time.sleep(0.5)  # eight ticks' time at x64
        check(not flight.client_picture().differences(held), "the map changed after the replay had ended")
        session.send_close_request(window)
        check(session.wait_exit() == 0, "the program did not end with 0 after a close request")
        no_toolkit_complaints(session)


def receiver_log(first, count):
    """A receiver's log: fix k at 12:00:00 + k s, northward from 57.7 N 11.9 E."""
    sentences = []
    for k in range(first, first + count):
        seconds = 12 * 3600 + k
        time_of_day = "%02d%02d%02d.00" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
        position = "57%07.4f,N,01154.0000,E" % (42 + 0.01 * k)
        sentences.append(sentence(f"GPRMC,{time_of_day},A,{position},36.0,0.0,140603,,,A"))
    return "".join(sentences)


def start_gpsfake(session, port, log_name, log):
    path = os.path.join(session.work_dir, log_name)
    with open(path, "w", newline="") as written:
        written.write(log)
    # A session of its own, so that its gpsd goes with it.
    fake = subprocess.Popen(["gpsfake", "-q", "-1", "-c", "0.2", "-P", str(port), path], cwd=session.work_dir,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)

    def listening():
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return True
        except OSError:
            return False
    wait_for("gpsfake's gpsd to listen", listening, 30, 0.1)
    return fake


def stop_gpsfake(fake):
    """gpsfake and the gpsd it started, which stays when gpsfake alone is ended."""
    try:
        os.killpg(fake.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    fake.wait()


def scenario_follow_gpsd(tools, name):
    """The map follows a private gpsd that gpsfake feeds from a log (never the system's daemon: a
    port the system chose free), tick by tick; when the log ends the title tells since when there is
    no fix, when gpsd goes that it is gone and tried again, and when a gpsd with a second log is back
    that it is followed again."""
    with Session(tools, name) as session:
        session.copy_fixture(tools.fixture_dir)
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        source = f"gpsd:127.0.0.1:{port}"
        following = MAIN_TITLE + f" - following {source}"
        no_fix = re.escape(MAIN_TITLE + f" - {source}") + "{}: no fix since 12:0[0-2]:[0-5][0-9]"
        fake = start_gpsfake(session, port, "first.nmea", receiver_log(0, 100))  # 20 s of fixes
        try:
            start_with(session, ["--follow", source, "--track", "followed.igc"])
            window = session.wait_window(re.escape(MAIN_TITLE) + ".*")
            wait_for("the title to say that gpsd is followed", lambda: session.title(window) == following, 10, 0.2)
            # The time runs as the receiver flies: ] and [ do nothing.
            session.keys(window, "bracketright", "bracketright", "bracketleft")
            time.sleep(0.3)
            check(session.title(window) == following, f"a time step changed the title to {session.title(window)!r}")
            wait_for("the title to tell since when there is no fix",
                     lambda: re.fullmatch(no_fix.format(""), session.title(window)), 30, 0.2)
            stop_gpsfake(fake)
            wait_for("the title to tell that gpsd is gone",
                     lambda: re.fullmatch(no_fix.format(" is gone, tried again"), session.title(window)), 3 * TICK_S)
            fake = start_gpsfake(session, port, "second.nmea", receiver_log(200, 100))
            wait_for("the title to tell of the fixes again", lambda: session.title(window) == following, 4 * TICK_S, 0.2)
            session.send_close_request(window)
            check(session.wait_exit() == 0, "the program did not end with 0 after a close request")
        finally:
            stop_gpsfake(fake)
        # Tick by tick: each tick of a fix stands on one of the logs' fixes, in their order.
        flown = gpsbabel_fixes(os.path.join(session.data_dir, "followed.igc"))
        along = [round((float(fix[0]) - 57.7) * 6000) for fix in flown if float(fix[1]) == 11.9]
        first = [k for k in along if 0 <= k < 100]
        second = [k for k in along if 200 <= k < 300]
        check(len(first) >= 3 and len(second) >= 1 and along == sorted(along),
              f"the ticks do not follow the logs' fixes: {flown}")


# The data folder the scenarios fly in.
FIXTURE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "hosts", "fixture"))
# Every scenario with its data folder, in the order the tests run: the flights that wait for the
# take-off in tick 11 first, so that the others run beside them. CMake adds a test for each
# (desktop_test.py --list).
SCENARIOS = {
    "keys_and_logbook": (scenario_keys_and_logbook, FIXTURE),
    "logbook_kept": (scenario_logbook_kept, FIXTURE),
    "logbook_lost_at_the_end": (scenario_logbook_lost_at_the_end, FIXTURE),
    "route": (scenario_route, FIXTURE),
    "window": (scenario_window, FIXTURE),
    "no_waypoints": (scenario_no_waypoints, FIXTURE),
    "buttons": (scenario_buttons, FIXTURE),
    "hidpi": (scenario_hidpi, FIXTURE),
    "no_display": (scenario_no_display, FIXTURE),
    "close_with_a_dialog_open": (scenario_close_with_a_dialog_open, FIXTURE),
    "time": (scenario_time, FIXTURE),
    "landing": (scenario_landing, FIXTURE),
    "autopilot_track": (scenario_autopilot_track, FIXTURE),
    "track_error": (scenario_track_error, FIXTURE),
    "command_line": (scenario_command_line, FIXTURE),
    "user_data": (scenario_user_data, FIXTURE),
    "first_start": (scenario_first_start, FIXTURE),
    "scaled": (scenario_scaled, FIXTURE),
    "logbook_pipe": (scenario_logbook_pipe, FIXTURE),
    "track_beside": (scenario_track_beside, FIXTURE),
    "signals": (scenario_signals, FIXTURE),
    "nmea_stream": (scenario_nmea_stream, FIXTURE),
    "replay_taken_over": (scenario_replay_taken_over, FIXTURE),
    "replay_ended": (scenario_replay_ended, FIXTURE),
    "follow_gpsd": (scenario_follow_gpsd, FIXTURE),
    "second_signal": (scenario_second_signal, FIXTURE),
}

if __name__ == "__main__":
    sys.exit(run_scenarios(SCENARIOS))
