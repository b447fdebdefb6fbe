/*
 * Runs the settings popup and the music list. In the settings, languages are handled by their
 * index in m_Languages. A press starts a timed change between two loading events, and closing the
 * popup midway finishes that change at once. Slider moves are stored and passed on to the sound
 * managers. The music list builds one entry per character, and each entry derives its look from
 * ownership and the current track whenever either is reported changed.
 */
#include "frontend/settings_views.h"

#include <algorithm>

#include "app/app.h"
#include "app/music_manager.h"
#include "app/sfx_manager.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "frontend/list_size.h"
#include "frontend/punch_click.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "ui/reward.h"

namespace Pelleron {
namespace {

// A stored volume outside 0..1 (an edited file) is read as the nearest end.
float StoredVolume(const char* key, float defaultValue) {
  return std::clamp(Core::GameStorage::GetFloat(key, defaultValue), 0.0f, 1.0f);
}

}  // namespace

// ---- UIFrontEndSettings ----

engine::SceneObject* UIFrontEndSettings::LanguageButton(int index) const {
  // Buttons are matched by object name, so a child of m_LanguageButtons must be named exactly as
  // its enum value. An index outside the list or an unmatched name gives null.
  if (!m_LanguageButtons || index < 0 || index >= static_cast<int>(m_Languages.size())) return nullptr;
  const std::string name = Core::EnumName(m_Languages[static_cast<size_t>(index)]);
  for (engine::SceneObject* child : m_LanguageButtons->children())
    if (child->name() == name) return child;
  return nullptr;
}

void UIFrontEndSettings::ShowPointer(int index, bool shown) {
  engine::SceneObject* button = LanguageButton(index);
  engine::SceneObject* pointer = nullptr;
  if (button)
    for (engine::SceneObject* child : button->children())
      if (child->name() == kPointer) pointer = child;
  // A missing button or pointer is passed over here, as OnAwake has already logged it.
  if (pointer) pointer->SetActive(shown);
}

// May run more than once. The language list, version and slider positions are refreshed on each
// run, while listeners are added only on the first, guarded by m_Bound.
void UIFrontEndSettings::OnAwake() {
  Core::UIView::OnAwake();
  m_Languages.clear();
  // None is left out, so list positions can differ from enum values. Convert through m_Languages,
  // not by casting an index.
  for (const auto& entry : EnumEntries(GameLanguage{}))
    if (entry.value != GameLanguage::None) m_Languages.push_back(entry.value);

  App* app = App::Instance();
  if (m_LanguageButtons) {
    for (int i = 0; i < static_cast<int>(m_Languages.size()); ++i) {
      const std::string name = Core::EnumName(m_Languages[static_cast<size_t>(i)]);
      engine::SceneObject* button = LanguageButton(i);
      UIPunchClick* punch = button ? button->GetComponentInChildren<UIPunchClick>(true) : nullptr;
      if (!punch) {
        engine::Log::Error("UIFrontEndSettings: no button for the language " + name + "; it cannot be chosen");
        continue;
      }
      bool hasPointer = false;
      for (engine::SceneObject* child : button->children()) hasPointer |= child->name() == kPointer;
      if (!hasPointer) engine::Log::Error("UIFrontEndSettings: the button of " + name + " has no \"Pointer\" to mark it");
      // The checks above are repeated on a later run, but a second listener would handle each
      // press twice.
      if (m_Bound) continue;
      engine::Ref<UIFrontEndSettings> self(this);
      // Bound to the completion, not the click, so the change starts after the button's press
      // tween. The index is captured by value, giving each button its own.
      punch->AddOnComplete([self, i] {
        if (self) self->PressLanguage(i);
      });
    }
    if (app) {
      auto it = std::find(m_Languages.begin(), m_Languages.end(), app->Language);
      // A language missing from the list gives -1, and no button is marked.
      const int current = it == m_Languages.end() ? -1 : static_cast<int>(it - m_Languages.begin());
      if (current >= 0 && current != m_CurrentLanguageIndex) Internal_ChangeLanguage(current);
    }
  }

  if (m_VersionStr) m_VersionStr->SetKey(kVersionKey, {App::version().ToString()});

  // Set without notice: on a later run the listeners are already bound, and a plain set would
  // write the volume back to storage.
  if (m_MusicSlider) m_MusicSlider->SetValueWithoutNotify(StoredVolume(MusicManager::kVolumeKey, MusicManager::kDefaultVolume));
  if (m_SoundSlider) m_SoundSlider->SetValueWithoutNotify(StoredVolume(SFXManager::kVolumeKey, SFXManager::kDefaultVolume));
  if (!m_Bound) {
    engine::Ref<UIFrontEndSettings> self(this);
    if (m_MusicSlider) m_MusicSlider->onValueChanged.AddListener([self](float v) {
      if (self) self->OnMusicValueChanged(v);
    });
    if (m_SoundSlider) m_SoundSlider->onValueChanged.AddListener([self](float v) {
      if (self) self->OnSoundVolumeChanged(v);
    });
  }
  m_Bound = true;
}

void UIFrontEndSettings::PressLanguage(int index) {
  // One change at a time: a second one would overlap the first and its finish close the popup.
  if (m_Changing || index == m_CurrentLanguageIndex) return;
  // Set here as well as in the routine, so the guard holds from the moment the press is accepted.
  m_Changing = true;
  StartRoutine(Sequence_ChangeLanguage(index));
}

// With animate the change goes through the timed sequence, otherwise it is applied at once. Either
// way it is dropped if another change is running.
void UIFrontEndSettings::OnSelectLanguage(int selectedIdx, bool animate) {
  if (selectedIdx == m_CurrentLanguageIndex) return;
  if (animate) {
    PressLanguage(selectedIdx);
  } else if (!m_Changing) {
    Internal_ChangeLanguage(selectedIdx);
  }
}

engine::Routine UIFrontEndSettings::Sequence_ChangeLanguage(int selectedIdx) {
  m_Changing = true;
  // m_Pending holds the index only while the change is still to be applied. OnDisable reads it to
  // tell the first wait from the second.
  m_Pending = selectedIdx;
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationStart);
  co_await engine::WaitRealSeconds(kBeforeChange);
  // Cleared before the change, so a disable from here on won't apply it a second time.
  m_Pending = -1;
  Internal_ChangeLanguage(selectedIdx);
  co_await engine::WaitRealSeconds(kAfterChange);
  m_Changing = false;
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
}

// Stopping the routine would otherwise lose its remaining steps. During the first wait the pending
// language is applied here; during the second m_Pending is -1 and only the closing event is left.
// Either way the loading start gets its finish.
void UIFrontEndSettings::OnDisable() {
  if (!m_Changing) return;
  StopAllRoutines();
  m_Changing = false;
  if (m_Pending >= 0) Internal_ChangeLanguage(std::exchange(m_Pending, -1));
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
}

// Moves the mark and then changes the app's language. An index outside the list changes nothing.
void UIFrontEndSettings::Internal_ChangeLanguage(int selectedIdx) {
  if (selectedIdx < 0 || selectedIdx >= static_cast<int>(m_Languages.size())) return;
  const GameLanguage language = m_Languages[static_cast<size_t>(selectedIdx)];
  if (m_CurrentLanguageIndex >= 0) ShowPointer(m_CurrentLanguageIndex, false);
  ShowPointer(selectedIdx, true);
  // Updated before the app is told, so code run by ChangeLanguage already sees the new index.
  m_CurrentLanguageIndex = selectedIdx;
  if (App* app = App::Instance()) app->ChangeLanguage(language);
}

void UIFrontEndSettings::OnMusicValueChanged(float value) {
  // Stored first and without needing a manager, so the value is kept for the next OnAwake even if
  // nothing is there to play at it.
  Core::GameStorage::PutFloat(MusicManager::kVolumeKey, value);
  if (MusicManager* music = MusicManager::Instance()) music->SetVolume(value);
}

void UIFrontEndSettings::OnSoundVolumeChanged(float value) {
  Core::GameStorage::PutFloat(SFXManager::kVolumeKey, value);
  if (SFXManager* sfx = SFXManager::Instance()) sfx->SetVolume(value);
}

void UIFrontEndSettings::OnMusicChanged(bool state) {
  MusicManager* music = MusicManager::Instance();
  if (!music) return;
  // The switch has stored its flag already; only the music is touched, the effects play on.
  if (state) {
    // Restarts the track the manager still names as current, so switching music on needs no new
    // choice.
    music->PlayMusic(music->CurrentMusic);
  } else {
    music->StopMusic();
  }
}

void UIFrontEndSettings::OnSoundChanged(bool state) {
  if (App* app = App::Instance()) app->SetSoundFXState(state);
}

void UIFrontEndSettings::OnNotificationsChanged(bool /*state*/) {}

// ---- UIFrontendMusicButton ----

void UIFrontendMusicButton::Setup(const std::string& characterId, std::shared_ptr<CharacterDataModel::Character> data) {
  m_characterId = characterId;
  m_data = std::move(data);
  if (m_MusicTitle && m_data) m_MusicTitle->SetKey(m_data->musicName);
  if (m_IconImage && m_data) m_IconImage->SetSprite(Reward::GetAtlasSprite(kPortraitAtlas, m_data->iconSmall));
  UpdateState();
  // Both listeners hold this Ref, so a notice that arrives after the entry is gone is ignored.
  engine::Ref<UIFrontendMusicButton> self(this);
  if (App* app = App::Instance(); app && !m_userDataListener) {
    m_userDataListener = Core::EventListener([self](const Core::EventArgs& args) {
      if (self) self->OnUserDataUpdated(args);
    });
    app->AddEventListener(AppEvent::UserDataUpdated, m_userDataListener);
  }
  if (MusicManager* music = MusicManager::Instance(); music && !m_musicListener) {
    m_musicListener = music->OnMusicChanged.AddListener([self](MusicFile file) {
      if (self) self->OnMusicChanged(file);
    });
  }
}

// Removal needs the handles kept by Setup. Both are reset afterwards, so a second call removes
// nothing.
void UIFrontendMusicButton::OnDestroy() {
  if (MusicManager* music = MusicManager::getInstance(); music && m_musicListener) music->OnMusicChanged.RemoveListener(m_musicListener);
  m_musicListener = 0;
  if (App* app = App::getInstance(); app && m_userDataListener) app->RemoveEventListener(AppEvent::UserDataUpdated, m_userDataListener);
  m_userDataListener = Core::EventListener();
}

// Exactly one of the three buttons is active. An owned character shows select, or active while its
// track is the current one. One not owned shows preview, even if its track is playing, together
// with the icon and background.
void UIFrontendMusicButton::UpdateState() {
  App* app = App::Instance();
  const bool owned = app && app->IsCharacterUnlocked(m_characterId);
  MusicManager* music = MusicManager::getInstance();
  const bool playing = m_data && music && music->CurrentMusic == m_data->musicFile;
  if (m_Icon) m_Icon->SetEnabled(!owned);
  if (m_Background) m_Background->SetEnabled(!owned);
  if (m_SelectBtn) m_SelectBtn->SetActive(owned && !playing);
  if (m_ActiveBtn) m_ActiveBtn->SetActive(owned && playing);
  if (m_PreviewBtn) m_PreviewBtn->SetActive(!owned);
}

void UIFrontendMusicButton::OnMusicChanged(MusicFile /*file*/) { UpdateState(); }
void UIFrontendMusicButton::OnUserDataUpdated(const Core::EventArgs& /*args*/) { UpdateState(); }

void UIFrontendMusicButton::OnSelectMusic() {
  MusicManager* music = MusicManager::Instance();
  // Choosing the current track again returns here, so it doesn't restart.
  if (!music || !m_data || m_data->musicFile == music->CurrentMusic) return;
  music->PlayMusic(m_data->musicFile);
  // With the music off (or silent) no track starts and no notice comes: the mark moves now.
  if (UIFrontEndMusic* view = gameObject()->GetComponentInParent<UIFrontEndMusic>()) {
    // The whole list is refreshed because the entry that was marked before must lose its mark too.
    // An entry outside such a view has only itself to update.
    view->UpdateEntries();
  } else {
    UpdateState();
  }
}

void UIFrontendMusicButton::OnPreviewMusic() {
  if (!m_PreviewAnimation) return;
  // Rewound first, so a repeated press plays the animation from its start.
  m_PreviewAnimation->Rewind();
  m_PreviewAnimation->PlayForward();
}

// ---- UIFrontEndMusic ----

void UIFrontEndMusic::OnAwake() {
  Core::UIView::OnAwake();
  // The entries are made on the first run only, as a second would add every character again.
  if (m_Built) return;
  m_Built = true;
  App* app = App::Instance();
  if (!app || !app->GameDB || !app->GameDB->characterData) return;
  engine::SceneObject* list = m_Content ? m_Content.get() : gameObject();
  for (const auto& [key, character] : app->GameDB->characterData->characterData) {
    engine::SceneObject* object = engine::Templates::Instantiate(m_ElementTemplate, list);
    auto* entry = object ? object->GetComponent<UIFrontendMusicButton>() : nullptr;
    if (!entry) {
      engine::Log::Error("UIFrontEndMusic: the entry template " + m_ElementTemplate + " has no UIFrontendMusicButton");
      // An object without the entry component is removed, so it leaves no stray row in the list.
      if (object) engine::Engine::Destroy(object);
      continue;
    }
    // Named after the character, so each entry has a path of its own.
    object->SetName(key);
    entry->Setup(key, character);
    m_MusicElements.emplace_back(entry);
  }
  // Sized by the entries actually kept, so characters whose entry failed leave no gap. Without a
  // layout the spacing counts as 0.
  SizeListToRows(list->transform(), m_ContentLayout ? m_ContentLayout->spacing : 0, m_ElementTemplate,
                 m_MusicElements.size());
}

void UIFrontEndMusic::UpdateEntries() {
  for (const auto& entry : m_MusicElements)
    if (entry) entry->UpdateState();
}

}  // namespace Pelleron
