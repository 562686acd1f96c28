#!/usr/bin/python3
"""The position stream of the headless program, paced in real time, read by real clients.

usage: stream_clients.py --list
       stream_clients.py SCENARIO HEADLESS DEMO_DIR [WRAPPER...]

Each scenario flies the demo flight (its events file: the route on the autopilot) for a few ticks
with --time-factor and --state, feeds what it sends to its clients on loopback only, at ports the
system chooses, and compares what they read with the fixes worked out from the state lines
(stream_model.py). gpsd is Debian's own, started here on a private port with its own control
socket, never the system's daemon or its port 2947. WRAPPER runs the program (wine, for the Windows
build: only the scenarios that a Windows program has). Every wait is bounded in time.
"""

import json
import math
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stream_model  # noqa: E402

KNOTS_TO_MPS = 1852 / 3600
WAIT = 30  # seconds: the longest any one step may take on a loaded machine


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def free_port(kind=socket.SOCK_STREAM):
    """A port the system chose on 127.0.0.1 and let go again, for a program that needs a number."""
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Program:
    """The headless program flying in the work folder, its standard error read as it comes."""

    def __init__(self, context, arguments):
        command = context.wrapper + [context.program, "--dir", "demo", "--events", "demo/events.txt",
                                     "--state", "state.txt"] + arguments
        self.process = subprocess.Popen(command, cwd=context.work, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stderr:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def line_starting(self, start, wait=WAIT):
        """The first line of standard error that begins so, waited for."""
        deadline = time.monotonic() + wait
        with self.changed:
            while True:
                for line in self.lines:
                    if line.startswith(start):
                        return line
                left = deadline - time.monotonic()
                check(left > 0 and self.reader.is_alive(), f"no line '{start}...' on standard error: {self.lines}")
                self.changed.wait(min(left, 0.5))

    def told_port(self):
        return int(self.line_starting("nmea: listening on 127.0.0.1:").rsplit(":", 1)[1])

    def finish(self):
        """The exit status, once the run has ended."""
        try:
            status = self.process.wait(timeout=WAIT * 4)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the run did not end")
        self.reader.join(WAIT)
        return status

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Context:
    def __init__(self, program, demo, wrapper, work):
        self.program, self.wrapper, self.work = program, wrapper, work
        shutil.copytree(demo, os.path.join(work, "demo"))
        self.cleanups = []

    def path(self, name):
        return os.path.join(self.work, name)

    def fly(self, arguments):
        program = Program(self, arguments)
        self.cleanups.append(program.stop)
        return program

    def fixes(self):
        """The fixes of the flight as worked out from its state lines, by their clock."""
        states = stream_model.read_state_lines(self.path("state.txt"))
        demo = self.path("demo")
        route = stream_model.read_route(os.path.join(demo, "B_tour.txt"),
                                        stream_model.read_waypoints(os.path.join(demo, "waypoints.txt")))
        rows = stream_model.stream_fixes(states, route)
        return states, {int(row[6]): row for row in rows}


def time_of_day(clock):
    return "%02d:%02d:%02d" % (clock // 3600 % 24, clock // 60 % 60, clock % 60)


def clock_of_rmc(sentence):
    hhmmss = sentence.split(",")[1]
    return int(hhmmss[0:2]) * 3600 + int(hhmmss[2:4]) * 60 + int(hhmmss[4:6])


def fixes_in_order(stream, first_clock, count, what):
    """The RMC sentences of a stream: whole, checksummed, one a second from first_clock on."""
    sentences = stream.decode("ascii").split("\r\n")
    check(sentences[-1] == "", f"{what} ends in the middle of a sentence")
    rmcs = []
    for sentence in sentences[:-1]:
        check(sentence.startswith("$") and len(sentence) + 2 <= 82, f"{what}: not a sentence: {sentence!r}")
        body, _, checksum = sentence[1:].partition("*")
        total = 0
        for byte in body.encode("ascii"):
            total ^= byte
        check(checksum == "%02X" % total, f"{what}: a wrong checksum: {sentence!r}")
        if sentence.startswith("$GPRMC,"):
            rmcs.append(sentence)
    clocks = [clock_of_rmc(rmc) for rmc in rmcs]
    check(clocks == [first_clock + i for i in range(count)],
          f"{what}: {len(clocks)} fixes from {clocks[:1]} to {clocks[-1:]}, not {count} from {first_clock} a second apart")
    return rmcs


# ---- gpsd ----

class Gpsd:
    """A gpsd of the test's own: its port and control socket private, watched by gpspipe -w."""

    def __init__(self, context, devices=()):
        self.port = free_port()
        self.control = context.path("gpsd.sock")
        self.log = context.path("gpsd.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(["gpsd", "-N", "-n", "-S", str(self.port), "-F", self.control] +
                                            list(devices), stdout=subprocess.DEVNULL, stderr=log)
        context.cleanups.append(self.stop)
        deadline = time.monotonic() + WAIT
        while not self._answers():
            if self.process.poll() is not None:
                with open(self.log, errors="replace") as log:
                    raise Failure("gpsd ended: " + log.read())
            check(time.monotonic() < deadline, "gpsd does not answer on its port")
            time.sleep(0.05)
        self.reports = open(context.path("gpspipe.json"), "w+b")
        self.pipe = subprocess.Popen(["gpspipe", "-w", f"127.0.0.1:{self.port}"], stdout=self.reports,
                                     stderr=subprocess.DEVNULL)
        context.cleanups.append(self.stop_pipe)
        # Watching once its WATCH has been answered.
        while b'"class":"WATCH"' not in self._reported():
            check(self.pipe.poll() is None and time.monotonic() < deadline, "gpspipe does not watch")
            time.sleep(0.05)

    def _answers(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False

    def _reported(self):
        self.reports.flush()
        with open(self.reports.name, "rb") as reported:
            return reported.read()

    def add(self, device):
        """A device added through the control socket, as gpsdctl does."""
        with socket.socket(socket.AF_UNIX) as control:
            control.settimeout(WAIT)
            control.connect(self.control)
            control.sendall(f"+{device}\r\n".encode())
            answer = control.recv(64)
        if not answer.startswith(b"OK"):
            with open(self.log, errors="replace") as log:
                raise Failure(f"gpsd does not take {device} ({answer!r}): {log.read()}")

    def positions(self, settle=1.0):
        """The TPV reports with a time, once gpsd has had time to report the last fix."""
        time.sleep(settle)
        self.stop_pipe()
        reports = []
        for line in self._reported().splitlines():
            report = json.loads(line)
            if report.get("class") == "TPV" and "time" in report and "lat" in report:
                reports.append(report)
        return reports

    def stop_pipe(self):
        if self.pipe.poll() is None:
            self.pipe.terminate()
            self.pipe.wait()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def check_reports_against_fixes(reports, context, ticks, synchronised_after=0):
    """One TPV a simulated second for every fix of the flight, each the fix's position, speed and
    track to the sentences' precision. gpsd dates the year 2000 a GPS week rollover later (1024
    weeks, 2019), so only the time of day is compared; it reports the first second more than once
    while it learns which sentence ends a fix. On a serial device gpsd first hunts for the speed of
    the line: the fixes from its first report on, at most synchronised_after seconds of the flight
    after the first."""
    states, fixes = context.fixes()
    check(len(states) == ticks, f"{len(states)} state lines for {ticks} ticks")
    clocks = sorted(fixes)
    if synchronised_after and reports:
        first_reported = min(report["time"][11:19] for report in reports)
        clocks = [clock for clock in clocks if time_of_day(clock) >= first_reported]
        check(clocks and clocks[0] - min(fixes) <= synchronised_after,
              f"gpsd's first report at {first_reported}, more than {synchronised_after} s into the flight")
    by_time = {}
    for report in reports:
        by_time.setdefault(report["time"][11:19], []).append(report)
    expected_times = [time_of_day(clock) for clock in clocks]
    check(sorted(by_time) == sorted(expected_times),
          f"TPV reports at {len(by_time)} times ({min(by_time, default='-')} to {max(by_time, default='-')}), "
          f"not at the {len(expected_times)} seconds of the fixes ({expected_times[0]} to {expected_times[-1]})")
    for clock in clocks:
        reported = by_time[time_of_day(clock)]
        check(len(reported) == 1 or clock - clocks[0] < 2, f"{len(reported)} TPV reports at {time_of_day(clock)}")
        row = fixes[clock]
        latitude, longitude, speed_kt, track_deg = (float(row[i]) for i in (0, 1, 3, 4))
        for report in reported:
            where = f"the TPV at {time_of_day(clock)}"
            check(abs(report["lat"] - latitude) <= 0.00005 / 60 + 1e-9, f"{where}: latitude {report['lat']}, the fix's {latitude}")
            check(abs(report["lon"] - longitude) <= 0.00005 / 60 + 1e-9, f"{where}: longitude {report['lon']}, the fix's {longitude}")
            check(abs(report["speed"] - speed_kt * KNOTS_TO_MPS) <= 0.05 * KNOTS_TO_MPS + 1e-3,
                  f"{where}: speed {report['speed']} m/s, the fix's {speed_kt} kt")
            turn = abs((report["track"] - track_deg + 180) % 360 - 180)
            check(turn <= 0.05 + 1e-6, f"{where}: track {report['track']}, the fix's {track_deg}")
    return len(reports)


def gpsd_tcp(context):
    """gpsd connects to --nmea tcp: and reports every fix of 60 ticks at x16."""
    gpsd = Gpsd(context)
    program = context.fly(["--ticks", "60", "--time-factor", "16", "--nmea", "tcp:0"])
    # Told before the dialog's start, whose second gives gpsd the time to connect before the first tick.
    gpsd.add(f"tcp://127.0.0.1:{program.told_port()}")
    check(program.finish() == 0, f"status not 0: {program.lines}")
    reports = check_reports_against_fixes(gpsd.positions(), context, 60)
    return f"{reports} TPV reports of 240 fixes from gpsd over TCP"


def gpsd_udp(context):
    """gpsd receives --nmea udp: datagrams at its own port."""
    port = free_port(socket.SOCK_DGRAM)
    gpsd = Gpsd(context, [f"udp://127.0.0.1:{port}"])
    program = context.fly(["--ticks", "12", "--time-factor", "16", "--nmea", f"udp:127.0.0.1:{port}"])
    check(program.finish() == 0, f"status not 0: {program.lines}")
    reports = check_reports_against_fixes(gpsd.positions(), context, 12)
    return f"{reports} TPV reports of 48 fixes from gpsd over UDP"


def gpsd_pty(context):
    """gpsd opens --nmea pty:LINK as it would a serial GPS."""
    gpsd = Gpsd(context)
    program = context.fly(["--ticks", "24", "--time-factor", "16", "--nmea", "pty:gps"])
    device = program.line_starting("nmea: pseudo-terminal /dev/").split(" ")[-1]
    check(os.path.realpath(context.path("gps")) == device, f"the link gps does not lead to {device}")
    if os.getuid() == 0:
        # gpsd started by root gives up its rights once it runs: the terminal and the folder of its
        # link are opened to it, as a serial device is by its group.
        os.chmod(device, 0o666)
        os.chmod(context.work, 0o755)
    gpsd.add(context.path("gps"))
    check(program.finish() == 0, f"status not 0: {program.lines}")
    check(not os.path.lexists(context.path("gps")), "the link is still there after the run")
    # The flight's first minute, of which gpsd hunts through some seconds; 6 s of real time at x16.
    reports = check_reports_against_fixes(gpsd.positions(), context, 24, synchronised_after=60)
    return f"{reports} TPV reports of the last of 96 fixes from gpsd on a pseudo-terminal"


# ---- a serial line ----

def open_raw_terminal(path):
    descriptor = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(descriptor)
    attributes = termios.tcgetattr(descriptor)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(descriptor, termios.TCSANOW, attributes)
    return descriptor


def read_for(descriptor, seconds, until=None):
    data = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not (until and until(data)):
        readable, _, _ = select.select([descriptor], [], [], 0.05)
        if readable:
            try:
                data += os.read(descriptor, 65536)
            except OSError:
                break
    return data


def serial_socat(context):
    """--nmea serial: on one end of socat's pseudo-terminal pair, read raw at the other; the line
    taken away mid-flight is told, and the flight goes on to its end."""
    ends = [context.path("line-a"), context.path("line-b")]
    socat = subprocess.Popen(["socat", f"pty,raw,echo=0,link={ends[0]}", f"pty,raw,echo=0,link={ends[1]}"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context.cleanups.append(lambda: socat.poll() is None and (socat.kill(), socat.wait()))
    deadline = time.monotonic() + WAIT
    while not all(os.path.exists(end) for end in ends):
        check(socat.poll() is None and time.monotonic() < deadline, "socat makes no terminal pair")
        time.sleep(0.05)
    reader = open_raw_terminal(ends[1])
    program = context.fly(["--ticks", "24", "--time-factor", "16", "--nmea", f"serial:{ends[0]}:9600",
                           "--nmea", "file:stream.nmea"])
    # Twelve ticks' fixes, all the line had to take while it was there.
    received = read_for(reader, WAIT, until=lambda data: data.count(b"$GPRMC") >= 48 and data.endswith(b"\r\n"))
    socat.send_signal(signal.SIGTERM)
    socat.wait(WAIT)
    os.close(reader)
    gone = program.line_starting(f"nmea: serial:{ends[0]}:9600 is gone; it is tried again with each fix")
    check(program.finish() == 0, f"status not 0: {program.lines}")
    states, fixes = context.fixes()
    check(len(states) == 24, f"the flight ended after {len(states)} ticks, not 24")
    first = min(fixes)
    rmcs = fixes_in_order(received, first, received.count(b"$GPRMC"), "the serial line")
    check(len(rmcs) >= 48, f"{len(rmcs)} fixes on the serial line")
    with open(context.path("stream.nmea"), "rb") as stream:
        check(stream.read().startswith(received), "the serial line's stream is not the file's")
    return f"{len(rmcs)} fixes on the serial line, then '{gone}'"


# ---- datagrams ----

def udp_datagrams(context):
    """--xgps and --nmea udp: send one datagram a fix, each the fix's whole."""
    receivers = []
    for _ in range(2):
        receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        receiver.bind(("127.0.0.1", 0))
        receivers.append(receiver)
    xgps, nmea = receivers
    program = context.fly(["--ticks", "10", "--time-factor", "32", "--xgps", f"127.0.0.1:{xgps.getsockname()[1]}",
                           "--nmea", f"udp:127.0.0.1:{nmea.getsockname()[1]}"])
    received = {xgps: [], nmea: []}
    deadline = time.monotonic() + WAIT
    while program.process.poll() is None or any(select.select(receivers, [], [], 0)[0]):
        check(time.monotonic() < deadline, "the run does not end")
        for receiver in select.select(receivers, [], [], 0.05)[0]:
            received[receiver].append(receiver.recv(65536))
    check(program.finish() == 0, f"status not 0: {program.lines}")
    _, fixes = context.fixes()
    clocks = sorted(fixes)
    check(len(received[xgps]) == len(clocks), f"{len(received[xgps])} XGPS datagrams for {len(clocks)} fixes")
    check(len(received[nmea]) == len(clocks), f"{len(received[nmea])} NMEA datagrams for {len(clocks)} fixes")
    for clock, datagram, sentences in zip(clocks, received[xgps], received[nmea]):
        row = fixes[clock]
        latitude, longitude, altitude_ft, speed_kt, track_deg = (float(cell) for cell in row[:5])
        track = "%.2f" % (track_deg % 360)
        expected = "XGPSSimulator_PC,%.6f,%.6f,%.1f,%s,%.1f" % (
            longitude, latitude, altitude_ft * 0.3048, "0.00" if track == "360.00" else track,
            speed_kt * 1852 / 3600)
        check(datagram.decode("ascii") == expected, f"XGPS datagram {datagram!r}, not {expected!r}")
        fixes_in_order(sentences, clock, 1, f"the NMEA datagram of {time_of_day(clock)}")
        check(sentences.count(b"\r\n") == 4, f"not RMC, GGA, PGRMZ and RMB in the datagram of {time_of_day(clock)}")
    return f"{len(clocks)} XGPS and {len(clocks)} NMEA datagrams, one a fix"


# ---- TCP clients that misbehave ----

class Client:
    """A TCP client on loopback that reads everything in a thread of its own, or nothing."""

    def __init__(self, port, reads=True, receive_buffer=0):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.socket.settimeout(WAIT)
        self.socket.connect(("127.0.0.1", port))
        self.received = b""
        self.closed_by_server = False
        self.thread = threading.Thread(target=self._read, daemon=True) if reads else None
        if self.thread:
            self.thread.start()

    def _read(self):
        try:
            while True:
                data = self.socket.recv(65536)
                if not data:
                    self.closed_by_server = True
                    return
                self.received += data
        except OSError:
            return

    def wait_closed(self):
        self.thread.join(WAIT)
        return self.received


def tcp_faults(context):
    """Clients of --nmea tcp: that read, stop reading, flood the program with input, are killed
    mid-sentence, and a ninth beyond the eight served: the flight flies its ticks, each client
    that reads receives every fix in order, the file the same stream."""
    program = context.fly(["--ticks", "60", "--time-factor", "64", "--nmea", "tcp:0", "--nmea", "file:stream.nmea"])
    port = program.told_port()
    reader = Client(port)
    stalled = Client(port, reads=False, receive_buffer=4096)
    flooder = Client(port)
    killed = Client(port, reads=False)
    others = [Client(port) for _ in range(4)]
    ninth = Client(port)
    flooding = threading.Event()

    def flood():
        garbage = b"$GPRMC,garbage,*00\r\n?WATCH={\"enable\":true}\n" * 1024
        try:
            while not flooding.is_set():
                flooder.socket.sendall(garbage)
        except OSError:
            pass

    flood_thread = threading.Thread(target=flood, daemon=True)
    flood_thread.start()
    # Killed in the middle of a sentence: a few bytes read, then a reset.
    killed.socket.settimeout(WAIT)
    check(killed.socket.recv(10).startswith(b"$GP"), "the client to be killed receives nothing")
    killed.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    killed.socket.close()
    refused = program.line_starting("nmea: refused a client at 127.0.0.1:")
    check(refused.endswith(": 8 clients are served already"), refused)
    check(ninth.wait_closed() == b"" and ninth.closed_by_server, "the ninth client was sent the stream")
    started = time.monotonic()
    status = program.finish()
    flown_s = time.monotonic() - started
    flooding.set()
    check(status == 0, f"status not 0: {program.lines}")
    states, fixes = context.fixes()
    check(len(states) == 60, f"the flight ended after {len(states)} ticks, not 60")
    with open(context.path("stream.nmea"), "rb") as stream:
        whole = stream.read()
    fixes_in_order(whole, min(fixes), len(fixes), "the stream file")
    for name, client in [("the reader", reader), ("the flooding client", flooder)] + \
            [(f"client {i + 5}", other) for i, other in enumerate(others)]:
        check(client.wait_closed() == whole, f"{name} received {len(client.received)} bytes, not the {len(whole)} of the file")
    check(not any(line.startswith("nmea: closed the client") for line in program.lines),
          f"a client that reads was closed: {program.lines}")
    stalled.socket.close()
    flood_thread.join(WAIT)
    return f"60 ticks in {flown_s:.1f} s; every client that reads received all {len(fixes)} fixes; '{refused}'"


def tcp_reader(context):
    """A client of --nmea tcp: receives the very bytes of --nmea file: (the Windows program's)."""
    program = context.fly(["--ticks", "20", "--time-factor", "64", "--nmea", "tcp:0", "--nmea", "file:stream.nmea"])
    reader = Client(program.told_port())
    check(program.finish() == 0, f"status not 0: {program.lines}")
    with open(context.path("stream.nmea"), "rb") as stream:
        whole = stream.read()
    _, fixes = context.fixes()
    fixes_in_order(whole, min(fixes), len(fixes), "the stream file")
    check(reader.wait_closed() == whole, f"the client received {len(reader.received)} bytes, not the {len(whole)} of the file")
    return f"{len(fixes)} fixes over TCP, the file's bytes"


SCENARIOS = {
    "gpsd_tcp": (gpsd_tcp, False),
    "gpsd_udp": (gpsd_udp, False),
    "gpsd_pty": (gpsd_pty, False),
    "serial_socat": (serial_socat, False),
    "udp_datagrams": (udp_datagrams, True),
    "tcp_faults": (tcp_faults, False),
    "tcp_reader": (tcp_reader, True),
}


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    if sys.argv[1:2] == ["--list-windows"]:
        print("\n".join(name for name, (_, windows) in SCENARIOS.items() if windows))
        return 0
    name, program, demo = sys.argv[1:4]
    wrapper = sys.argv[4:]
    scenario, _ = SCENARIOS[name]
    with tempfile.TemporaryDirectory(prefix=f"simpc-{name}-") as work:
        context = Context(os.path.abspath(program), demo, wrapper, work)
        try:
            print(f"{name}: {scenario(context)}")
            return 0
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            return 1
        finally:
            for cleanup in reversed(context.cleanups):
                cleanup()


if __name__ == "__main__":
    sys.exit(main())
