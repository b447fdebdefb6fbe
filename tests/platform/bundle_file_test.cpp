/*
 * Checks that a folder with a bundle.json packs into one file that reads back with the same files
 * and declarations, and that bad input is refused with a usable reason. The fixture writes a small
 * source folder into a temporary directory, and each test packs it, changes it or damages the
 * result. Errors come back as text, which the tests search for the part that matters. A separate
 * test covers the text form of the 128-bit hash that packing reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/bundle_file.h"

namespace fs = std::filesystem;
using engine::BundleContents;
using engine::BundleFile;

namespace {

// Owns a directory of its own for one test, named with two random numbers so that parallel runs
// don't collide.
struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("pelleron_bundle_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
  // statement, so a read that follows sees the whole file.
  std::ofstream(p, std::ios::binary) << text;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Uses most kinds of declaration at once. The SDF font names a material that is declared further
// down, as it must be, and the color has three numbers so that the alpha default is exercised.
const char* kDeclarations = R"({
  "dependencies": ["shared"],
  "templates": ["pf_wave"],
  "atlases": {"ui": {"sprites": {"icon": {"width": 64, "height": 32}}}},
  "fonts": {"Title SDF": {"type": "sdf", "material": "Title SDF Bold"}},
  "materials": {"Title SDF Bold": {"floats": {"_FaceDilate": 0.25}, "colors": {"_FaceColor": [1, 0.5, 0]}}},
  "audioClips": {"theme": {"length": 92.5}}
})";

class BundleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir.path / "src/bundle.json", kDeclarations);
    WriteText(dir.path / "src/GameData.txt", "{\"a\": 1}");
    // The length is given because a plain C string would stop at the zero byte: 6 + 1 + 5 = 12
    // bytes. It shows that file contents are not treated as text.
    WriteText(dir.path / "src/sub/notes.txt", std::string("binary\0bytes", 12));
    // This entry and the next start with a dot, one as a file and one as a folder, and must both
    // be left out of the bundle.
    WriteText(dir.path / "src/.gitkeep", "");
    WriteText(dir.path / "src/.hidden/skipped.txt", "no");
  }
  bool Pack(engine::PackResult* result = nullptr) {
    return BundleFile::Pack((dir.path / "src").string(), "demo", file().string(), result, &error);
  }
  // The packed file lies beside src, not in it, so a second Pack does not pick up the output of
  // the first.
  fs::path file() const { return dir.path / "demo"; }
  TempDir dir;
  std::string error;
};

TEST_F(BundleFileTest, PackedFolderReadsBackWithItsFilesAndDeclarations) {
  engine::PackResult result;
  ASSERT_TRUE(Pack(&result)) << error;
  EXPECT_TRUE(result.hash.isValid());
  // Nothing called "shared" exists in the temporary directory: the declared dependency is passed
  // on by name, and packing doesn't need it to be there.
  EXPECT_EQ(result.dependencies, std::vector<std::string>{"shared"});

  BundleContents contents;
  ASSERT_TRUE(BundleFile::Read(file().string(), &contents, &error)) << error;
  EXPECT_EQ(contents.name, "demo");
  ASSERT_EQ(contents.files.size(), 2u);  // hidden files and the declarations are not assets
  // Paths are relative to the packed folder and use forward slashes.
  EXPECT_EQ(contents.files[0].path, "GameData.txt");
  EXPECT_EQ(contents.files[0].bytes, "{\"a\": 1}");
  EXPECT_EQ(contents.files[1].path, "sub/notes.txt");
  EXPECT_EQ(contents.files[1].bytes, std::string("binary\0bytes", 12));

  const auto& d = contents.description;
  EXPECT_EQ(d.templates, std::vector<std::string>{"pf_wave"});
  ASSERT_EQ(d.atlases.size(), 1u);
  ASSERT_EQ(d.atlases[0].sprites.size(), 1u);
  EXPECT_EQ(d.atlases[0].sprites[0].name, "icon");
  EXPECT_EQ(d.atlases[0].sprites[0].height, 32);
  ASSERT_EQ(d.fonts.size(), 1u);
  EXPECT_EQ(d.fonts[0].type, engine::FontType::Sdf);
  EXPECT_EQ(d.fonts[0].material, "Title SDF Bold");
  ASSERT_EQ(d.materials.size(), 1u);
  EXPECT_EQ(d.materials[0].colors[0].second, (std::array<float, 4>{1, 0.5f, 0, 1}));  // alpha defaults to 1
  ASSERT_EQ(d.audioClips.size(), 1u);
  EXPECT_FLOAT_EQ(d.audioClips[0].length, 92.5f);
}

TEST_F(BundleFileTest, SameFolderPacksToSameBytesAndAChangeChangesTheHash) {
  engine::PackResult first, second, changed;
  ASSERT_TRUE(Pack(&first)) << error;
  // Saved now because the second Pack writes to the same path.
  const std::string bytes = ReadBytes(file());
  ASSERT_TRUE(Pack(&second)) << error;
  EXPECT_EQ(ReadBytes(file()), bytes);
  // Equal input must give equal bytes and an equal hash, so nothing that varies between runs, such
  // as a time, may enter the packed file.
  EXPECT_EQ(first.hash, second.hash);

  WriteText(dir.path / "src/GameData.txt", "{\"a\": 2}");
  ASSERT_TRUE(Pack(&changed)) << error;
  EXPECT_NE(changed.hash, first.hash);
}

// Every kind of damage must fail the read with a reason, never hand out wrong contents.
TEST_F(BundleFileTest, DamagedFilesFailToRead) {
  ASSERT_TRUE(Pack()) << error;
  const std::string good = ReadBytes(file());
  BundleContents original;
  // The undamaged contents are the yardstick for damaged files that can still be read.
  ASSERT_TRUE(BundleFile::Read(file().string(), &original, &error));

  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"truncated to half", good.substr(0, good.size() / 2)},
      {"last byte cut", good.substr(0, good.size() - 1)},
      {"not an archive", std::string(400, 'x')},
  };
  // The offsets sample the start, the middle and the part near the end of the file. XOR with a
  // nonzero value changes the byte whatever it was, so no case can turn out undamaged by chance.
  for (size_t at : {size_t{40}, good.size() / 3, good.size() / 2, good.size() - 30}) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    cases.push_back({"byte " + std::to_string(at) + " changed", flipped});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(file(), c.bytes);
    BundleContents contents;
    std::string why;
    bool ok = BundleFile::Read(file().string(), &contents, &why);
    if (ok) {
      // A change to bytes the reader never relies on may pass, but only with the true contents.
      ASSERT_EQ(contents.files.size(), original.files.size());
      for (size_t i = 0; i < contents.files.size(); ++i) {
        EXPECT_EQ(contents.files[i].path, original.files[i].path);
        EXPECT_EQ(contents.files[i].bytes, original.files[i].bytes);
      }
    } else {
      EXPECT_NE(why.find("damaged bundle file"), std::string::npos) << why;
    }
  }
  // Single-byte damage anywhere: read fails or reads the true contents.
  for (size_t at = 0; at < good.size(); ++at) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x21);
    WriteText(file(), flipped);
    BundleContents contents;
    std::string why;
    if (!BundleFile::Read(file().string(), &contents, &why)) continue;
    ASSERT_EQ(contents.files.size(), original.files.size()) << "byte " << at;
    for (size_t i = 0; i < contents.files.size(); ++i) {
      ASSERT_EQ(contents.files[i].path, original.files[i].path) << "byte " << at;
      ASSERT_EQ(contents.files[i].bytes, original.files[i].bytes) << "byte " << at;
    }
  }
}

TEST_F(BundleFileTest, MissingFileFails) {
  BundleContents contents;
  EXPECT_FALSE(BundleFile::Read((dir.path / "absent").string(), &contents, &error));
  // A missing file has its own message, distinct from the one for a damaged file.
  EXPECT_NE(error.find("no bundle file"), std::string::npos);
}

TEST_F(BundleFileTest, BadDeclarationsRefuseToPack) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each declaration breaks one rule, and its reason is a piece of the expected message, so other
  // wording may change freely. Sizes may be zero but not negative, while pixelsPerUnit must be
  // above zero, also for sprites inside an atlas. References are checked as well: a font may not
  // name a material that isn't declared.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"sprite": {}})", "unknown member \"sprite\""},
      {R"({"scenes": ["a", "a"]})", "twice"},
      {R"({"templates": [""]})", "non-empty names"},
      {R"({"sprites": {"s": {"width": 1}}})", "\"height\" is missing"},
      {R"({"sprites": {"s": {"width": -1, "height": 1}}})", "at least 0"},
      {R"({"sprites": {"s": {"width": 1, "height": 1, "pixelsPerUnit": 0}}})", "\"pixelsPerUnit\" must be above 0"},
      {R"({"sprites": {"s": {"width": 1, "height": 1, "pixelsPerUnit": "100"}}})", "must be a number"},
      {R"({"atlases": {"a": {"sprites": {"s": {"width": 1, "height": 1, "pixelsPerUnit": -5}}}}})", "pixelsPerUnit"},
      {R"({"fonts": {"f": {"type": "bitmap"}}})", "\"sdf\" or \"legacy\""},
      {R"({"fonts": {"f": {"type": "sdf", "material": "m"}}})", "no material \"m\""},
      {R"({"fonts": {"f": {"type": "legacy", "material": "m"}}})", "only an SDF font"},
      {R"({"materials": {"m": {"colors": {"c": [1]}}}})", "3 to 4 numbers"},
      {R"({"audioClips": {"a": {}}})", "\"length\" is missing"},
      {R"({"atlases": {"a": {}}})", "\"sprites\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    WriteText(dir.path / "src/bundle.json", c.json);
    EXPECT_FALSE(Pack());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The message must also name the file at fault, so that someone packing many folders can find
    // it.
    EXPECT_NE(error.find("bundle.json"), std::string::npos) << error;
  }
  // SetUp does not pack, so the absence of the file shows that none of the refused attempts left
  // output behind.
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(BundleFileTest, FileNamesThatDifferOnlyInCaseRefuseToPack) {
  // On a case-sensitive file system this file sits next to the GameData.txt from SetUp. Assets are
  // looked up without regard to case, so the two names could not be told apart in a bundle.
  WriteText(dir.path / "src/gamedata.txt", "other");
  EXPECT_FALSE(Pack());
  EXPECT_NE(error.find("differ only in case"), std::string::npos) << error;
}

TEST(Hash128, ParsesAndWritesThirtyTwoHexDigits) {
  const std::string text = "0123456789abcdef0f1e2d3c4b5a6978";
  engine::Hash128 h = engine::Hash128::Parse(text);
  // The first 16 digits form the high half, most significant digit first.
  EXPECT_EQ(h.high, 0x0123456789abcdefULL);
  EXPECT_EQ(h.ToString(), text);
  // Upper-case digits are accepted on input, while ToString writes lower case.
  EXPECT_EQ(engine::Hash128::Parse("0123456789ABCDEF0F1E2D3C4B5A6978"), h);
  // An empty text, one that is too short, one of the right length ending in "g", and one with 33
  // digits. Parse signals each of them through an invalid hash, which callers have to check.
  for (const char* bad : {"", "123", "0123456789abcdef0f1e2d3c4b5a697g", "0123456789abcdef0f1e2d3c4b5a69780"})
    EXPECT_FALSE(engine::Hash128::Parse(bad).isValid()) << bad;
}

}  // namespace
