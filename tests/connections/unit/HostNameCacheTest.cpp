#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "CDictionary.h"
#include "CacheSettings.h"
#include "../ConnectionFixture.h"
#include "ChildRun.h"
#include "FileIo.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using Bytes = std::array<std::uint8_t, 4>;
using connections::CacheEntries;
using namespace std::chrono_literals;

// The remote-host pass on the simulated machine: host names wanted (the box
// unchecked), each row's remote address 10.0.0.k.
class HostNameCacheTest : public ConnectionTest {
protected:
    HostNameCacheTest() { view.hostAddress = false; }

    void name(const Bytes& address, const std::string& host) { machine.sockets.lookupAnswers[address] = {0, host}; }
    void fails(const Bytes& address, int error) { machine.sockets.lookupAnswers[address] = {error, {}}; }
    // A table whose rows k go to 10.0.0.remotes[k].
    void listRemotes(const std::vector<int>& remotes) {
        std::vector<platform::MibTcpExRow> rows;
        for (std::size_t k = 0; k < remotes.size(); ++k)
            rows.push_back(tcpRow(platform::MIB_TCP_STATE_ESTAB, static_cast<std::uint16_t>(40000 + k + 100 * rebuilds_),
                                  ipv4(10, 0, 0, static_cast<std::uint8_t>(remotes[k])), 443, k + 1));
        ++rebuilds_;
        // Listening rows, 50 more each time, so that the watcher sees the count change.
        for (int extra = 0; extra < 50 * rebuilds_; ++extra)
            rows.push_back(tcpRow(platform::MIB_TCP_STATE_LISTEN, static_cast<std::uint16_t>(100 + extra), 0, 0, 0));
        tickWith(rows);
    }
    void deliverAll() {
        while (machine.sockets.pendingLookups() > 0) machine.sockets.deliverLookups(true);
    }
    void setting(const std::string& key, const std::string& value) {
        machine.settings.values["Zent_Quonda2/dns/" + key] = value;
    }
    std::string cacheFile() const { return readFileBytes(dir.file("dns.ini")); }
    void exitSavingTheCache() { core.ExitProgram(); }

    int rebuilds_ = 0;
};

TEST_F(HostNameCacheTest, RowsShowLoadingUntilTheirAnswerComesAndOneAddressIsLookedUpOnce) {
    machine.sockets.lookupDelayYields[{10, 0, 0, 1}] = 1000;
    name({10, 0, 0, 1}, "www.example.com");
    listRemotes({1, 2, 1, 1});
    // The rebuild is over while the lookups still run.
    EXPECT_FALSE(viewer.Refreshing);
    EXPECT_EQ(view.remoteHosts()[0], "読込み中...");
    EXPECT_EQ(view.remoteHosts()[2], "読込み中...");
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("www.example.com", "10.0.0.2", "www.example.com", "www.example.com"));
    EXPECT_THAT(machine.sockets.lookupCalls, ElementsAre(Bytes{10, 0, 0, 1}, Bytes{10, 0, 0, 2}));
    // Later rebuilds take the cached names.
    listRemotes({2, 1});
    EXPECT_THAT(view.remoteHosts(), ElementsAre("10.0.0.2", "www.example.com"));
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 2u);
    EXPECT_EQ(machine.sockets.startups, 2);
    EXPECT_EQ(machine.sockets.cleanups, 2);
}

TEST_F(HostNameCacheTest, AnswersAreCachedOnlyWhenTheyAreFinal) {
    name({10, 0, 0, 1}, "good-host.lan");
    name({10, 0, 0, 2}, "evil,name\r\n10.0.0.9,forged");
    name({10, 0, 0, 3}, "");
    fails({10, 0, 0, 4}, platform::WSAHOST_NOT_FOUND);
    fails({10, 0, 0, 5}, platform::WSATRY_AGAIN);
    fails({10, 0, 0, 6}, platform::WSANO_RECOVERY);
    listRemotes({1, 2, 3, 4, 5, 6});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(),
                ElementsAre("good-host.lan", "10.0.0.2", "", "10.0.0.4", "10.0.0.5", "10.0.0.6"));
    EXPECT_THAT(viewer.iphDNS().entries(),
                ElementsAre(Pair("10.0.0.1", "good-host.lan"), Pair("10.0.0.2", "10.0.0.2"), Pair("10.0.0.3", ""),
                            Pair("10.0.0.4", "10.0.0.4")));
    // The passing failures are asked again at the next rebuild, and then named.
    name({10, 0, 0, 5}, "back.lan");
    listRemotes({5, 6});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("back.lan", "10.0.0.6"));
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 8u);
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(),
              "10.0.0.1,good-host.lan\r\n10.0.0.2,10.0.0.2\r\n10.0.0.3,\r\n10.0.0.4,10.0.0.4\r\n10.0.0.5,back.lan\r\n");
}

TEST_F(HostNameCacheTest, ANameNotFoundIsSavedAndShownInTheNextRunWithoutALookup) {
    listRemotes({7});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("10.0.0.7"));
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), "10.0.0.7,10.0.0.7\r\n");

    platform::sim::SimMachine next;
    connections::CDictionary cache(next.platform(), core.g.AppDir);
    cache.loadFile();
    std::string shown;
    cache.CheckDictionary("10.0.0.7", [&](const std::string& n) { shown = n; });
    EXPECT_EQ(shown, "10.0.0.7");
    EXPECT_TRUE(next.sockets.lookupCalls.empty());
}

TEST_F(HostNameCacheTest, AFullCacheKeepsItsFirstEntries) {
    setting("MaxSize", "2");
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n10.0.0.2,two\r\n");
    name({10, 0, 0, 3}, "three");
    listRemotes({1, 3, 2});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("one", "three", "two"));
    listRemotes({3});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("three"));
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 2u);  // looked up again: not kept
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\r\n10.0.0.2,two\r\n");
}

TEST_F(HostNameCacheTest, EntriesGoInAsTheirAnswersComeAndALongerFileIsCutBackAtTheFirstMiss) {
    setting("MaxSize", "3");
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,a\r\n10.0.0.2,b\r\n10.0.0.3,c\r\n10.0.0.4,d\r\n");
    machine.sockets.lookupDelayYields[{10, 0, 0, 8}] = 5;
    name({10, 0, 0, 8}, "slow");
    name({10, 0, 0, 9}, "fast");
    auto& cache = viewer.iphDNS();
    ASSERT_EQ(cache.entries().size(), 4u);
    std::vector<std::string> answers;
    cache.CheckDictionary("10.0.0.4", [&](const std::string& n) { answers.push_back(n); });  // cached: at once
    cache.MaxSize = 6;
    cache.CheckDictionary("10.0.0.8", [&](const std::string& n) { answers.push_back(n); });
    cache.CheckDictionary("10.0.0.9", [&](const std::string& n) { answers.push_back(n); });
    for (int k = 0; k < 10; ++k) machine.sockets.deliverLookups();
    EXPECT_THAT(answers, ElementsAre("d", "fast", "slow"));
    EXPECT_THAT(cache.entries(), ElementsAre(Pair("10.0.0.1", "a"), Pair("10.0.0.2", "b"), Pair("10.0.0.3", "c"),
                                             Pair("10.0.0.4", "d"), Pair("10.0.0.9", "fast"),
                                             Pair("10.0.0.8", "slow")));
    cache.MaxSize = 3;
    cache.CheckDictionary("10.0.0.10", [](const std::string&) {});
    machine.sockets.deliverLookups(true);
    EXPECT_THAT(cache.entries(), ElementsAre(Pair("10.0.0.1", "a"), Pair("10.0.0.2", "b"), Pair("10.0.0.3", "c")));
}

TEST_F(HostNameCacheTest, MaxSizeIsTheLeadingNumberOfItsTextAndOtherwiseTheDefault) {
    struct Case {
        std::optional<std::string> text;
        std::int16_t maxSize;
    };
    const std::vector<Case> cases{
        {std::nullopt, 1000}, {"", 1000},      {"abc", 1000},  {"  x12", 1000}, {"12abc", 12}, {" 7", 7},
        {"+8", 8},            {"2.5", 2},      {"3.5", 4},     {".5", 0},       {"1e3", 1000}, {"-5", -5},
        {"32767", 32767},     {"32768", 0},    {"-32769", 0},  {"0", 0},        {"-", 1000},   {"1000000000000", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connections::maxSizeFromSetting(c.text), c.maxSize) << (c.text ? "\"" + *c.text + "\"" : "missing");
}

TEST_F(HostNameCacheTest, AMaxSizeThatIsNoNumberKeepsTheCacheFile) {
    setting("MaxSize", "many");
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n");
    listRemotes({2});
    deliverAll();
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\r\n10.0.0.2,10.0.0.2\r\n");
}

TEST_F(HostNameCacheTest, ANegativeOrZeroMaxSizeKeepsNothing) {
    for (const char* size : {"0", "-3"}) {
        setting("MaxSize", size);
        writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n");
        connections::CDictionary cache(machine.platform(), core.g.AppDir);
        cache.loadFile();
        cache.CheckDictionary("10.0.0.1", [](const std::string&) {});
        EXPECT_EQ(cache.entries().size(), 1u) << size;  // a hit changes nothing
        cache.CheckDictionary("10.0.0.2", [](const std::string&) {});
        machine.sockets.deliverLookups(true);
        EXPECT_TRUE(cache.entries().empty()) << size;
    }
}

TEST_F(HostNameCacheTest, TheFileIsReadLineByLine) {
    writeFileBytes(dir.file("dns.ini"),
                   "10.0.0.1,one\r\n"
                   "10.0.0.2,\"quoted\"\n"       // LF alone; quotes taken off
                   "no comma on this line\r\n"
                   "\r\n"
                   "10.0.0.3,a,b\r\n"            // the name is all after the first comma
                   "10.0.0.1,second\r\n"         // the first entry of an address wins
                   "\"10.0.0.4\",\r\n"
                   "10.0.0.5,last");             // no line end
    auto& cache = viewer.iphDNS();
    EXPECT_THAT(cache.entries(), ElementsAre(Pair("10.0.0.1", "one"), Pair("10.0.0.2", "quoted"),
                                             Pair("10.0.0.3", "a,b"), Pair("10.0.0.4", ""),
                                             Pair("10.0.0.5", "last")));
    cache.WriteCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\r\n10.0.0.2,quoted\r\n10.0.0.3,a,b\r\n10.0.0.4,\r\n10.0.0.5,last\r\n");
    // Written and read again, the entries stay the same.
    connections::CDictionary again(machine.platform(), core.g.AppDir);
    again.loadFile();
    EXPECT_EQ(again.entries(), cache.entries());
}

TEST_F(HostNameCacheTest, TheFileIsInTheSystemCodePage) {
    machine.platform().codepage = platform::Codepage("CP932");
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,\x83\x7A\x83\x58\x83\x67\r\n");  // ホスト in CP932
    auto& cache = viewer.iphDNS();
    EXPECT_THAT(cache.entries(), ElementsAre(Pair("10.0.0.1", "ホスト")));
    cache.WriteCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,\x83\x7A\x83\x58\x83\x67\r\n");
}

TEST_F(HostNameCacheTest, SavingReplacesTheFileAsAWhole) {
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n");
    ASSERT_EQ(::link(dir.file("dns.ini").c_str(), dir.file("old-dns.ini").c_str()), 0);
    name({10, 0, 0, 2}, "two");
    listRemotes({2});
    deliverAll();
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\r\n10.0.0.2,two\r\n");
    // A new file took the name; the old one was never rewritten in place.
    EXPECT_EQ(readFileBytes(dir.file("old-dns.ini")), "10.0.0.1,one\r\n");
}

TEST_F(HostNameCacheTest, AFilenameElsewhereIsReadAndWrittenWhileDnsIniIsStillCreated) {
    TempDir other;
    setting("Filename", other.file("names.txt"));
    writeFileBytes(other.file("names.txt"), "10.0.0.1,one\r\n10.0.0.1,dup\r\n");
    listRemotes({1, 2});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("one", "10.0.0.2"));
    EXPECT_TRUE(platform::fileExists(dir.file("dns.ini")));
    EXPECT_EQ(cacheFile(), "");
    exitSavingTheCache();
    EXPECT_EQ(readFileBytes(other.file("names.txt")), "10.0.0.1,one\r\n10.0.0.2,10.0.0.2\r\n");
    EXPECT_EQ(cacheFile(), "");
}

TEST_F(HostNameCacheTest, AnExitWithoutAnyLookupRewritesTheFileWithTheSameEntries) {
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\n10.0.0.1,two\n10.0.0.3,three\n");
    EXPECT_FALSE(viewer.hasHostCache());
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\r\n10.0.0.3,three\r\n");
}

// Entries whose parts the reader would take otherwise: each load and save leaves
// them as they were, run after run.
TEST_F(HostNameCacheTest, EveryEntryKeepsItsTextThroughLoadsAndSaves) {
    const std::string file =
        "10.0.0.1,\"\"\"\"x\"\"\"\"\r\n"      // name """x""" in one more pair of quotes
        "\"\"\"10.0.0.2\"\"\",two\r\n"          // address ""10.0.0.2""
        "10.0.0.3,\"\r\n"                    // a lone quote
        "10.0.0.4,\"\"\"\"\r\n"                // name ""
        "10.0.0.5,a\"b\"\r\n"                  // quotes inside, not around
        "10.0.0.6,\"q\"\r\n";                  // quoted: read without them
    writeFileBytes(dir.file("dns.ini"), file);
    const CacheEntries expected{{"10.0.0.1", "\"\"\"x\"\"\""}, {"\"\"10.0.0.2\"\"", "two"}, {"10.0.0.3", "\""},
                                {"10.0.0.4", "\"\""},           {"10.0.0.5", "a\"b\""},           {"10.0.0.6", "q"}};
    for (int run = 1; run <= 4; ++run) {
        connections::CDictionary cache(machine.platform(), core.g.AppDir);
        cache.loadFile();
        EXPECT_EQ(cache.entries(), expected) << "run " << run;
        cache.WriteCache();
    }
    EXPECT_EQ(cacheFile(), std::string(file).replace(file.rfind("\"q\""), 3, "q"));
}

// A file from a Japanese Windows machine, under a UTF-8 locale: its names are read
// as CP932 and saved back in it, byte for byte.
TEST_F(HostNameCacheTest, ACp932FileKeepsItsNamesAndItsCodePage) {
    const std::string file = "10.0.0.1,\x83\x7A\x83\x58\x83\x67\r\n10.0.0.2,\xBB\xB0\xCA\xDE\r\n";  // ホスト, ｻｰﾊﾞ
    writeFileBytes(dir.file("dns.ini"), file);
    name({10, 0, 0, 3}, "three.lan");
    listRemotes({1, 2, 3});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("ホスト", "ｻｰﾊﾞ", "three.lan"));
    exitSavingTheCache();
    EXPECT_EQ(cacheFile(), file + "10.0.0.3,three.lan\r\n");
}

TEST_F(HostNameCacheTest, ACacheFileThatIsALinkIsSavedThroughIt) {
    std::filesystem::create_directory(dir.file("shared"));
    writeFileBytes(dir.file("shared/names.txt"), "10.0.0.1,one\r\n");
    std::filesystem::create_symlink("shared/names.txt", dir.file("dns.ini"));
    listRemotes({2});
    deliverAll();
    exitSavingTheCache();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dns.ini")));
    EXPECT_EQ(readFileBytes(dir.file("shared/names.txt")), "10.0.0.1,one\r\n10.0.0.2,10.0.0.2\r\n");
}

// A cache file that could not be loaded whole is left as it is at exit, as an
// ordinary user meets it; only a missing one is created.
struct UnloadedCase {
    const char* name;
    // Makes the file that "Filename" names; returns a description of it to compare after the exit.
    std::function<std::string(const TempDir& dir, const std::string& path)> make;
};
void PrintTo(const UnloadedCase& c, std::ostream* os) { *os << c.name; }

std::string describe(const std::string& path) {
    namespace fs = std::filesystem;
    const auto status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_fifo(status)) return "fifo";
    if (fs::is_directory(status)) return "folder";
    if (!fs::exists(status)) return "missing";
    return "file of " + std::to_string(fs::file_size(path)) + " bytes: " + readFileBytes(path).substr(0, 14);
}

class HostNameCacheUnloaded : public HostNameCacheTest, public ::testing::WithParamInterface<UnloadedCase> {};

TEST_P(HostNameCacheUnloaded, IsLeftAsItIsAtExit) {
    const std::string path = dir.file("names.txt");
    setting("Filename", path);
    const std::string made = GetParam().make(dir, path);
    ASSERT_EQ(describe(path), made);
    ASSERT_TRUE(giveToOrdinaryUser(dir.path()));
    const auto outcome = runAsOrdinaryUser(
        [&] {
            listRemotes({2});
            deliverAll();
            exitSavingTheCache();
            return std::string(view.remoteHosts().empty() ? "no rows" : view.remoteHosts()[0]);
        },
        60s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "10.0.0.2");
    EXPECT_EQ(describe(path), made);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostNameCacheUnloaded,
    ::testing::Values(
        UnloadedCase{"unreadable",
                     [](const TempDir&, const std::string& p) {
                         writeFileBytes(p, "10.0.0.1,one\r\n");
                         EXPECT_TRUE(giveToOrdinaryUser(p));
                         EXPECT_EQ(::chmod(p.c_str(), 0200), 0);
                         return std::string("file of 14 bytes: 10.0.0.1,one\r\n");
                     }},
        UnloadedCase{"tooLarge",
                     [](const TempDir&, const std::string& p) {
                         writeFileBytes(p, "10.0.0.1,one\r\n");
                         std::filesystem::resize_file(p, platform::kReadLimit + 100);
                         EXPECT_TRUE(giveToOrdinaryUser(p));
                         return "file of " + std::to_string(platform::kReadLimit + 100) + " bytes: 10.0.0.1,one\r\n";
                     }},
        UnloadedCase{"fifo",
                     [](const TempDir&, const std::string& p) {
                         EXPECT_EQ(::mkfifo(p.c_str(), 0666), 0);
                         return std::string("fifo");
                     }},
        UnloadedCase{"folder",
                     [](const TempDir&, const std::string& p) {
                         std::filesystem::create_directory(p);
                         return std::string("folder");
                     }},
        UnloadedCase{"linkToADevice",
                     [](const TempDir&, const std::string& p) {
                         std::filesystem::create_symlink("/dev/null", p);
                         return std::string("link to /dev/null");
                     }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostNameCacheTest, TheFileIsLoadedOffTheUiThread) {
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n");
    const int before = machine.pump.asideRuns;
    EXPECT_THAT(viewer.iphDNS().entries(), ElementsAre(Pair("10.0.0.1", "one")));
    EXPECT_EQ(machine.pump.asideRuns, before + 1);
}

// An exit during the load (its wait yields) leaves the file as it is: nothing can
// have been added to what is being read.
TEST_F(HostNameCacheTest, AnExitWhileTheFileLoadsLeavesItAsItIs) {
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\n10.0.0.1,dup\n");
    bool exited = false;
    machine.pump.hook = [&] {
        if (exited) return;
        exited = true;
        exitSavingTheCache();
    };
    viewer.iphDNS();
    EXPECT_TRUE(exited);
    EXPECT_EQ(cacheFile(), "10.0.0.1,one\n10.0.0.1,dup\n");
    EXPECT_THAT(viewer.iphDNS().entries(), ElementsAre(Pair("10.0.0.1", "one")));
}

TEST_F(HostNameCacheTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    TempDir other;
    setting("Filename", other.file("names.txt"));
    for (const auto& name : {dir.file("dns.ini.tmp4242-17"), other.file("names.txt.tmp7-8")})
        writeFileBytes(name, "partial");
    writeFileBytes(other.file("dns.ini.tmp1-2"), "not ours");
    ASSERT_TRUE(core.Main(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("dns.ini.tmp4242-17")));
    EXPECT_FALSE(std::filesystem::exists(other.file("names.txt.tmp7-8")));
    EXPECT_EQ(readFileBytes(other.file("dns.ini.tmp1-2")), "not ours");
}

TEST_F(HostNameCacheTest, CheckingTheBoxDuringThePassShowsTheRemainingRowsAsAddresses) {
    writeFileBytes(dir.file("dns.ini"), "10.0.0.1,one\r\n10.0.0.2,two\r\n10.0.0.3,three\r\n");
    viewer.iphDNS();  // loaded before the pass, so its yields are the pass's own
    int passYields = 0;
    machine.pump.hook = [&] {
        if (view.rowsFinished && ++passYields == 3) view.hostAddress = true;
    };
    listRemotes({1, 2, 3, 1});
    EXPECT_THAT(view.remoteHosts(), ElementsAre("one", "two", "10.0.0.3", "10.0.0.1"));
    EXPECT_TRUE(machine.sockets.lookupCalls.empty());
}

TEST_F(HostNameCacheTest, AnAnswerForAListThatWasClearedMeanwhileFillsOnlyTheNewList) {
    machine.sockets.lookupDelayYields[{10, 0, 0, 1}] = 1000;
    name({10, 0, 0, 1}, "one.lan");
    listRemotes({1, 2});
    listRemotes({3, 1});  // rebuilt while 10.0.0.1 is still being looked up
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("10.0.0.3", "one.lan"));
    EXPECT_EQ(std::count(machine.sockets.lookupCalls.begin(), machine.sockets.lookupCalls.end(), Bytes{10, 0, 0, 1}), 1);
    // Offline clears the list; a late answer touches nothing.
    machine.sockets.lookupDelayYields[{10, 0, 0, 4}] = 1000;
    listRemotes({4});
    machine.inet.online = false;
    core.Timer3_Timer();
    deliverAll();
    EXPECT_TRUE(view.rows.empty());
}

// A resolver that does not answer: every pass of the list asks for the same addresses
// again, and only the rows of the newest pass wait for the answers.
TEST_F(HostNameCacheTest, RowsOfOlderPassesStopWaitingForASlowResolver) {
    const std::vector<int> remotes{1, 2, 3, 1, 4, 5, 6, 2, 7, 8};
    for (int k = 1; k <= 8; ++k) {
        machine.sockets.lookupDelayYields[{10, 0, 0, static_cast<std::uint8_t>(k)}] = 1000000;
        name({10, 0, 0, static_cast<std::uint8_t>(k)}, "host" + std::to_string(k) + ".lan");
    }
    for (int pass = 0; pass < 40; ++pass) {
        listRemotes(remotes);
        ASSERT_EQ(viewer.iphDNS().waiters(), remotes.size()) << "after pass " << pass;
    }
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 4u);  // as many as may run at a time, each asked once
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("host1.lan", "host2.lan", "host3.lan", "host1.lan", "host4.lan",
                                                "host5.lan", "host6.lan", "host2.lan", "host7.lan", "host8.lan"));
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 8u);
    EXPECT_EQ(viewer.iphDNS().waiters(), 0u);
}

TEST_F(HostNameCacheTest, OnlyAFewLookupsRunAtATime) {
    std::vector<int> remotes;
    for (int k = 1; k <= 12; ++k) {
        remotes.push_back(k);
        machine.sockets.lookupDelayYields[{10, 0, 0, static_cast<std::uint8_t>(k)}] = 20;
    }
    std::size_t most = 0;
    machine.pump.hook = [&] { most = std::max(most, machine.sockets.pendingLookups()); };
    listRemotes(remotes);
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 4u);
    for (int k = 0; k < 200 && machine.sockets.pendingLookups() > 0; ++k) machine.pump.yield();
    EXPECT_EQ(most, static_cast<std::size_t>(connections::ReverseLookups::kDefaultInFlight));
    EXPECT_EQ(machine.sockets.lookupCalls.size(), 12u);
    for (const auto& host : view.remoteHosts()) EXPECT_NE(host, "読込み中...");
}

TEST_F(HostNameCacheTest, TheSocketsLibraryFramesEachLookup) {
    machine.sockets.startupStatus = 10091;
    listRemotes({1});
    EXPECT_THAT(view.remoteHosts(), ElementsAre("10.0.0.1"));  // at once, without a lookup
    EXPECT_TRUE(machine.sockets.lookupCalls.empty());
    EXPECT_EQ(machine.sockets.cleanups, 0);
    EXPECT_TRUE(viewer.iphDNS().entries().empty());  // and asked again next time

    machine.sockets.startupStatus = 0;
    machine.sockets.cleanupStatus = 10093;
    name({10, 0, 0, 1}, "one.lan");
    listRemotes({1});
    deliverAll();
    EXPECT_THAT(view.remoteHosts(), ElementsAre("one.lan"));
    ASSERT_EQ(machine.shell.messageBoxes.size(), 1u);
    EXPECT_EQ(machine.shell.messageBoxes[0].text, "エラーNo.4");
    EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
    EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

TEST_F(HostNameCacheTest, TheBroadcastAddressIsNeverLookedUp) {
    std::vector<platform::MibTcpExRow> rows{
        tcpRow(platform::MIB_TCP_STATE_SYN_SENT, 40000, ipv4(255, 255, 255, 255), 80, 1)};
    tickWith(rows);
    EXPECT_THAT(view.remoteHosts(), ElementsAre("255.255.255.255"));
    EXPECT_TRUE(machine.sockets.lookupCalls.empty());
    EXPECT_THAT(viewer.iphDNS().entries(), ElementsAre(Pair("255.255.255.255", "255.255.255.255")));
}

}  // namespace
}  // namespace zent::test
