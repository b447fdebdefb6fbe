/*
 * Checks how asset bundles are registered from manifests, loaded and released by reference count,
 * and asked for their assets and scenes. Tests either use the ready-made test bundles or pack
 * small ones into a persistent folder, which stands for downloads, and a packaged one. A bundle
 * has to be registered before it can be loaded, and registration finds the packaged manifest
 * through the streaming path, so that path is set first. The manager is reached through static
 * calls and shared by the whole process, and the tests count on starting with no bundle
 * registered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "framework/bundle_manager.h"
#include "framework/bundle_manifest.h"
#include "platform/application.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace fs = std::filesystem;
namespace et = engine::testing;
using Pelleron::Core::Bundle;
using Pelleron::Core::BundleManager;
using Pelleron::Core::BundleManifest;

namespace {

using Files = std::map<std::string, std::string>;  // file name in the bundle folder → contents

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // anyone reads the file. Binary mode keeps every byte as given, which the damaged bundles below
  // need.
  std::ofstream(p, std::ios::binary) << text;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int Count(const std::string& name) {
  const Bundle* b = BundleManager::GetBundle(name);
  // Gives -1 for a name that is not registered, to tell it from a registered bundle with a count
  // of 0.
  return b ? b->refCount : -1;
}

std::string Text(const std::string& bundle, const std::string& asset) {
  auto* text = BundleManager::LoadAsset<engine::TextAsset>(bundle, asset);
  // A missing asset gives a marker, so it cannot be mistaken for an empty text.
  return text ? text->text() : "<none>";
}

class BundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Application::SetStreamingAssetsPath(streaming.string()); }
  // The streaming folder lies outside the harness's persistent folder, so the fixture removes it
  // itself.
  void TearDown() override { fs::remove_all(streaming); }

  // Packs one set of bundle folders into `out` with its manifest.
  void Pack(const fs::path& out, const std::string& version, const std::map<std::string, Files>& bundles) {
    // Each call packs from a folder of its own, so files of an earlier set cannot slip into a
    // later one.
    const fs::path source = root / ("source" + std::to_string(++m_sets));
    for (const auto& [name, files] : bundles)
      for (const auto& [file, text] : files) WriteText(source / name / file, text);
    std::string error;
    // A failed assertion here leaves only Pack; the calling test goes on.
    ASSERT_TRUE(BundleManifest::Build(source.string(), out.string(), version, "Android.json", &error)) << error;
  }
  // A record for a bundle file of the packed test bundles.
  static Bundle Record(const std::string& name, const std::string& file, std::vector<std::string> dependencies = {}) {
    // Version and hash are left at their defaults; these records are for tests of loading, not of
    // choosing between versions.
    Bundle b;
    b.name = name;
    b.fileName = et::TestBundlesFolder() + "/" + file;
    b.dependencies = std::move(dependencies);
    return b;
  }
  // Replaces the path given in SetUp, so it must be called before RegisterLocalBundles.
  void UseTestBundles() { engine::Application::SetStreamingAssetsPath(et::TestBundlesPath()); }

  // The paths below are derived from the harness and from each other, so the order of these
  // members matters.
  et::Harness harness;
  fs::path root = harness.persistentPath();
  fs::path persistentBundles = root / "AssetBundles" / "Android";
  fs::path streaming = root.string() + "-streaming";  // beside the persistent folder, not in it
  fs::path packagedBundles = streaming / "AssetBundles" / "Android";

 private:
  int m_sets = 0;
};

TEST_F(BundleManagerTest, LoadingTwiceLoadsTheFileOnceAndAThirdUnloadLeavesZero) {
  UseTestBundles();
  BundleManager::RegisterLocalBundles();
  EXPECT_EQ(BundleManager::bundles().size(), 7u);
  ASSERT_TRUE(BundleManager::LoadBundle("settings"));
  // A handle of the test's own, so that it can still be asked whether it was unloaded after the
  // manager has let go of its one.
  const auto handle = BundleManager::GetBundle("settings")->bundleHandle;
  ASSERT_TRUE(handle);
  ASSERT_TRUE(BundleManager::LoadBundle("settings"));
  EXPECT_EQ(BundleManager::GetBundle("settings")->bundleHandle, handle);
  EXPECT_EQ(Count("settings"), 2);

  // Two loads and three unloads: the count goes 2, 1, 0 and then stays at 0 instead of turning
  // negative.
  const int expected[] = {1, 0, 0};
  for (int left : expected) {
    BundleManager::UnloadBundle("settings", true);
    EXPECT_EQ(Count("settings"), left);
  }
  EXPECT_FALSE(BundleManager::IsBundleLoaded("settings"));
  EXPECT_FALSE(BundleManager::GetBundle("settings")->bundleHandle);
  EXPECT_TRUE(handle->isUnloaded());
  EXPECT_FALSE(BundleManager::LoadBundle("nope"));
  // Unloading an unknown name must pass quietly.
  BundleManager::UnloadBundle("nope", true);
}

TEST_F(BundleManagerTest, DependenciesLoadFirstAndAreReleasedWithTheirBundle) {
  UseTestBundles();
  BundleManager::RegisterLocalBundles();
  ASSERT_TRUE(BundleManager::LoadBundle("fonts"));
  ASSERT_TRUE(BundleManager::LoadBundle("levels"));
  // Both bundles depend on shared, so each holds one reference to it.
  EXPECT_EQ(Count("shared"), 2);
  BundleManager::UnloadBundle("fonts", true);
  EXPECT_EQ(Count("shared"), 1);
  BundleManager::UnloadBundle("levels", true);
  EXPECT_EQ(Count("shared"), 0);

  // In manual mode a load leaves the dependencies alone: fonts loads while shared stays at 0.
  BundleManager::SetManualDependancyLoading(true);
  ASSERT_TRUE(BundleManager::LoadBundle("fonts"));
  EXPECT_EQ(Count("shared"), 0);
  EXPECT_NE(BundleManager::LoadAsset<engine::SdfFont>("fonts", "Title SDF"), nullptr);
}

// A failed first load takes its references back, so a later load tries again.
TEST_F(BundleManagerTest, AFailedLoadTakesItsReferencesBackAndALaterLoadTriesAgain) {
  // The order of the dependencies matters: settings is loaded before shared turns out to be
  // missing, so there is a reference to give back.
  BundleManager::RegisterBundle(Record("fonts", "fonts", {"settings", "shared"}));
  BundleManager::RegisterBundle(Record("settings", "settings"));
  EXPECT_FALSE(BundleManager::LoadBundle("fonts"));  // "shared" is not registered
  EXPECT_EQ(Count("fonts"), 0);
  EXPECT_EQ(Count("settings"), 0);
  EXPECT_FALSE(BundleManager::GetBundle("settings")->bundleHandle);

  BundleManager::RegisterBundle(Record("shared", "shared"));
  EXPECT_TRUE(BundleManager::LoadBundle("fonts"));
  EXPECT_EQ(Count("fonts"), 1);
  EXPECT_EQ(Count("shared"), 1);
  EXPECT_NE(BundleManager::LoadAsset<engine::LegacyFont>("fonts", "Body"), nullptr);
}

TEST_F(BundleManagerTest, ADamagedBundleFileFailsItsLoadWithAnErrorLineAndTheGameGoesOn) {
  const fs::path good = fs::path(et::TestBundlesFolder()) / "settings";
  const std::string bytes = ReadText(good);
  const fs::path file = root / "settings";
  // The dependency is sound, so its count shows whether a failed load also releases what it had
  // already taken.
  Bundle b = Record("settings", "settings", {"localisation"});
  b.fileName = file.string();
  BundleManager::RegisterBundle(b);
  BundleManager::RegisterBundle(Record("localisation", "localisation"));

  // Half the file, all but the last byte, and a file of the right size with wrong content, which a
  // check of the length alone would not notice.
  const std::string damaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 1),
                                 std::string(bytes.size(), '\x17')};
  for (const std::string& content : damaged) {
    WriteText(file, content);
    // Cleared in each round, so the count below covers this one load.
    harness.log().Clear();
    EXPECT_FALSE(BundleManager::LoadBundle("settings"));
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, file.string()));
    EXPECT_EQ(Count("settings"), 0);
    EXPECT_EQ(Count("localisation"), 0);
    EXPECT_TRUE(BundleManager::GetAllAssetNames("settings").empty());
  }
  // The same through the asynchronous load.
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::SceneComponent>();
  // A routine has no result to check, so the counts after a few frames show whether the load was
  // undone.
  host->StartRoutine(BundleManager::LoadBundleAsync("settings"));
  harness.Step(5);
  EXPECT_EQ(Count("settings"), 0);
  EXPECT_EQ(Count("localisation"), 0);

  // With the good bytes back in the same file the load succeeds: an earlier failure is not
  // remembered.
  WriteText(file, bytes);
  EXPECT_TRUE(BundleManager::LoadBundle("settings"));
  EXPECT_EQ(Text("settings", "AlphaDataModel"), "{\"alpha\": 1}\n");
}

TEST_F(BundleManagerTest, ABundleFileHoldingAnotherBundleIsNotLoaded) {
  // "localisation" copied over "settings": a sound file, but not the manifest's bundle.
  const fs::path file = root / "settings";
  // The file reads without damage, so only the comparison of the bundle's own name with the
  // registered one can refuse it.
  WriteText(file, ReadText(fs::path(et::TestBundlesFolder()) / "localisation"));
  Bundle b = Record("settings", "settings");
  b.fileName = file.string();
  BundleManager::RegisterBundle(b);

  EXPECT_FALSE(BundleManager::LoadBundle("settings"));
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "holds the bundle \"localisation\""));
  EXPECT_EQ(Count("settings"), 0);
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::SceneComponent>();
  host->StartRoutine(BundleManager::LoadBundleAsync("settings"));
  harness.Step(5);
  EXPECT_EQ(Count("settings"), 0);
  EXPECT_TRUE(BundleManager::GetAllAssetNames("settings").empty());
}

TEST_F(BundleManagerTest, RegistrationKeepsTheHigherVersionAndOnEqualVersionsThePackagedBundle) {
  struct Case {
    const char* persistentVersion;
    bool sameContent;
    bool persistentWins;
  };
  // The persistent bundle is registered first and the packaged one, always at 1.0.0, second. The
  // later one replaces the earlier unless its version is lower or its hash is the same.
  const Case cases[] = {
      {"1.0.0", false, false},  // equal versions, new hash: registered last wins
      {"1.0.1", false, true},   // a higher persistent version wins
      {"1.0", false, false},    // a missing part ranks below a present one: 1.0 < 1.0.0
      {"0.9", false, false},
      {"1.0.0", true, true},    // unchanged hash: the first registered stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persistentVersion + std::string(c.sameContent ? " same" : " different"));
    // SetUp does not run again between the cases, so the registrations are dropped by a restart
    // and the streaming path is set anew. The folders are emptied as well, so no case sees the
    // bundles of the one before.
    harness.Restart();
    engine::Application::SetStreamingAssetsPath(streaming.string());
    fs::remove_all(persistentBundles);
    fs::remove_all(packagedBundles);
    // The same content gives the same hash, which is how the last case gets an unchanged bundle.
    Pack(persistentBundles, c.persistentVersion, {{"data", {{"value.txt", c.sameContent ? "packaged" : "downloaded"}}}});
    Pack(packagedBundles, "1.0.0", {{"data", {{"value.txt", "packaged"}}}});
    BundleManager::RegisterLocalBundles();
    const Bundle* b = BundleManager::GetBundle("data");
    ASSERT_NE(b, nullptr);
    const fs::path expected = (c.persistentWins ? persistentBundles : packagedBundles) / "data";
    EXPECT_EQ(b->fileName, expected.string());
  }
}

TEST_F(BundleManagerTest, ReRegisteringALiveBundleWithANewHashKeepsItsCountAndLoadsTheNewFile) {
  Pack(root / "old", "1.0", {{"data", {{"value.txt", "old"}}}});
  Pack(root / "new", "1.0", {{"data", {{"value.txt", "new"}}}});
  // The old manifest is parsed twice to get a second, separate record with the same hash.
  auto first = BundleManifest::Parse(ReadText(root / "old/Android.json"), (root / "old").string(), "old");
  auto again = BundleManifest::Parse(ReadText(root / "old/Android.json"), (root / "old").string(), "old");
  auto second = BundleManifest::Parse(ReadText(root / "new/Android.json"), (root / "new").string(), "new");
  BundleManager::RegisterBundle(first->bundles[0]);
  ASSERT_TRUE(BundleManager::LoadBundle("data"));
  ASSERT_TRUE(BundleManager::LoadBundle("data"));
  // This reference turns empty when its object is destroyed, which the last check of the test
  // relies on.
  engine::Ref<engine::TextAsset> oldText = BundleManager::LoadAsset<engine::TextAsset>("data", "value");
  const auto handle = BundleManager::GetBundle("data")->bundleHandle;

  BundleManager::RegisterBundle(again->bundles[0]);  // unchanged hash: untouched
  EXPECT_EQ(BundleManager::GetBundle("data")->bundleHandle, handle);
  EXPECT_EQ(Count("data"), 2);

  // The new hash makes the manager swap the file at once, with no further load: both references
  // carry over, and the next asset already comes from the new bundle.
  BundleManager::RegisterBundle(second->bundles[0]);
  EXPECT_EQ(Count("data"), 2);
  EXPECT_TRUE(BundleManager::IsBundleLoaded("data"));
  EXPECT_EQ(Text("data", "value"), "new");
  EXPECT_EQ(BundleManager::GetBundle("data")->fileName, (root / "new/data").string());
  EXPECT_FALSE(oldText);  // the old bundle went with its objects
}

TEST_F(BundleManagerTest, AssetsAndScenesComeOnlyFromLiveBundles) {
  UseTestBundles();
  BundleManager::RegisterLocalBundles();
  // Gives the scene's name something to build, so a missing scene below can only be due to its
  // bundle.
  engine::Scenes::Register("fixture_level", [](engine::Scene&) { engine::SceneObject::Create("level_root"); });

  // Registered but not loaded: each request gives an empty list or null instead of loading the
  // bundle or raising.
  EXPECT_TRUE(BundleManager::GetAllAssetNames("shared").empty());
  EXPECT_EQ(BundleManager::LoadAsset<engine::Sprite>("shared", "logo_00"), nullptr);
  EXPECT_TRUE(BundleManager::LoadAssets<engine::SpriteAtlas>("shared").empty());
  EXPECT_EQ(BundleManager::LoadAssetAsync<engine::Sprite>("shared", "logo_00"), nullptr);
  EXPECT_EQ(BundleManager::LoadAssetAsync("shared", "logo_00", engine::AssetKind::Sprite), nullptr);
  EXPECT_TRUE(BundleManager::LoadSubAssets("shared", "ui_atlas").empty());
  BundleManager::LoadScene("levels", "fixture_level", true);
  EXPECT_EQ(BundleManager::LoadSceneAsync("levels", "fixture_level", true), nullptr);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("fixture_level"), nullptr);

  // Loading levels brings shared to life as its dependency, so the requests refused above now
  // succeed.
  ASSERT_TRUE(BundleManager::LoadBundle("levels"));
  EXPECT_EQ(BundleManager::GetAllAssetNames("shared").size(), 27u);
  EXPECT_EQ(BundleManager::LoadAssets<engine::SpriteAtlas>("shared").size(), 3u);
  EXPECT_EQ(BundleManager::LoadSubAssets("shared", "ui_atlas").size(), 3u);
  auto request = BundleManager::LoadAssetAsync<engine::Sprite>("shared", "logo_00");
  ASSERT_TRUE(request);
  // A request is never done in the frame that made it, even though the bundle is already loaded.
  EXPECT_FALSE(request->isDone());
  harness.Step();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->As<engine::Sprite>(), BundleManager::LoadAsset<engine::Sprite>("shared", "logo_00"));

  BundleManager::LoadScene("shared", "fixture_level", true);  // not a scene of that bundle
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "fixture_level"));
  EXPECT_EQ(engine::SceneManager::GetSceneByName("fixture_level"), nullptr);
  BundleManager::LoadScene("levels", "fixture_level", true);
  EXPECT_NE(engine::SceneManager::GetSceneByName("fixture_level"), nullptr);
  // An empty bundle name still gives a request, so the check for a live bundle does not apply to
  // it.
  EXPECT_NE(BundleManager::LoadSceneAsync("", "fixture_level", true), nullptr);
}

TEST_F(BundleManagerTest, AsynchronousLoadsTakeAFrameAndASecondLoadWaitsForTheFirst) {
  UseTestBundles();
  auto* manager = engine::SceneObject::Create("bundles")->AddComponent<BundleManager>();
  // The empty entry has to be skipped without disturbing the others.
  manager->m_defaultBundles = {"settings", "fonts", ""};
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::SceneComponent>();
  bool registered = false;
  // The flag comes in as a parameter, which the coroutine keeps in its own frame. A capture would
  // belong to the lambda, which is gone after this statement while the routine still runs.
  host->StartRoutine([](bool* done) -> engine::Routine {
    co_await BundleManager::RegisterLocalBundlesAsync();
    *done = true;
  }(&registered));
  bool secondDone = false;
  bool loadedWhenSecondEnded = false;
  // One frame for the registration and the manager's own loads to get going before fonts is asked
  // for a second time.
  harness.Step();
  host->StartRoutine([](bool* done, bool* loaded) -> engine::Routine {
    co_await BundleManager::LoadBundleAsync("fonts");
    *loaded = BundleManager::LoadAsset<engine::LegacyFont>("fonts", "Body") != nullptr;
    *done = true;
  }(&secondDone, &loadedWhenSecondEnded));
  ASSERT_TRUE(harness.RunUntil([&] { return registered && secondDone; }, 2.0f));
  // Read right after the second load ended, so it shows that this load waited for the file and did
  // not return on the count alone.
  EXPECT_TRUE(loadedWhenSecondEnded);
  EXPECT_EQ(Count("settings"), 1);
  EXPECT_EQ(Count("fonts"), 2);
  // Both loads of fonts count for fonts itself, but its dependency is taken only once, by the
  // first.
  EXPECT_EQ(Count("shared"), 1);
  // Gives back one reference for each default bundle: settings drops to 0, while fonts keeps the
  // one taken by the host.
  BundleManager::UnloadDefaultBundles();
  EXPECT_EQ(Count("settings"), 0);
  EXPECT_EQ(Count("fonts"), 1);

  host->StartRoutine(BundleManager::LoadBundleAsync("localisation"));
  // The reference is taken as soon as the load starts, so IsBundleLoaded is already true while
  // there is no handle yet. It does not mean that assets can be had.
  EXPECT_TRUE(BundleManager::IsBundleLoaded("localisation"));
  EXPECT_FALSE(BundleManager::GetBundle("localisation")->bundleHandle);  // never in the frame it started
  harness.Step(2);
  EXPECT_TRUE(BundleManager::GetBundle("localisation")->bundleHandle);
}

TEST_F(BundleManagerTest, AnAsynchronousLoadStoppedBeforeItsFileLoadedTakesItsReferencesBack) {
  UseTestBundles();
  BundleManager::RegisterLocalBundles();
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::SceneComponent>();
  host->StartRoutine(BundleManager::LoadBundleAsync("fonts"));
  // Bundle and dependency are both counted before the first frame passes, so stopping now leaves
  // two references to give back.
  EXPECT_EQ(Count("fonts"), 1);
  EXPECT_EQ(Count("shared"), 1);
  host->gameObject()->SetActive(false);  // stops its routines
  harness.Step(2);
  EXPECT_EQ(Count("fonts"), 0);
  EXPECT_EQ(Count("shared"), 0);
  // A stopped load must not leave the bundle marked as still loading, or this one would find no
  // file.
  EXPECT_TRUE(BundleManager::LoadBundle("fonts"));
  EXPECT_NE(BundleManager::LoadAsset<engine::LegacyFont>("fonts", "Body"), nullptr);
}

TEST_F(BundleManagerTest, ABadPersistentManifestLogsOneErrorAndThePackagedOneStillRegisters) {
  Pack(packagedBundles, "1.0", {{"data", {{"value.txt", "packaged"}}}});
  // Valid JSON, but its only record holds nothing besides a name, so the manifest is refused as a
  // whole.
  WriteText(persistentBundles / "Android.json", "{\"assetBundle\": [{\"name\": \"data\"}]}");
  BundleManager::RegisterLocalBundles();
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, (persistentBundles / "Android.json").string()));
  ASSERT_EQ(BundleManager::bundles().size(), 1u);
  // The packaged file is used, so nothing of the refused manifest was kept for the same name.
  EXPECT_EQ(BundleManager::GetBundle("data")->fileName, (packagedBundles / "data").string());
}

TEST_F(BundleManagerTest, MissingManifestsRegisterNothingAndThePersistentFolderIsMade) {
  BundleManager::RegisterLocalBundles();
  EXPECT_TRUE(BundleManager::bundles().empty());
  EXPECT_TRUE(fs::is_directory(persistentBundles));
  // A missing manifest is a normal state and logs no error, unlike a bad one.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BundleManagerTest, WritesTheManifestOfThePersistentBundlesOnly) {
  BundleManager::WriteLocalAssetBundleConfig("2.0");  // nothing registered: nothing written
  EXPECT_FALSE(fs::exists(persistentBundles / "Android.json"));

  // The dependencies come from a bundle.json in the bundle's source folder. The persistent data
  // wins with 1.1 over 1.0, and other exists only in the package, so it must not appear in the
  // written manifest.
  Pack(persistentBundles, "1.1", {{"data", {{"value.txt", "downloaded"}, {"bundle.json", "{\"dependencies\": [\"more\"]}"}}},
                                  {"more", {{"x.txt", "x"}}}});
  Pack(packagedBundles, "1.0", {{"data", {{"value.txt", "packaged"}}}, {"other", {{"y.txt", "y"}}}});
  const std::string written = ReadText(persistentBundles / "Android.json");
  BundleManager::RegisterLocalBundles();
  // Removed after registration, so the text read below can only come from the manager.
  fs::remove(persistentBundles / "Android.json");
  BundleManager::WriteLocalAssetBundleConfig("1.1");
  const std::string rewritten = ReadText(persistentBundles / "Android.json");
  EXPECT_EQ(rewritten, written);  // the packer writes the same layout
  // Parsed again to check the content itself: equal texts alone would not show that the right
  // bundles were listed.
  auto manifest = BundleManifest::Parse(rewritten, "/x", "x");
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->bundles.size(), 2u);
  EXPECT_EQ(manifest->bundles[0].name, "data");
  EXPECT_EQ(manifest->bundles[0].dependencies, std::vector<std::string>{"more"});
  EXPECT_EQ(manifest->bundles[0].hash, BundleManager::GetBundle("data")->hash);
  EXPECT_EQ(manifest->bundles[1].name, "more");
}

TEST_F(BundleManagerTest, PlatformFolderNames) {
  EXPECT_EQ(BundleManager::GetPlatformName(), "Android");
  // The address is joined as text and not shortened, so the step up from the streaming folder
  // stays in it.
  EXPECT_EQ(BundleManager::GetFullURL("shared"), "file://" + streaming.string() + "/../AssetBundles/Android/shared");
  for (const char* known : {"OSX", "Windows", "iOS", "Android", "WebGL", "WSA"})
    EXPECT_EQ(BundleManager::PlatformFolderName(known), known);
  try {
    // An unknown platform raises an error instead of falling back to some folder.
    BundleManager::PlatformFolderName("Switch");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "GetPlatformName not found in BundleManager");
  }
}

}  // namespace
