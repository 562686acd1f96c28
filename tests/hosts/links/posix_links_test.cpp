// The position links of Linux alone: pseudo-terminals read by the test, serial lines through a
// pseudo-terminal pair made by socat, gpsd followed through a private gpsd that gpsfake feeds on
// a loopback port of the test's, and a file on a disk that fills up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/link_targets.h"
#include "hosts/common/links.h"
#include "hosts/links/test_peers.h"
#include "support/nmea_sentence.h"
#include "support/scratch_dir.h"

// POSIX has the program declare this itself. It is handed on to the children, so that they are
// found and run with the test's own PATH.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int patience_ms = 10000;

// A program of the test's own, in a process group of its own so that what it starts ends with
// it; bounded by `timeout` should the test itself die first.
class ChildProgram {
public:
    // `timeout` is the program that is spawned, so started() is true even when the program it
    // should run does not exist. Callers have to wait for a sign of that program itself, such as a
    // link or a port.
    explicit ChildProgram(const std::vector<std::string>& words) {
        std::vector<std::string> bounded = {"timeout", "300"};
        bounded.insert(bounded.end(), words.begin(), words.end());
        std::vector<char*> arguments;
        // These pointers lead into the strings of `bounded`, which must neither change nor go
        // before the spawn.
        for (std::string& word : bounded) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose number is the child's own pid; stop() relies on this
        // when it signals -pid_.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The pid is not to be relied on after a failed spawn, so it is set to -1, which started()
        // and stop() know as no child.
        if (posix_spawnp(&pid_, arguments[0], &actions, &attributes, arguments.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~ChildProgram() { stop(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }

    // Asked to end, then made to, with everything it started.
    void stop() {
        // Also keeps a missing child from being signalled: with a pid_ of -1 the kill below would
        // go to process 1, and with 0 to the test's own group.
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        int status = 0;
        // waitpid gives 0 while the child runs and its pid once it has ended, which also reaps it.
        // Five seconds are left for an orderly end, in which a program can remove what it made.
        const bool ended = wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5000);
        // Sent even when the child ended in time: what is reaped is `timeout` alone, and something
        // it started may still run in the group.
        kill(-pid_, SIGKILL);
        // Only a child not reaped above is waited for, now without a limit, as SIGKILL cannot be
        // ignored. A second wait for a reaped one would fail.
        if (!ended) waitpid(pid_, &status, 0);
        // Makes a second stop() do nothing, so a test may stop a program itself before the
        // destructor does.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// socat's two pseudo-terminals, joined: what is written to one is read from the other. Each is
// reached by a link of a stable name, so that a pair made again is found at the same place.
class TerminalPair {
public:
    TerminalPair(fs::path one, fs::path other) : one_(std::move(one)), other_(std::move(other)) { start(); }

    // Run by the constructor and again after stop(): a new socat makes new terminals behind the
    // same two link names.
    void start() {
        // Raw and without echo, so that bytes pass unchanged and what arrives at one end is not
        // sent back to the other.
        socat_ = std::make_unique<ChildProgram>(std::vector<std::string>{
            "socat", "pty,raw,echo=0,link=" + one_.string(), "pty,raw,echo=0,link=" + other_.string()});
        // The links are the sign that socat runs and has made both ends. Without socat they never
        // appear, and ready() is false when the patience is over.
        ready_ = socat_->started() &&
                 wait_until([&] { return fs::exists(one_) && fs::exists(other_); }, patience_ms);
    }
    void stop() {
        socat_->stop();
        // Waits until the names are gone, so that a source that tries again meets a missing device
        // and not the remains of the old pair.
        wait_until([&] { return !fs::exists(one_) && !fs::exists(other_); }, patience_ms);
    }

    bool ready() const { return ready_; }
    std::string one() const { return one_.string(); }
    std::string other() const { return other_.string(); }

private:
    fs::path one_;
    fs::path other_;
    std::unique_ptr<ChildProgram> socat_;
    bool ready_ = false;
};

// A device opened as a program that reads a serial line would, and closed with the test.
struct Device {
    int descriptor = -1;
    // O_NOCTTY keeps the terminal from becoming the test's controlling one. O_NONBLOCK keeps the
    // open from waiting for a carrier and a read from waiting for bytes.
    explicit Device(const std::string& path) : descriptor(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Device() {
        if (descriptor >= 0) close(descriptor);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // What arrives within wait_ms, stopping once `enough` bytes are there.
    std::string read_for(int wait_ms, size_t enough = SIZE_MAX) const {
        // `enough` ends the reading but does not cut it: the last read can bring up to 4096 bytes,
        // so the result can be longer. Without `enough` the whole of wait_ms is always spent.
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        char buffer[4096];
        while (got.size() < enough && std::chrono::steady_clock::now() < until) {
            pollfd polled{descriptor, POLLIN, 0};
            // Nothing yet and a failed poll are treated alike: the loop goes on until the time is
            // up. The 5 ms keep it from overrunning wait_ms by much.
            if (poll(&polled, 1, 5) <= 0) continue;
            const ssize_t count = read(descriptor, buffer, sizeof buffer);
            if (count > 0) got.append(buffer, static_cast<size_t>(count));
        }
        return got;
    }
    bool write_all(const std::string& bytes) const {
        // A single write has to take everything. A terminal that takes only part gives false, so
        // this is for texts short enough to fit.
        return write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
};

// Null with the reason in `error` when the text does not parse or the target does not open, which
// lets a test expect the refusal. An output that did open is the caller's to close.
links::Output* open_nmea(const std::string& text, links::Told& told, std::string& error) {
    links::OutputTarget target;
    if (!links::parse_nmea_target(text, links::system_links(), target, error)) return nullptr;
    return links::open_output(target, links::FileWriting::each_fix, told, error);
}

links::Source* open_follow(const std::string& text, links::Told& told, std::string& error) {
    links::FollowSource source;
    if (!links::parse_follow_source(text, links::system_links(), source, error)) return nullptr;
    return links::open_source(source, told, error);
}

std::string fixes(int first, int last) {
    std::string stream;
    for (int number = first; number <= last; ++number) stream += numbered_fix(number);
    return stream;
}

// The numbers of the fixes a stream holds, when it holds nothing but whole fixes; an empty list
// with the reason when it holds anything else.
std::vector<int> whole_fixes(const std::string& stream, std::string& reason) {
    std::vector<int> numbers;
    for (size_t at = 0; at < stream.size();) {
        const int number = std::atoi(stream.c_str() + at + 7);  // after "$GPRMC,"
        const std::string fix = numbered_fix(number);
        // The fix is built again from its number and compared whole, so one that is cut, or runs
        // into the next, does not pass because its beginning looks right.
        if (stream.compare(at, fix.size(), fix) != 0) {
            reason = "no whole fix at byte " + std::to_string(at);
            return {};
        }
        numbers.push_back(number);
        // Goes on by exactly the bytes compared, so every byte of the stream belongs to a checked
        // fix. An empty stream gives an empty list and no reason.
        at += fix.size();
    }
    return numbers;
}

// ---- Pseudo-terminals. ----

TEST(PseudoTerminal, IsToldLinkedAndReadAsASerialLineAndItsLinkGoesWithIt) {
    const ScratchDir scratch;
    links::Told told;
    std::string error;
    links::Output* output = open_nmea("pty:gps", told, error);
    ASSERT_NE(output, nullptr) << error;
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].rfind("nmea: pseudo-terminal /dev/pts/", 0), 0u) << told[0];
    const std::string device = told[0].substr(std::string("nmea: pseudo-terminal ").size());
    EXPECT_EQ(fs::read_symlink("gps"), device);

    // Opened by the link's name and not by the device's, so the link is proved to lead to a
    // terminal that works.
    const Device reader("gps");
    ASSERT_GE(reader.descriptor, 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(reader.descriptor, &settings), 0);
    // With ICANON the terminal would edit what passes and hold it back until a line ends; with
    // ECHO it would send the fixes back to the output that wrote them.
    EXPECT_EQ(settings.c_lflag & (ECHO | ICANON), 0u) << "raw, nothing echoed";
    for (int number = 1; number <= 3; ++number) EXPECT_TRUE(links::send_fix(output, numbered_fix(number), told));
    EXPECT_EQ(reader.read_for(patience_ms, fixes(1, 3).size()), fixes(1, 3));

    // What the reader sends is read and thrown away.
    ASSERT_TRUE(reader.write_all("?POLL;\r\n"));
    // The tend is where the reader's bytes are taken out. Left in the terminal they would pile up
    // there.
    links::tend_output(output, told);
    EXPECT_TRUE(links::close_output(output, told));
    // Looks at the link itself. exists("gps") would follow it, and once the terminal is closed it
    // would be false even for a link left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status("gps")));
}

TEST(PseudoTerminal, KeepsNothingForALateReaderAndSkipsWholeFixesForASlowOne) {
    links::Told told;
    std::string error;
    links::Output* output = open_nmea("pty", told, error);
    ASSERT_NE(output, nullptr) << error;
    const std::string device = told[0].substr(std::string("nmea: pseudo-terminal ").size());
    // Five fixes while nobody has the terminal open; the first reader below must see none of them.
    for (int number = 1; number <= 5; ++number) links::send_fix(output, numbered_fix(number), told);

    {
        const Device first(device);
        ASSERT_GE(first.descriptor, 0);
        links::send_fix(output, numbered_fix(6), told);
        EXPECT_EQ(first.read_for(patience_ms, fixes(6, 6).size()), fixes(6, 6)) << "fixes before it came are not kept";
        links::send_fix(output, numbered_fix(7), told);  // left unread when it goes
    }
    // Sent between two readers. With fix 7, left unread by the first, it makes two that the next
    // reader must not find.
    links::send_fix(output, numbered_fix(8), told);
    const Device reader(device);
    ASSERT_GE(reader.descriptor, 0);
    links::send_fix(output, numbered_fix(9), told);
    EXPECT_EQ(reader.read_for(patience_ms, fixes(9, 9).size()), fixes(9, 9)) << "nor what the reader before left";

    // The reader stops while far more is sent than a terminal holds.
    const int last = 3000;
    // Nobody reads during this loop, so the terminal fills up and later fixes have no room. They
    // must be dropped whole, since a piece of one would spoil the line for the reader.
    for (int number = 10; number <= last; ++number) {
        links::send_fix(output, numbered_fix(number), told);
        links::tend_output(output, told);
    }
    // Read again, the terminal takes what it can; the next fix comes whole after the rest.
    std::string stream;
    const std::string next = numbered_fix(last + 1);
    const auto ends_with_next = [&] {
        return stream.size() >= next.size() && stream.compare(stream.size() - next.size(), next.size(), next) == 0;
    };
    // Fix 3001 is offered again each round until it arrives, because it is skipped too while the
    // terminal is still full.
    wait_until(ends_with_next, patience_ms, [&] {
        stream += reader.read_for(5);
        if (!ends_with_next()) links::send_fix(output, next, told);
    });
    std::string reason;
    const std::vector<int> numbers = whole_fixes(stream, reason);
    ASSERT_FALSE(numbers.empty()) << reason;
    // The terminal was empty when the flood began, so its first fix has to be there; what is
    // skipped comes later.
    EXPECT_EQ(numbers.front(), 10);
    EXPECT_EQ(numbers.back(), last + 1);
    // Fixes 10 to 3001 are 2992 in all, which is last - 8; fewer than that means at least one was
    // skipped.
    EXPECT_LT(numbers.size(), static_cast<size_t>(last - 8)) << "some fixes were skipped";
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    // Sorted and with no two neighbours equal, the numbers strictly rise: skipping neither repeats
    // a fix nor changes the order.
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
    links::close_output(output, told);
}

TEST(PseudoTerminal, RefusesALinkWhereSomethingIs) {
    const ScratchDir scratch;
    scratch.write("taken", "the user's own file\n");
    links::Told told;
    std::string error;
    EXPECT_EQ(open_nmea("pty:taken", told, error), nullptr);
    EXPECT_EQ(error, "--nmea 'pty:taken': cannot make the link taken: File exists");
    // The refusal must leave what was there as it was; a link made by removing it first would cost
    // the user a file.
    EXPECT_EQ(scratch.read("taken"), "the user's own file\n");
    EXPECT_TRUE(told.empty());
}

// ---- Serial lines. ----

TEST(SerialLine, WritesRawAtItsBaudRateThroughATerminalPair) {
    const ScratchDir scratch;
    TerminalPair pair(scratch.path() / "line-a", scratch.path() / "line-b");
    ASSERT_TRUE(pair.ready()) << "socat made no terminal pair";
    links::Told told;
    std::string error;
    links::Output* output = open_nmea("serial:" + pair.one() + ":9600", told, error);
    ASSERT_NE(output, nullptr) << error;
    EXPECT_TRUE(told.empty());
    {
        // A second opening of the line that the output holds, used only to ask for its settings.
        // It reads nothing, so no fix is lost to it.
        const Device line(pair.one());
        termios settings{};
        ASSERT_EQ(tcgetattr(line.descriptor, &settings), 0);
        EXPECT_EQ(cfgetospeed(&settings), B9600);
        // Under this mask CS8 alone means eight data bits, no parity, one stop bit and no hardware
        // flow control.
        EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    }
    const Device reader(pair.other());
    for (int number = 1; number <= 3; ++number) links::send_fix(output, numbered_fix(number), told);
    EXPECT_EQ(reader.read_for(patience_ms, fixes(1, 3).size()), fixes(1, 3));
    links::close_output(output, told);

    // It can be opened and written like any file, so only a check that it is a terminal can refuse
    // it.
    EXPECT_EQ(open_nmea("serial:/dev/null", told, error), nullptr);
    EXPECT_EQ(error, "--nmea 'serial:/dev/null': cannot open /dev/null: not a serial line");
}

TEST(SerialLine, IsFollowedAndTakenBackWhenItComesAgain) {
    const ScratchDir scratch;
    TerminalPair pair(scratch.path() / "line-a", scratch.path() / "line-b");
    ASSERT_TRUE(pair.ready()) << "socat made no terminal pair";
    links::Told told;
    std::string error;
    links::Source* source = open_follow("serial:" + pair.other() + ":4800", told, error);
    ASSERT_NE(source, nullptr) << error;
    std::string arrived;
    int64_t now = 0;
    {
        // In a block of its own so that the test's end is closed before the pair stops; the new
        // pair below needs a new opening.
        const Device sender(pair.one());
        ASSERT_TRUE(sender.write_all(fixes(1, 2)));
        ASSERT_TRUE(wait_until([&] { return arrived == fixes(1, 2); }, patience_ms,
                               [&] { links::read_source(source, ++now, arrived, told); }));
    }
    pair.stop();
    ASSERT_TRUE(wait_until([&] { return links::source_state(source).condition != links::SourceCondition::connected; },
                           patience_ms, [&] { links::read_source(source, ++now, arrived, told); }));
    const int64_t lost_at = links::source_state(source).lost_since;
    for (int i = 0; i < 10; ++i) links::read_source(source, ++now, arrived, told);
    // `lost` and not `trying`: with no device to open, a try is over within the read and leaves
    // nothing pending.
    EXPECT_EQ(links::source_state(source).condition, links::SourceCondition::lost) << "the device is not there";
    EXPECT_EQ(links::source_state(source).lost_since, lost_at);

    pair.start();
    ASSERT_TRUE(pair.ready());
    ASSERT_TRUE(wait_until([&] { return links::source_state(source).condition == links::SourceCondition::connected; },
                           patience_ms, [&] { links::read_source(source, ++now, arrived, told); }));
    // The link has the same name as before but leads to a new terminal, so the line is opened anew
    // on this side as well.
    const Device sender(pair.one());
    ASSERT_TRUE(sender.write_all(fixes(3, 3)));
    ASSERT_TRUE(wait_until([&] { return arrived == fixes(1, 3); }, patience_ms,
                           [&] { links::read_source(source, ++now, arrived, told); }));
    EXPECT_EQ(told.back(), "follow: serial:" + pair.other() + ":4800 is back");
    links::close_source(source);
}

// ---- gpsd. ----

TEST(Gpsd, IsAskedForItsSentencesAndTellsWhenItGoes) {
    const ScratchDir scratch;
    std::string log;
    // The seconds run from 10 to 19, two digits each, so the times 120010.00 to 120019.00 are well
    // formed without padding.
    for (int second = 10; second < 20; ++second) {
        const std::string time = "1200" + std::to_string(second) + ".00";
        log += nmea_sentence("GPRMC," + time + ",A,5824.7334,N,01532.4239,E,100.0,45.0,010100,,,A");
        log += nmea_sentence("GPGGA," + time + ",5824.7334,N,01532.4239,E,1,08,1.0,457.2,M,0.0,M,,");
    }
    scratch.write("flight.nmea", log);
    // Never the system's daemon: a private one, on a loopback port of the test's.
    const uint16_t port = free_loopback_port();
    // gpsfake starts the gpsd itself; stopping this child has to end that daemon too, which is why
    // ChildProgram signals a whole group.
    ChildProgram gpsfake({"gpsfake", "-q", "-c", "0.05", "-P", std::to_string(port),
                          (scratch.path() / "flight.nmea").string()});
    ASSERT_TRUE(gpsfake.started());
    // Each probe is a connection that is dropped at once. The open below is tried only once and
    // would fail if the daemon were not listening yet.
    ASSERT_TRUE(wait_until([&] { return PeerSocket::connect_to("127.0.0.1", port).valid(); }, 30000))
        << "gpsfake's gpsd does not listen";

    links::Told told;
    std::string error;
    links::Source* source = open_follow("gpsd:127.0.0.1:" + std::to_string(port), told, error);
    ASSERT_NE(source, nullptr) << error;
    std::string arrived;
    int64_t now = 0;
    // More than 400 bytes as well as a GGA, so that the checks below see several sentences and not
    // just the first to come.
    ASSERT_TRUE(wait_until([&] { return arrived.find("$GPGGA") != std::string::npos && arrived.size() > 400; }, 30000,
                           [&] { links::read_source(source, ++now, arrived, told); }));
    // gpsd's sentences only, each whole: none of its own reports.
    EXPECT_EQ(arrived.find('{'), std::string::npos);
    EXPECT_EQ(arrived.substr(arrived.size() - 2), "\r\n");
    const size_t start = arrived.find("$GPRMC");
    ASSERT_NE(start, std::string::npos);
    const size_t end = arrived.find("\r\n", start);
    // The sentence is looked up in the log with its checksum and line end, so a sentence that gpsd
    // had made up itself from the position would not be found.
    EXPECT_NE(log.find(arrived.substr(start, end + 2 - start)), std::string::npos) << "as the receiver sent it";

    gpsfake.stop();
    ASSERT_TRUE(wait_until([&] { return links::source_state(source).condition != links::SourceCondition::connected; },
                           patience_ms, [&] { links::read_source(source, ++now, arrived, told); }));
    links::close_source(source);
}

TEST(Gpsd, RefusedAtTheStartIsAnError) {
    const std::string port = std::to_string(free_loopback_port());
    links::Told told;
    std::string error;
    EXPECT_EQ(open_follow("gpsd:127.0.0.1:" + port, told, error), nullptr);
    EXPECT_EQ(error, "--follow 'gpsd:127.0.0.1:" + port + "': cannot reach gpsd at 127.0.0.1:" + port +
                         ": can't connect to host/port pair");
}

// A server that takes no more connections: its queue is full, and a connection to it waits for
// the system's time limit, minutes, unanswered.
struct FullServer {
    int listener = -1;
    // Keeps the only place in the queue taken. It has to live as long as the server, or the next
    // connection might get in.
    PeerSocket queued;
    explicit FullServer(uint16_t port) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        // The port was in use a moment ago by a listener of the test's; connections of it that are
        // still winding down would otherwise make the bind fail.
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With a backlog of 0 Linux still queues one connection, and nothing here ever accepts it.
        // After that one, further attempts get no answer, neither accepted nor refused.
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 0) != 0) {
            close(listener);
            listener = -1;
            return;
        }
        queued = PeerSocket::connect_to("127.0.0.1", port);
    }
    ~FullServer() {
        if (listener >= 0) close(listener);
    }
};

TEST(Gpsd, IsTriedAgainApartFromTheReadsWhichNeverWait) {
    // A server of the test's that speaks as gpsd does once asked for NMEA.
    PeerSocket listener = PeerSocket::listen_on_loopback();
    const uint16_t port = listener.port();
    links::Told told;
    std::string error;
    links::Source* source = open_follow("gpsd:127.0.0.1:" + std::to_string(port), told, error);
    ASSERT_NE(source, nullptr) << error;
    PeerSocket server = listener.accept_one(patience_ms);
    ASSERT_TRUE(server.valid());
    EXPECT_NE(server.receive_for(patience_ms, 10).find("?WATCH="), std::string::npos);
    // The first line is a report of gpsd's own, which must be left out: only the fix may arrive.
    ASSERT_TRUE(server.send_all("{\"class\":\"VERSION\"}\n" + fixes(1, 1)));
    std::string arrived;
    int64_t now = 0;
    ASSERT_TRUE(wait_until([&] { return arrived == fixes(1, 1); }, patience_ms,
                           [&] { links::read_source(source, ++now, arrived, told); }));

    server.close();
    listener.close();
    // No read comes between closing the old listener and this, so the first new try already meets
    // the full queue and not a refusal.
    const FullServer full(port);
    ASSERT_GE(full.listener, 0);
    ASSERT_TRUE(full.queued.valid());
    ASSERT_TRUE(wait_until([&] { return links::source_state(source).condition != links::SourceCondition::connected; },
                           patience_ms, [&] { links::read_source(source, ++now, arrived, told); }));
    // gps_open now waits in its thread for minutes; each read returns at once and tells it.
    for (int i = 0; i < 200; ++i) {
        links::read_source(source, ++now, arrived, told);
        // Gives the thread at least 200 ms in all to get into its connection, so the reads are
        // tested while it really waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The same try is still going on: it has neither succeeded nor been given up as `lost`.
    EXPECT_EQ(links::source_state(source).condition, links::SourceCondition::trying);
    links::close_source(source);  // gives the waiting connection up
}

TEST(TcpSource, IsTriedAgainWithoutWaitingForAServerThatDoesNotAnswer) {
    PeerSocket listener = PeerSocket::listen_on_loopback();
    const uint16_t port = listener.port();
    links::Told told;
    std::string error;
    links::Source* source = open_follow("tcp:127.0.0.1:" + std::to_string(port), told, error);
    ASSERT_NE(source, nullptr) << error;
    // One connection is accepted, so that the source was truly connected, and is closed at once to
    // make it lost.
    listener.accept_one(patience_ms).close();
    listener.close();
    const FullServer full(port);
    ASSERT_TRUE(full.queued.valid());
    std::string arrived;
    int64_t now = 0;
    ASSERT_TRUE(wait_until([&] { return links::source_state(source).condition == links::SourceCondition::trying; },
                           patience_ms, [&] { links::read_source(source, ++now, arrived, told); }));
    // A read that waited for the unanswered connection would hold this loop up for minutes.
    for (int i = 0; i < 200; ++i) links::read_source(source, ++now, arrived, told);
    EXPECT_EQ(links::source_state(source).condition, links::SourceCondition::trying);
    links::close_source(source);
}

// ---- Files. ----

TEST(FileOutput, EndsWithAWholeFixWhenTheDiskIsFull) {
    const ScratchDir scratch;
    // A child process whose files may grow to 10,000 bytes: a write beyond fails as on a full disk.
    const pid_t child = fork();
    // The limit is set in a child because it holds for a whole process and, with the hard limit
    // lowered too, could not be raised again for the tests that follow.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process at the first write beyond the limit; ignored,
        // the write fails with an error that the output can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10000, 10000};
        setrlimit(RLIMIT_FSIZE, &limit);
        links::Told told;
        std::string error;
        links::Output* output = open_nmea("file:stream.nmea", told, error);
        int number = 0;
        // Ends at the first fix that is refused, and `number` is then that fix. A thousand is the
        // bound if none is: `number` is then 1000 and the check below fails.
        while (output != nullptr && number < 1000 && links::send_fix(output, numbered_fix(++number), told)) {
        }
        // The order counts: one more fix is refused first, and only then are the told lines
        // counted, so a second line for the second failure would show.
        const bool failed_once = number < 1000 && !links::send_fix(output, numbered_fix(++number), told) &&
                                 told.size() == 1 && told[0].rfind("nmea: cannot write stream.nmea: ", 0) == 0;
        // Closing must fail too, as the stream is not complete. _exit skips the destructors, which
        // in the child would clear away the folder that the parent still reads.
        _exit(failed_once && !links::close_output(output, told) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is told once, and every later fix refused";
    std::string reason;
    // The write that met the limit may have got part of a fix into the file; that part must be
    // gone again, or the stream does not read as whole fixes.
    const std::vector<int> numbers = whole_fixes(scratch.read("stream.nmea"), reason);
    ASSERT_FALSE(numbers.empty()) << reason;
    EXPECT_EQ(numbers.front(), 1);
    // The count equals the last number, and the first is 1: with 90 as the last there must be 90
    // fixes, so none is missing in between.
    EXPECT_EQ(numbers.size(), static_cast<size_t>(numbers.back()));
    EXPECT_LE(scratch.read("stream.nmea").size(), 10000u);
}

TEST(FileOutput, RefusesAPipeAtOnce) {
    const ScratchDir scratch;
    // Opening a pipe for writing normally waits until somebody reads it, and nobody does here: an
    // output that opened it before looking at what it is would hang the test.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    links::Told told;
    std::string error;
    EXPECT_EQ(open_nmea("file:pipe", told, error), nullptr);
    EXPECT_EQ(error, "--nmea 'file:pipe': cannot write pipe: not a plain file");
}

}  // namespace
