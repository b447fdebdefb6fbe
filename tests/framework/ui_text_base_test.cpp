/*
 * Checks that a label component finds the text component beside it and passes texts on, and that
 * its two back ends handle font changes. The label picks its back end when it is added, so the
 * text components must be on the object by then, and SDF text wins over legacy text. The font
 * tests skip the label and build a back end directly on a text component. Fonts and materials come
 * from a test bundle that the fixture opens.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "framework/ui_text_base.h"
#include "platform/asset_bundle.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace et = engine::testing;
using Pelleron::Core::UITextBase;

namespace {

class UITextBaseTest : public ::testing::Test {
 protected:
  // Loading a name again gives the same object, which the tests rely on when they compare
  // pointers.
  engine::SdfFont* SdfFont(const std::string& name) { return fonts->LoadAsset<engine::SdfFont>(name); }
  engine::Material* Material(const std::string& name) { return fonts->LoadAsset<engine::Material>(name); }

  // Must be declared before fonts: members are initialised in this order, and the harness is set
  // up with the test bundles before one is opened. Destruction runs the other way round.
  et::Harness harness{et::WithTestBundles()};
  std::shared_ptr<engine::AssetBundle> fonts = engine::AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/fonts");
};

TEST_F(UITextBaseTest, DrivesTheSdfTextWhenTheObjectCarriesBothKinds) {
  auto* object = engine::SceneObject::Create("label");
  auto* legacy = object->AddComponent<engine::LegacyText>();
  auto* sdf = object->AddComponent<engine::SdfText>();
  auto* label = object->AddComponent<UITextBase>();
  label->SetText("Play");
  EXPECT_EQ(sdf->text(), "Play");
  EXPECT_EQ(legacy->text(), "");
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(UITextBaseTest, DrivesTheLegacyTextWhenThatIsAllThereIs) {
  auto* object = engine::SceneObject::Create("label");
  auto* legacy = object->AddComponent<engine::LegacyText>();
  object->AddComponent<UITextBase>()->SetText("Quit");
  EXPECT_EQ(legacy->text(), "Quit");
}

TEST_F(UITextBaseTest, AnObjectWithoutTextLogsOnceAtCreationAndIgnoresTexts) {
  auto* label = engine::SceneObject::Create("title")->AddComponent<UITextBase>();
  // The error is there before any SetText call, so the search runs when the component is added and
  // is not repeated for each text.
  EXPECT_EQ(harness.log().Messages(engine::LogLevel::Error),
            std::vector<std::string>{"Could not find a text or SdfText component on - title"});
  label->SetText("ignored");
  label->SetText("ignored again");
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 1u);
}

TEST_F(UITextBaseTest, ANewSdfFontKeepsTheBoldOrRegularLookWithACopyOfTheFirstMatchingMaterial) {
  // The order matters. The null entry has to be skipped, and Bold Shadow stands before Bold, so a
  // bold label gets the shadow material even though a closer name follows.
  const std::vector<engine::Material*> materials = {nullptr, Material("Title SDF Regular"),
                                                    Material("Title SDF Bold Shadow"), Material("Title SDF Bold")};
  struct Case {
    const char* current;
    const char* expected;
  };
  const Case cases[] = {{"Title SDF Bold", "Title SDF Bold Shadow"}, {"Title SDF Regular", "Title SDF Regular"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    auto* text = engine::SceneObject::Create("label")->AddComponent<engine::SdfText>();
    text->SetFont(SdfFont("Title SDF"));
    // Set after the font, because changing the font can bring in that font's own material.
    text->SetFontSharedMaterial(Material(c.current));
    UITextBase::SdfText backEnd(text);
    backEnd.SetFont(SdfFont("Plain SDF"), materials);
    EXPECT_EQ(text->font(), SdfFont("Plain SDF"));
    engine::Material* shared = text->fontSharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name(), c.expected);
    // Same name and same values but another object, so changing this label's material later leaves
    // the shared asset alone.
    EXPECT_NE(shared, Material(c.expected));  // a copy of its own
    EXPECT_EQ(shared->GetFloat("_FaceDilate"), Material(c.expected)->GetFloat("_FaceDilate"));
  }
}

TEST_F(UITextBaseTest, SdfFontChangesThatDoNothing) {
  auto* text = engine::SceneObject::Create("label")->AddComponent<engine::SdfText>();
  text->SetFont(SdfFont("Title SDF"));
  UITextBase::SdfText backEnd(text);
  // No material of the look: the font's own material stays.
  backEnd.SetFont(SdfFont("Plain SDF"), {Material("Title SDF Outline")});
  EXPECT_EQ(text->fontSharedMaterial(), SdfFont("Plain SDF")->material());
  // The same font, or none: nothing changes.
  text->SetFontSharedMaterial(Material("Title SDF Bold"));
  // The text already has this font from the call above, so the matching material offered here is
  // not even considered.
  backEnd.SetFont(SdfFont("Plain SDF"), {Material("Title SDF Regular")});
  backEnd.SetFont(nullptr, {Material("Title SDF Regular")});
  // The very same pointer shows that no copy was made either.
  EXPECT_EQ(text->fontSharedMaterial(), Material("Title SDF Bold"));
  // A font of the wrong kind throws, while a missing font is quietly ignored.
  EXPECT_THROW(backEnd.SetFont(fonts->LoadAsset<engine::LegacyFont>("Body"), {}), std::bad_cast);
  // A back end may be built over no text at all. It reports itself invalid, and its setters do
  // nothing instead of using the null pointer.
  UITextBase::SdfText none(nullptr);
  EXPECT_FALSE(none.IsValid());
  none.SetFont(SdfFont("Title SDF"), {});
  none.SetText("nothing");
}

TEST_F(UITextBaseTest, TheLegacyBackEndTakesOnlyLegacyFonts) {
  auto* text = engine::SceneObject::Create("label")->AddComponent<engine::LegacyText>();
  UITextBase::LegacyText backEnd(text);
  // The material list is accepted here too, as both back ends take the same arguments.
  backEnd.SetFont(fonts->LoadAsset<engine::LegacyFont>("Body"), {Material("Title SDF Bold")});
  EXPECT_EQ(text->font(), fonts->LoadAsset<engine::LegacyFont>("Body"));
  EXPECT_THROW(backEnd.SetFont(SdfFont("Title SDF"), {}), std::bad_cast);
}

}  // namespace
