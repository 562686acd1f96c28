// The position links' COM ports, written and followed: two ports whose lines are joined, named by
// SIMPC_COM_PAIR ("COM33,COM34"). Under Wine, com_ports_under_wine.sh joins two ports of the Wine
// folder through socat's terminal pair; without the pair the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hosts/common/link_targets.h"
#include "hosts/common/links.h"
#include "hosts/links/test_peers.h"

namespace {

constexpr int patience_ms = 10000;

struct PortPair {
    std::string one;
    std::string other;
};

bool port_pair(PortPair& pair) {
    const char* named = std::getenv("SIMPC_COM_PAIR");
    const std::string text = named == nullptr ? "" : named;
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    pair = PortPair{text.substr(0, comma), text.substr(comma + 1)};
    return true;
}

TEST(ComPort, CarriesTheFixesOfOneLineToTheSourceOnTheOther) {
    PortPair pair;
    if (!port_pair(pair)) GTEST_SKIP() << "SIMPC_COM_PAIR names no joined COM ports";
    links::Told told;
    std::string error;
    links::OutputTarget target;
    ASSERT_TRUE(links::parse_nmea_target("serial:" + pair.one + ":9600", links::system_links(), target, error)) << error;
    links::Output* output = links::open_output(target, links::FileWriting::each_fix, told, error);
    ASSERT_NE(output, nullptr) << error;
    links::FollowSource wanted;
    ASSERT_TRUE(links::parse_follow_source("serial:" + pair.other + ":9600", links::system_links(), wanted, error)) << error;
    links::Source* source = links::open_source(wanted, told, error);
    ASSERT_NE(source, nullptr) << error;

    std::string expected;
    std::string arrived;
    int number = 0;
    // A line takes a fix when the one before has left it: some may be skipped, none is cut.
    ASSERT_TRUE(wait_until([&] { return arrived.size() >= 5 * numbered_fix(1).size(); }, patience_ms, [&] {
        links::send_fix(output, numbered_fix(++number), told);
        links::tend_output(output, told);
        links::read_source(source, 0, arrived, told);
    }));
    for (size_t at = 0; at + numbered_fix(1).size() <= arrived.size();) {
        const int fix = std::atoi(arrived.c_str() + at + 7);
        ASSERT_EQ(arrived.compare(at, numbered_fix(fix).size(), numbered_fix(fix)), 0) << "at byte " << at;
        at += numbered_fix(fix).size();
    }
    EXPECT_EQ(links::source_state(source).condition, links::SourceCondition::connected);
    links::close_source(source);
    links::close_output(output, told);
    EXPECT_TRUE(told.empty());
}

// COM199 is left out of the ports that com_ports_under_wine.sh joins.
TEST(ComPort, TellsAPortThatIsNotThere) {
    links::Told told;
    std::string error;
    links::OutputTarget target;
    ASSERT_TRUE(links::parse_nmea_target("serial:COM199", links::system_links(), target, error));
    EXPECT_EQ(links::open_output(target, links::FileWriting::each_fix, told, error), nullptr);
    EXPECT_EQ(error.rfind("--nmea 'serial:COM199': cannot open COM199: ", 0), 0u) << error;
}

}  // namespace
