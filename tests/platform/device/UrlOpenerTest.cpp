/*
 * Checks how text is escaped for an address, which addresses are opened or refused, and how a
 * desktop opener process is started. The opening cases run against the engine's null device and
 * watch each address from three sides: the device's list of opened addresses, the log and the
 * trace. That list carries over from case to case, so the checks compare its size before and
 * after. The last test goes past the device and drives DesktopOpener with a small shell script
 * that writes down its arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/device/DeviceTestKit.h"
#include "platform/device/NullDevice.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/posix/DesktopOpener.h"
#include "platform/engine/Engine.h"

using platform::NullDevice;
using platform::UrlOpener;

namespace {

// The trace's lines while it lives.
class TraceLines {
public:
    TraceLines() : file_(std::tmpfile()) { platform::Trace::Enable(true, file_); }
    ~TraceLines() {
        // Tracing stops before the file is closed, so no event can be written to a closed stream.
        platform::Trace::Enable(false);
        std::fclose(file_);
    }
    std::string Text() {
        // The trace writes to this same stream, and C asks for a flush or a reposition between
        // writing and reading. The rewind also makes the text start at the first event.
        std::fflush(file_);
        std::rewind(file_);
        std::string s;
        char buf[1024];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) s.append(buf, n);
        return s;
    }

private:
    std::FILE* file_;
};

// An engine for its null device, which records what it was asked to open.
class UrlOpenerTest : public ::testing::Test {
protected:
    static const std::vector<std::string>& Opened() { return NullDevice::Instance().openedUrls(); }
    platform::Engine engine_;
};

TEST_F(UrlOpenerTest, EscapeKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Escaping works byte by byte with upper-case hex: a space becomes %20, not a plus, and the
    // two UTF-8 bytes of an accented e become %C3%A9.
    const Case cases[] = {
        {"Hey Guys! Check out my score: ", "Hey%20Guys%21%20Check%20out%20my%20score%3A%20"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b&c=d?e/f#g%h", "a%2Bb%26c%3Dd%3Fe%2Ff%23g%25h"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf%C3%A9%20%E2%82%AC"},
        {"line\nbreak", "line%0Abreak"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::Escape(c.text), c.escaped) << c.text;
}

TEST_F(UrlOpenerTest, OpensAbsoluteHttpAddressesAndRefusesTheRestWithAReason) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/intent/tweet?text=a%20b&lang=en", true},
        {"HTTPS://Example.com/", true},
        {"https://user@example.com:8080/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"/relative/path", false},
        {"http:/example.com", false},
        {"https://", false},
        {"https://:80/", false},
        {"https:///path", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--option", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/caf\xc3\xa9", false},
        {"", false},
        {"https://example.com/" + std::string(5000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        const size_t before = Opened().size();
        // Both captures live for one case only, so the single log line and the trace text belong
        // to this address.
        devicetest::LogLines log;
        TraceLines trace;
        EXPECT_EQ(UrlOpener::Open(c.url), c.opened);
        EXPECT_EQ(UrlOpener::Refusal(c.url).empty(), c.opened);
        const std::string traced = trace.Text();
        EXPECT_NE(traced.find("\"event\":\"open_url\""), std::string::npos) << traced;
        if (c.opened) {
            // Fatal on purpose: back() on an empty list would be undefined.
            ASSERT_EQ(Opened().size(), before + 1);
            EXPECT_EQ(Opened().back(), c.url);
            EXPECT_TRUE(log.lines.empty()) << log.All();
            EXPECT_EQ(traced.find("refused"), std::string::npos) << traced;
        } else {
            EXPECT_EQ(Opened().size(), before);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(UrlOpener::Refusal(c.url)), std::string::npos) << log.lines[0];
            // The address with a newline in it must not split its refusal into two log lines.
            EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << "one line";
            EXPECT_NE(traced.find("\"refused\":"), std::string::npos) << traced;
        }
    }
}

// The opener program gets the address as its only argument, with no shell in between: an
// address full of shell syntax reaches it byte for byte and runs nothing.
TEST_F(UrlOpenerTest, DesktopOpenerStartsTheProgramDirectlyWithTheAddressAsItsArgument) {
    devicetest::ScratchFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::filesystem::path program = dir.path() / "fake-opener";
    const std::filesystem::path record = dir.path() / "argv.txt";
    {
        // The inner block closes the script before it is started: its text must be on disk, and
        // Linux refuses to execute a file still open for writing.
        std::ofstream script(program);
        // printf repeats its format for each argument, so the record is the count and then each
        // argument, each ended by a bar. An address split in two would start with "2|".
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record.string() << "'\n";
    }
    ::chmod(program.c_str(), 0700);
    const std::string d = dir.path().string();
    // $IFS takes the place of a space, which would get the address refused. A shell reading this
    // text would create m1 or m2.
    const std::string opened = "https://example.com/?a=1;touch$IFS" + d + "/m1&b=$(touch$IFS" + d + "/m2)&c='x'";
    ASSERT_EQ(UrlOpener::Refusal(opened), "") << "shell syntax is legal in an address";

    platform::DesktopOpener opener(program.string());
    std::string error;
    ASSERT_TRUE(opener.Open(opened, error)) << error;
    // The record is complete only once the script has ended.
    opener.WaitAll();
    EXPECT_EQ(devicetest::ReadFile(record), "1|" + opened + "|");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "m1"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "m2"));

    // A program that cannot be started must fail in Open itself, with its name in the error.
    platform::DesktopOpener missing((dir.path() / "no-such-opener").string());
    EXPECT_FALSE(missing.Open(opened, error));
    EXPECT_NE(error.find("no-such-opener"), std::string::npos) << error;
}

}  // namespace
