#!/usr/bin/env python3
"""The headless program following a live receiver in real time, 4 s a tick, against peers of the
test's own on loopback: a TCP server that pauses, goes away and comes back; NMEA datagrams, and a
command that takes over; a serial line that socat makes of a pair of pseudo-terminals; and a private
gpsd that gpsfake feeds a log, on a port the system chose free. Each case runs a few ticks only.

usage: follow_test.py CASE --headless [WINE] PROGRAM --fixture DATA_DIR
       follow_test.py --list
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

from flight_checks import Failure, check, f32, in_state, run_cases

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "positions"))
from make_flights import sentence  # noqa: E402

TICK_S = 4.0


# The receiver's flight: fix k at 12:00:00 + k s, northward from 58 N 15 E at about 43 kt, 300 m up.
def fix_latitude(k):
    return 58 + 0.0002 * k


def fix_sentences(k):
    seconds = 12 * 3600 + k
    time_of_day = "%02d%02d%02d.00" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
    minutes = (fix_latitude(k) - 58) * 60
    position = "58%07.4f,N,01500.0000,E" % minutes
    return (sentence(f"GPGGA,{time_of_day},{position},1,08,1.0,300.0,M,0.0,M,,") +
            sentence(f"GPRMC,{time_of_day},A,{position},43.2,0.0,140603,,,A"))


FIX_LATITUDES = {in_state(fix_latitude(k)): k for k in range(400)}


class Program:
    """The headless program running, its standard error read as it comes."""

    def __init__(self, tools, work, *arguments):
        self.work = work
        self.lines = []
        self.process = subprocess.Popen([*tools.headless, "--dir", "data", "--state", "state.jsonl", *arguments], cwd=work,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.rstrip("\r\n"))

    def told(self, start, timeout_s=10):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            found = [line for line in self.lines if line.startswith(start)]
            if found:
                return found[0]
            time.sleep(0.05)
        raise Failure(f"the program never told '{start}...': {self.lines}")

    def finish(self, timeout_s):
        try:
            status = self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure(f"the program did not end within {timeout_s} s") from None
        self.reader.join(5)
        check(status == 0, f"the program ended with {status}: {self.lines}")
        with open(os.path.join(self.work, "state.jsonl")) as states:
            return [json.loads(line) for line in states]


def fixes_taken(states):
    """The number of the receiver's fix each tick stands on, None where it dead-reckoned."""
    return [FIX_LATITUDES.get(f32(state["latitude"])) for state in states]


def check_followed(states, taken, ticks):
    check(len(states) == ticks, f"{len(states)} ticks, not {ticks}")
    numbers = [k for k in taken if k is not None]
    check(numbers == sorted(numbers) and len(set(numbers)) == len(numbers), f"the fixes taken go back: {taken}")
    first = taken.index(numbers[0]) if numbers else None
    check(first is not None and states[first]["ground_speed_kt"] == 0, f"the first fix does not stand: {states}")
    # A tick of a fix takes its time, unless dead reckoning took the clock further before it: the
    # clock never goes back.
    clock = None
    for state, number in zip(states, taken):
        if number is not None:
            expected = 12 * 3600 + number if clock is None or state is states[first] else max(12 * 3600 + number, clock)
            check(state["clock_s"] == expected and state["longitude"] == 15,
                  f"tick {state['tick']} is not at its fix {number}: {state}")
        check(clock is None or state["clock_s"] >= clock or state is states[first],
              f"the clock went back at tick {state['tick']}: {state}")
        clock = state["clock_s"]


def case_tcp(tools, work):
    """A TCP server that sends a fix a second, pauses, closes its client and takes it back: the
    ticks stand on its fixes, dead-reckon through the pause, and what happened is told."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(2)
    server.settimeout(30)
    port = server.getsockname()[1]
    program = Program(tools, work, "--follow", f"tcp:127.0.0.1:{port}", "--ticks", "7")

    def serve():
        # The first tick follows the connection at once; the times are counted from it.
        client, _ = server.accept()
        started = time.monotonic()
        k = 0
        while time.monotonic() - started < 5:
            client.sendall(fix_sentences(k).encode())
            k += 1
            time.sleep(1)
        time.sleep(6)  # the pause: the tick at 8 s has no fix
        client.close()  # gone before the tick at 12 s
        client, _ = server.accept()
        k += 6
        while time.monotonic() - started < 30:
            try:
                client.sendall(fix_sentences(k).encode())
            except OSError:
                break
            k += 1
            time.sleep(1)
        client.close()
    peer = threading.Thread(target=serve, daemon=True)
    peer.start()
    states = program.finish(60)
    server.close()
    taken = fixes_taken(states)
    check_followed(states, taken, 7)
    check(None in taken[2:4] and taken[-1] is not None, f"the pause or the fixes after it do not show: {taken}")
    source = f"tcp:127.0.0.1:{port}"
    for told in (f"position source: {source}: no fix since 12:00:0", f"follow: {source} is gone; it is tried again",
                 f"follow: {source} is back", f"position source: following {source}"):
        check(any(line.startswith(told) for line in program.lines), f"'{told}' is not told: {program.lines}")


def case_udp(tools, work):
    """NMEA datagrams, one a fix, to the port the program tells; a turn of the pilot takes over."""
    with open(os.path.join(work, "events.txt"), "w") as events:
        events.write("4 left\n")
    program = Program(tools, work, "--follow", "udp:0", "--ticks", "5", "--events", "events.txt")
    port = int(program.told("follow: receiving on 127.0.0.1:").rsplit(":", 1)[1])
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    started = time.monotonic()
    k = 0
    while program.process.poll() is None and time.monotonic() - started < 30:
        sender.sendto(fix_sentences(k).encode(), ("127.0.0.1", port))
        k += 1
        time.sleep(1)
    states = program.finish(10)
    taken = fixes_taken(states)
    check_followed(states[:3], taken[:3], 3)
    check(None not in taken[1:3], f"the datagrams are not followed: {taken}")
    # Taken over after tick 3: the aircraft flies on by dead reckoning, turned left off the fixes'
    # meridian, its clock on by a tick each tick.
    for before, after in zip(states[2:], states[3:]):
        check(after["clock_s"] == before["clock_s"] + 4 and after["longitude"] < 15,
              f"the turn did not take over: {before} then {after}")
    check("position source: taken over from udp:0" in program.lines, f"the take-over is not told: {program.lines}")


def case_serial(tools, work):
    """A serial line: one end of a pseudo-terminal pair that socat makes, the test writing the other."""
    ends = [os.path.join(work, "receiver"), os.path.join(work, "computer")]
    pair = subprocess.Popen(["socat", f"pty,raw,echo=0,link={ends[0]}", f"pty,raw,echo=0,link={ends[1]}"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while not all(os.path.exists(end) for end in ends):
            check(time.monotonic() < deadline, "socat made no pair of pseudo-terminals")
            time.sleep(0.05)
        receiver = os.open(ends[0], os.O_WRONLY | os.O_NOCTTY)
        program = Program(tools, work, "--follow", f"serial:{ends[1]}:9600", "--ticks", "3")
        started = time.monotonic()
        k = 0
        while program.process.poll() is None and time.monotonic() - started < 30:
            os.write(receiver, fix_sentences(k).encode())
            k += 1
            time.sleep(0.5)
        states = program.finish(10)
        os.close(receiver)
    finally:
        pair.terminate()
        pair.wait(10)
    taken = fixes_taken(states)
    check_followed(states, taken, 3)
    check(taken[1:] == sorted(taken[1:]) and None not in taken[1:], f"the line's fixes are not followed: {taken}")


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def case_gpsd(tools, work):
    """A private gpsd, fed a log by gpsfake on a port the system chose free (never the system's
    daemon): the map follows the log's fixes tick by tick."""
    log = os.path.join(work, "flight.nmea")
    with open(log, "w", newline="") as nmea:
        nmea.write("".join(fix_sentences(k) for k in range(200)))
    port = free_port()
    # A session of its own, so that the gpsd it starts goes with it.
    fake = subprocess.Popen(["gpsfake", "-q", "-1", "-c", "0.25", "-P", str(port), log], cwd=work,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), 1).close()
                break
            except OSError:
                check(time.monotonic() < deadline, "gpsfake's gpsd does not listen")
                time.sleep(0.1)
        program = Program(tools, work, "--follow", f"gpsd:127.0.0.1:{port}", "--ticks", "4")
        states = program.finish(40)
    finally:
        try:
            os.killpg(fake.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        fake.wait(10)
    taken = fixes_taken(states)
    check_followed(states, taken, 4)
    check(None not in taken[1:], f"the ticks do not follow gpsd's fixes: {taken}")


CASES = {"tcp": case_tcp, "udp": case_udp, "serial": case_serial, "gpsd": case_gpsd}


def main():
    def add_arguments(parser):
        parser.add_argument("--headless", required=True, nargs="+", help="the program, or Wine and the program")
        parser.add_argument("--fixture", required=True)
    return run_cases(CASES, add_arguments,
                     lambda tools, work: shutil.copytree(tools.fixture, os.path.join(work, "data")))


if __name__ == "__main__":
    sys.exit(main())
