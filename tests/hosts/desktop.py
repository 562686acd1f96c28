"""What the desktop tests need to meet a desktop program (simulator_pc, or simulator_pc.exe under
Wine) as a user does: an X server, the program in a folder of data files, the mouse and keyboard
through xdotool, screenshots and pictures through ImageMagick, the clipboard through xclip, and
the pictures that the headless program draws for the same flight to compare them with.

The window's picture is the core's drawing, and the core runs the same in the headless program.
So a screenshot of the window after tick K must equal the headless program's picture after tick
K when both were given the same commands before the same ticks (pixel for pixel on Linux; at the
places where both draw the same on Windows, whose lines and font are its own). Ticks come every 4
seconds of real time here; the tests act early in a tick's interval and tell from the clock which
tick a command went in before.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

TICK_S = 4.0
# A command whose moment lies this close to a tick cannot be placed before or after it.
TICK_MARGIN_S = 0.25
CLIENT_WIDTH, CLIENT_HEIGHT = 240, 270
MAIN_TITLE = "Simulator_PC Program"
CHOOSER_TITLE = "Open Route File"
ROUTE_ERROR = "Route error"
LOGBOOK_ERROR = "Logbook error"

SKY = (150, 196, 255)
GROUND = (196, 255, 196)
BLUE = (0, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (240, 240, 240)  # the dialog's own colour, where the map has not been drawn

# What the tests run besides the programs.
TOOLS_NEEDED = ("Xvfb", "xdotool", "import", "convert", "xprop", "xclip")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout_s, interval_s=0.05):
    """Polls probe() until it gives something true, and returns that."""
    deadline = time.monotonic() + timeout_s
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout_s} s waiting for {what}")
        time.sleep(interval_s)


def missing_tools():
    return [tool for tool in TOOLS_NEEDED if shutil.which(tool) is None]


# ---- Pictures -------------------------------------------------------------------------------

class Picture:
    """An RGB picture, 3 bytes a pixel, row after row from the top."""

    def __init__(self, width, height, data):
        assert len(data) == width * height * 3, (width, height, len(data))
        self.width, self.height, self.data = width, height, bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, right, bottom):
        rows = [self.data[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Picture(right - left, bottom - top, b"".join(rows))

    def differences(self, other, ignore=()):
        """Pixels where the two differ, outside the rectangles (left, top, right, bottom) to ignore."""
        assert (self.width, self.height) == (other.width, other.height)
        found = []
        for y in range(self.height):
            start = y * self.width * 3
            if self.data[start:start + self.width * 3] == other.data[start:start + self.width * 3]:
                continue
            for x in range(self.width):
                if any(l <= x < r and t <= y < b for (l, t, r, b) in ignore):
                    continue
                if self.pixel(x, y) != other.pixel(x, y):
                    found.append((x, y))
        return found

    def box_of(self, colour):
        """The smallest rectangle (left, top, right, bottom) that holds every pixel of the colour."""
        points = [(x, y) for y in range(self.height) for x in range(self.width) if self.pixel(x, y) == colour]
        if not points:
            return None
        xs, ys = [x for x, _ in points], [y for _, y in points]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def write_png(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", path],
                       input=self.data, check=True, timeout=30)


def picture_from_ppm(data):
    """A binary PPM of 8 bits a channel, as ImageMagick writes it: P6, width, height, 255, pixels."""
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    check(fields[0] == b"P6" and fields[3] == b"255", f"not an 8-bit PPM: {fields}")
    width, height = int(fields[1]), int(fields[2])
    return Picture(width, height, data[position + 1:position + 1 + width * height * 3])


def read_picture(path):
    """Any picture file ImageMagick reads, the headless program's PNG files among them."""
    result = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, timeout=30)
    check(result.returncode == 0, f"{path} cannot be read: {result.stderr.decode(errors='replace').strip()}")
    return picture_from_ppm(result.stdout)


# ---- The X server and the program -----------------------------------------------------------

def start_xvfb(screen, log_path):
    """An Xvfb server on the first free display number; the server and the display's name."""
    read_end, write_end = os.pipe()
    # The server takes the first free display number itself, so tests can run side by side.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=open(log_path, "wb"))
    os.close(write_end)
    # The number and its line feed come in two writes, and the server gives up if the second
    # finds the pipe closed.
    answer = b""
    deadline = time.monotonic() + 15
    while not answer.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
        chunk = os.read(read_end, 32) if ready else b""
        if not chunk:
            break
        answer += chunk
    os.close(read_end)
    number = answer.decode().strip()
    if not (answer.endswith(b"\n") and number.isdigit()):
        server.kill()
        server.wait()
        raise Failure("Xvfb did not start")
    return server, ":" + number


class Session:
    """The program's folder, an X server (of the test's own unless a display is given), and the
    tools that work on both (see run_scenarios)."""

    def __init__(self, tools, name, screen=(1024, 768), display=None):
        self.tools = tools
        self.name = name
        self.screen = screen
        self.display = display
        self.server = None
        self.program = None
        self.program_log = None
        self.started_at = None
        self.shots = 0

    def __enter__(self):
        # A short path, so that the route test can build a path of a given length below it.
        self.work_dir = os.path.realpath(tempfile.mkdtemp(prefix=f"simpc-{self.name}-"))
        self.home = os.path.join(self.work_dir, "home")
        os.makedirs(self.home)
        self.data_dir = os.path.join(self.work_dir, "data")
        if self.display is None:
            self.server, self.display = start_xvfb(self.screen, os.path.join(self.work_dir, "xvfb.log"))
        return self

    def __exit__(self, *exc):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.server is not None:
            self.server.terminate()
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        if exc[0] is None:
            shutil.rmtree(self.work_dir, ignore_errors=True)
        else:
            print(f"the session's files are kept in {self.work_dir}", file=sys.stderr)
        return False

    def environment(self, **extra):
        # A user's desktop without its settings: a home of the test's own, no accessibility bus.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "DISPLAY": self.display,
               "LANG": "C.UTF-8", "NO_AT_BRIDGE": "1", "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
               "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
               "XDG_CACHE_HOME": os.path.join(self.home, ".cache")}
        # A display that was given may want its key, as xvfb-run's does.
        if self.server is None and "XAUTHORITY" in os.environ:
            env["XAUTHORITY"] = os.environ["XAUTHORITY"]
        env.update(extra)
        return env

    def run(self, *command, check_status=True):
        result = subprocess.run(command, env=self.environment(), capture_output=True, text=True, timeout=30)
        if check_status and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.run("xdotool", *args)

    # -- the program --

    def copy_fixture(self, fixture_dir, leave_out=()):
        shutil.copytree(fixture_dir, self.data_dir)
        for name in leave_out:
            os.remove(os.path.join(self.data_dir, name))

    def start_program(self, **extra_env):
        self.program_log = os.path.join(self.work_dir, "program.log")
        self.started_at = time.monotonic()
        self.program = subprocess.Popen(self.tools.program, cwd=self.data_dir, env=self.environment(**extra_env),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=open(self.program_log, "wb"))

    def program_errors(self):
        with open(self.program_log, errors="replace") as log:
            return log.read()

    def wait_exit(self, timeout_s=5):
        try:
            return self.program.wait(timeout_s)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout_s} s") from None

    def send_close_request(self, window):
        """As a window manager does when the user clicks the close box (tools.closer)."""
        self.run(self.tools.closer, str(window))

    def expect_running(self):
        check(self.program.poll() is None, f"the program ended with {self.program.poll()}: {self.program_errors()}")

    # -- windows --

    def visible_windows(self, title):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        return [int(line) for line in result.stdout.split()]

    def wait_window(self, title, timeout_s=10):
        return wait_for(f"a window '{title}'", lambda: (self.visible_windows(title) or [None])[0], timeout_s)

    def wait_window_gone(self, window, title, timeout_s=5):
        wait_for(f"window '{title}' to go", lambda: window not in self.visible_windows(title), timeout_s)

    def title(self, window):
        return self.xdotool("getwindowname", str(window)).strip()

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", str(window)).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def property(self, window, name):
        return self.run("xprop", "-id", str(window), name)

    def focus(self, window):
        # No window manager gives the focus here, so the test gives it, as a click on a window would.
        self.xdotool("windowfocus", "--sync", str(window))

    def keys(self, window, *keys):
        self.focus(window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, window, text, delay_ms=15):
        self.focus(window)
        self.xdotool("type", "--delay", str(delay_ms), text)

    def click_at(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def move_pointer_away(self):
        self.xdotool("mousemove", str(self.screen[0] - 5), str(self.screen[1] - 5))

    def clipboard(self):
        """The text on the clipboard, as a program the user pastes into gets it."""
        return self.run("xclip", "-out", "-selection", "clipboard", check_status=False)

    # -- screenshots --

    def screenshot(self, left, top, width, height):
        data = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                               "+repage", "-depth", "8", "ppm:-"], env=self.environment(), capture_output=True,
                              timeout=30, check=True).stdout
        return picture_from_ppm(data)

    def window_picture(self, window):
        return self.screenshot(*self.geometry(window))

    def save(self, picture, name):
        self.shots += 1
        path = os.path.join(self.work_dir, f"{self.shots:02d}-{name}.png")
        picture.write_png(path)
        return path


# ---- The same flight in the headless program ------------------------------------------------

class HeadlessFlight:
    """What the headless program draws for a list of (tick, command) events: its picture after
    each tick (at a scale of the pictures, --scale), and its trace."""

    FLIGHT_TICKS = 40

    def __init__(self, tools, work_dir, data_dir):
        self.tools, self.work_dir, self.data_dir = tools, work_dir, data_dir
        self.runs = {}

    def _run(self, events, scale=1):
        key = (tuple(events), scale)
        if key not in self.runs:
            run_dir = os.path.join(self.work_dir, f"headless-{len(self.runs) + 1}")
            shutil.copytree(self.data_dir, os.path.join(run_dir, "data"), ignore=shutil.ignore_patterns("logbook.txt"))
            with open(os.path.join(run_dir, "events.txt"), "w") as events_file:
                events_file.writelines(f"{t} {command}\n" for t, command in events)
            subprocess.run([self.tools.headless, "--dir", os.path.join(run_dir, "data"), "--ticks",
                            str(self.FLIGHT_TICKS), "--events", os.path.join(run_dir, "events.txt"),
                            "--frames", os.path.join(run_dir, "frames"), "--trace", os.path.join(run_dir, "trace.txt"),
                            "--scale", str(scale)],
                           check=True, capture_output=True, timeout=60)
            self.runs[key] = (run_dir, {})
        return self.runs[key]

    def frame(self, tick, events, scale=1):
        run_dir, pictures = self._run(events, scale)
        if tick not in pictures:
            pictures[tick] = read_picture(os.path.join(run_dir, "frames", f"tick-{tick:04d}.png"))
        return pictures[tick]

    def trace(self, tick, events):
        """The trace lines of one tick, split into their fields."""
        run_dir, _ = self._run(events)
        lines, in_tick = [], False
        with open(os.path.join(run_dir, "trace.txt")) as trace:
            for line in trace:
                if line.startswith("tick "):
                    in_tick = line.split() == ["tick", str(tick)]
                elif in_tick:
                    lines.append(line.split())
        return lines


class Flight:
    """A desktop program flying in a session, with the clock of its ticks and the commands given so far."""

    def __init__(self, session, headless):
        self.session, self.headless = session, headless
        self.events = []

    def start(self, **extra_env):
        self.session.start_program(**extra_env)
        self.window = self.session.wait_window(MAIN_TITLE)
        # The posted first tick runs as the window shows; the timer's ticks follow every 4 s.
        self.first_tick_at = time.monotonic()
        return self.window

    def tick_time(self, tick):
        return self.first_tick_at + (tick - 1) * TICK_S

    def ticks_run(self, moment=None):
        moment = time.monotonic() if moment is None else moment
        return int((moment - self.first_tick_at) // TICK_S) + 1

    def next_tick(self, moment=None):
        """The tick that a command given at the moment goes in before."""
        moment = time.monotonic() if moment is None else moment
        tick = self.ticks_run(moment) + 1
        check(min(moment - self.tick_time(tick - 1), self.tick_time(tick) - moment) > TICK_MARGIN_S,
              "a command fell too close to a tick to tell which tick it went in before")
        return tick

    def wait_into(self, tick, offset_s=0.4):
        """Waits until tick has run and offset_s more have passed."""
        delay = self.tick_time(tick) + offset_s - time.monotonic()
        check(delay > -1.0, f"the test fell behind the ticks: tick {tick} is long past")
        if delay > 0:
            time.sleep(delay)

    def command(self, name, moment=None):
        self.events.append((self.next_tick(moment), name))

    def client_origin(self):
        x, y, _, _ = self.session.geometry(self.window)
        return x, y

    def client_picture(self, width=CLIENT_WIDTH, height=CLIENT_HEIGHT):
        x, y = self.client_origin()
        return self.session.screenshot(x, y, width, height)

    def wait_picture(self, what, condition, width=CLIENT_WIDTH, height=CLIENT_HEIGHT, timeout_s=2):
        """Polls the client area until its picture meets the condition, and returns that picture."""
        def probe():
            picture = self.client_picture(width, height)
            return picture if condition(picture) else None
        return wait_for(what, probe, timeout_s)

    def expect_frame(self, tick, what, width=CLIENT_WIDTH, height=CLIENT_HEIGHT, scale=1, picture=None):
        """The window shows the headless picture of tick for the commands so far: of width x height
        pixels of the core, each shown as a square of scale x scale, as --scale draws it."""
        check(self.ticks_run() == tick, f"{what}: expected to look at tick {tick}, but {self.ticks_run()} ticks have run")
        expected = self.headless.frame(tick, self.events, scale)
        check((expected.width, expected.height) == (width * scale, height * scale), f"{what}: the headless picture "
              f"is {expected.width}x{expected.height}, not {width * scale}x{height * scale}")
        deadline = time.monotonic() + 1.0
        while True:
            shown = picture if picture is not None else self.client_picture(width * scale, height * scale)
            differing = shown.differences(expected)
            if not differing or picture is not None or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        if differing:
            shot = self.session.save(shown, f"tick{tick}-shown")
            want = self.session.save(expected, f"tick{tick}-expected")
            raise Failure(f"{what}: after tick {tick} the window differs from the headless picture in "
                          f"{len(differing)} pixels, first at {differing[0]}; see {shot} and {want}")
        return shown

    def click(self, control_rect, scale=1):
        left, top, right, bottom = control_rect
        x, y = self.client_origin()
        self.session.click_at(x + (left + right) * scale // 2, y + (top + bottom) * scale // 2)
        self.session.move_pointer_away()


def run_scenarios(scenarios, argv=None):
    """The command line of a desktop test, SCENARIO and the tools; runs the scenario and gives
    the exit status (77: skipped, for a tool of the tests is not installed). scenarios is the
    harness's table: each name with its scenario and the data folder it flies in, in the order
    the tests are to run; `--list` prints the names in that order, one a line, and CMake adds a
    test for each. A scenario is given the tools: program, the command that starts the desktop
    program; headless, the Linux headless program; fixture_dir, the data folder to fly in (the
    table's, unless --fixture names another); closer and read_box, the helpers a host needs."""
    import argparse
    argv = sys.argv[1:] if argv is None else argv
    if argv == ["--list"]:
        print("\n".join(scenarios))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--program", required=True, nargs="+")
    parser.add_argument("--headless", required=True)
    parser.add_argument("--fixture", dest="fixture_dir")
    parser.add_argument("--closer")
    parser.add_argument("--read-box", nargs="+")
    tools = parser.parse_args(argv)
    scenario, fixture_dir = scenarios[tools.scenario]
    tools.fixture_dir = tools.fixture_dir or fixture_dir
    missing = missing_tools()
    if missing:
        print(f"skipped {tools.scenario}: {', '.join(missing)} not installed", file=sys.stderr)
        return 77
    started = time.monotonic()
    try:
        scenario(tools, tools.scenario)
    except Failure as failure:
        print(f"FAILED {tools.scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {tools.scenario} in {time.monotonic() - started:.1f} s")
    return 0


def run_under_xvfb(command):
    """Runs a command with DISPLAY set to an X server of its own, and gives its exit status."""
    work_dir = tempfile.mkdtemp(prefix="simpc-xvfb-")
    server, display = start_xvfb((1024, 768), os.path.join(work_dir, "xvfb.log"))
    try:
        return subprocess.run(command, env={**os.environ, "DISPLAY": display}).returncode
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work_dir, ignore_errors=True)


if __name__ == "__main__":
    # desktop.py COMMAND [ARGUMENT...]: the command on an X server of its own.
    if len(sys.argv) < 2:
        sys.exit("usage: desktop.py COMMAND [ARGUMENT...]")
    sys.exit(run_under_xvfb(sys.argv[1:]))
