/*
 * Checks which string, font and size a text component shows after a label is set or the language
 * changes. The label tests share a fixture that loads a small string table, starts in English and
 * puts one SdfText and one UILocaliseLabel on an object. A test then sets a key or a literal text,
 * fires OnLanguageChanged and reads the result back from the text component. A second fixture
 * covers UIText_SyncSize, which gives a group of texts one common font size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "framework/localisation_db.h"
#include "platform/assets.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"
#include "utility/epoch.h"

using namespace Pelleron;

namespace {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed load ends the set-up here, and gtest then skips the test body, so text and label
    // are not used while still null.
    ASSERT_TRUE(Core::LocalisationDB::LoadLanguageTable(R"({"localisation": {
      "LVL": {"English": "Level {0}", "French": "Niveau {0}"},
      "STR_UI_TIMETEXT_DH": {"English": "{0}d {1}h"},
      "STR_UI_TIMEREMAININGTEXT_MS": {"English": "{0:00}:{1:00} left"},
      "BRACES": {"English": "Stray {0 and } here {", "French": "{1} {{0}}"},
      "TITLE": {"English": "Pelleron", "French": "Pelleron FR"}}})",
                                                        "test"));
    Core::LocalisationDB::SetLanguage("English");
    app = App::Instance();
    // The font has to be in place before the label is added, because the label takes it at
    // creation.
    UseFont("Latin");
    auto* object = engine::SceneObject::Create("label");
    text = object->AddComponent<engine::SdfText>();
    label = object->AddComponent<UILocaliseLabel>();
    harness.Step();
  }
  // The application's font becomes a new one with its two materials.
  void UseFont(const std::string& name) {
    auto font = std::make_unique<engine::SdfFont>();
    font->SetName(name + " SDF");
    app->Font = font.get();
    app->FontMaterials.clear();
    for (const char* kind : {" SDF Regular", " SDF Bold"}) {
      auto material = std::make_unique<engine::Material>(name + kind);
      app->FontMaterials.emplace_back(material.get());
      // Moving the pointer does not move the material, so the raw pointer just given to the
      // application stays valid. Earlier fonts and materials are kept too, which lets a test
      // compare against fonts[0] after a switch.
      materials.push_back(std::move(material));
    }
    fonts.push_back(std::move(font));
  }
  void ChangeLanguage(const std::string& language, bool fontChanged = false) {
    // The language is set before the event fires, so that listeners look up their strings in the
    // new one.
    Core::LocalisationDB::SetLanguage(language);
    Core::LocalisationDB::OnLanguageChanged.Invoke(fontChanged);
  }

  engine::testing::Harness harness;
  App* app = nullptr;
  std::vector<std::unique_ptr<engine::SdfFont>> fonts;
  std::vector<std::unique_ptr<engine::Material>> materials;
  engine::SdfText* text = nullptr;
  UILocaliseLabel* label = nullptr;
};

}  // namespace

TEST_F(LabelTest, TextsFollowTheLanguage) {
  struct Case {
    const char* name;
    std::function<void(UILocaliseLabel&)> before;  // in English
    const char* english;
    const char* french;  // after the change
  };
  // In the French BRACES text, {1} stays as written because the only argument, 3, has index 0,
  // while the doubled braces collapse to a literal {0}.
  const std::vector<Case> cases = {
      {"key with arguments", [](UILocaliseLabel& l) { l.SetKey("LVL", {5}); }, "Level 5", "Niveau 5"},
      {"a new key keeps the arguments",
       [](UILocaliseLabel& l) {
         l.SetKey("LVL", {7});
         // No argument list is passed here, so the 7 from the call before must still fill {0}.
         l.SetKey("LVL");
       },
       "Level 7", "Niveau 7"},
      {"key without arguments", [](UILocaliseLabel& l) { l.SetKey("TITLE", {}); }, "Pelleron", "Pelleron FR"},
      {"literal text",
       [](UILocaliseLabel& l) {
         l.SetKey("LVL", {5});
         l.SetText("literal");
       },
       "literal", "literal"},
      {"missing key shows the key", [](UILocaliseLabel& l) { l.SetKey("MISSING_KEY", {1}); }, "MISSING_KEY",
       "MISSING_KEY"},
      {"stray braces are written out", [](UILocaliseLabel& l) { l.SetKey("BRACES", {3}); },
       "Stray {0 and } here {", "{1} {0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same label, so the French left by the previous case has to be undone
    // first.
    ChangeLanguage("English");
    c.before(*label);
    EXPECT_EQ(text->text(), c.english);
    // The label is not touched between the two checks; only the event can bring the French text.
    ChangeLanguage("French");
    EXPECT_EQ(text->text(), c.french);
  }
}

TEST_F(LabelTest, SetTextClearsTheArguments) {
  label->SetKey("LVL", {5});
  // If the 5 survived this call, setting LVL again below would give "Level 5" instead of the bare
  // placeholder.
  label->SetText("literal");
  EXPECT_TRUE(label->args().empty());
  EXPECT_TRUE(label->key().empty());
  // Without arguments the text is shown unformatted.
  label->SetKey("LVL");
  EXPECT_EQ(text->text(), "Level {0}");
}

TEST_F(LabelTest, TheApplicationsFontAndMaterialAreTakenAtCreationAndOnAFontChange) {
  EXPECT_EQ(text->font(), fonts[0].get());
  // An assertion that stops the test, since the next line dereferences the pointer.
  ASSERT_NE(text->fontSharedMaterial(), nullptr);
  EXPECT_EQ(text->fontSharedMaterial()->name(), "Latin SDF Regular");

  // A change of language without a new font leaves the font alone.
  label->SetText("literal");
  // Only the application changes here. The label still holds fonts[0] until an event arrives with
  // fontChanged set.
  UseFont("Thai");
  ChangeLanguage("French", false);
  EXPECT_EQ(text->font(), fonts[0].get());
  // With one, even a literal text takes it, and keeps its text.
  ChangeLanguage("French", true);
  EXPECT_EQ(text->font(), fonts[1].get());
  EXPECT_EQ(text->fontSharedMaterial()->name(), "Thai SDF Regular");
  EXPECT_EQ(text->text(), "literal");
}

TEST_F(LabelTest, ALabelWithoutAnSdfTextKeepsItsOwnFont) {
  auto* object = engine::SceneObject::Create("legacy");
  // With no SdfText on the object, the label writes its string to this component, and the font
  // change below must leave the font null.
  auto* legacy = object->AddComponent<engine::LegacyText>();
  auto* legacyLabel = object->AddComponent<UILocaliseLabel>();
  legacyLabel->SetKey("TITLE");
  ChangeLanguage("French", true);
  EXPECT_EQ(legacy->text(), "Pelleron FR");
  EXPECT_EQ(legacy->font(), nullptr);
}

TEST_F(LabelTest, TheFontLabelKeepsItsTextAndFollowsTheFont) {
  auto* object = engine::SceneObject::Create("font only");
  auto* sdf = object->AddComponent<engine::SdfText>();
  auto* fontLabel = object->AddComponent<UILocaliseFont>();
  // TITLE is also a key in the table, so finding it unchanged at the end shows that this label
  // does not translate its text.
  fontLabel->SetText("TITLE");
  EXPECT_EQ(sdf->font(), fonts[0].get());
  UseFont("Korean");
  ChangeLanguage("French", false);
  EXPECT_EQ(sdf->font(), fonts[0].get());
  ChangeLanguage("French", true);
  EXPECT_EQ(sdf->font(), fonts[1].get());
  EXPECT_EQ(sdf->text(), "TITLE");
}

TEST_F(LabelTest, LocaliseReadsTheCurrentLanguage) {
  EXPECT_EQ(Localise::GetString("TITLE"), "Pelleron");
  // An empty key gives an empty string, while an unknown one comes back as itself.
  EXPECT_EQ(Localise::GetString(""), "");
  EXPECT_EQ(Localise::GetString("NOPE"), "NOPE");
  ChangeLanguage("French");
  EXPECT_EQ(Localise::GetString("TITLE"), "Pelleron FR");
}

TEST_F(LabelTest, DurationTexts) {
  // 86400 seconds make one day and 3 * 3600 make three hours.
  TimeUtil::TimeString(*label, 86400 + 3 * 3600);
  EXPECT_EQ(text->text(), "1d 3h");
  // 125 seconds are 2 minutes and 5 seconds, and the 00 format pads each to two digits.
  TimeUtil::TimeRemainingString(*label, 125);
  EXPECT_EQ(text->text(), "02:05 left");
}

namespace {

// Two keyed counters of sizes 30 and 36 in one group.
class SyncSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* root = engine::SceneObject::Create("counters");
    // The group stays inactive until both texts are registered; after activation the sizes are
    // already equal without a call to Set.
    root->SetActive(false);
    for (auto [key, size] : {std::pair{"gold", 30.0f}, std::pair{"pearls", 36.0f}}) {
      auto* text = engine::SceneObject::Create(key, root)->AddComponent<engine::SdfText>();
      text->fontSize = size;
      text->SetText("0");
      texts.push_back(text);
    }
    sync = root->AddComponent<UIText_SyncSize>();
    sync->m_TextListDict.Add("gold", texts[0]);
    sync->m_TextListDict.Add("pearls", texts[1]);
    root->SetActive(true);
  }
  std::vector<float> Sizes() const { return {texts[0]->fontSize, texts[1]->fontSize}; }

  engine::testing::Harness harness;
  std::vector<engine::SdfText*> texts;
  UIText_SyncSize* sync = nullptr;
};

}  // namespace

TEST_F(SyncSizeTest, TheCommonSizeIsTheLargestAndNeverShrinks) {
  EXPECT_EQ(Sizes(), (std::vector<float>{36, 36}));
  // A text whose own size became smaller (a shorter text fitted) does not pull the group down.
  texts[0]->fontSize = 28;
  // Set compares the current sizes, 28 and 36, and raises gold back to 36.
  sync->Set("gold", "1,200");
  EXPECT_EQ(texts[0]->text(), "1,200");
  EXPECT_EQ(Sizes(), (std::vector<float>{36, 36}));
  // A larger one lifts both, also on a language change.
  texts[1]->fontSize = 40;
  // The font flag is false, yet the sizes are compared again: 36 and 40 give 40 for both.
  Core::LocalisationDB::OnLanguageChanged.Invoke(false);
  EXPECT_EQ(Sizes(), (std::vector<float>{40, 40}));
}

TEST_F(SyncSizeTest, AnUnchangedValueIsShownAgainWithoutARecalculation) {
  sync->Set("gold", "5");
  texts[0]->SetText("typed over");
  // A recalculation would spread this 50 to pearls, so 36 there proves that none took place.
  texts[0]->fontSize = 50;
  sync->Set("gold", "5");
  EXPECT_EQ(texts[0]->text(), "5");
  EXPECT_EQ(Sizes(), (std::vector<float>{50, 36}));
}

TEST_F(SyncSizeTest, AKeyOutsideTheGroupIsRefused) {
  // Catching by hand gives access to the message, which has to name the refused key in quotes.
  try {
    sync->Set("extraLives", "3");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"extraLives\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(Sizes(), (std::vector<float>{36, 36}));
}
