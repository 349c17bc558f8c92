#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/PngFile.h"

using platform::PngFile;
namespace fs = std::filesystem;

namespace {

// Noise does not compress: the file is about as large as the pixels.
std::vector<uint8_t> Noise(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    uint32_t x = 12345;
    for (auto& b : rgb) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return rgb;
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Everything in the folder but `keep`: a failed write must leave no temporary file behind.
    std::vector<std::string> Strays(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != keep) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
};

TEST_F(PngFileTest, WritesAPictureThatReadsBackAndLeavesNothingElse) {
    const auto rgb = Noise(40, 30);
    const fs::path shot = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(PngFile::Write(shot.string(), 40, 30, rgb, error)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(PngFile::Read(shot.string(), w, h, back, error)) << error;
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(back, rgb);
    EXPECT_TRUE(Strays("shot.png").empty());
}

TEST_F(PngFileTest, AFullDeviceIsAFailure) {
    std::string error;
    EXPECT_FALSE(PngFile::Write("/dev/full", 64, 64, Noise(64, 64), error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST_F(PngFileTest, AFolderThatIsNotThereIsAFailure) {
    std::string error;
    EXPECT_FALSE(PngFile::Write((dir_ / "none" / "shot.png").string(), 8, 8, Noise(8, 8), error));
    EXPECT_NE(error.find("none/shot.png"), std::string::npos) << error;
}

// A disk that fills up half way through: the file size limit makes every write past 2 kB fail
// as a full disk would. The old picture stays as it was and no part of the new one is left.
TEST_F(PngFileTest, ADiskThatFillsUpKeepsTheOldPictureAndLeavesNoPartOfTheNewOne) {
    const fs::path shot = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(PngFile::Write(shot.string(), 8, 8, Noise(8, 8), error)) << error;
    const std::string before = Bytes(shot);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit limit{2048, 2048};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string childError;
        const bool written = PngFile::Write(shot.string(), 64, 64, Noise(64, 64), childError);
        _exit(written ? 0 : childError.find("too large") != std::string::npos ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "0: reported as written; 4: failed without saying why";
    EXPECT_EQ(Bytes(shot), before);
    EXPECT_TRUE(Strays("shot.png").empty());
}

}  // namespace

namespace {
// RGB as RGBA with full alpha, as ReadRgba gives a picture written by Write.
std::vector<uint8_t> Opaque(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    return rgba;
}
}  // namespace

// A picture read ahead is the file's as it was, taken by the next read only, under any spelling of
// its path: a later read sees the file as it is now, not pixels kept from before.
TEST_F(PngFileTest, APictureReadAheadIsTakenOnceAndLaterReadsSeeTheFile) {
    const fs::path file = dir_ / "atlas.png";
    const std::string spelt = (dir_ / "." / "atlas.png").string();
    const auto first = Noise(24, 16);
    std::vector<uint8_t> second = first;
    for (auto& b : second) b = static_cast<uint8_t>(255 - b);
    std::string error;
    ASSERT_TRUE(PngFile::Write(file.string(), 24, 16, first, error)) << error;

    PngFile::ReadAhead(spelt);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(PngFile::ReadRgba(file.string(), w, h, rgba, error)) << error;
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(rgba, Opaque(first));

    ASSERT_TRUE(PngFile::Write(file.string(), 24, 16, second, error)) << error;
    for (const std::string& path : {spelt, file.string()}) {
        ASSERT_TRUE(PngFile::ReadRgba(path, w, h, rgba, error)) << error;
        EXPECT_EQ(rgba, Opaque(second)) << path;
    }
}

// A file written again after it was read ahead reads as it is now.
TEST_F(PngFileTest, APictureChangedSinceItWasReadAheadReadsAsItIsNow) {
    const fs::path file = dir_ / "atlas.png";
    const auto first = Noise(8, 8), second = Noise(16, 4);
    std::string error;
    ASSERT_TRUE(PngFile::Write(file.string(), 8, 8, first, error)) << error;
    PngFile::ReadAhead(file.string());
    // Time for the read ahead to be done, so that what it read is older than the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(PngFile::Write(file.string(), 16, 4, second, error)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(PngFile::ReadRgba(file.string(), w, h, rgba, error)) << error;
    EXPECT_EQ(w, 16);
    EXPECT_EQ(rgba, Opaque(second));
}

// A file that cannot be read fails the same read ahead, naming it, and is read again after.
TEST_F(PngFileTest, APictureThatCannotBeReadAheadFailsLikeAnyRead) {
    const fs::path file = dir_ / "missing.png";
    PngFile::ReadAhead(file.string());
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    EXPECT_FALSE(PngFile::ReadRgba(file.string(), w, h, rgba, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    ASSERT_TRUE(PngFile::Write(file.string(), 4, 4, Noise(4, 4), error)) << error;
    EXPECT_TRUE(PngFile::ReadRgba(file.string(), w, h, rgba, error)) << error;
}
