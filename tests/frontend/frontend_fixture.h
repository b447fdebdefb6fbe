#pragma once
// The game booted on the harness with its own data and bundles, a screen canvas to put widgets and
// popups on, the effects manager, and a record of the sound effects played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/sfx_manager.h"
#include "app/scene_load_manager.h"
#include "content/content.h"
#include "content/stand_in_scenes.h"
#include "framework/enum_name.h"
#include "ingame/vfx_manager.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "platform/testing/ui_driver.h"
#include "support/bus_recorder.h"
#include "utility/project_utility.h"

namespace frontend_test {

using namespace Pelleron;
using engine::testing::UiDriver;

class FrontendTest : public ::testing::Test {
 protected:
  static constexpr const char* kStage = "frontend_test_stage";

  void SetUp() override {
    Content::RegisterAll();
    BeforeBoot();
    ASSERT_TRUE(h.Boot("bootloader"));
    Pelleron::testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    // The first launch goes into the tutorial run, which answers the requests tests raise (home,
    // retry) by switching scenes under them: the tests stand on an inert scene instead.
    if (engine::SceneManager::GetActiveScene()->name() == "mode_original") {
      engine::Scenes::Register(kStage, [](engine::Scene&) {
        engine::SceneObject::Create("Stage")->AddComponent<Content::StandInMainController>();
      });
      LoadInfo stage("", kStage);
      stage.SetActive = true;
      SceneLoadManager::Instance()->SwitchScene({stage}, {UnloadInfo("mode_original", "mode_original"),
                                                          UnloadInfo("", "ingame_hud")});
      ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 1; }, 60));
    }
    canvas = engine::SceneObject::Create("UI");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 50;
    engine::SceneObject::Create("Effects")->AddComponent<VFXManager>();
    SFXManager::SetEffectPlayer([this](SFXFile file) { sounds.push_back(Core::EnumName(file)); });
    h.log().Clear();
  }

  // What a fixture stores or sets before the game starts.
  virtual void BeforeBoot() {}

  // A template made on the canvas, with its component of type T.
  template <class T>
  T* Make(const std::string& name) {
    engine::SceneObject* object = engine::Templates::Instantiate(name, canvas);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->GetComponent<T>() : nullptr;
  }

  // The player's gold, in the saved record and in the application's copy.
  void GiveGold(int gold) {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    record->bank.Set("gold", gold);
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    App::Instance()->UserData->bank.Set("gold", gold);
  }
  static int Gold() { return App::Instance()->UserData->bank.at("gold"); }

  static std::string PathOf(engine::SceneObject* object) { return object->path(); }

  engine::testing::Harness h;
  engine::SceneObject* canvas = nullptr;
  std::vector<std::string> sounds;
};

}  // namespace frontend_test
