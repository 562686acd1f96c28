// The position links with real peers on loopback, the same on Linux and under Wine: TCP servers
// and their clients (one that reads, one that stops, nine at once, one that floods, one that is
// killed mid-sentence), UDP datagrams, files, and the sources that the map follows over TCP and
// UDP, including a server that pauses, goes away and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/link_targets.h"
#include "hosts/common/links.h"
#include "hosts/links/test_peers.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Long enough for a loaded machine; a test that passes never waits this long.
constexpr int patience_ms = 10000;

// A text that does not parse fails the test here without ending it: gtest's ASSERT macros need a
// function that returns nothing, so the target is returned either way.
links::OutputTarget nmea_target(const std::string& text) {
    links::OutputTarget target;
    std::string error;
    EXPECT_TRUE(links::parse_nmea_target(text, links::system_links(), target, error)) << error;
    return target;
}

links::FollowSource follow_source(const std::string& text) {
    links::FollowSource source;
    std::string error;
    EXPECT_TRUE(links::parse_follow_source(text, links::system_links(), source, error)) << error;
    return source;
}

// An output that is closed when the test ends, and what it told.
struct OpenOutput {
    // Null when the open failed, so a test asserts on it before it sends or tends. Owned by this
    // struct, which closes it.
    links::Output* output = nullptr;
    links::Told told;

    // A constructor cannot use ASSERT either, so a failed open is only noted here and the test
    // goes on with a null output until its own check.
    explicit OpenOutput(const std::string& text, links::FileWriting writing = links::FileWriting::each_fix) {
        std::string error;
        output = links::open_output(nmea_target(text), writing, told, error);
        EXPECT_NE(output, nullptr) << error;
    }
    // The body runs before the members are destroyed, so `told` is still there to take what
    // closing tells.
    ~OpenOutput() {
        if (output != nullptr) links::close_output(output, told);
    }
    // A copy would hold the same output and close it a second time.
    OpenOutput(const OpenOutput&) = delete;
    OpenOutput& operator=(const OpenOutput&) = delete;

    void tend() { links::tend_output(output, told); }
    // A TCP server's port, as told, and a client of it on 127.0.0.1.
    uint16_t port() const { return port_told(told, "nmea: listening on 127.0.0.1:"); }
    // With a small receive_buffer a client that stops reading is full sooner, and the server's own
    // backlog for it begins to grow.
    PeerSocket client(int receive_buffer = 0) const {
        return PeerSocket::connect_to("127.0.0.1", port(), receive_buffer);
    }
    // What the client is sent until it holds `size` bytes, tending the server meanwhile.
    std::string receive(PeerSocket& client, size_t size) {
        // Starts empty at each call, so a caller that already holds part of the stream asks for
        // the rest alone and appends it. The result can be longer than `size`.
        std::string received;
        // The end of the connection ends the wait too, so a client that was closed shows as a
        // string that is too short and not as ten seconds of waiting.
        wait_until([&] { return received.size() >= size || client.closed_by_peer(); }, patience_ms, [&] {
            tend();
            // Takes what is there without waiting, so that the server is tended again at once. The
            // server has no thread of its own in these tests.
            received += client.receive_for(0);
        });
        return received;
    }
    void send(int number) { links::send_fix(output, numbered_fix(number), told); }
    // rfind with position 0 can match at the very start alone, so it tests how a line begins and
    // does not search the rest of it.
    size_t told_count(const std::string& start) const {
        return static_cast<size_t>(
            std::count_if(told.begin(), told.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }
};

struct OpenSource {
    links::Source* source = nullptr;
    links::Told told;
    // Grows with each read and is never emptied here, so the tests compare it with the whole
    // stream since the open: after a third fix it is fixes(1, 3), not fixes(3, 3).
    std::string arrived;

    explicit OpenSource(const std::string& text) {
        std::string error;
        source = links::open_source(follow_source(text), told, error);
        EXPECT_NE(source, nullptr) << error;
    }
    ~OpenSource() {
        if (source != nullptr) links::close_source(source);
    }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;

    // The time is whatever the test passes. Tests of a lost source count it up themselves, so that
    // they can tell which read noticed the loss.
    void read(int64_t now = 0) { links::read_source(source, now, arrived, told); }
    links::SourceCondition condition() const { return links::source_state(source).condition; }
};

// Fixes first..last as the stream holds them.
std::string fixes(int first, int last) {
    // Both ends are included: fixes(3, 3) is one fix, and fixes(1, 0) is empty, which is what a
    // test expects before its first send.
    std::string stream;
    for (int number = first; number <= last; ++number) stream += numbered_fix(number);
    return stream;
}

// Empty when the output opened after all; it is closed again at once, so that a test whose
// expectation fails leaves nothing open.
std::string open_error(const std::string& text) {
    links::Told told;
    std::string error;
    links::Output* output = links::open_output(nmea_target(text), links::FileWriting::each_fix, told, error);
    if (output != nullptr) links::close_output(output, told);
    return error;
}

std::string source_error(const std::string& text) {
    links::Told told;
    std::string error;
    links::Source* source = links::open_source(follow_source(text), told, error);
    if (source != nullptr) links::close_source(source);
    return error;
}

// ---- TCP servers. ----

TEST(TcpServer, ListensOnLoopbackOnlyAtOnePortAndSendsEveryClientTheFixesAfterItCame) {
    // Port 0 lets the system choose a free one, so tests that run side by side do not collide. The
    // real port is known from the told line alone.
    OpenOutput server("tcp:0");
    ASSERT_NE(server.output, nullptr);
    const uint16_t port = port_told(server.told, "nmea: listening on 127.0.0.1:");
    ASSERT_NE(port, 0) << "told: " << (server.told.empty() ? "" : server.told.front());
    if (has_ipv6_loopback()) {
        // The system chose one port, and both loopback addresses have to be on it, each told in a
        // line of its own.
        EXPECT_EQ(port_told(server.told, "nmea: listening on [::1]:"), port);
        EXPECT_EQ(server.told.size(), 2u);
    }

    PeerSocket first = PeerSocket::connect_to("127.0.0.1", port);
    ASSERT_TRUE(first.valid());
    server.tend();
    server.send(1);
    server.send(2);
    // Comes after fixes 1 and 2, so it may be sent only the third. Where there is IPv6 it also
    // tries the second listener, while the first client stays on IPv4.
    PeerSocket second = PeerSocket::connect_to(has_ipv6_loopback() ? "::1" : "127.0.0.1", port);
    ASSERT_TRUE(second.valid());
    server.tend();
    server.send(3);
    EXPECT_EQ(first.receive_for(patience_ms, fixes(1, 3).size()), fixes(1, 3));
    EXPECT_EQ(second.receive_for(patience_ms, fixes(3, 3).size()), fixes(3, 3));
}

TEST(TcpServer, ClosesAClientThatStopsReadingWhileTheOtherReceivesEveryFixInOrder) {
    OpenOutput server("tcp:0");
    ASSERT_NE(server.output, nullptr);
    PeerSocket reader = server.client();
    // This client is never read from until the end of the test, so what it is sent piles up, first
    // in the kernel and then in the server.
    PeerSocket stalled = server.client(4096);
    ASSERT_TRUE(reader.valid() && stalled.valid());
    server.tend();

    const std::string closing = "nmea: closed the client at 127.0.0.1:";
    std::string received;
    int sent = 0;
    // The kernel's buffers on both sides come first: a few hundred KiB at the most.
    while (sent < 20000 && server.told_count(closing) == 0) {
        // `sent` is the number of the last fix sent, counted from 1, so fixes(1, sent) is the
        // whole stream at any moment.
        server.send(++sent);
        // The reader is emptied after each send; left alone it would fall behind like the stalled
        // client, and the closing line could be about either of them.
        received += reader.receive_for(0);
    }
    ASSERT_EQ(server.told_count(closing), 1u) << "after " << sent << " fixes";
    EXPECT_NE(server.told.back().find(": more than 64 KiB of the stream unsent"), std::string::npos) << server.told.back();
    // Fifty more after the closing show that the reader is still served, and that the closing is
    // not told again with each later send.
    for (int more = 0; more < 50; ++more) server.send(++sent);
    received += server.receive(reader, fixes(1, sent).size() - received.size());
    EXPECT_TRUE(same_stream(received, fixes(1, sent)));
    EXPECT_EQ(server.told_count(closing), 1u);

    // The stalled client was sent the same stream, up to where it was closed.
    const std::string held = stalled.receive_for(patience_ms);
    // `received` is the complete stream by now, so its beginning is what the stalled client must
    // hold. The comparison is by bytes, as the place where the client was cut off need not be the
    // end of a fix.
    EXPECT_TRUE(stalled.closed_by_peer());
    EXPECT_GT(held.size(), 0u);
    EXPECT_TRUE(same_stream(held, received.substr(0, held.size())));
}

TEST(TcpServer, ServesEightClientsAndAcceptsAndClosesTheNinthAtOnce) {
    OpenOutput server("tcp:0");
    ASSERT_NE(server.output, nullptr);
    std::vector<PeerSocket> clients;
    // All nine connect before the server is tended once. The kernel completes the connections and
    // queues them on the listener, so none of the connects needs the server's turn.
    for (int i = 0; i < 9; ++i) clients.push_back(server.client());
    server.tend();
    EXPECT_EQ(server.told_count("nmea: refused a client at 127.0.0.1:"), 1u);
    EXPECT_NE(server.told.back().find(": 8 clients are served already"), std::string::npos) << server.told.back();

    // The ninth sees an empty stream that ends. Left in the queue it would look connected and wait
    // for fixes that never come.
    EXPECT_EQ(clients[8].receive_for(patience_ms), "");
    EXPECT_TRUE(clients[8].closed_by_peer());
    server.send(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(clients[i].receive_for(patience_ms, fixes(1, 1).size()), fixes(1, 1)) << i;

    // A client that leaves makes room for the next.
    clients[0].close();
    PeerSocket late;
    // A round that is refused adds one to the count and is tried again. The ninth client left it
    // at 1: if the first round makes it 2, a later round that starts and ends at 2 was let in.
    // More than one round can be needed, because the server has to notice first that the other has
    // left.
    ASSERT_TRUE(wait_until(
        [&] {
            server.tend();  // sees the one that left
            // Takes the place of the refused client of the round before, so no more than one
            // newcomer is held at a time.
            late = server.client();
            const size_t refused = server.told_count("nmea: refused");
            server.tend();
            return server.told_count("nmea: refused") == refused;
        },
        patience_ms));
    server.send(2);
    EXPECT_EQ(late.receive_for(patience_ms, fixes(2, 2).size()), fixes(2, 2));
}

TEST(TcpServer, ReadsAndThrowsAwayWhatAFloodingClientSendsAndServesEveryoneOn) {
    OpenOutput server("tcp:0");
    ASSERT_NE(server.output, nullptr);
    PeerSocket reader = server.client();
    PeerSocket flooder = server.client();
    ASSERT_TRUE(reader.valid() && flooder.valid());
    server.tend();

    // Sentences of its own too: nothing a client sends is ever taken for anything.
    std::string flood;
    while (flood.size() < 4 * 1024 * 1024) flood += "$GPRMC,garbage,*00\r\n?WATCH={\"enable\":true}\n";
    // Set by the flooding thread and read by the test's own, hence atomic.
    std::atomic<bool> flooded = false;
    // So much can be sent only while the server keeps reading, and the server is tended by the
    // test's thread. With both in one thread the send could wait for a read that never gets its
    // turn.
    std::thread flooding([&] {
        flooder.send_all(flood);
        flooded = true;
    });
    int sent = 0;
    std::string received;
    const bool finished = wait_until([&] { return flooded.load(); }, 60000, [&] {
        server.tend();
        // Stops at 300 because the flooder reads nothing until its flood is over. Fixes without
        // end would pile up for it until it was closed as a client that stopped reading, and the
        // test expects no closing.
        if (sent < 300) server.send(++sent);
        received += reader.receive_for(0);
    });
    // A server that stopped reading would leave the thread stuck in its send, and the join below
    // would then never return.
    if (!finished) flooder.reset();  // lets the thread end
    // Joined before the assertion, which may leave the test: a std::thread destroyed while it can
    // still be joined ends the whole program.
    flooding.join();
    ASSERT_TRUE(finished);
    received += server.receive(reader, fixes(1, sent).size() - received.size());
    EXPECT_TRUE(same_stream(received, fixes(1, sent)));
    // The flooder reads for the first time here and must find every fix from the first on: its
    // flood cost it nothing of the stream.
    EXPECT_TRUE(same_stream(server.receive(flooder, fixes(1, sent).size()), fixes(1, sent)));
    EXPECT_EQ(server.told_count("nmea: closed"), 0u);
}

TEST(TcpServer, ForgetsAClientKilledMidSentenceAndSendsOn) {
    OpenOutput server("tcp:0");
    ASSERT_NE(server.output, nullptr);
    PeerSocket reader = server.client();
    PeerSocket killed = server.client();
    PeerSocket gone = server.client();
    server.tend();
    server.send(1);
    // Bytes that arrived prove that both clients were being served before they go; otherwise the
    // test could pass with connections that were never accepted.
    ASSERT_EQ(killed.receive_for(patience_ms, 10).substr(0, 6), "$GPRMC");
    ASSERT_EQ(gone.receive_for(patience_ms, 10).substr(0, 6), "$GPRMC");
    killed.reset();  // with the rest of the fix unread
    gone.close();
    // The second send to a socket closed at the other end fails; a process that sent without
    // care would end there by SIGPIPE.
    for (int number = 2; number <= 50; ++number) {
        // The server is tended after fixes 10, 20, 30, 40 and 50 only, so the first sends after
        // the two clients left come before any tend, and sending has to cope with the lost
        // connections by itself.
        server.send(number);
        if (number % 10 == 0) server.tend();
    }
    EXPECT_TRUE(same_stream(server.receive(reader, fixes(1, 50).size()), fixes(1, 50)));
}

TEST(TcpServer, TellsAnAddressInUse) {
    PeerSocket holder = PeerSocket::listen_on_loopback();
    ASSERT_TRUE(holder.valid());
    const std::string port = std::to_string(holder.port());
    // What follows the last colon is the system's own reason, which differs between Linux and
    // Wine, so only the beginning is compared.
    const std::string error = open_error("tcp:127.0.0.1:" + port);
    EXPECT_EQ(error.rfind("--nmea 'tcp:127.0.0.1:" + port + "': cannot listen on 127.0.0.1:" + port + ": ", 0), 0u)
        << error;
}

TEST(TcpServer, ListensOnTheAddressWrittenOut) {
    if (!has_ipv6_loopback()) GTEST_SKIP() << "no IPv6 loopback here";
    OpenOutput server("tcp:[::1]:0");
    ASSERT_NE(server.output, nullptr);
    // An address written out is the only one listened on, so there is one line, where plain tcp:0
    // can tell two.
    ASSERT_EQ(server.told.size(), 1u);
    const uint16_t port = port_told(server.told, "nmea: listening on [::1]:");
    ASSERT_NE(port, 0);
    EXPECT_FALSE(PeerSocket::connect_to("127.0.0.1", port).valid()) << "IPv4 is not listened on";
    PeerSocket client = PeerSocket::connect_to("::1", port);
    server.tend();
    server.send(7);
    EXPECT_EQ(client.receive_for(patience_ms, fixes(7, 7).size()), fixes(7, 7));
}

// ---- UDP. ----

TEST(UdpOutput, SendsEachFixAsOneDatagram) {
    PeerSocket receiver = PeerSocket::udp_on_loopback();
    ASSERT_TRUE(receiver.valid());
    OpenOutput sender("udp:127.0.0.1:" + std::to_string(receiver.port()));
    ASSERT_NE(sender.output, nullptr);
    EXPECT_TRUE(sender.told.empty());
    // All three are sent before the first is received. Each receive gives back one datagram, so
    // fixes joined in one datagram or split over two would show.
    for (int number = 1; number <= 3; ++number) sender.send(number);
    for (int number = 1; number <= 3; ++number) EXPECT_EQ(receiver.receive_datagram(patience_ms), numbered_fix(number));

    // The XGPS datagrams go the same way, to the port given or 49002.
    links::OutputTarget xgps;
    std::string error;
    // OpenOutput parses --nmea targets only, so this output is opened and closed by hand.
    ASSERT_TRUE(links::parse_xgps_target("127.0.0.1:" + std::to_string(receiver.port()), xgps, error)) << error;
    links::Told told;
    links::Output* output = links::open_output(xgps, links::FileWriting::each_fix, told, error);
    ASSERT_NE(output, nullptr) << error;
    const std::string datagram = "XGPSSimulator_PC,15.540398,58.412224,457.2,60.00,56.6";
    EXPECT_TRUE(links::send_fix(output, datagram, told));
    // The text arrives as it was given; no line end is added to a datagram on its way out.
    EXPECT_EQ(receiver.receive_datagram(patience_ms), datagram);
    links::close_output(output, told);
}

TEST(UdpOutput, LosesDatagramsNobodyTakesAndGoesOn) {
    const uint16_t nobody = free_loopback_port();
    OpenOutput sender("udp:127.0.0.1:" + std::to_string(nobody));
    ASSERT_NE(sender.output, nullptr);
    // On Linux the refusal of one datagram can come back as the error of a later send on the same
    // socket, so a single send would prove little. Each of the twenty must still count as sent.
    for (int number = 1; number <= 20; ++number) {
        EXPECT_TRUE(links::send_fix(sender.output, numbered_fix(number), sender.told));
        sender.tend();
    }
    EXPECT_TRUE(sender.told.empty());
}

TEST(Targets, TellANameThatDoesNotResolveAndADeviceThatDoesNotExist) {
    // A label longer than 63 characters is no name: the system refuses it without asking a server.
    const std::string no_name = std::string(64, 'a') + ".invalid";
    std::string error = open_error("udp:" + no_name + ":10110");
    EXPECT_EQ(error.rfind("--nmea 'udp:" + no_name + ":10110': cannot find the address of " + no_name + ": ", 0), 0u)
        << error;
    error = open_error("serial:no-such-line");
    EXPECT_EQ(error.rfind("--nmea 'serial:no-such-line': cannot open no-such-line: ", 0), 0u) << error;
    // The rate of 4801 gets through the parse, which nmea_target expects to succeed, and is
    // refused only by the open.
    error = open_error("serial:no-such-line:4801");
    EXPECT_NE(error.find("(the baud rate is one of 4800, 9600, 19200, 38400, 57600 or 115200, not 4801)"),
              std::string::npos)
        << error;
}

// ---- Files. ----

TEST(FileOutput, WritesEachFixAtOnceAndReplacesAnExistingFile) {
    const ScratchDir scratch;
    scratch.write("stream.nmea", "an older stream, longer than the new one will be at first\n");
    // Declared after the scratch folder and so destroyed before it: the file is closed by the time
    // the folder goes.
    OpenOutput file("file:stream.nmea");
    ASSERT_NE(file.output, nullptr);
    // The old contents go at the open, before any fix. A shorter new stream would otherwise end in
    // the tail of the older one.
    EXPECT_EQ(scratch.read("stream.nmea"), "");
    file.send(1);
    EXPECT_EQ(scratch.read("stream.nmea"), fixes(1, 1)) << "readable by a follower at once";
    file.send(2);
    EXPECT_EQ(scratch.read("stream.nmea"), fixes(1, 2));
}

TEST(FileOutput, WritesInBlocksOnAVirtualClockAndTheRestWhenClosed) {
    const ScratchDir scratch;
    links::Told told;
    std::string error;
    // Opened without OpenOutput because the result of closing is checked below, and its destructor
    // drops that result.
    links::Output* output =
        links::open_output(nmea_target("file:stream.nmea"), links::FileWriting::in_blocks, told, error);
    ASSERT_NE(output, nullptr) << error;
    int sent = 0;
    while (sent < 10) links::send_fix(output, numbered_fix(++sent), told);
    EXPECT_EQ(scratch.read("stream.nmea"), "") << "held back";
    while (fs::file_size("stream.nmea") == 0 && sent < 10000) links::send_fix(output, numbered_fix(++sent), told);
    const std::string written = scratch.read("stream.nmea");
    EXPECT_GE(written.size(), 64u * 1024);
    // Only the beginning of the stream is compared, as long as what was written: a block may end
    // in the middle of a fix, and later fixes are still held back.
    EXPECT_TRUE(same_stream(written, fixes(1, sent).substr(0, written.size())));
    // One fix more than the block that was written, so that closing surely has something left to
    // write.
    links::send_fix(output, numbered_fix(++sent), told);
    EXPECT_TRUE(links::close_output(output, told));
    EXPECT_TRUE(same_stream(scratch.read("stream.nmea"), fixes(1, sent)));
    EXPECT_TRUE(told.empty());
}

TEST(FileOutput, RefusesAFolderAndAFolderThatIsNot) {
    const ScratchDir scratch;
    fs::create_directory("folder");
    EXPECT_EQ(open_error("file:folder"), "--nmea 'file:folder': cannot write folder: not a plain file");
    // The reason here is the system's, so the beginning is compared; the folder above is refused
    // with the program's own words, which can be compared whole.
    const std::string error = open_error("file:missing/stream.nmea");
    EXPECT_EQ(error.rfind("--nmea 'file:missing/stream.nmea': cannot write missing/stream.nmea: ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists("missing"));
}

// ---- Sources. ----

TEST(TcpSource, ReadsWhatTheServerSendsAndWaitsOutAPause) {
    PeerSocket listener = PeerSocket::listen_on_loopback();
    ASSERT_TRUE(listener.valid());
    OpenSource follower("tcp:127.0.0.1:" + std::to_string(listener.port()));
    ASSERT_NE(follower.source, nullptr);
    // The source is open before anyone accepts it: the kernel completes the connection while it
    // waits in the listener's queue.
    PeerSocket server = listener.accept_one(patience_ms);
    ASSERT_TRUE(server.valid());
    ASSERT_TRUE(server.send_all(fixes(1, 2)));
    ASSERT_TRUE(wait_until([&] { return follower.arrived.size() >= fixes(1, 2).size(); }, patience_ms,
                           [&] { follower.read(); }));
    EXPECT_EQ(follower.arrived, fixes(1, 2));
    // A pause is no loss: nothing arrives, and the source stays connected.
    for (int i = 0; i < 20; ++i) follower.read();
    EXPECT_EQ(follower.condition(), links::SourceCondition::connected);
    ASSERT_TRUE(server.send_all(fixes(3, 3)));
    ASSERT_TRUE(wait_until([&] { return follower.arrived == fixes(1, 3); }, patience_ms, [&] { follower.read(); }));
}

TEST(TcpSource, TellsAServerThatGoesAwayAndTakesItBackWhenItComes) {
    PeerSocket listener = PeerSocket::listen_on_loopback();
    ASSERT_TRUE(listener.valid());
    const uint16_t port = listener.port();
    OpenSource follower("tcp:127.0.0.1:" + std::to_string(port));
    ASSERT_NE(follower.source, nullptr);
    PeerSocket server = listener.accept_one(patience_ms);
    ASSERT_TRUE(server.send_all(fixes(1, 1)));
    // The listener goes as well as the connection. With the listener left open the source's next
    // try would succeed, and the loss could not be observed.
    server.close();
    listener.close();

    int64_t now = 100;
    // `now` is counted up before each read, so when the wait ends it is the time of the read that
    // noticed the loss. If that was the third read, `now` is 103 and lost_since must be 103.
    ASSERT_TRUE(wait_until([&] { return follower.condition() != links::SourceCondition::connected; }, patience_ms,
                           [&] { follower.read(++now); }));
    EXPECT_EQ(follower.arrived, fixes(1, 1));
    const links::SourceState lost = links::source_state(follower.source);
    EXPECT_EQ(lost.lost_since, now);
    EXPECT_EQ(follower.told.back(), "follow: tcp:127.0.0.1:" + std::to_string(port) + " is gone; it is tried again");
    // Tried again with each read, refused each time, never waited on.
    for (int i = 0; i < 20; ++i) follower.read(++now);
    EXPECT_NE(follower.condition(), links::SourceCondition::connected);
    // Failed tries do not move the time of the loss: lost at 103, it is still 103 after the reads
    // at 104 to 123.
    EXPECT_EQ(links::source_state(follower.source).lost_since, lost.lost_since);

    listener = PeerSocket::listen_on_loopback(port);
    ASSERT_TRUE(listener.valid()) << "port " << port << " taken meanwhile";
    PeerSocket back;
    // Both sides take turns: a read may begin a connection, and the accept waits one millisecond
    // at most, so that the reads go on.
    ASSERT_TRUE(wait_until([&] { return back.valid(); }, patience_ms, [&] {
        follower.read(++now);
        back = listener.accept_one(1);
    }));
    ASSERT_TRUE(back.send_all(fixes(2, 2)));
    // The new fix follows the old one directly: nothing of the first connection is lost or
    // repeated.
    ASSERT_TRUE(wait_until([&] { return follower.arrived == fixes(1, 2); }, patience_ms, [&] { follower.read(++now); }));
    EXPECT_EQ(follower.condition(), links::SourceCondition::connected);
    EXPECT_EQ(follower.told.back(), "follow: tcp:127.0.0.1:" + std::to_string(port) + " is back");
}

TEST(TcpSource, RefusedAtTheStartIsAnError) {
    const uint16_t nobody = free_loopback_port();
    const std::string text = "tcp:127.0.0.1:" + std::to_string(nobody);
    // A loss after the open is tried again, but a refusal at the open is an error, so a mistyped
    // address is told at once.
    const std::string error = source_error(text);
    EXPECT_EQ(error.rfind("--follow '" + text + "': cannot connect to 127.0.0.1:" + std::to_string(nobody) + ": ", 0), 0u)
        << error;
}

TEST(UdpSource, ReceivesDatagramsOnLoopbackEachEndingALine) {
    OpenSource follower("udp:0");
    ASSERT_NE(follower.source, nullptr);
    const uint16_t port = port_told(follower.told, "follow: receiving on 127.0.0.1:");
    ASSERT_NE(port, 0);
    PeerSocket sender = PeerSocket::udp_on_loopback();
    ASSERT_TRUE(sender.send_datagram(port, numbered_fix(1)));
    ASSERT_TRUE(sender.send_datagram(port, "$GPRMC,without,a,line,end*00"));
    ASSERT_TRUE(sender.send_datagram(port, numbered_fix(2)));
    // Only the datagram that lacks a line end is given one; the fixes beside it get no second.
    // Without it the next fix would run on in the same line.
    const std::string expected = numbered_fix(1) + "$GPRMC,without,a,line,end*00\r\n" + numbered_fix(2);
    ASSERT_TRUE(wait_until([&] { return follower.arrived.size() >= expected.size(); }, patience_ms,
                           [&] { follower.read(); }));
    EXPECT_EQ(follower.arrived, expected);
    EXPECT_EQ(follower.condition(), links::SourceCondition::connected);
}

TEST(UdpSource, TellsAnAddressInUse) {
    PeerSocket holder = PeerSocket::udp_on_loopback();
    const std::string text = "udp:127.0.0.1:" + std::to_string(holder.port());
    const std::string error = source_error(text);
    EXPECT_EQ(error.rfind("--follow '" + text + "': cannot receive on 127.0.0.1:" + std::to_string(holder.port()), 0),
              0u)
        << error;
}

}  // namespace
