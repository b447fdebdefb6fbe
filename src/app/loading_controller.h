#pragma once
// The loading screen of the overlay scene "loading", shown during every scene switch: fades in
// and out on real time, progress pips, the logo in the player's language and the version label.
// On the first switch it also does the one-time load behind it: the shared bundles, the user
// record (created for a new player, fetched for a returning one) and the start of advertising.
#include <map>
#include <vector>

#include "data/game_language.h"
#include "framework/controller.h"
#include "platform/assets.h"
#include "platform/canvas_group.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class App;

// The logo sprite of each language.
using GameLanguageImage = std::map<GameLanguage, engine::Ref<engine::Sprite>>;

class LoadingController : public Core::AddativeController {
 public:
  // Set on the scene object.
  engine::Ref<engine::SceneObject> m_Camera;  // active only while the screen is shown
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<UILocaliseLabel> m_VersionLbl;
  engine::Color m_ProgressColor;
  engine::Color m_EmptyColor;
  std::vector<engine::Ref<engine::Image>> m_Pips;
  engine::Ref<engine::Image> m_Logo;
  GameLanguageImage m_LanguageImages;

  // What the scene switch runs, in this order.
  engine::Routine Refresh();
  engine::Routine AnimateIn();
  // The one-time load on the first call; nothing afterwards.
  engine::Routine Load();
  engine::Routine AnimateOut();

  void RefreshLogo();
  void SetAll(const engine::Color& color);

  void Awake() override;
  void Update() override;

  bool loaded() const { return m_loaded; }
  bool updatingProgress() const { return m_UpdateProgress; }
  float duration() const { return m_duration; }

 private:
  engine::Routine LoadUser();
  engine::Routine SDKs();
  static void KeepSaveUntouched(App& app, bool newPlayer);

  bool m_loaded = false;
  float m_duration = 0.5f;
  float m_FlipTimer = 0;
  bool m_Progress = true;
  int m_Index = 0;
  bool m_UpdateProgress = false;
};

}  // namespace Pelleron
