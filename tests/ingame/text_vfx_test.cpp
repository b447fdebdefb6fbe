/*
 * Drives text effects through a harness whose clock moves a fixed time per step, then reads back
 * their texts, child scales and recorded sounds. MakeText builds an inactive effect with two text
 * fields and a tween object; a test either activates it directly or registers it with a
 * VFXManager, which hands out pooled copies. Tween progress is read as the x scale of a child, so
 * the expected numbers follow from the count of steps. Where a manager has a table, it is filled
 * while the root is still inactive, because activating the root puts the manager into use.
 */
#include "ingame/text_vfx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sfx_manager.h"
#include "framework/localisation_db.h"
#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/tween_animation.h"
#include "ui/ui_localise_label.h"
#include "ingame/frame_time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// A quarter of the one-second tween per step: the scale runs linearly from 1 to 2, so one step
// reads 1.25, two 1.5 and three 1.75.
constexpr float kTextFrame = 0.25f;

// A scale tween of one second, linear, started by hand.
engine::TweenAnimation* ScaleTween(SceneObject* obj, const std::string& id = "") {
  auto* t = obj->AddComponent<engine::TweenAnimation>();
  t->kind = engine::TweenKind::Scale;
  t->endValue = {2, 2, 2};
  t->duration = 1;
  t->ease = engine::Ease::Linear;
  // Left stopped, so a scale above 1 proves that the effect under test started the tween.
  t->autoPlay = false;
  t->id = id;
  return t;
}

class TextVfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The English text differs from its key, so a test can tell a localised field from one that
    // shows the key itself.
    ASSERT_TRUE(Core::LocalisationDB::LoadLanguageTable(
        R"({"localisation": {"STR_COMBO": {"English": "Combo!"}}})", "test"));
    Core::LocalisationDB::SetLanguage("English");
    SFXManager::SetEffectPlayer([this](SFXFile f) { sounds.push_back(f); });
  }
  // A text effect with a labelled field "title", a plain field "score" and its tweens on "Tweens".
  template <class T>
  T* MakeText(SceneObject* parent = nullptr) {
    SceneObject* obj = SceneObject::Create("fx_text", parent);
    // Inactive while it is put together, so the fields, texts and tween container are set before
    // the effect is first enabled.
    obj->SetActive(false);
    SceneObject* title = SceneObject::Create("title", obj);
    SceneObject* score = SceneObject::Create("score", obj);
    SceneObject* tweens = SceneObject::Create("Tweens", obj);
    auto* titleText = title->AddComponent<engine::SdfText>();
    // The title gets a label and the score none; this is the difference that decides whether
    // SetText treats its string as a key.
    title->AddComponent<UILocaliseLabel>();
    auto* scoreText = score->AddComponent<engine::SdfText>();
    ScaleTween(tweens);
    T* fx = obj->AddComponent<T>();
    fx->m_Location = SpaceLocation::UI;
    fx->m_Texts.Set("title", titleText);
    fx->m_Texts.Set("score", scoreText);
    fx->m_TweenContainer = tweens;
    return fx;
  }
  // Reading x is enough because the tweens scale the three axes alike. The child must exist, as
  // the result of Find is used unchecked.
  static float ScaleOf(engine::SceneComponent* c, const char* child) {
    return c->gameObject()->Find(child)->transform().localScale().x;
  }

  et::Harness harness{WithFrameTime(kTextFrame)};
  std::vector<SFXFile> sounds;
};

TEST_F(TextVfxTest, FieldsTakeAKeyThroughTheirLabelOrShowTheTextAsItIs) {
  TextVFX* fx = MakeText<TextVFX>();
  fx->gameObject()->SetActive(true);
  fx->SetText("title", "STR_COMBO");
  fx->SetText("score", "STR_COMBO");
  EXPECT_EQ(fx->Text("title")->text(), "Combo!");
  EXPECT_EQ(fx->Text("title")->GetComponent<UILocaliseLabel>()->key(), "STR_COMBO");
  EXPECT_EQ(fx->Text("score")->text(), "STR_COMBO");

  // The title still holds the key from above, so this also shows that a number empties the label's
  // key and does not merely replace the visible text.
  fx->SetText("title", 42);
  fx->SetText("score", -7);
  EXPECT_EQ(fx->Text("title")->text(), "42");
  EXPECT_EQ(fx->Text("title")->GetComponent<UILocaliseLabel>()->key(), "") << "a number is plain text";
  EXPECT_EQ(fx->Text("score")->text(), "-7");

  // Both overloads ignore a field name that the effect does not have, and the lookup gives null.
  fx->SetText("missing", "x");
  fx->SetText("missing", 1);
  EXPECT_EQ(fx->Text("missing"), nullptr);
}

TEST_F(TextVfxTest, PlayRunsTheTweensForwardWithItsSoundAndADisableRewindsThem) {
  TextVFX* fx = MakeText<TextVFX>();
  fx->m_AudioFile = SFXFile::skill_pop_1;
  fx->gameObject()->SetActive(true);
  // Switched off again so that the check after Play shows Play activating the object by itself.
  fx->gameObject()->SetActive(false);
  fx->Play();
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_EQ(sounds, std::vector<SFXFile>{SFXFile::skill_pop_1});
  harness.Step(2);
  EXPECT_NEAR(ScaleOf(fx, "Tweens"), 1.5f, 1e-4);
  // The tween stands at 1.5 here; disabling must take it back to 1, not leave it where it stopped.
  fx->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(ScaleOf(fx, "Tweens"), 1.0f);

  TextVFX* quiet = MakeText<TextVFX>();
  quiet->Play();
  EXPECT_EQ(sounds.size(), 1u) << "no sound without an audio file";
}

TEST_F(TextVfxTest, APooledCopyFillsItsOwnFieldsAndPlaysItsOwnTweens) {
  SceneObject* root = SceneObject::Create("Effects");
  root->SetActive(false);
  auto* manager = root->AddComponent<VFXManager>();
  TextVFX* prototype = MakeText<TextVFX>(root);
  manager->m_UIFX.Set("fx_text", prototype->gameObject());
  root->SetActive(true);
  ASSERT_EQ(VFXManager::Instance(), manager);

  // A copy whose fields or tween container still pointed at the template's children would write
  // its text and run its tweens there, which the checks on the prototype below would show.
  TextVFX* copy = manager->PlayUIFX<TextVFX>("fx_text");
  ASSERT_NE(copy, prototype);
  copy->SetText("score", "12");
  EXPECT_EQ(copy->Text("score")->gameObject()->parent(), copy->gameObject());
  EXPECT_EQ(copy->Text("score")->text(), "12");
  EXPECT_EQ(prototype->Text("score")->text(), "") << "the template is left as it was";
  copy->Play();
  harness.Step(2);
  EXPECT_NEAR(ScaleOf(copy, "Tweens"), 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(ScaleOf(prototype, "Tweens"), 1.0f);
}

TEST_F(TextVfxTest, TheComboCounterPlaysOnceBumpsWhileShowingAndHides) {
  ComboText* combo = MakeText<ComboText>();
  SceneObject* fxChild = SceneObject::Create("FX", combo->gameObject());
  ScaleTween(fxChild, "bump");
  combo->gameObject()->SetActive(true);

  combo->Bump();  // not showing: nothing
  harness.Step(2);
  EXPECT_FLOAT_EQ(ScaleOf(combo, "FX"), 1.0f);

  combo->Play();
  harness.Step(2);
  // Three steps in all give 1.75; a second Play that restarted the tweens would read 1.25.
  combo->Play();  // showing: the tweens go on from where they are
  harness.Step(1);
  EXPECT_NEAR(ScaleOf(combo, "Tweens"), 1.75f, 1e-4);

  combo->Bump();
  harness.Step(1);
  EXPECT_NEAR(ScaleOf(combo, "FX"), 1.25f, 1e-4);
  // Brings the bump to 1.75, so that a second Bump which carried on would read 2 after one step,
  // while a restart reads 1.25.
  harness.Step(2);
  combo->Bump();  // from its start again
  harness.Step(1);
  EXPECT_NEAR(ScaleOf(combo, "FX"), 1.25f, 1e-4);

  // Hides within the call itself: no frame is stepped before the checks.
  combo->AnimateOut();
  EXPECT_FALSE(combo->showing());
  EXPECT_FALSE(combo->gameObject()->activeSelf());
  combo->Play();
  EXPECT_TRUE(combo->showing());
}

TEST_F(TextVfxTest, OnlyAPersistentComboCounterIsFreedByHand) {
  SceneObject* root = SceneObject::Create("Effects");
  root->SetActive(false);
  auto* manager = root->AddComponent<VFXManager>();
  ComboText* persistent = MakeText<ComboText>(root);
  persistent->m_IsPersistent = true;
  // MakeText names both templates fx_text, so each is renamed to match its table key.
  persistent->gameObject()->SetName("fx_combo");
  ComboText* plain = MakeText<ComboText>(root);
  plain->gameObject()->SetName("fx_combo_plain");
  manager->m_UIFX.Set("fx_combo", persistent->gameObject());
  manager->m_UIFX.Set("fx_combo_plain", plain->gameObject());
  root->SetActive(true);
  ASSERT_EQ(VFXManager::Instance(), manager);

  ComboText* counter = manager->PlayUIFX<ComboText>("fx_combo");
  counter->Play();
  counter->OnComplete();
  EXPECT_TRUE(counter->gameObject()->activeSelf()) << "a persistent counter outlives its end";
  counter->Free();
  EXPECT_FALSE(counter->showing());
  EXPECT_FALSE(counter->gameObject()->activeSelf());
  // Getting the same instance back proves that Free returned the counter to its pool.
  EXPECT_EQ(manager->PlayUIFX<ComboText>("fx_combo"), counter);

  ComboText* other = manager->PlayUIFX<ComboText>("fx_combo_plain");
  other->Play();
  try {
    other->Free();
    ADD_FAILURE() << "freed";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Cannot manually free a non persistent VFX");
  }
  // The counter stops showing although Free threw, so a caller that catches the error must not
  // expect it to be still on show.
  EXPECT_FALSE(other->showing());
}

TEST_F(TextVfxTest, ComboVFXColoursItsFieldByRarity) {
  ComboVFX* fx = MakeText<ComboVFX>();
  fx->gameObject()->SetActive(true);
  fx->SetText(Rarity::Legendary, "score", "x3");
  EXPECT_EQ(fx->Text("score")->text(), "x3");
  EXPECT_EQ(fx->Text("score")->color(), Rarity::Color(Rarity::Legendary));
  // Unlike the SetText without a rarity, which ignores an unknown field, this overload throws.
  EXPECT_THROW(fx->SetText(Rarity::Rare, "missing", "x"), std::out_of_range);
}

TEST_F(TextVfxTest, ThePunchClickTweenIsCreatedPausedAndCanBeReplayed) {
  SceneObject* root = SceneObject::Create("Effects");
  auto* manager = root->AddComponent<VFXManager>();
  SceneObject* button = SceneObject::Create("button");
  // Three frames now span the punch of 0.15 s, so one step lands inside it; a single step of 0.25
  // s would pass over it entirely.
  harness.SetFrameTime(0.05f);
  engine::Tween* punch = manager->CreateTween(TweenType::PunchClick, button->transform());
  ASSERT_NE(punch, nullptr);
  EXPECT_FALSE(punch->isPlaying());
  EXPECT_FLOAT_EQ(punch->duration(), 0.15f);
  harness.Step(5);
  EXPECT_EQ(button->transform().localScale(), Vector3(1, 1, 1)) << "paused at creation";
  // The second round restarts a tween that has already completed, which works only if completion
  // does not kill it.
  for (int round = 0; round < 2; ++round) {
    punch->Restart();
    harness.Step(1);
    EXPECT_NE(button->transform().localScale(), Vector3(1, 1, 1)) << "round " << round;
    harness.Step(5);
    EXPECT_TRUE(punch->isComplete());
    EXPECT_EQ(button->transform().localScale(), Vector3(1, 1, 1)) << "a punch ends at its start";
  }
  EXPECT_FALSE(punch->isKilled()) << "kept after it completes";
  try {
    manager->CreateTween(static_cast<TweenType>(1), button->transform());
    ADD_FAILURE() << "made";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unsupported Tween Type");
  }
}

}  // namespace
}  // namespace Pelleron
