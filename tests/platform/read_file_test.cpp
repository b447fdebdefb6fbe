#include "platform/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "platform/testing/harness.h"

namespace fs = std::filesystem;
using engine::FileRead;

TEST(ReadWholeFile, TellsAWholeFileFromAMissingOneAndFromOneThatCannotBeRead) {
  engine::testing::Harness harness;
  const fs::path folder = harness.persistentPath();
  const std::string big(100000, 'b');  // more than one read's worth
  std::ofstream(folder / "big.bin", std::ios::binary) << big;
  std::ofstream(folder / "empty.bin", std::ios::binary);
  fs::create_directory(folder / "a folder");

  struct Case {
    const char* name;
    FileRead outcome;
    std::string bytes;
  };
  for (const Case& c : {Case{"big.bin", FileRead::Done, big}, Case{"empty.bin", FileRead::Done, ""},
                        Case{"nothing.bin", FileRead::Missing, ""}, Case{"nothing/below.bin", FileRead::Missing, ""},
                        Case{"a folder", FileRead::Failed, ""}}) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / c.name).string();
    std::string bytes = "left over";
    std::string error;
    EXPECT_EQ(engine::ReadWholeFile(path, bytes, &error), c.outcome);
    EXPECT_EQ(bytes, c.bytes);
    if (c.outcome == FileRead::Done) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

// Where the size seen says nothing, the file is read to its end: a file the system makes up as it is
// read (its size is 0) and a pipe (no regular file), each holding more than one read's worth.
TEST(ReadWholeFile, ReadsToTheEndWhereTheSizeSaysNothing) {
  engine::testing::Harness harness;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(cmdline.empty());
  std::string bytes = "left over";
  EXPECT_EQ(engine::ReadWholeFile("/proc/self/cmdline", bytes), FileRead::Done);
  EXPECT_EQ(bytes, cmdline);

  const std::string pipe = (fs::path(harness.persistentPath()) / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string sent(40000, 'p');
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << sent; });
  bytes = "left over";
  EXPECT_EQ(engine::ReadWholeFile(pipe, bytes), FileRead::Done);
  writer.join();
  EXPECT_EQ(bytes, sent);
}
