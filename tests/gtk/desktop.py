"""What the desktop tests need to meet simulator_pc as a user does: an X server of their own,
the program in a folder of data files, the mouse and keyboard through xdotool, screenshots, and
the pictures that the headless program draws for the same flight to compare them with.

The window's picture is the core's drawing, pixel for pixel, and the core runs the same in the
headless program. So a screenshot of the window after tick K must equal the headless program's
picture after tick K when both were given the same commands before the same ticks. Ticks come
every 4 seconds of real time here; the tests act early in a tick's interval and tell from the
clock which tick a command went in before.
"""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TICK_S = 4.0
# A command whose moment lies this close to a tick cannot be placed before or after it.
TICK_MARGIN_S = 0.25
CLIENT_WIDTH, CLIENT_HEIGHT = 240, 270
MAIN_TITLE = "Simulator_PC Program"

SKY = (150, 196, 255)
GROUND = (196, 255, 196)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
FACE = (240, 240, 240)  # the dialog's own colour, where the map has not been drawn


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

    def scaled(self, factor):
        rows = []
        for y in range(self.height):
            row = b"".join(self.data[i:i + 3] * factor for i in range(y * self.width * 3, (y + 1) * self.width * 3, 3))
            rows.extend([row] * factor)
        return Picture(self.width * factor, self.height * factor, b"".join(rows))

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

    def write_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        raw = b"".join(b"\x00" + self.data[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_png(path):
    """An 8-bit RGB, RGBA or palette PNG without interlacing, as the headless program writes them."""
    with open(path, "rb") as source:
        data = source.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    position, idat, header, palette = 8, b"", None, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    check(depth == 8 and colour_type in (2, 3, 6) and interlace == 0, f"{path}: unexpected PNG format {header}")
    channels = {2: 3, 3: 1, 6: 4}[colour_type]
    stride = width * channels
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    out = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        if channels == 4:
            out += b"".join(bytes(line[i:i + 3]) for i in range(0, stride, 4))
        elif channels == 1:
            out += b"".join(palette[3 * index:3 * index + 3] for index in line)
        else:
            out += line
        previous = line
    return Picture(width, height, out)


# ---- The X server and the program -----------------------------------------------------------

class Session:
    """An Xvfb server of the test's own, the program's folder, and the tools that work on both."""

    def __init__(self, tools, name, screen=(1024, 768)):
        self.tools = tools
        self.name = name
        self.screen = screen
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
        read_end, write_end = os.pipe()
        # The server takes the first free display number itself, so tests can run side by side.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.work_dir, "xvfb.log"), "wb"))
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
        check(answer.endswith(b"\n") and number.isdigit(), "Xvfb did not start")
        self.display = ":" + number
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
        self.program_log = os.path.join(self.work_dir, "simulator_pc.log")
        self.started_at = time.monotonic()
        self.program = subprocess.Popen([self.tools.program], cwd=self.data_dir, env=self.environment(**extra_env),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=open(self.program_log, "wb"))

    def program_errors(self):
        with open(self.program_log, errors="replace") as log:
            return log.read()

    def wait_exit(self, timeout_s=5):
        try:
            return self.program.wait(timeout_s)
        except subprocess.TimeoutExpired:
            raise Failure(f"simulator_pc did not end within {timeout_s} s") from None

    def send_close_request(self, window):
        self.run(self.tools.closer, str(window))

    # -- windows --

    def visible_windows(self, title):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        return [int(line) for line in result.stdout.split()]

    def wait_window(self, title, timeout_s=10):
        return wait_for(f"a window '{title}'", lambda: (self.visible_windows(title) or [None])[0], timeout_s)

    def wait_window_gone(self, window, title, timeout_s=5):
        wait_for(f"window '{title}' to go", lambda: window not in self.visible_windows(title), timeout_s)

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

    def move_pointer_away(self):
        self.xdotool("mousemove", str(self.screen[0] - 5), str(self.screen[1] - 5))

    # -- screenshots --

    def screenshot(self, left, top, width, height):
        data = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                               "-depth", "8", "rgb:-"], env=self.environment(), capture_output=True, timeout=30,
                              check=True).stdout
        return Picture(width, height, data)

    def save(self, picture, name):
        self.shots += 1
        path = os.path.join(self.work_dir, f"{self.shots:02d}-{name}.png")
        picture.write_png(path)
        return path


class Tools:
    def __init__(self, program, headless, closer, fixture_dir):
        self.program, self.headless, self.closer, self.fixture_dir = program, headless, closer, fixture_dir


# ---- The same flight in the headless program ------------------------------------------------

class HeadlessFlight:
    """The pictures the headless program draws after each tick for a list of (tick, command) events."""

    def __init__(self, tools, work_dir, data_dir):
        self.tools, self.work_dir, self.data_dir = tools, work_dir, data_dir
        self.runs = {}

    def frame(self, tick, events):
        key = tuple(events)
        if key not in self.runs:
            run_dir = os.path.join(self.work_dir, f"headless-{len(self.runs) + 1}")
            shutil.copytree(self.data_dir, os.path.join(run_dir, "data"), ignore=shutil.ignore_patterns("logbook.txt"))
            with open(os.path.join(run_dir, "events.txt"), "w") as events_file:
                events_file.writelines(f"{t} {command}\n" for t, command in events)
            subprocess.run([self.tools.headless, "--dir", os.path.join(run_dir, "data"), "--ticks", "40",
                            "--events", os.path.join(run_dir, "events.txt"), "--frames", os.path.join(run_dir, "frames")],
                           check=True, capture_output=True, timeout=60)
            self.runs[key] = (os.path.join(run_dir, "frames"), {})
        frames_dir, pictures = self.runs[key]
        if tick not in pictures:
            pictures[tick] = read_png(os.path.join(frames_dir, f"tick-{tick:04d}.png"))
        return pictures[tick]


class Flight:
    """simulator_pc flying in a session, with the clock of its ticks and the commands given so far."""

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
        """The window shows the headless picture of tick for the commands so far."""
        check(self.ticks_run() == tick, f"{what}: expected to look at tick {tick}, but {self.ticks_run()} ticks have run")
        expected = self.headless.frame(tick, self.events)
        check((expected.width, expected.height) == (width, height), f"{what}: the headless picture is "
              f"{expected.width}x{expected.height}, not {width}x{height}")
        if scale != 1:
            expected = expected.scaled(scale)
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
        self.session.xdotool("mousemove", str(x + (left + right) * scale // 2), str(y + (top + bottom) * scale // 2),
                             "click", "1")
        self.session.move_pointer_away()
