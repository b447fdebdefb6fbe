/*
 * Builds small GIF files in memory and checks the reader that lists their frames, then the
 * component that plays them. The reader's tests pass the bytes in directly, whole, cut short or
 * with one byte changed. The component's tests pack such files into a bundle first, load it, and
 * ask for a picture by its name. Playback is checked by stepping the harness with a fixed frame
 * time.
 */
#include "platform/gif_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/asset_bundle.h"
#include "platform/bundle_file.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

using namespace engine;

namespace {

// Low byte first, as GIF stores its numbers: 25 becomes 19 00 in hex. Bits above the lowest
// sixteen are lost.
std::string U16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A 4 x 3 GIF89a with a two-colour global table, a looping extension and one frame per delay
// (hundredths of a second); the frames' picture data is a token block, never decoded.
std::string MakeGif(const std::vector<int>& delays) {
  // The explicit lengths matter: a string made from a plain literal would end at its first zero
  // byte. Up to here the file has 13 bytes of header and 6 of colour table.
  std::string g = "GIF89a" + U16(4) + U16(3) + std::string("\x80\x00\x00", 3) + std::string(6, '\x7f');
  g += std::string("\x21\xFF\x0B", 3) + "NETSCAPE2.0" + std::string("\x03\x01\x00\x00\x00", 5);
  for (int d : delays) {
    g += std::string("\x21\xF9\x04\x00", 4) + U16(d) + std::string("\x00\x00", 2);
    g += "\x2C" + U16(0) + U16(0) + U16(4) + U16(3) + std::string("\x00", 1);
    // A code size, a block length of 3, three data bytes, and the empty block that closes the
    // data.
    g += std::string("\x02\x03\x44\x01\x05\x00", 6);
  }
  return g + "\x3B";
}

}  // namespace

TEST(GifRead, AWholeFileGivesItsSizeFramesAndDelays) {
  GifInfo info;
  std::string error;
  ASSERT_TRUE(ReadGif(MakeGif({10, 25, 0}), &info, &error)) << error;
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 3);
  ASSERT_EQ(info.frames.size(), 3u);
  EXPECT_FLOAT_EQ(info.frames[0].delay, 0.10f);
  EXPECT_FLOAT_EQ(info.frames[1].delay, 0.25f);
  EXPECT_FLOAT_EQ(info.frames[2].delay, GifInfo::kZeroDelay) << "a zero delay must not make the loop spin";
  EXPECT_EQ(info.frames[1].width, 4);
  // 0.10 + 0.25 leaves 0.10 for the frame whose delay was zero.
  EXPECT_FLOAT_EQ(info.duration(), 0.45f);
}

TEST(GifRead, EveryTruncationOfAWholeFileIsRefused) {
  const std::string whole = MakeGif({10, 20});
  // Stops one short of the full size, so even a file that lacks nothing but its trailer byte is
  // refused.
  for (size_t length = 0; length < whole.size(); ++length) {
    GifInfo info;
    // A marker no reading of this file would produce, since its real width is 4.
    info.width = 99;
    std::string error;
    EXPECT_FALSE(ReadGif(whole.substr(0, length), &info, &error)) << "cut at " << length;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(info.width, 99) << "a refused file leaves the result untouched";
  }
}

TEST(GifRead, DamagedFilesAreRefusedWithTheirReason) {
  const std::string good = MakeGif({10});
  // The search starts behind the header and colour table, whose bytes could otherwise be taken for
  // the start of an image block.
  const size_t image = good.find('\x2C', 13 + 6);
  struct Case {
    const char* fault;
    std::string bytes;
    const char* reason;
  };
  // Each copy differs from the good file in a single byte, so one fault gives one reason.
  std::string badBlock = good;
  badBlock[image] = '\x55';
  std::string badCodeSize = good;
  // From the image block's start: 1 byte of marker, 8 of position and size, 1 of flags, so the
  // code size is at offset 10.
  badCodeSize[image + 10] = '\x0C';
  std::string badControl = good;
  // The byte after the two-byte marker is the block's length, 4 in a good file.
  badControl[good.find(std::string("\x21\xF9", 2)) + 2] = '\x03';
  const Case cases[] = {
      {"another format", "\x89PNG\r\n\x1a\n", "not a GIF"},
      {"an unknown block", badBlock, "unknown block"},
      {"a code size no picture has", badCodeSize, "damaged frame 1"},
      {"a graphic control block of the wrong size", badControl, "graphic control"},
      {"no frame before the trailer", "GIF89a" + U16(1) + U16(1) + std::string("\x00\x00\x00\x3B", 4), "no frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    GifInfo info;
    std::string error;
    EXPECT_FALSE(ReadGif(c.bytes, &info, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

namespace {

class GifImageTest : public ::testing::Test {
 protected:
  // Uses the non-fatal check because gtest's fatal ones return from the function, which a
  // constructor does not allow.
  GifImageTest() {
    const std::filesystem::path folder = std::filesystem::path(harness.persistentPath()) / "gif_folder";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
      // The stream is a temporary, closed at the end of this statement, so the bytes are written
      // out before the folder is packed.
      std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    write("spin.gif", MakeGif({10, 30}));
    const std::string whole = MakeGif({10, 30});
    // Cuts the trailer, the closing empty block and two data bytes: the second frame's block still
    // promises 3 bytes but holds 1.
    write("torn.gif", whole.substr(0, whole.size() - 4));
    write("note.gif", "not a picture");
    const std::string file = harness.persistentPath() + "/gifs.bundle";
    PackResult result;
    std::string error;
    EXPECT_TRUE(BundleFile::Pack(folder.string(), "gifs", file, &result, &error)) << error;
    bundle = AssetBundle::LoadFromFile(file);
    image = SceneObject::Create("badge")->AddComponent<GifImage>();
  }

  engine::testing::Harness harness;
  std::shared_ptr<AssetBundle> bundle;
  GifImage* image = nullptr;
};

}  // namespace

TEST_F(GifImageTest, ALoadedGifPlaysItsFramesOnRealTimeAndLoops) {
  image->LoadFromBundles("spin.gif");
  ASSERT_TRUE(image->isDone());
  ASSERT_EQ(image->state(), GifLoadState::Loaded);
  EXPECT_TRUE(image->isPlaying());
  EXPECT_EQ(image->info().frames.size(), 2u);
  Time::SetTimeScale(0);  // a paused game still animates its pictures
  harness.SetFrameTime(0.05f);
  std::vector<int> frames;
  for (int i = 0; i < 10; ++i) {
    // A frame changes as soon as its delay is reached: step 2 makes 0.10 s and shows frame 1, step
    // 8 makes 0.40 s and starts over, step 10 shows frame 1 again.
    harness.Step();
    frames.push_back(image->currentFrame());
  }
  // 0.1 s on the first frame, 0.3 s on the second, then round again (one step is 0.05 s).
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 0, 0, 1}));
  image->Pause();
  harness.RunFor(1);
  EXPECT_EQ(image->currentFrame(), 1);
}

TEST_F(GifImageTest, AMissingDamagedOrTruncatedGifCompletesWithFailureAndOneError) {
  for (const char* name : {"absent.gif", "torn.gif", "note.gif"}) {
    SCOPED_TRACE(name);
    // The count below must cover this file alone, not the errors of the passes before it.
    harness.log().Clear();
    image->LoadFromBundles(name);
    EXPECT_TRUE(image->isDone()) << "a waiting row must go on";
    EXPECT_EQ(image->state(), GifLoadState::Failed);
    EXPECT_FALSE(image->isPlaying());
    EXPECT_TRUE(image->info().frames.empty());
    EXPECT_EQ(harness.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(harness.log().Contains(LogLevel::Error, name));
  }
}

TEST_F(GifImageTest, AnUnloadedBundleNoLongerGivesItsGifs) {
  // The bundle's file is still on disk, so the failure comes from the unloading.
  bundle->Unload(true);
  image->LoadFromBundles("spin.gif");
  EXPECT_EQ(image->state(), GifLoadState::Failed);
}
