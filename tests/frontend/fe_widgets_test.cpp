/*
 * Checks three small front-end widgets on objects built by hand: a keyed tab button, a tab
 * background tinted by an event, and an effect object that switches itself off. Each fixture
 * assembles its widget under an inactive root and activates it last, so the widget wakes with its
 * parts in place. The button tests tap through the UI driver and watch the callbacks, the
 * background tests dispatch UIEvent::OnChangeWeapon through App, and the effect tests start
 * particles and let the harness run time forward.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_events.h"
#include "content/ui_parts.h"
#include "frontend/fe_widgets.h"
#include "frontend_fixture.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "ui/reward.h"

namespace frontend_test {
namespace {

// ---------------------------------------------------------------------------------------------
// The slot and tab button

class TabItemTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    tab = Build(true);
  }

  // A tab as the pages set one up: main button, icon, background, counter badge, remove button.
  FE_TabItem* Build(bool defaultState) {
    engine::SceneObject* root = Content::Child("Tab", canvas, {0, 0}, {300, 300});
    // Kept inactive until all fields are set: the item applies m_defaultState to its button on
    // waking, so both must be there by then.
    root->SetActive(false);
    auto* background = root->AddComponent<engine::Image>();
    background->raycastTarget = false;
    // The button's own action is empty; what the tests observe comes through the callback
    // registered on the item.
    UIPunchClick* main = Content::PunchButton("Main", root, {0, 0}, "", [] {});
    auto* icon = Content::Child("Icon", main->gameObject(), {0, 0}, {50, 50})->AddComponent<engine::Image>();
    // The icon lies over the centre of the button, where a tap lands, so it must not take the hit
    // itself.
    icon->raycastTarget = false;
    engine::SceneObject* badge = Content::Child("Badge", root, {-100, 100}, {60, 60});
    // The item is handed only this text. The badge that SetCounter shows is the text's parent and
    // starts hidden.
    auto* counter = Content::Child("Count", badge, {0, 0}, {60, 60})->AddComponent<engine::SdfText>();
    badge->SetActive(false);
    UIPunchClick* remove = Content::PunchButton("Remove", root, {100, 100}, "", [] {});
    auto* item = root->AddComponent<FE_TabItem>();
    item->m_Button = main;
    item->m_Image = icon;
    item->m_Background = background;
    item->m_Counter = counter;
    item->m_NegativeButton = remove;
    item->m_defaultState = defaultState;
    root->SetActive(true);
    return item;
  }

  // A tap on one of the tab's buttons, with its press played out.
  engine::testing::TapResult Press(const char* button) {
    auto result = UiDriver::Tap(PathOf(tab->gameObject()->Find(button)));
    // The action does not have to come in the frame of the tap, so callers can check its effect as
    // soon as this returns.
    h.RunFor(0.5f);
    return result;
  }
  engine::SceneObject* Badge() const { return tab->gameObject()->Find("Badge"); }
  std::string Count() const { return tab->m_Counter->text(); }

  FE_TabItem* tab = nullptr;
  std::vector<std::string> pressed;
  int removes = 0;
};

TEST_F(TabItemTest, APressCallsTheActionWithTheKeyAndAKeylessItemRefusesAnAction) {
  // EXPECT_THROW checks only the type. The inner try also compares the message and then throws
  // again, since a swallowed exception would count as none thrown.
  EXPECT_THROW(
      {
        try {
          tab->RegisterCallback([](const std::string&) {});
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Button does not have an ID");
          throw;
        }
      },
      std::logic_error);

  tab->SetKey("pea_shooter").RegisterCallback([this](const std::string& key) { pressed.push_back(key); });
  // None keeps the action already registered.
  tab->RegisterCallback(nullptr);
  ASSERT_TRUE(Press("Main")) << UiDriver::Dump();
  EXPECT_EQ(pressed, (std::vector<std::string>{"pea_shooter"}));

  // The key is read at the press, not when the action was registered.
  tab->SetKey("iron_armour");
  ASSERT_TRUE(Press("Main"));
  EXPECT_EQ(pressed, (std::vector<std::string>{"pea_shooter", "iron_armour"}));
}

TEST_F(TabItemTest, TheMainButtonWakesInItsDefaultStateAndStateSwitchesIt) {
  EXPECT_TRUE(tab->m_Button->interactable());
  // A second tab is built switched off, so both default states are seen without any call to State
  // first.
  FE_TabItem* off = Build(false);
  EXPECT_FALSE(off->m_Button->interactable());
  off->State(true);
  EXPECT_TRUE(off->m_Button->interactable());
  tab->State(false);
  EXPECT_EQ(Press("Main").reason, "not interactable");
}

TEST_F(TabItemTest, TheCounterShowsOnlyAmountsAboveZeroAndKeepsItsLastNumber) {
  struct Case {
    int amount;
    bool badgeShown;
    std::string text;
  };
  // The rows run in order on one tab, and each expects what the row before left behind: 0 gives an
  // empty text at first but "7" after the 7. Reordering them changes the expected results.
  const Case cases[] = {
      {0, false, ""},   // nothing shown yet, nothing to show
      {-2, false, ""},  // a negative amount is no count either
      {7, true, "7"},
      {0, true, "7"},  // the badge already showing stays with its old number
      {-1, true, "7"},
      {1250, true, "1250"},
  };
  for (const Case& c : cases) {
    tab->SetCounter(c.amount);
    EXPECT_EQ(Badge()->activeSelf(), c.badgeShown) << c.amount;
    EXPECT_EQ(Count(), c.text) << c.amount;
  }
}

TEST_F(TabItemTest, TheIconShowsOnlyWithASpriteAndTheBackgroundTakesEightBitColours) {
  engine::Sprite* coins = Reward::GetAtlasSprite(Reward::kBankAtlas, "icon_coins@2x");
  ASSERT_NE(coins, nullptr);
  tab->SetImage(coins);
  EXPECT_TRUE(tab->m_Image->gameObject()->activeSelf());
  EXPECT_EQ(tab->m_Image->sprite(), coins);
  tab->SetImage(nullptr);
  // Without a sprite the whole icon object is switched off, not just emptied.
  EXPECT_FALSE(tab->m_Image->gameObject()->activeSelf());
  EXPECT_EQ(tab->m_Image->sprite(), nullptr);

  // The image stores its colour as floats, so the check converts back to eight bits; 51, for
  // example, is held as 51 / 255 = 0.2.
  tab->SetBackgroundColor({255, 51, 0, 128});
  EXPECT_EQ(engine::Color8(tab->m_Background->color()), engine::Color8(255, 51, 0, 128));
  // Without a background the colour goes nowhere.
  tab->m_Background = nullptr;
  // Nothing is left to compare; the line passes by returning without touching the missing image.
  tab->SetBackgroundColor({1, 2, 3, 4});
}

TEST_F(TabItemTest, TheRemoveButtonShowsOnlyWhileItHasAnAction) {
  engine::SceneObject* remove = tab->gameObject()->Find("Remove");
  tab->NegativeButton([this] { ++removes; });
  EXPECT_TRUE(remove->activeSelf());
  ASSERT_TRUE(Press("Remove"));
  EXPECT_EQ(removes, 1);

  tab->NegativeButton(nullptr);
  EXPECT_FALSE(remove->activeSelf());
  // The driver's reason tells a hidden button from a disabled one, which would give "not
  // interactable".
  EXPECT_EQ(Press("Remove").reason, "inactive");
  // Even a press that reaches the hidden button finds no action to call.
  remove->SetActive(true);
  ASSERT_TRUE(Press("Remove"));
  EXPECT_EQ(removes, 1);
}

TEST_F(TabItemTest, ResetEmptiesTheItemForItsNextUse) {
  engine::Sprite* coins = Reward::GetAtlasSprite(Reward::kBankAtlas, "icon_coins@2x");
  // The setters return the item, so a slot can be filled in one chain. Here it gets everything
  // that Reset has to take away.
  tab->SetKey("pea_shooter")
      .SetImage(coins)
      .RegisterCallback([this](const std::string& key) { pressed.push_back(key); })
      .NegativeButton([this] { ++removes; });
  tab->Reset();

  EXPECT_EQ(tab->key(), "");
  EXPECT_FALSE(tab->m_Button->interactable());
  EXPECT_FALSE(tab->m_Image->gameObject()->activeSelf());
  EXPECT_FALSE(tab->gameObject()->Find("Remove")->activeSelf());
  // Filled again with a key but no new actions: neither old action runs.
  tab->SetKey("iron_armour").State(true);
  // Reset hid this button and disabled the main one. Both are brought back by hand so the taps get
  // through, and only the missing actions can explain the silence.
  tab->gameObject()->Find("Remove")->SetActive(true);
  ASSERT_TRUE(Press("Main"));
  ASSERT_TRUE(Press("Remove"));
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(removes, 0);
}

// ---------------------------------------------------------------------------------------------
// The tab background

class TabBulletTest : public FrontendTest {
 protected:
  FE_TabBullet* Make() {
    engine::SceneObject* root = Content::Child("Bullet", canvas, {0, 0}, {100, 100});
    // Inactive until m_Background is set, so the component does not wake without the image it
    // tints.
    root->SetActive(false);
    auto* bullet = root->AddComponent<FE_TabBullet>();
    bullet->m_Background = root->AddComponent<engine::Image>();
    root->SetActive(true);
    return bullet;
  }
  static void ChangeWeapon(const Core::EventArgs& args) { App::Instance()->DispatchEvent(UIEvent::OnChangeWeapon, args); }
};

TEST_F(TabBulletTest, TheShownWeaponsCharacterTintsTheTab) {
  FE_TabBullet* bullet = Make();
  struct Case {
    const char* what;
    Core::EventArgs args;
    engine::Color8 expected;
  };
  // The empty visual record is transparent black.
  const engine::Color8 empty{0, 0, 0, 0};
  // The first value of the event picks the colour; the second row shows that it is enough alone. A
  // value of another type and an empty list are treated like an unknown key.
  const Case cases[] = {
      {"a character with a colour", {std::string("angel"), std::string("angel"), 3}, {120, 200, 255, 255}},
      {"another", {std::string("flames")}, {255, 170, 60, 255}},
      {"a key without a visual record", {std::string("no_such_character")}, empty},
      {"a key that is no text", {42}, empty},
      {"no key at all", {}, empty},
  };
  for (const Case& c : cases) {
    // Three rows in a row expect the same colour. Without going back to white, an event that did
    // nothing would pass on the colour left by the row before.
    bullet->m_Background->SetColor(engine::Color::white());
    ChangeWeapon(c.args);
    EXPECT_EQ(engine::Color8(bullet->m_Background->color()), c.expected) << c.what;
  }
}

TEST_F(TabBulletTest, ADestroyedTabStopsListening) {
  FE_TabBullet* kept = Make();
  FE_TabBullet* gone = Make();
  engine::Engine::Destroy(gone->gameObject());
  // Destroy takes effect with the frame, so the tab is gone only after a step.
  h.Step();
  ChangeWeapon({std::string("angel")});
  // Removing one tab's listener must not take the other's with it.
  EXPECT_EQ(engine::Color8(kept->m_Background->color()), engine::Color8(120, 200, 255, 255));
  // Nothing left listening once the last one is gone.
  engine::Engine::Destroy(kept->gameObject());
  h.Step();
  EXPECT_FALSE(App::Instance()->HasEvent(UIEvent::OnChangeWeapon));
}

// ---------------------------------------------------------------------------------------------
// The self-deactivating particle object

class VfxParticleTest : public FrontendTest {
 protected:
  // An effect whose particles play for half a second, optionally with a child effect.
  FE_VFX_Particle* Make(bool withParticles, bool withChild = false) {
    engine::SceneObject* root = engine::SceneObject::Create("Effect", canvas);
    // Set up before it wakes, so nothing plays on its own.
    root->SetActive(false);
    // The emitters are added before the effect component and before activation, so the effect
    // finds them when it wakes.
    if (withParticles) Emitter(root);
    if (withChild) Emitter(engine::SceneObject::Create("Sparks", root));
    auto* effect = root->AddComponent<FE_VFX_Particle>();
    root->SetActive(true);
    return effect;
  }
  static engine::ParticleSystem* Emitter(engine::SceneObject* object) {
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    // The last particles may start at 0.25 s and live 0.25 s more, so the effect is over at about
    // 0.5 s. The checks at 0.3 s and 0.7 s lie on either side.
    particles->main.duration = 0.25f;
    particles->main.startLifetime = 0.25f;
    // A looping system would never be done, and its object would never switch off.
    particles->main.loop = false;
    // Particles play only when Play is called, which the test of an effect nobody plays relies on.
    particles->main.playOnAwake = false;
    return particles;
  }
};

TEST_F(VfxParticleTest, TheObjectSwitchesItselfOffOnceItsParticlesAreDone) {
  FE_VFX_Particle* effect = Make(true);
  effect->Play(true);
  h.RunFor(0.3f);
  EXPECT_TRUE(effect->gameObject()->activeSelf()) << "still playing";
  h.RunFor(0.4f);
  EXPECT_FALSE(effect->gameObject()->activeSelf());

  // Played again by whoever activates it.
  effect->gameObject()->SetActive(true);
  effect->Play(true);
  // One frame is enough to show that the earlier end is forgotten; otherwise the object would
  // switch off again at once.
  h.Step();
  EXPECT_TRUE(effect->gameObject()->activeSelf());
}

TEST_F(VfxParticleTest, WithoutParticlesOrWithoutAPlayTheObjectSwitchesOff) {
  FE_VFX_Particle* bare = Make(false);
  bare->Play(true);
  FE_VFX_Particle* idle = Make(true);
  // Neither object has anything playing, so a single frame is enough for both to go.
  h.Step();
  EXPECT_FALSE(bare->gameObject()->activeSelf());
  EXPECT_FALSE(idle->gameObject()->activeSelf());
}

TEST_F(VfxParticleTest, PlayWithChildrenPlaysTheChildEffectsToo) {
  for (bool withChildren : {true, false}) {
    FE_VFX_Particle* effect = Make(true, true);
    effect->Play(withChildren);
    auto* child = effect->gameObject()->Find("Sparks")->GetComponent<engine::ParticleSystem>();
    // Read before any frame passes: the child does not play on awake, so only the call above can
    // have started it.
    EXPECT_EQ(child->isPlaying(), withChildren);
    engine::Engine::Destroy(effect->gameObject());
  }
}

}  // namespace
}  // namespace frontend_test
