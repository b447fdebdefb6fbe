/*
 * Builds the results screen, the reward offer shown with it, the loot tile and the chest inside
 * the tile. BuildResultsViews makes the two full-screen views under one parent and returns their
 * components, with panels, buttons and groups already stored in their fields. The reward card
 * comes from its template by name, so that template must be registered before the views are built.
 * The loot tile is a template too, registered by a separate call. Groups meant for a later moment
 * are built at once and left inactive.
 */
#include "content/results_views.h"

#include <memory>
#include <string>

#include "content/popup_templates.h"
#include "content/ui_parts.h"
#include "frontend/loot_tiles.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/skeleton.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {

constexpr float kChestAnimationSeconds = 0.8f;

// Each animation is only a name and a length, and the names are the constants ChestReward
// declares, so both sides stay in step. The lid's bone hangs from the root and follows it.
std::shared_ptr<const engine::SkeletonData> LootChestRig() {
  auto data = std::make_shared<engine::SkeletonData>();
  data->name = "loot_chest";
  data->bones = {{"root", "", 0, 0, 0, 1, 1}, {"lid", "root", 0, 30, 0, 1, 1}};
  data->slots = {{"chest", "root", engine::Color::white()}, {"lid", "lid", engine::Color::white()}};
  data->skins = {"common", "rare", "superRare", "legendary"};
  data->animations = {{ChestReward::kClosed, kChestAnimationSeconds},
                      {ChestReward::kAnimate, kChestAnimationSeconds},
                      {ChestReward::kOpen, kChestAnimationSeconds}};
  return data;
}

ChestReward* LootChest(engine::SceneObject* parent, float size) {
  engine::SceneObject* chest = Child("Chest", parent, {0, 0}, {size, size});
  auto* graphic = chest->AddComponent<engine::SkeletonGraphic>();
  // Each call makes a rig of its own, so chests share no data. The starting skin must be one of
  // the four names the rig lists.
  graphic->SetSkeletonData(LootChestRig(), "common");
  graphic->raycastTarget = false;
  auto* reward = chest->AddComponent<ChestReward>();
  reward->m_Chest = graphic;
  return reward;
}

namespace {
constexpr float kPanelTweenSeconds = 0.3f;


// A scale-in tween that waits to be played.
engine::TweenAnimation* PopIn(engine::SceneObject& object) {
  auto* tween = object.AddComponent<engine::TweenAnimation>();
  tween->kind = engine::TweenKind::PunchScale;
  tween->endValue = {0.2f, 0.2f, 0};
  tween->duration = kPanelTweenSeconds;
  // The tween waits for whoever shows the panel to start it, and with autoKill off it survives its
  // end and can be played again.
  tween->autoPlay = false;
  tween->autoKill = false;
  return tween;
}

engine::SdfText* ResultText(const std::string& name, engine::SceneObject* parent, engine::Vector2 position) {
  auto* text = Child(name, parent, position, {300, 60})->AddComponent<engine::SdfText>();
  text->fontSize = 40;
  return text;
}

void BuildLootTile(engine::SceneObject& root) {
  root.transform().SetSizeDelta({160, 160});
  auto* tile = root.AddComponent<UILoot>();
  // Unlike the panels' tweens, this one is not stored in a field of the tile; code that plays it
  // has to find it on the tile's object.
  PopIn(root);
  engine::SceneObject* background = Child("Background", &root, {0, 0}, {160, 160});
  background->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.3f});
  tile->m_BackgroundSlot = background;
  tile->m_ChestReward = LootChest(&root, 150);
  // A new tile shows just its faint background until the chest is switched on.
  tile->m_ChestReward->gameObject()->SetActive(false);
}

template <class Panel>
Panel* PanelObject(const std::string& name, engine::SceneObject* parent, float y) {
  // Panels are 120 high and placed by y alone: Distance at 480 and Score at 340 are 140 apart,
  // which leaves a gap of 20. Keep that in mind when adding or moving one.
  engine::SceneObject* object = Child(name, parent, {0, y}, {600, 120});
  return object->AddComponent<Panel>();
}

Reward* RewardCard(engine::SceneObject* parent, engine::Vector2 position) {
  engine::SceneObject* card = engine::Templates::Instantiate(kRewardCardTemplate, parent);
  // A failed instantiation gives null, which is stored as it is, so users of the card's pointer
  // must test it.
  if (!card) return nullptr;
  // The card's builder sets only its size, so the place has to be given here.
  card->transform().SetAnchoredPosition(position);
  return card->GetComponent<Reward>();
}

UIResultsScreen* BuildResults(engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(UIResultsScreen::kViewName, parent);
  Stretch(*root);
  root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.7f});
  auto* screen = root->AddComponent<UIResultsScreen>();
  screen->m_ShowOnLoad = false;

  auto* distance = PanelObject<UIResultDistance>("Distance", root, 480);
  distance->m_Distance = ResultText("Value", distance->gameObject(), {120, 0});
  Label("Title", distance->gameObject(), {-150, 0}, "UI_DISTANCE");
  distance->m_Animation = PopIn(*distance->gameObject());

  auto* score = PanelObject<UIResultScore>("Score", root, 340);
  score->m_Score = ResultText("Value", score->gameObject(), {120, 0});
  Label("Title", score->gameObject(), {-150, 0}, "UI_SCORE");
  score->m_Animation = PopIn(*score->gameObject());
  engine::SceneObject* stars = Child("Stars", score->gameObject(), {0, -50}, {300, 60});
  auto* starAnimator = stars->AddComponent<UIStarAnimator>();
  for (int i = 0; i < UIStarAnimator::kMaxStars; ++i) {
    // The x offsets run -90, 0, 90 for the first three stars, which is centred for exactly three;
    // another count needs another start. Stars are added to the animator's list in the same
    // left-to-right order.
    engine::SceneObject* star = Child("Star" + std::to_string(i), stars, {-90.0f + 90.0f * static_cast<float>(i), 0}, {60, 60});
    star->AddComponent<engine::Image>();
    star->SetActive(false);
    starAnimator->m_starFx.emplace_back(star);
  }
  score->m_StarAnimator = starAnimator;

  auto* gold = PanelObject<UIResultGold>("Gold", root, 200);
  gold->m_Gold = ResultText("Value", gold->gameObject(), {120, 0});
  gold->m_Animation = PopIn(*gold->gameObject());

  auto* loot = PanelObject<UIResultLoot>("Loot", root, 40);
  engine::SceneObject* grid = Child("Grid", loot->gameObject(), {0, 0}, {600, 170});
  auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
  // The cell matches the size BuildLootTile gives a tile. Three cells take 480 of the grid's 600
  // width, and a fourth would need 640.
  layout->cellSize = {160, 160};
  loot->m_Grid = grid;

  auto* exp = PanelObject<UIResultExp>("Experience", root, -200);
  exp->m_CurrentLevel = ResultText("Level", exp->gameObject(), {-220, 0});
  exp->m_Portrait = Child("Portrait", exp->gameObject(), {-120, 0}, {90, 90})->AddComponent<engine::Image>();
  auto* bar = Child("Progress", exp->gameObject(), {80, 0}, {260, 30})->AddComponent<engine::Image>();
  // The fill method only matters for the Filled type, which lets the bar show progress by its fill
  // without being resized.
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  exp->m_Progress = bar;
  exp->m_NextReward = RewardCard(exp->gameObject(), {260, 0});
  exp->m_AnimateIn.emplace_back(PopIn(*exp->gameObject()));
  // Here m_Animation is the card's tween, while the panel's own tween goes into m_AnimateIn.
  // Without a card it is not set.
  if (exp->m_NextReward) exp->m_Animation = PopIn(*exp->m_NextReward->gameObject());

  // The panels are listed from top to bottom. A new panel has to be added here too, since being a
  // child of the root does not put it in the list.
  screen->m_Anims = {distance, score, gold, loot, exp};

  engine::Ref<UIResultsScreen> self(screen);
  screen->m_HomeButton = PunchButton("Home", root, {-170, -520}, "UI_HOME", [self] {
                           if (self) self->Home();
                         })->gameObject();
  screen->m_RetryButton = PunchButton("Retry", root, {170, -520}, "UI_RETRY", [self] {
                            if (self) self->Retry();
                          })->gameObject();
  engine::SceneObject* onboarding = Child("LootOnboarding", root, {0, 40}, {640, 220});
  // The tutorial's way out: home, where the loot waits.
  PunchButton("Loot", onboarding, {0, 0}, "UI_LOOT", [self] {
    if (self) self->Home();
  });
  // Lies at the same height as the Loot panel, so it stays hidden until the tutorial needs it.
  onboarding->SetActive(false);
  screen->m_LootOnboarding = onboarding;
  return screen;
}

UIRewardScreen* BuildOffer(engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(UIResultsScreen::kOfferViewName, parent);
  Stretch(*root);
  root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.8f});
  auto* offer = root->AddComponent<UIRewardScreen>();
  offer->m_ShowOnLoad = false;
  offer->m_AmountTitle = Label("Title", root, {0, 400}, "");
  offer->m_AmountQuantity = ResultText("Quantity", root, {0, 300});

  engine::Ref<UIRewardScreen> self(offer);
  engine::SceneObject* choice = Child("Choice", root, {0, -200}, {640, 300});
  // The countdown belongs to the choice group, so hiding the group takes it away together with
  // both buttons.
  offer->m_AcceptCountdown = Label("Countdown", choice, {0, 100}, "");
  PunchButton("Collect", choice, {0, 0}, "UI_COLLECT", [self] {
    if (self) self->CollectReward();
  });
  PunchButton("Cancel", choice, {0, -110}, "UI_CANCEL", [self] {
    if (self) self->CancelReward();
  });
  offer->m_ChoiceGroup = choice;

  engine::SceneObject* granted = Child("Reward", root, {0, -200}, {640, 400});
  // The card stands at 60 and its own Accept button 200 below that, at -140, where this group's
  // Accept goes as well. The card's button calls the Reward, the group's calls the offer screen.
  offer->m_Reward = RewardCard(granted, {0, 60});
  PunchButton("Accept", granted, {0, -140}, "UI_ACCEPT", [self] {
    if (self) self->AcceptReward();
  });
  // Both groups stand at the same position, so the offer opens with the choice alone and the
  // granted reward hidden.
  granted->SetActive(false);
  offer->m_RewardGroup = granted;
  return offer;
}

}  // namespace

// The returned pointers do not own anything: the views are children of the given parent and live
// as long as their objects do.
ResultsViews BuildResultsViews(engine::SceneObject* parent) {
  ResultsViews views;
  views.results = BuildResults(parent);
  views.offer = BuildOffer(parent);
  return views;
}

// BuildResultsViews does not call this, so it must be run separately before a loot tile is asked
// for by name.
void RegisterLootTileTemplate() { engine::Templates::Register(kLootTileTemplate, BuildLootTile); }

}  // namespace Pelleron::Content
