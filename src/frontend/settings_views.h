#pragma once
// The settings view (a button per language, the two volume sliders, the music, sound and
// notification switches, the version line) and the music view (an entry per character with its
// track: an owned character's track can be chosen, a locked one only previews).
#include <string>
#include <vector>

#include "data/character_data_model.h"
#include "data/game_language.h"
#include "framework/controller.h"
#include "framework/event_dispatcher.h"
#include "framework/ui_view.h"
#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/tween_animation.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class UIFrontEndSettings : public engine::ComponentBase<UIFrontEndSettings, Core::UIView> {
 public:
  static constexpr const char* kPointer = "Pointer";
  static constexpr const char* kVersionKey = "UI_VERSION";
  // Real seconds of the language change: before the language is applied, and after it.
  static constexpr float kBeforeChange = 0.45f;
  static constexpr float kAfterChange = 0.75f;

  void OnAwake() override;

  void OnSelectLanguage(int selectedIdx, bool animate);
  engine::Routine Sequence_ChangeLanguage(int selectedIdx);
  void Internal_ChangeLanguage(int selectedIdx);
  void OnMusicValueChanged(float value);
  void OnSoundVolumeChanged(float value);
  // The music switch: off silences the track at once, on starts the chosen one.
  void OnMusicChanged(bool state);
  void OnSoundChanged(bool state);
  void OnNotificationsChanged(bool state);

  // A change under way: further presses are ignored until its loading animation has finished.
  bool changingLanguage() const { return m_Changing; }
  int currentLanguageIndex() const { return m_CurrentLanguageIndex; }
  const std::vector<GameLanguage>& languages() const { return m_Languages; }

  // A change cut short (the view hidden) still applies its language and ends its animation.
  void OnDisable() override;

  engine::Ref<engine::SceneObject> m_LanguageButtons;
  engine::Ref<engine::Slider> m_MusicSlider;
  engine::Ref<engine::Slider> m_SoundSlider;
  engine::Ref<UILocaliseLabel> m_VersionStr;

 private:
  void PressLanguage(int index);
  void ShowPointer(int index, bool shown);
  engine::SceneObject* LanguageButton(int index) const;

  std::vector<GameLanguage> m_Languages;
  int m_CurrentLanguageIndex = -1;
  bool m_Changing = false;
  int m_Pending = -1;  // the index a running change has still to apply
  bool m_Bound = false;
};

class UIFrontendMusicButton : public engine::ComponentBase<UIFrontendMusicButton> {
 public:
  static constexpr const char* kPortraitAtlas = "shared_ui_atlas_2";

  void Setup(const std::string& characterId, std::shared_ptr<CharacterDataModel::Character> data);
  void UpdateState();
  void OnMusicChanged(MusicFile file);
  void OnUserDataUpdated(const Core::EventArgs& args);
  void OnSelectMusic();
  void OnPreviewMusic();
  void OnActiveMusic() {}

  void OnDestroy() override;

  const std::string& characterId() const { return m_characterId; }

  engine::Ref<engine::ColorEffect> m_Icon;
  engine::Ref<engine::ColorEffect> m_Background;
  engine::Ref<engine::Image> m_IconImage;
  engine::Ref<engine::SceneObject> m_SelectBtn;
  engine::Ref<engine::SceneObject> m_PreviewBtn;
  engine::Ref<engine::SceneObject> m_ActiveBtn;
  engine::Ref<UILocaliseLabel> m_MusicTitle;
  engine::Ref<engine::TweenAnimation> m_PreviewAnimation;

 private:
  std::string m_characterId;
  std::shared_ptr<CharacterDataModel::Character> m_data;
  Core::EventListener m_userDataListener;
  engine::ControlEvent<MusicFile>::ListenerId m_musicListener = 0;
};

class UIFrontEndMusic : public engine::ComponentBase<UIFrontEndMusic, Core::UIView> {
 public:
  void OnAwake() override;
  // Every entry anew (a choice with no track starting brings no track notice).
  void UpdateEntries();

  const std::vector<engine::Ref<UIFrontendMusicButton>>& entries() const { return m_MusicElements; }

  engine::Ref<engine::SceneObject> m_Content;
  std::string m_ElementTemplate;
  engine::Ref<engine::VerticalLayoutGroup> m_ContentLayout;

 private:
  std::vector<engine::Ref<UIFrontendMusicButton>> m_MusicElements;
  bool m_Built = false;
};

}  // namespace Pelleron
