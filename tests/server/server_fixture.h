#pragma once
// The request layer on the harness: the servers created by the start-up scan on an empty scene,
// App's bus, a server-side database made from JSON texts, and "data.dat" read and written raw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "data/json_token_update.h"
#include "framework/bundle_manager.h"
#include "framework/bundle_manifest.h"
#include "framework/core.h"
#include "framework/reflection.h"
#include "platform/application.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "server/data_models.h"
#include "server/gasha_server.h"
#include "server/user_server.h"
#include "utility/project_utility.h"

namespace server_test {

using Pelleron::Bytes;
using Pelleron::Json;

// Equal values of the same kinds at every depth: == alone takes 1, 1u and 1.0 for one another.
inline void ExpectSameKinds(const Json& a, const Json& b, const std::string& at = "") {
  ASSERT_EQ(static_cast<int>(a.type()), static_cast<int>(b.type())) << "at " << at << ": " << a << " / " << b;
  if (a.is_object()) {
    ASSERT_EQ(a.size(), b.size()) << "at " << at;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      ASSERT_EQ(i.key(), j.key()) << "at " << at;
      ExpectSameKinds(i.value(), j.value(), at + "." + i.key());
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << "at " << at;
    for (size_t i = 0; i < a.size(); ++i) ExpectSameKinds(a[i], b[i], at + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(a, b) << "at " << at;
  }
}

class ServerFixture : public ::testing::Test {
 protected:
  // The frame time is a power of two so that 1.0 s is exactly four frames.
  static constexpr float kFrame = 0.25f;

  void SetUp() override {
    engine::Application::SetVersion(kAppVersion);
    harness.SetFrameTime(kFrame);
    Pelleron::Core::TypeScan::Clear();
    engine::Engine::ClearStartupHooks();
    engine::Scenes::Register("empty", [](engine::Scene&) {});
    Pelleron::Core::TypeScan::AddFrameworkTypes();
    using Pelleron::Core::ScanType;
    Pelleron::Core::TypeScan::Add(ScanType::Of<Pelleron::DataModels>().AutoStart());
    Pelleron::Core::TypeScan::Add(ScanType::Of<Pelleron::GashaServer>().AutoStart());
    Pelleron::Core::TypeScan::Add(ScanType::Of<Pelleron::UserServer>().AutoStart());
    AddServers();
    Pelleron::Core::Core::InstallStartupHooks();
    ASSERT_TRUE(harness.Boot("empty"));
    app = Pelleron::App::Instance();
    ASSERT_NE(app, nullptr);
    app->UserID = "u";
    app->AddEventListener(Pelleron::SystemEvent::UserDataUpdated,
                          Pelleron::Core::EventListener([this](const Pelleron::Core::EventArgs& args) {
                            ++userDataUpdates;
                            if (!args.empty()) {
                              if (auto* patch = std::any_cast<Pelleron::JsonTokenUpdate>(&args[0]))
                                lastPatch = patch->token;
                            }
                          }));
  }

  // More server types for the scan (before the start-up).
  virtual void AddServers() {}

  // The server side's database from (file name, JSON text) pairs.
  void UseData(const std::vector<std::pair<std::string, std::string>>& files) {
    auto db = std::make_shared<Pelleron::GameDatabase>();
    for (const auto& [name, text] : files) ASSERT_TRUE(db->Load(name, text)) << name;
    db->Resolve();
    Pelleron::DataModels::instance()->m_GameDB = db;
  }

  // Packs bundle folders (bundle -> file -> text) as the device's packaged bundles and registers them.
  void UseBundles(const std::map<std::string, std::map<std::string, std::string>>& bundles) {
    namespace fs = std::filesystem;
    const fs::path source = harness.persistentPath() + "-bundle-source";
    const fs::path streaming = harness.persistentPath() + "-streaming";
    m_cleanup.push_back(source);
    m_cleanup.push_back(streaming);
    for (const auto& [bundle, files] : bundles) {
      for (const auto& [file, text] : files) {
        fs::create_directories((source / bundle / file).parent_path());
        std::ofstream(source / bundle / file, std::ios::binary) << text;
      }
    }
    std::string error;
    ASSERT_TRUE(Pelleron::Core::BundleManifest::Build(source.string(),
                                                      (streaming / "AssetBundles" / "Android").string(),
                                                      kAppVersion, "Android.json", &error))
        << error;
    engine::Application::SetStreamingAssetsPath(streaming.string());
    Pelleron::Core::BundleManager::RegisterLocalBundles();
  }

  void TearDown() override {
    std::error_code ec;
    for (const auto& p : m_cleanup) std::filesystem::remove_all(p, ec);
  }

  // "data.dat" as the server writes it, from a JSON record.
  static void WriteSave(const Json& record) { WriteSaveBytes(Json::to_bson(record)); }
  static void WriteSaveBytes(const Bytes& bytes) {
    std::ofstream(SavePath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes SaveBytes() {
    std::ifstream in(SavePath(), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Json SavedDocument() {
    Bytes bytes = SaveBytes();
    return Pelleron::ProjectUtility::ReadBsonDocument(bytes.data(), bytes.size());
  }
  static std::string SavePath() { return Pelleron::ProjectUtility::PathOf("data.dat"); }
  static bool Exists(const std::string& name) { return Pelleron::ProjectUtility::FileExists(name); }

  // A record of user "u" with some gold and pearls.
  static Json Record(const std::string& version = kAppVersion) {
    return Json::parse(R"({"UID": "u", "originalVersion": "0.0.1", "currentVersion": ")" + version +
                       R"(", "bank": {"gold": 50, "pearls": 10, "extraLives": 0}, "player": {"character": "c1"}})");
  }

  // Frames until the first late update after `seconds` of scaled time.
  void Frames(int n) { harness.Step(n); }

  static inline const std::string kAppVersion = "1.0.1";
  engine::testing::Harness harness;
  Pelleron::App* app = nullptr;
  int userDataUpdates = 0;
  Json lastPatch;

 private:
  std::vector<std::filesystem::path> m_cleanup;
};

}  // namespace server_test
