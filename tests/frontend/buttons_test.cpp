/*
 * Checks the front end's button components on small scenes built under the shared canvas, partly
 * by taps through the UI driver and partly by direct calls. Game time moves only when a test steps
 * or runs the harness, so checks made right after a tap see the press still in progress. Listeners
 * write into a list in the fixture, which makes the order of clicks and completions comparable.
 * Where a component depends on its children or its first state, the object is built inactive and
 * switched on once it is complete.
 */
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "framework/game_storage.h"
#include "frontend/punch_click.h"
#include "frontend/toggle_button.h"
#include "frontend/ui_button.h"
#include "frontend_fixture.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_fixture.h"

namespace frontend_test {
namespace {

class ButtonTest : public FrontendTest {
 protected:
  // A punch button at the screen's centre whose listeners write what they hear into `heard`.
  UIPunchClick* PunchButton() {
    engine::Button* button = ui_fixture::MakeButton("Punch", canvas, {100, 100, 200, 80});
    auto* punch = button->gameObject()->AddComponent<UIPunchClick>();
    // Three separate ways to listen, each with its own word, so the list shows which one was
    // called and when.
    punch->AddOnClick([this] { heard.push_back("click"); });
    punch->AddOnComplete([this] { heard.push_back("complete"); });
    punch->OnComplete.AddListener([this] { heard.push_back("OnComplete"); });
    return punch;
  }

  std::vector<std::string> heard;
};

TEST_F(ButtonTest, TapsDuringThePunchAreIgnoredAndTheCompletionsFollowInOrder) {
  UIPunchClick* punch = PunchButton();
  const std::string path = PathOf(punch->gameObject());
  ASSERT_TRUE(UiDriver::Tap(path)) << UiDriver::Dump();
  // This tap must reach the button too, so that it is the running punch that drops it and not the
  // driver.
  ASSERT_TRUE(UiDriver::Tap(path));
  EXPECT_TRUE(punch->pressed());
  // Half a second is longer than the punch, so the completions have come by then.
  h.RunFor(0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"click", "complete", "OnComplete"}));
  EXPECT_FALSE(punch->pressed());
  // The press is over: the next tap is a click again, and the button is back at its size.
  EXPECT_EQ(punch->transform().localScale(), engine::Vector3::one());
  ASSERT_TRUE(UiDriver::Tap(path));
  h.RunFor(0.5f);
  // The second full press adds the same three entries again, 3 + 3 = 6.
  EXPECT_EQ(heard.size(), 6u);
}

TEST_F(ButtonTest, AButtonHiddenDuringItsPunchCanBePressedOnceShownAgain) {
  UIPunchClick* punch = PunchButton();
  const std::string path = PathOf(punch->gameObject());
  ASSERT_TRUE(UiDriver::Tap(path));
  // Hidden while the punch runs. Were the pressed state to survive this, the button would ignore
  // taps for good once it is shown again.
  punch->gameObject()->SetActive(false);
  h.RunFor(0.5f);
  punch->gameObject()->SetActive(true);
  h.Step();
  ASSERT_TRUE(UiDriver::Tap(path)) << UiDriver::Dump();
  h.RunFor(0.5f);
  // Only the clicks are counted; whether the interrupted punch reports its completion is left
  // open.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "click"), 2);
}

TEST_F(ButtonTest, ACompletionAfterTheButtonIsDestroyedCallsNothing) {
  UIPunchClick* punch = PunchButton();
  ASSERT_TRUE(UiDriver::Tap(PathOf(punch->gameObject())));
  engine::Engine::Destroy(punch->gameObject());
  h.RunFor(0.5f);
  // The click was heard at the tap itself; both completions are dropped with the button.
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
}

TEST_F(ButtonTest, ChildTextsTakeTheDisabledColourWhileNotInteractable) {
  engine::Button* button = ui_fixture::MakeButton("Punch", canvas, {100, 100, 200, 80});
  auto* caption = engine::SceneObject::Create("Caption", button->gameObject())->AddComponent<engine::SdfText>();
  const engine::Color own{0.2f, 0.5f, 0.9f, 1};
  caption->SetColor(own);
  auto* punch = button->gameObject()->AddComponent<UIPunchClick>();
  punch->m_ColorTextChildren = true;
  punch->m_ColorText = {100, 100, 100, 255};
  punch->SetInteractable(false);
  // Compared as 8-bit colours, because the disabled colour is given in bytes while the text keeps
  // floats.
  EXPECT_EQ(engine::Color8(caption->color()), punch->m_ColorText);
  punch->SetInteractable(true);
  EXPECT_EQ(engine::Color8(caption->color()), engine::Color8(own));
}

TEST_F(ButtonTest, AButtonWithoutAStandardButtonFailsAtItsFirstUse) {
  auto* object = engine::SceneObject::Create("NoButton", canvas);
  auto* punch = object->AddComponent<UIPunchClick>();
  // Adding the component does not throw to the caller; the failure is only found in the log. The
  // exception comes when the button is first needed.
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Exception, "has no button"));
  EXPECT_THROW(punch->SetInteractable(false), std::logic_error);
}

TEST_F(ButtonTest, TheFrontEndButtonShowsItsLevelAndBorder) {
  engine::Button* button = ui_fixture::MakeButton("Character", canvas, {100, 100, 200, 200});
  auto* level = engine::SceneObject::Create("Level", button->gameObject())->AddComponent<engine::SdfText>();
  auto* frontEnd = button->gameObject()->AddComponent<UIFrontEndButton>();
  frontEnd->m_Image = button->GetComponent<engine::Image>();
  frontEnd->m_LevelTxt = level;
  frontEnd->m_Border = button->gameObject()->AddComponent<engine::Shadow>();
  struct Case {
    int level;
    bool shown;
    const char* text;
  };
  // Zero and negative levels both hide the label and leave its text empty.
  for (const Case& c : {Case{0, false, ""}, Case{-3, false, ""}, Case{7, true, "Lv 7"}}) {
    SCOPED_TRACE(c.level);
    // Cleared for each case, so the text checked below can only come from this call of Init.
    level->SetText("");
    frontEnd->Init(nullptr, c.level);
    EXPECT_EQ(level->gameObject()->activeSelf(), c.shown);
    EXPECT_EQ(level->text(), c.text);
  }
  frontEnd->BorderColor({1, 0, 0, 1});
  EXPECT_EQ(frontEnd->m_Border->effectColor(), engine::Color(1, 0, 0, 1));
}

TEST_F(ButtonTest, TheDisabledTintIsOnlyForAButtonCreatedNotInteractable) {
  struct Case {
    const char* name;
    bool createdInteractable;
    bool tinted;
  };
  const engine::Color textColour{1, 0.8f, 0, 1};
  const engine::Color imageColour{0, 1, 0, 1};
  for (const Case& c : {Case{"created interactable", true, false}, Case{"created disabled", false, true}}) {
    SCOPED_TRACE(c.name);
    auto* object = engine::SceneObject::Create(c.name, canvas);
    // Kept inactive until the children exist and the interactable flag is set, so the button wakes
    // up in the state that the case is about.
    object->SetActive(false);
    object->AddComponent<engine::Image>();  // its own image
    auto* text = engine::SceneObject::Create("Text", object)->AddComponent<engine::SdfText>();
    text->SetColor(textColour);
    auto* icon = engine::SceneObject::Create("Icon", object)->AddComponent<engine::Image>();
    icon->SetColor(imageColour);
    auto* button = object->AddComponent<UIButton>();
    button->SetInteractable(c.createdInteractable);
    object->SetActive(true);
    // Both cases are disabled from here on, so a difference in colour can only come from the state
    // at creation.
    button->SetInteractable(false);
    h.Step();
    const engine::Color disabled = button->colors.disabledColor;
    EXPECT_EQ(text->color(), c.tinted ? disabled : textColour);
    EXPECT_EQ(icon->color(), c.tinted ? disabled : imageColour);
    // The button's own image keeps its colour in both cases; the tint goes to the children.
    EXPECT_EQ(button->Img()->color(), engine::Color::white());
    button->SetInteractable(true);
    h.Step();
    // Enabling brings back each child's own colour, not a common white, which is why text and icon
    // have different ones.
    EXPECT_EQ(text->color(), textColour);
    EXPECT_EQ(icon->color(), imageColour);
  }
}

TEST_F(ButtonTest, TheButtonWithImagePassesItsFlagOn) {
  auto* object = engine::SceneObject::Create("Parent", canvas);
  object->SetActive(false);
  auto* child = engine::SceneObject::Create("Child", object)->AddComponent<engine::Button>();
  auto* parent = object->AddComponent<UIButtonWithImage>();
  object->SetActive(true);
  // One button on the parent and one on the child: the list includes the component itself.
  EXPECT_EQ(parent->m_Buttons.size(), 2u);
  parent->SetInteractable(false);
  EXPECT_FALSE(parent->interactable());
  EXPECT_FALSE(child->interactable());
}

TEST_F(ButtonTest, TheLinkedLabelTurnsGreyWithItsButton) {
  engine::Button* button = ui_fixture::MakeButton("Linked", canvas, {100, 100, 200, 80});
  auto* text = engine::SceneObject::Create("Text", button->gameObject())->AddComponent<engine::SdfText>();
  text->SetColor({1, 0, 0, 1});
  button->gameObject()->AddComponent<UIButton_LinkText>()->m_Text = text;
  h.Step();
  // The first frame must leave the label's own red alone, since this is the colour it returns to
  // later.
  EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
  button->SetInteractable(false);
  // Each change of the flag gets a frame before the label's colour is checked.
  h.Step();
  EXPECT_EQ(text->color(), UIButton_LinkText::kDisabledColor);
  button->SetInteractable(true);
  h.Step();
  EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
}

TEST_F(ButtonTest, TheSoundButtonPlaysItsSoundUnlessDisabled) {
  engine::Button* button = ui_fixture::MakeButton("Sound", canvas, {100, 100, 200, 80});
  auto* sfx = button->gameObject()->AddComponent<SFX_Button>();
  sfx->m_SFX = SFXFile::blop_high;
  ASSERT_TRUE(UiDriver::Tap(PathOf(button->gameObject())));
  EXPECT_EQ(sounds, (std::vector<std::string>{"blop_high"}));
  button->SetInteractable(false);
  // Called directly, so it is the sound component's own look at the button's state that keeps it
  // silent.
  sfx->OnButtonPressed();
  EXPECT_EQ(sounds.size(), 1u);
  // With this flag the state of the button no longer matters, and the same call plays although the
  // button is still disabled.
  sfx->m_IgnoreState = true;
  sfx->OnButtonPressed();
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(ButtonTest, TheToggleStartsAtItsDefaultAndStoresEachClickBeforeItRaises) {
  engine::Button* button = ui_fixture::MakeButton("Toggle", canvas, {100, 100, 200, 80});
  engine::SceneObject* object = button->gameObject();
  auto* label = engine::SceneObject::Create("Label", object);
  label->AddComponent<engine::SdfText>();
  auto* picture = engine::SceneObject::Create("Picture", object);
  auto* image = picture->AddComponent<engine::Image>();
  auto* toggleImage = picture->AddComponent<UIToggleImage>();
  engine::Sprite on("on", 10, 10), off("off", 10, 10);
  toggleImage->m_ImageOn = &on;
  toggleImage->m_ImageOff = &off;
  auto* toggle = object->AddComponent<ToggleButton>();
  toggle->m_SaveKey = SettingsSaveKey::NotificationState;
  toggle->m_DefaultState = false;
  toggle->m_Text = label->AddComponent<UILocaliseLabel>();
  toggle->m_TextOn = "UI_ON";
  toggle->m_TextOff = "UI_OFF";
  std::vector<std::pair<bool, bool>> raised;  // (value, stored at that moment)
  toggle->m_OnValueChanged.AddListener([&](bool value) {
    // The fallback is the opposite of the value. Had nothing been stored yet, the pair would read
    // (true, false), so (true, true) proves that the store came before the event.
    raised.emplace_back(value, Core::GameStorage::GetBool(SettingsSaveKey::NotificationState, !value));
  });
  // The toggle is fully set up before its first frame, which applies the default: off, with the
  // matching sprite and text.
  h.Step();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(image->sprite(), &off);
  EXPECT_EQ(toggle->m_Text->key(), "UI_OFF");

  ASSERT_TRUE(UiDriver::Tap(PathOf(object)));
  EXPECT_EQ(raised, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(image->sprite(), &on);
  EXPECT_EQ(toggle->m_Text->key(), "UI_ON");
  // Written at once: a new process reads it back.
  h.Restart();
  // The fallback is false, so true can only come from what was stored before the restart.
  EXPECT_TRUE(Core::GameStorage::GetBool(SettingsSaveKey::NotificationState, false));
}

}  // namespace
}  // namespace frontend_test
