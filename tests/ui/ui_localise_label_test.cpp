#include <gtest/gtest.h>

#include "framework/localisation_db.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"
#include "utility/epoch.h"

using namespace Pelleron;

namespace {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Core::LocalisationDB::LoadLanguageTable(R"({"localisation": {
      "LVL": {"English": "Level {0}", "French": "Niveau {0}"},
      "STR_UI_TIMETEXT_DH": {"English": "{0}d {1}h"},
      "STR_UI_TIMEREMAININGTEXT_MS": {"English": "{0:00}:{1:00} left"},
      "TITLE": {"English": "Pelleron", "French": "Pelleron FR"}}})",
                                                        "test"));
    Core::LocalisationDB::SetLanguage("English");
    auto* object = engine::SceneObject::Create("label");
    text = object->AddComponent<engine::SdfText>();
    label = object->AddComponent<UILocaliseLabel>();
    harness.Step();
  }
  void ChangeLanguage(const std::string& language) {
    Core::LocalisationDB::SetLanguage(language);
    Core::LocalisationDB::OnLanguageChanged.Invoke(false);
  }

  engine::testing::Harness harness;
  engine::SdfText* text = nullptr;
  UILocaliseLabel* label = nullptr;
};

}  // namespace

TEST_F(LabelTest, KeyAndArgumentsFollowTheLanguage) {
  label->SetKey("LVL", {5});
  EXPECT_EQ(text->text(), "Level 5");
  ChangeLanguage("French");
  EXPECT_EQ(text->text(), "Niveau 5");
  // The arguments stay with a new key.
  label->SetKey("TITLE");
  EXPECT_EQ(text->text(), "Pelleron FR");
  EXPECT_EQ(label->args().size(), 1u);
}

TEST_F(LabelTest, ALiteralTextStaysThroughALanguageChange) {
  label->SetKey("LVL", {5});
  label->SetText("literal");
  ChangeLanguage("French");
  EXPECT_EQ(text->text(), "literal");
  EXPECT_TRUE(label->args().empty());
}

TEST_F(LabelTest, DurationTexts) {
  TimeUtil::TimeString(*label, 86400 + 3 * 3600);
  EXPECT_EQ(text->text(), "1d 3h");
  TimeUtil::TimeRemainingString(*label, 125);
  EXPECT_EQ(text->text(), "02:05 left");
  label->SetKey("MISSING_KEY", {});
  EXPECT_EQ(text->text(), "MISSING_KEY");
}
