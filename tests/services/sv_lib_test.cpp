#include "services/sv_lib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/log.h"

namespace {

using Pelleron::SVLib;

// The stand-in library's own counters, read through the same loaded copy that SVLib uses.
struct StandIn {
  // A second dlopen of a loaded library returns the same copy with one more reference, and the
  // dlclose below drops only that reference.
  void* handle = dlopen(SV_TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  int Count(const char* name) const { return reinterpret_cast<int (*)()>(dlsym(handle, name))(); }
  int live() const { return Count("sv_test_live"); }
  int released() const { return Count("sv_test_released"); }
  int unknownReleases() const { return Count("sv_test_unknown_releases"); }
  int nullReleases() const { return Count("sv_test_null_releases"); }
  void Call(const char* name) const { reinterpret_cast<void (*)()>(dlsym(handle, name))(); }
  void Scribble() const { Call("sv_test_scribble"); }
  ~StandIn() { dlclose(handle); }
};

class SVLibTest : public ::testing::Test {
 protected:
  // The counters live in the library and would carry over from one test to the next, so they are
  // reset, once the handle is known to be open.
  void SetUp() override {
    ASSERT_NE(standIn.handle, nullptr) << dlerror();
    standIn.Call("sv_test_reset");
    SVLib::SetLibraryPath(SV_TEST_LIBRARY);
  }
  void TearDown() override { SVLib::SetLibraryPath("libsv.so"); }

  StandIn standIn;
};

TEST_F(SVLibTest, EachBindingCallsItsOwnFunction) {
  const struct {
    SVLib::StringHandle (*binding)(const std::string&);
    const char* answer;
  } cases[] = {
      {&SVLib::svlib_public_key_to_address, "public_key_to_address:"},
      {&SVLib::svlib_address_to_public_key, "address_to_public_key:"},
      {&SVLib::svlib_mnemonic_encode, "mnemonic_encode:"},
      {&SVLib::svlib_mnemonic_decode, "mnemonic_decode:"},
      {&SVLib::sv_lib_hex_decode, "hex_decode:"},
      {&SVLib::sv_lib_hex_encode, "hex_encode:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string argument = "02ab\xc3\xa9";  // ends in a two-byte UTF-8 letter
    // The handle is a temporary that dies at the end of this statement and so gives its text back:
    // six cases, six releases.
    EXPECT_EQ(c.binding(argument).ToString(), std::string(c.answer) + argument);
  }
  EXPECT_EQ(standIn.released(), 6);
  EXPECT_EQ(standIn.live(), 0);
  EXPECT_EQ(SVLib::public_key_to_address("k1"), "public_key_to_address:k1");
  EXPECT_EQ(SVLib::address_to_public_key("a1"), "address_to_public_key:a1");
  EXPECT_EQ(standIn.live(), 0);
}

TEST_F(SVLibTest, ATextIsReleasedOnceAndReadOnce) {
  {
    auto handle = SVLib::sv_lib_hex_encode("ff");
    EXPECT_FALSE(handle.IsInvalid());
    EXPECT_EQ(handle.ReadHandle(), "hex_encode:ff");
    standIn.Scribble();  // a second read that went back to the library's memory would see this
    EXPECT_EQ(handle.ToString(), "hex_encode:ff");
    EXPECT_EQ(standIn.live(), 1);

    handle.Dispose();
    EXPECT_TRUE(handle.IsClosed());
    EXPECT_EQ(standIn.released(), 1);
    handle.Dispose();
    // Moving a disposed handle must not bring the release back to life in either object.
    SVLib::StringHandle moved = std::move(handle);
  }  // both destroyed here: still one release
  EXPECT_EQ(standIn.released(), 1);
  EXPECT_EQ(standIn.unknownReleases(), 0);
}

// Nothing is read before Dispose, so the text has to be kept on this side by the time the library
// takes its memory back.
TEST_F(SVLibTest, AHandleReadOnlyAfterItsReleaseStillAnswersTheText) {
  auto handle = SVLib::svlib_mnemonic_encode("addr");
  handle.Dispose();
  EXPECT_EQ(standIn.live(), 0);
  EXPECT_EQ(handle.ToString(), "mnemonic_encode:addr");
}

TEST_F(SVLibTest, ANullAnswerIsANullTextAndIsNotReleased) {
  {
    auto handle = SVLib::svlib_public_key_to_address("null");
    // A null pointer becomes no text at all, distinct from an empty one, and there is nothing to
    // hand back.
    EXPECT_EQ(handle.ToString(), std::nullopt);
  }
  EXPECT_EQ(SVLib::address_to_public_key("null"), std::nullopt);
  EXPECT_EQ(standIn.nullReleases(), 0);
  EXPECT_EQ(standIn.released(), 0);
}

TEST(SVLibMissing, WithoutTheLibraryEveryCallAnswersNothingAndOneWarningIsLogged) {
  // The stand-in lives outside the system's library search: "libsv.so" is not found by name.
  SVLib::SetLibraryPath("libsv.so");
  engine::LogCapture log;
  EXPECT_EQ(SVLib::svlib_public_key_to_address("k").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::svlib_address_to_public_key("a").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::svlib_mnemonic_encode("a").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::svlib_mnemonic_decode("a").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::sv_lib_hex_decode("d").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::sv_lib_hex_encode("d").ToString(), std::nullopt);
  EXPECT_EQ(SVLib::public_key_to_address("k"), std::nullopt);
  EXPECT_EQ(SVLib::address_to_public_key("a"), std::nullopt);
  // Eight calls, one warning: the failed load is reported once, not per call.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"sv\""));
}

}  // namespace
