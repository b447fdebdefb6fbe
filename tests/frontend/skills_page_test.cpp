// The skills and items page in the booted front end: context panels, carousel, character panel,
// experience bar, equipment tabs and the menu's slot icons, with the real request layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/localisation_db.h"
#include "frontend/equipment_tabs.h"
#include "frontend/skills_page.h"
#include "menu_fixture.h"

namespace frontend_test {
namespace {

// These keys are added at level 0 to each character that Owned makes. The skill button test raises
// "doubleUp" from this list on angel.
constexpr const char* kSkills[] = {"doubleUp", "dualShot", "hyper", "magnetUp"};

// An owned character as the request layer makes one: its weapon and the four skills at 0.
CharacterInfo Owned(const std::string& key, int level = 0, int points = 0) {
  // The level and points given here are the character's own experience, apart from the skill
  // levels below, which start at 0 whatever the arguments are.
  CharacterInfo info;
  info.level = level;
  info.points = points;
  // The weapon's skill key is the character key behind "weapon_", so Owned("ninja") holds
  // "weapon_ninja". The upgrade tests set "weapon_angel" in the same form.
  info.AddSkill("weapon_" + key, 0);
  for (const char* skill : kSkills) info.AddSkill(skill, 0);
  return info;
}

// The fixture finds the page's views once the menu is up and keeps raw pointers to them, which it
// does not own. Tests prepare their state through Change, which keeps the saved record and the
// live copy alike, then drive the views directly or by taps. After Relaunch the pointers have been
// fetched again, so a pointer that a test took from a view before it must not be used any more.
class SkillsPageTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // views would be looked up in a front end that never came up.
    if (HasFatalFailure()) return;
    FindViews();
  }

  // SetUp and Relaunch both end here. The two context panels and the character panel are reached
  // through the page, while the tabs and the experience bar are found by a search of their own.
  void FindViews() {
    page = engine::Engine::FindObjectOfType<FE_Panel_Main>(true);
    ASSERT_NE(page, nullptr);
    upgrade = page->m_UpgradeContext.get();
    equipment = page->m_EquipmentContext.get();
    character = page->m_CharacterPanel.get();
    tabs = engine::Engine::FindObjectOfType<UITabGroup>(true);
    bar = engine::Engine::FindObjectOfType<FE_CharacterExp>(true);
    // The tests use these pointers without checking them, so a missing view has to stop the test
    // here.
    ASSERT_TRUE(upgrade && equipment && character && tabs && bar);
  }

  // The same change to the saved record (the request layer's) and to the game's copy, announced.
  void Change(const std::function<void(UserDataModel&)>& change) {
    // The ASSERTs in this helper return from the helper alone. A test whose record can't be read
    // is marked as failed but runs on with the game's copy unchanged.
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    // The change is called twice, here on the saved record and below on the game's copy. It must
    // give the same result both times, so it should work from the record it is passed and not
    // count its calls.
    change(*record);
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    change(*App::Instance()->UserData);
    // The event goes out only after both copies hold the change, so a listener finds the same
    // state in the file and in memory. The step then gives the views one frame.
    App::Instance()->DispatchEvent(AppEvent::UserDataUpdated);
    h.Step();
  }
  // This reads the file again at each call, so it shows what the request layer has stored and not
  // what the game holds in memory. If the read fails it returns a default record without failing
  // the test.
  static UserDataModel Saved() {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    return record ? *record : UserDataModel();
  }

  // A new process on the same storage and save, back in the front end.
  void Relaunch() {
    // The order matters: the content is registered again and the tutorial flag stored before the
    // boot, so both are in place when the start runs.
    h.Restart();
    Content::RegisterAll();
    Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    ASSERT_TRUE(h.Boot("bootloader"));
    // The controller does not exist in the first frames after the boot, so the condition checks
    // for null before it asks whether the start is done.
    ASSERT_TRUE(h.RunUntil([] {
      const FrontendController* c = FrontendController::Instance();
      return c && c->HasStartFinished() && c->canRaid();
    }, 60));
    // The controller and the views from before the restart belong to the old run, so they are all
    // looked up again before a test goes on.
    controller = FrontendController::Instance();
    h.RunFor(0.5f);
    FindViews();
  }

  std::string Path(FE_Panel_Context* view, const std::string& child) const { return PathOf(view->gameObject()->Find(child)); }
  std::string PagePath(const std::string& child) const { return PathOf(page->gameObject()->Find(child)); }
  // This takes null as inactive and also counts hidden parents. The tests that call activeSelf()
  // directly check only the object's own switch, whatever the state of the panel around it.
  bool Active(engine::SceneObject* object) const { return object && object->activeInHierarchy(); }
  // The sprite's name as the atlas names it.
  static std::string Sprite(const std::string& path) {
    std::string name = UiDriver::SpriteName(path);
    const std::string clone = "(Clone)";
    // Only a trailing "(Clone)" is cut, so "item_tin_plate_sm(Clone)" becomes "item_tin_plate_sm".
    // A name made of the suffix alone is kept, because the size must be greater than the suffix's.
    if (name.size() > clone.size() && name.ends_with(clone)) name.resize(name.size() - clone.size());
    return name;
  }
  // The text is read raw so that it can be compared with strings built by Core::Format and
  // Reward::FormatValues, colour argument included.
  static std::string TextOf(engine::SceneComponent* label) { return UiDriver::RawText(PathOf(label->gameObject())); }
  // Part of a message is enough for a match, and all warnings since the log was last cleared are
  // searched. Clear the log first when the warning must come from one particular step.
  bool Warned(const std::string& text) {
    for (const std::string& line : h.log().Messages(engine::LogLevel::Warning))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The search goes by item id and not by position, because the lists are sorted again when
  // ownership changes. The tab must exist, as the result of GetTab is used unchecked; an unknown
  // item gives null.
  UIItemElement* Entry(const std::string& tab, const std::string& item) const {
    for (const auto& element : tabs->GetTab(tab)->elements())
      if (element && element->id() == item) return element.get();
    return nullptr;
  }
  // The order is taken from the children of the list object, which is the order on screen, and not
  // from elements(). Children without a UIItemElement are skipped.
  std::vector<std::string> Order(const std::string& tab) const {
    std::vector<std::string> out;
    engine::SceneObject* list = tabs->GetTab(tab)->m_Content->gameObject();
    for (size_t i = 0; i < list->childCount(); ++i)
      if (auto* element = list->GetChild(i)->GetComponent<UIItemElement>()) out.push_back(element->id());
    return out;
  }

  FE_Panel_Main* page = nullptr;
  FE_Context_Upgrade* upgrade = nullptr;
  FE_Context_Equipment* equipment = nullptr;
  FE_Panel_Character* character = nullptr;
  UITabGroup* tabs = nullptr;
  FE_CharacterExp* bar = nullptr;
};

// ---- Upgrade context.

TEST(BulletSprite, IsTheWeaponLevelHalvedAndRoundedUp) {
  // The index is (level + 1) / 2 in whole numbers: level 5 gives 3, and levels 11 and 12 both give
  // 6.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {11, 6}, {12, 6}};
  for (const auto& [level, index] : cases) EXPECT_EQ(FE_Context_Upgrade::BulletIndex(level), index) << level;
}

TEST_F(SkillsPageTest, TheWeaponShowsItsBulletAndEitherItsPriceOrTheMaxMark) {
  struct Case {
    int level;
    const char* bullet;
    const char* price;
    bool maxed;
  };
  // The bullet names are the halved level in two digits, so level 5 shows "03" and level 12 shows
  // "06". An empty price means that the price text is not compared, as for level 5, where only the
  // visibility of the price is checked.
  for (const Case& c : {Case{0, "00", "100", false}, Case{5, "03", "", false}, Case{12, "06", "", true}}) {
    Change([&](UserDataModel& u) { u.GetCharacter("angel")->skills.Set("weapon_angel", c.level); });
    upgrade->Setup("angel", "");
    EXPECT_EQ(Sprite(Path(upgrade, "Weapon/Bullet")), c.bullet) << c.level;
    if (*c.price) {
      EXPECT_EQ(upgrade->m_Price->text(), c.price);
    }
    // The price is hidden through its parent, so the parent's state is checked and not the label's
    // own. Price and max mark must never show together.
    EXPECT_EQ(Active(upgrade->m_Price->gameObject()->parent()), !c.maxed) << c.level;
    EXPECT_EQ(Active(upgrade->m_Maxxed.get()), c.maxed) << c.level;
    EXPECT_EQ(upgrade->upgradeCost.Level, c.level);
  }
  // A maxed weapon's button asks for nothing; one below the top asks for the popup with five values.
  OpenPanel(FrontendController::kItemsPage);
  // The recorder is created after the panel has opened, so it counts only what the presses below
  // send.
  Pelleron::testing::BusRecorder popups(AppEvent::Popup);
  // The last case of the loop left the weapon at level 12, so this first press is the one on a
  // maxed weapon.
  ASSERT_TRUE(Press(upgrade->m_Button->gameObject())) << UiDriver::Dump();
  EXPECT_EQ(popups.Count(AppEvent::Popup), 0u);
  Change([](UserDataModel& u) { u.GetCharacter("angel")->skills.Set("weapon_angel", 3); });
  upgrade->Setup("angel", "");
  ASSERT_TRUE(Press(upgrade->m_Button->gameObject()));
  ASSERT_EQ(popups.Count(AppEvent::Popup), 1u);
  const Core::EventArgs& args = popups.entries()[0].args;
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(std::any_cast<std::string>(args[0]), "upgradeSkill");
  EXPECT_EQ(std::any_cast<std::string>(args[1]), "angel");
  // std::any_cast throws unless the stored type matches exactly, so these checks also fix the
  // types of the event's arguments, not just their values.
  EXPECT_EQ(std::any_cast<UpgradeCostData>(args[2]).Level, 3);
  EXPECT_EQ(controller->popupCount(), 1);
}

TEST_F(SkillsPageTest, ASkillButtonOpensThePopupWhenAffordableOrMaxedElseTheShop) {
  struct Case {
    const char* name;
    int gold;
    int level;
    bool popup;
  };
  // The first upgrade costs 150, so a balance of 150 opens the popup and 149 does not. At level 5
  // the skill is maxed and the popup opens even with no gold, since there is nothing left to pay
  // for.
  for (const Case& c : {Case{"exact balance", 150, 0, true}, Case{"maxed, empty bank", 0, 5, true},
                        Case{"one short", 149, 0, false}}) {
    SCOPED_TRACE(c.name);
    GiveGold(c.gold);
    Change([&](UserDataModel& u) { u.GetCharacter("angel")->skills.Set("doubleUp", c.level); });
    // A panel left open by the case before is closed and given time to go, so each press starts
    // from a freshly opened items page.
    if (panel->IsOpen()) controller->HidePanel();
    h.RunFor(0.3f);
    OpenPanel(FrontendController::kItemsPage);
    Pelleron::testing::BusRecorder events(AppEvent::Popup, AppEvent::NotEnoughIAP);
    const auto tap = Press(upgrade->gameObject()->Find("Skill_doubleUp/Button"));
    ASSERT_TRUE(tap) << tap.reason;
    // One entry over both events shows that a press leads either to the popup or to the shop, not
    // to both.
    ASSERT_EQ(events.entries().size(), 1u);
    const Core::EventArgs& args = events.entries()[0].args;
    ASSERT_EQ(args.size(), 5u);
    if (c.popup) {
      EXPECT_EQ(events.Count(AppEvent::Popup), 1u);
      EXPECT_EQ(std::any_cast<std::string>(args[0]), "upgradeSkillNormal");
      EXPECT_EQ(std::any_cast<UpgradeCostData>(args[2]).IsMaxed, c.level == 5);
    } else {
      EXPECT_EQ(events.Count(AppEvent::NotEnoughIAP), 1u);
      EXPECT_FALSE(std::any_cast<bool>(args[0]));
      EXPECT_EQ(std::any_cast<std::string>(args[2]), "upgradeSkillNormal");
      // The pager needs some time to reach the shop page, so the page number is read only after
      // half a second.
      h.RunFor(0.5f);
      EXPECT_EQ(controller->m_PrimaryPanel->m_SwipePager->currentPage(), FrontendController::kShopPage);
    }
    // The skill's pips and its price or max mark follow the record.
    upgrade->Setup("angel", "");
    engine::SceneObject* group = upgrade->gameObject()->Find("Skill_doubleUp");
    EXPECT_EQ(Active(group->Find("Max")), c.level == 5);
    EXPECT_EQ(Active(group->Find("PriceBadge")), c.level != 5);
    // A popup that stayed open would cover the button in the next case, so all of them are closed
    // and given a second to disappear.
    for (UIPopup* popup : engine::Engine::FindObjectsOfType<UIPopup>()) popup->Close();
    h.RunFor(1.0f);
  }
}

// ---- Equipment context.

TEST_F(SkillsPageTest, TheItemContextShowsTheItemAndEquipOrUnequipForItsOwner) {
  // Before any item an empty key only drops the bindings.
  Pelleron::testing::BusRecorder items(DataEvent::ItemEquip, DataEvent::ItemUneuqip);
  // The owner is dropped along with the empty key: although "angel" is passed, Owning() stays
  // empty, and the button pressed below sends no event.
  equipment->Setup("", "angel");
  EXPECT_EQ(equipment->Key(), "");
  EXPECT_EQ(equipment->Owning(), "");
  equipment->m_Button->OnAnimationComplete();
  EXPECT_TRUE(items.entries().empty());

  // Only ninja wears the twin cannon, and angel wears nothing. That lets the same item be shown
  // once for its wearer and once for someone else.
  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja"));
    u.items.Set("twin_cannon", ItemInfo(2));
    u.items.Set("pea_shooter", ItemInfo(0));
    u.GetCharacter("ninja")->SetSlot("weapon", "twin_cannon");
  });
  // This item covers stats that can't be shown: one id is empty and the other is not in the data.
  // Both must be passed over, leaving an empty body. It is added to the loaded game data only, not
  // to the saved record.
  auto bare = std::make_shared<ItemData>();
  bare->locName = "bare_item";
  bare->type = "armour";
  bare->statUpgradeId = {"", "stat_nobody_has"};
  bare->numLevels = 2;
  App::Instance()->GameDB->itemData->itemData.Set("bare_item", bare);

  struct Case {
    const char* item;
    const char* owner;
    bool worn;
    const char* body;
  };
  const Case cases[] = {
      {"twin_cannon", "ninja", true, "stat_twin_cannon_power"},
      {"twin_cannon", "angel", false, "stat_twin_cannon_power"},  // worn by another character
      {"pea_shooter", "angel", false, "stat_pea_shooter_damage"},
      {"bare_item", "angel", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " for " + c.owner);
    items.Clear();
    equipment->Setup(c.item, c.owner);
    EXPECT_EQ(equipment->m_Title->key(), App::Instance()->GameDB->itemData->itemData.at(c.item)->locName);
    EXPECT_EQ(equipment->m_Header->key(), App::Instance()->GameDB->itemData->itemData.at(c.item)->type);
    EXPECT_EQ(equipment->m_MainIcon->key(), c.item);
    const std::string body = TextOf(equipment->m_Subtext.get());
    // The stat name in the table serves only as a flag for whether a body is expected. Here a line
    // break is enough; the exact text is compared after the loop.
    if (*c.body) {
      EXPECT_NE(body.find('\n'), std::string::npos) << body;
    } else {
      EXPECT_EQ(body, "");
    }
    // m_Button equips and m_Button2 unequips, and exactly one of them is active, depending on
    // whether this owner wears the item.
    EXPECT_EQ(equipment->m_Button->gameObject()->activeSelf(), !c.worn);
    EXPECT_EQ(equipment->m_Button2->gameObject()->activeSelf(), c.worn);
    (c.worn ? equipment->m_Button2 : equipment->m_Button)->OnAnimationComplete();
    // The recorder listens to both events and is cleared for each case, so a single entry means
    // that the other request was not sent as well.
    ASSERT_EQ(items.entries().size(), 1u);
    EXPECT_EQ(items.Count(c.worn ? DataEvent::ItemUneuqip : DataEvent::ItemEquip), 1u);
    EXPECT_EQ(std::any_cast<std::string>(items.entries()[0].args[0]), c.item);
    EXPECT_EQ(std::any_cast<std::string>(items.entries()[0].args[1]), c.owner);
  }
  // The stat line is the stat's text filled with its raw value at the item's level.
  equipment->Setup("twin_cannon", "angel");
  // The twin cannon is owned at level 2, where its two stats have the raw values 18 and 4. Each
  // stat makes one line, and the last one ends with a line break too.
  const std::string expected = Core::Format(Localise::GetString("stat_twin_cannon_power"), {18.0f}) + "\n" +
                               Core::Format(Localise::GetString("stat_twin_cannon_crit"), {4.0f}) + "\n";
  EXPECT_EQ(TextOf(equipment->m_Subtext.get()), expected);
  // An empty key keeps the item on show for a new owner.
  equipment->Setup("", "ninja");
  // The buttons are worked out again for the new owner: ninja wears the cannon, so the unequip
  // button replaces the equip button that angel had.
  EXPECT_EQ(equipment->Key(), "twin_cannon");
  EXPECT_TRUE(equipment->m_Button2->gameObject()->activeSelf());
}

// ---- Carousel and character panel.

TEST_F(SkillsPageTest, TheCarouselWrapsBothWaysAndDoesNothingWithOneCharacter) {
  // With a single character both moves would wrap onto the same entry, so index and key must come
  // out unchanged.
  ASSERT_EQ(page->characters(), (std::vector<std::string>{"angel"}));
  page->MoveCharacterRight();
  page->MoveCharacterLeft();
  EXPECT_EQ(page->index(), 0);
  EXPECT_EQ(character->currentKey(), "angel");

  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja"));
    u.characters.Set("heart", Owned("heart"));
  });
  ASSERT_EQ(page->characters(), (std::vector<std::string>{"angel", "ninja", "heart"}));
  // Each pair holds the direction, true for right, and the character expected after the move. From
  // index 0 the left moves go to 2, 1 and 0, and the right moves to 1, 2 and back to 0, so both
  // ends are crossed.
  const std::vector<std::pair<bool, std::string>> moves = {
      {false, "heart"}, {false, "ninja"}, {false, "angel"}, {true, "ninja"}, {true, "heart"}, {true, "angel"}};
  for (const auto& [right, expected] : moves) {
    right ? page->MoveCharacterRight() : page->MoveCharacterLeft();
    EXPECT_EQ(character->currentKey(), expected);
    EXPECT_EQ(character->m_CharacterName->key(), expected);
    EXPECT_EQ(upgrade->Key(), expected);
    // Model() must hand back the very object that is on show, so asking for a character's model a
    // second time does not build another one.
    EXPECT_EQ(character->currentModel(), character->Model(expected));
    ASSERT_NE(character->currentModel(), nullptr);
    EXPECT_TRUE(character->currentModel()->activeSelf());
  }
  // The carousel only shows: the current character stays.
  EXPECT_EQ(controller->CurrentCharacterKey(), "angel");
}

TEST_F(SkillsPageTest, TheCarouselStaysInsideItsListWhenTheShownCharacterOrEveryCharacterLeavesTheRecord) {
  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja"));
    u.characters.Set("heart", Owned("heart"));
  });
  // A left move from index 0 wraps to heart at index 2, the position that will no longer exist
  // once heart is removed.
  page->MoveCharacterLeft();
  ASSERT_EQ(page->index(), 2);
  // The shown character leaves: the carousel starts again at the first owned one.
  Change([](UserDataModel& u) {
    // The dictionary is rebuilt from the entries to keep, in their old order, which leaves heart
    // out. It reads from the record it was passed, so it works on both copies.
    DictionaryCharInfo kept;
    kept.Set("angel", u.characters.at("angel"));
    kept.Set("ninja", u.characters.at("ninja"));
    u.characters = kept;
  });
  EXPECT_EQ(page->characters(), (std::vector<std::string>{"angel", "ninja"}));
  // Keeping the old index 2 would point past the end of a list of two, so the carousel falls back
  // to 0.
  EXPECT_EQ(page->index(), 0);
  page->MoveCharacterRight();
  EXPECT_EQ(character->currentKey(), "ninja");

  // With none owned, the arrows and a context refresh do nothing.
  Change([](UserDataModel& u) { u.characters = DictionaryCharInfo(); });
  EXPECT_TRUE(page->characters().empty());
  Pelleron::testing::BusRecorder refresh(UIEvent::OnRefreshCharacterContext);
  page->MoveCharacterRight();
  page->MoveCharacterLeft();
  page->RefreshContext(true, "");
  EXPECT_EQ(page->index(), 0);
  // The panel goes on showing the last character although the record no longer holds it. The empty
  // list must not be indexed, and no refresh event may go out without a character to name.
  EXPECT_EQ(character->currentKey(), "ninja");
  EXPECT_EQ(refresh.Count(UIEvent::OnRefreshCharacterContext), 0u);
}

TEST_F(SkillsPageTest, AnUpdateKeepsTheShownCharacterWhenAnotherIsInsertedBeforeIt) {
  Change([](UserDataModel& u) { u.characters.Set("ninja", Owned("ninja")); });
  page->MoveCharacterRight();
  ASSERT_EQ(character->currentKey(), "ninja");
  Change([](UserDataModel& u) {
    // Putting heart first moves ninja from index 1 to index 2. The page therefore has to find the
    // shown character by its key, since the old index would now point at angel.
    DictionaryCharInfo reordered;
    reordered.Set("heart", Owned("heart"));
    for (const auto& [key, info] : u.characters) reordered.Set(key, info);
    u.characters = reordered;
  });
  EXPECT_EQ(page->characters(), (std::vector<std::string>{"heart", "angel", "ninja"}));
  EXPECT_EQ(page->index(), 2);
  // From index 2, the last entry, the move wraps to heart at index 0, which shows that the new
  // list and the new index are both in use.
  page->MoveCharacterRight();
  EXPECT_EQ(character->currentKey(), "heart");
}

TEST_F(SkillsPageTest, AMoveWithTheItemContextOpenGoesBackToUpgradesButARefreshDoesNot) {
  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja"));
    u.items.Set("pea_shooter", ItemInfo(0));
  });
  page->OnEquipmentSelected("pea_shooter");
  ASSERT_TRUE(equipment->IsShown());
  ASSERT_FALSE(upgrade->IsShown());
  Pelleron::testing::BusRecorder refresh(UIEvent::OnRefreshCharacterContext);
  // The event is sent without a step afterwards, so the checks below rely on the page handling the
  // update within the dispatch itself.
  App::Instance()->DispatchEvent(AppEvent::UserDataUpdated);
  EXPECT_TRUE(equipment->IsShown());
  EXPECT_FALSE(upgrade->IsShown());
  EXPECT_EQ(refresh.Count(UIEvent::OnRefreshCharacterContext), 1u);

  page->MoveCharacterRight();
  EXPECT_FALSE(equipment->IsShown());
  EXPECT_TRUE(upgrade->IsShown());
  // The item stays on show for the new owner.
  EXPECT_EQ(equipment->Owning(), "ninja");
  EXPECT_EQ(equipment->Key(), "pea_shooter");
  // The first refresh came from the update and the second from the move, so entry 1 is the one
  // that must carry the new character.
  ASSERT_EQ(refresh.Count(UIEvent::OnRefreshCharacterContext), 2u);
  EXPECT_EQ(std::any_cast<std::string>(refresh.entries()[1].args[0]), "ninja");
}

TEST_F(SkillsPageTest, TheItemContextsBackButtonReturnsToTheUpgrades) {
  page->OnEquipmentSelected("pea_shooter");
  // The item is selected before the panel opens. The tap below goes through the screen and needs
  // the page on view, and opening it must not switch the context back to the upgrades.
  OpenPanel(FrontendController::kItemsPage);
  ASSERT_TRUE(equipment->IsShown());
  ASSERT_TRUE(UiDriver::Tap(Path(equipment, "Back"))) << UiDriver::Dump();
  h.RunFor(0.5f);
  EXPECT_FALSE(equipment->IsShown());
  EXPECT_TRUE(upgrade->IsShown());
}

TEST_F(SkillsPageTest, EmptySlotsShowTheirBackgroundAndWornOnesTheItemWithItsRemoveButton) {
  Change([](UserDataModel& u) {
    u.items.Set("tin_plate", ItemInfo(0));
    u.GetCharacter("angel")->SetSlot("armour", "tin_plate");
  });
  OpenPanel(FrontendController::kItemsPage);
  // The slots are addressed by number: 0 is the weapon and 1 the armour. The remove request below
  // sends the same number.
  FE_TabItem* armour = character->m_Equipments[1].get();
  EXPECT_EQ(armour->key(), "tin_plate");
  EXPECT_EQ(Sprite(PathOf(armour->m_Image->gameObject())), "item_tin_plate_sm");
  EXPECT_TRUE(Active(armour->m_NegativeButton->gameObject()));
  EXPECT_TRUE(UiDriver::Interactable(PathOf(armour->m_Button->gameObject())));
  EXPECT_FALSE(Active(character->m_EquipmentBackgrounds[1].get()));
  // Slots 0 and 2 hold nothing. Their background must show, and neither the item button nor the
  // remove button may be usable, as there is no key to act on.
  for (size_t empty : {0u, 2u}) {
    FE_TabItem* slot = character->m_Equipments[empty].get();
    EXPECT_TRUE(Active(character->m_EquipmentBackgrounds[empty].get())) << empty;
    EXPECT_EQ(slot->key(), "") << empty;
    EXPECT_FALSE(Active(slot->m_Image->gameObject())) << empty;
    EXPECT_FALSE(Active(slot->m_NegativeButton->gameObject())) << empty;
    EXPECT_FALSE(UiDriver::Interactable(PathOf(slot->m_Button->gameObject()))) << empty;
  }
  // The remove button asks to take the item out: item, character, slot number.
  Pelleron::testing::BusRecorder removes(DataEvent::ItemUneuqip);
  // Calling the button's completion handler directly stands for a finished press, without a tap or
  // waiting for the animation.
  armour->m_NegativeButton->OnAnimationComplete();
  ASSERT_EQ(removes.entries().size(), 1u);
  const Core::EventArgs& args = removes.entries()[0].args;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(args[0]), "tin_plate");
  EXPECT_EQ(std::any_cast<std::string>(args[1]), "angel");
  EXPECT_EQ(std::any_cast<int>(args[2]), 1);
}

// ---- Experience bar.

TEST(ExperienceFill, CoversTwoLevels) {
  struct Case {
    int level;
    float progress;
    float fill;
  };
  // One bar spans two levels, so the fill is (level % 2 + progress) / 2: level 3 at 0.5 gives
  // 0.75, level 33 at 0.2 gives 0.6 and level 34 at 0.2 gives 0.1. From level 35, the count passed
  // in, the bar stays full whatever the progress.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0.5f}, Case{2, 0.5f, 0.25f}, Case{3, 0.5f, 0.75f}, Case{33, 0.2f, 0.6f}, Case{34, 0.2f, 0.1f},
                        Case{35, 0, 1}, Case{40, 0.3f, 1}})
    EXPECT_FLOAT_EQ(FE_CharacterExp::Fill(c.level, 35, c.progress), c.fill) << c.level;
}

TEST_F(SkillsPageTest, TheExperienceBarShowsTheCurrentCharactersLevelPairAndItsRewards) {
  const auto& rows = App::Instance()->GameDB->levelData->expLevel;
  // The level rows are counted from 0, so this is the index of the last row that has a reward. The
  // cases are built from it and follow the data if its length changes.
  const int last = static_cast<int>(rows.size()) - 1;
  struct Case {
    int level;
    int points;
    int firstRow;  // -1: both cards hidden
    bool firstUsed;
    bool second;
  };
  // A pair starts at an even row: level 2 shows rows 2 and 3, while level 1 shows rows 0 and 1
  // with the first one used. The cases near the end expect the last row to be even, so it stands
  // alone without a second card. One level further no row is left.
  const Case cases[] = {{0, 0, 0, false, true}, {1, 0, 0, true, true}, {2, 35, 2, false, true},
                        {last - 1, 0, last - 2, true, true}, {last, 0, last, false, false}, {last + 1, 0, -1, false, false}};
  // The bar refreshes when the current character changes: the cases alternate two characters.
  int turn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The front end starts with angel as the current character, so the first turn takes ninja.
    // From then on each turn is a real change of character.
    const std::string key = turn % 2 == 0 ? "ninja" : "angel";
    const int gameID = turn % 2 == 0 ? 1 : 0;
    ++turn;
    Change([&](UserDataModel& u) {
      // Ninja is added on the first turn only. Setting the character again later would throw away
      // the level and points of the earlier turn.
      if (!u.GetCharacter("ninja")) u.characters.Set("ninja", Owned("ninja"));
      u.GetCharacter(key)->level = c.level;
      u.GetCharacter(key)->points = c.points;
    });
    controller->ChangeCharacter({gameID, ""});
    h.Step();
    // Levels are stored from 0 and shown from 1, so a stored level 0 reads "1".
    EXPECT_EQ(bar->m_CurrentLevel->text(), std::to_string(c.level + 1));
    const float progress = App::Instance()->GetCharacterProgress(*App::Instance()->UserData->GetCharacter(key),
                                                                 App::Instance()->GameDB->GetCharacterData(key)->rarity);
    // Fill takes the number of rows, last + 1, and not the index of the last one.
    EXPECT_FLOAT_EQ(bar->m_Slider->fillAmount(), FE_CharacterExp::Fill(c.level, last + 1, progress));
    EXPECT_EQ(Sprite(PathOf(bar->m_Portrait->gameObject())), App::Instance()->GameDB->GetCharacterData(key)->iconSmall);
    Reward* first = bar->m_Rewards[0].get();
    Reward* second = bar->m_Rewards[1].get();
    EXPECT_EQ(first->gameObject()->activeSelf(), c.firstRow >= 0);
    EXPECT_EQ(second->gameObject()->activeSelf(), c.second);
    if (c.firstRow >= 0) {
      EXPECT_EQ(first->rewardID(), rows[static_cast<size_t>(c.firstRow)].reward->ID);
      EXPECT_EQ(first->rewardAmount(), rows[static_cast<size_t>(c.firstRow)].amount);
      // The first card of an odd level is the reward already taken: greyed out.
      EXPECT_EQ(first->gameObject()->Find("bank")->GetComponent<engine::ColorEffect>()->enabled(), c.firstUsed);
      // At the last row there is no following reward, and reading one would run past the end of
      // the table.
      if (c.firstRow + 1 <= last) {
        EXPECT_EQ(second->rewardID(), rows[static_cast<size_t>(c.firstRow + 1)].reward->ID);
      }
    }
  }
  // A user-data update for the same character does not refresh the bar.
  const std::string shown = bar->m_CurrentLevel->text();
  // The sixth and last case left angel as the current character, so this update concerns the one
  // on the bar. A refresh would show "8".
  Change([](UserDataModel& u) { u.GetCharacter("angel")->level = 7; });
  EXPECT_EQ(bar->m_CurrentLevel->text(), shown);
}

// ---- Equipment tabs.

TEST_F(SkillsPageTest, TabsListOwnedItemsFirstThenLaterItemsFirstInAListSizedToThem) {
  const std::vector<std::string> weapons = tabs->m_WeaponKeys;
  // The test marks items 0 and 2 as owned and needs unowned ones on both sides of item 2, hence at
  // least four.
  ASSERT_GE(weapons.size(), 4u);
  EXPECT_EQ(weapons[0], "pea_shooter");
  Change([&](UserDataModel& u) {
    u.items.Set(weapons[0], ItemInfo(0));
    u.items.Set(weapons[2], ItemInfo(1));
  });
  App::Instance()->DispatchEvent(UIEvent::OnRefreshCharacterContext, {std::string("angel")});
  // Both groups run backwards through the data. With four weapons the list reads 2, 0 for the
  // owned ones and then 3, 1 for the rest.
  std::vector<std::string> expected = {weapons[2], weapons[0]};
  // The index is unsigned, so it is compared before it is lowered. The loop still visits 0 and
  // ends there without wrapping round.
  for (size_t i = weapons.size(); i-- > 0;)
    if (i != 0 && i != 2) expected.push_back(weapons[i]);
  EXPECT_EQ(Order("weapon"), expected);

  UIEquipmentTab* tab = tabs->GetTab("weapon");
  const float entry = tab->elements().front()->gameObject()->transform().rect().height;
  // The height counts one gap for each entry and one more at the end. Four entries of 100 with a
  // spacing of 10 would make 4 * 110 + 10 = 450.
  const float spacing = tab->m_Content->spacing;
  EXPECT_FLOAT_EQ(tab->m_Content->gameObject()->transform().sizeDelta().y,
                  (entry + spacing) * static_cast<float>(weapons.size()) + spacing);
  // The three lists hold every item of their type; only the weapon tab shows.
  EXPECT_EQ(tabs->GetTab("armour")->elements().size(), tabs->m_ArmourKeys.size());
  EXPECT_EQ(tabs->GetTab("accessory")->elements().size(), tabs->m_JewelryKeys.size());
  EXPECT_TRUE(tab->visible());
  EXPECT_FALSE(tabs->GetTab("armour")->visible());
  EXPECT_FLOAT_EQ(tabs->GetTab("armour")->m_CanvasGroup->alpha(), 0);
  // A header press shows its tab alone; pressing it again changes nothing.
  tabs->GetTab("armour")->m_Header->OnAnimationComplete();
  EXPECT_TRUE(tabs->GetTab("armour")->visible());
  EXPECT_FALSE(tab->visible());
  // An alpha of 0.5 is a value that selecting a tab would not leave behind. If the second
  // selection of the same tab did its work again, it would overwrite this mark.
  tabs->GetTab("armour")->m_CanvasGroup->SetAlpha(0.5f);
  tabs->OnTabSelected("armour");
  EXPECT_FLOAT_EQ(tabs->GetTab("armour")->m_CanvasGroup->alpha(), 0.5f);
}

TEST_F(SkillsPageTest, EntriesShowStatsAndPipsByOwnershipAndLevel) {
  Change([](UserDataModel& u) {
    u.items.Set("twin_cannon", ItemInfo(2));
    u.items.Set("pea_shooter", ItemInfo(0));
  });
  App::Instance()->DispatchEvent(UIEvent::OnRefreshCharacterContext, {std::string("angel")});
  const auto& stats = App::Instance()->GameDB->statsUpgradeDataModel->statsUpgrade;
  // This builds the stat line an entry should show: the first count values of the stat, with the
  // one at the highlighted index coloured. An index of -1 highlights none.
  auto line = [&](const char* stat, int highlighted, size_t count) {
    // The values are copied because they are cut down next; a reference would shorten the game's
    // own data. Taking the smaller size keeps the resize from adding zeros.
    std::vector<float> values = stats.at(stat)->RawValues;
    values.resize(std::min(values.size(), count));
    return Core::Format(Localise::GetString(stat), {Reward::FormatValues(values, highlighted, "15BBFF")}) + "\n";
  };
  struct Case {
    const char* item;
    bool owned;
    int lit;
    std::string text;
  };
  // The highlighted value is the item's level and the lit pips are one more: level 2 marks index 2
  // and lights 3 pips, level 0 marks index 0 and lights 1. An item that is not owned has neither.
  const Case cases[] = {
      {"twin_cannon", true, 3, line("stat_twin_cannon_power", 2, 4) + line("stat_twin_cannon_crit", 2, 4)},
      {"pea_shooter", true, 1, line("stat_pea_shooter_damage", 0, 3)},
      {"sling_blaster", false, 0, line("stat_sling_blaster_power", -1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    UIItemElement* entry = Entry("weapon", c.item);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Owned, c.owned);
    EXPECT_EQ(TextOf(entry->m_Description.get()), c.text);
    EXPECT_EQ(entry->m_BackgroundFX->enabled(), !c.owned);
    EXPECT_EQ(entry->m_IconFx->enabled(), !c.owned);
    EXPECT_EQ(entry->m_Button->interactable(), c.owned);
    const int levels = App::Instance()->GameDB->itemData->itemData.at(c.item)->numLevels;
    int shown = 0, lit = 0;
    // The entry may hold more pips than the item has levels, so the spare ones must be inactive. A
    // pip counts as lit only when it is both active and white.
    for (const auto& pip : entry->m_Levels) {
      shown += pip->gameObject()->activeSelf();
      lit += pip->gameObject()->activeSelf() && pip->effectColor() == engine::Color::white();
    }
    EXPECT_EQ(shown, levels);
    EXPECT_EQ(lit, c.lit);
  }
  // An owned entry's press asks to equip it on the entry's character.
  Pelleron::testing::BusRecorder equips(DataEvent::ItemEquip);
  Entry("weapon", "pea_shooter")->m_Button->OnAnimationComplete();
  ASSERT_EQ(equips.entries().size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(equips.entries()[0].args[0]), "pea_shooter");
  EXPECT_EQ(std::any_cast<std::string>(equips.entries()[0].args[1]), "angel");
}

TEST_F(SkillsPageTest, ALanguageChangeRereadsEveryEntryEvenPastATextWithStrayBraces) {
  // A language of its own, whose pea shooter text is broken.
  ASSERT_TRUE(Core::LocalisationDB::PutString("Tester", "stat_pea_shooter_damage", "Damage {0 and {oops}"));
  // The second text is well formed and shows that the broken one does not keep other entries from
  // being read again.
  ASSERT_TRUE(Core::LocalisationDB::PutString("Tester", "stat_sling_blaster_power", "Power now {0}"));
  ASSERT_TRUE(Core::LocalisationDB::SetLanguage("Tester"));
  // The event is raised by hand, so the entries are read again at this point and can be checked
  // without a step.
  Core::LocalisationDB::OnLanguageChanged.Invoke(false);
  // Text that can't be formatted is shown as it stands, with only the usual line break added. The
  // values are left out and no exception is logged.
  EXPECT_EQ(TextOf(Entry("weapon", "pea_shooter")->m_Description.get()), "Damage {0 and {oops}\n");
  // The sling blaster is not owned, so its three values appear without a highlight.
  EXPECT_EQ(TextOf(Entry("weapon", "sling_blaster")->m_Description.get()), "Power now [5, 8, 12]\n");
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

TEST_F(SkillsPageTest, TheTabsFollowTheShownCharacterAndAWornItemCannotBePressed) {
  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja"));
    u.items.Set("pea_shooter", ItemInfo(0));
    u.GetCharacter("ninja")->SetSlot("weapon", "pea_shooter");
  });
  // The entry is fetched once and used across the moves: a change of character updates the
  // existing entries and must not replace them.
  UIItemElement* entry = Entry("weapon", "pea_shooter");
  EXPECT_EQ(entry->characterId(), "angel");
  EXPECT_TRUE(entry->m_Button->interactable());
  page->MoveCharacterRight();
  EXPECT_EQ(entry->characterId(), "ninja");
  // Angel could press the same entry a moment ago. It is locked now because ninja, the character
  // on show, already wears the item.
  EXPECT_FALSE(entry->m_Button->interactable());
  for (const char* tab : {"weapon", "armour", "accessory"})
    for (const auto& element : tabs->GetTab(tab)->elements()) EXPECT_EQ(element->characterId(), "ninja") << tab;
  page->MoveCharacterLeft();
  EXPECT_TRUE(entry->m_Button->interactable());
}

// ---- End to end.

TEST_F(SkillsPageTest, EquipAndUnequipThroughTheScreenWithTheRequestLayer) {
  Change([](UserDataModel& u) { u.items.Set("pea_shooter", ItemInfo(0)); });
  // The item is opened in the context first, so that its equip and unequip buttons can be followed
  // through both requests.
  page->OnEquipmentSelected("pea_shooter");
  OpenPanel(FrontendController::kItemsPage);
  UIItemElement* entry = Entry("weapon", "pea_shooter");
  ASSERT_TRUE(entry);
  Pelleron::testing::BusRecorder loading(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  ASSERT_TRUE(UiDriver::Tap(PathOf(entry->m_Button->gameObject()))) << UiDriver::Dump();
  // After 0.3 seconds the request is still running, which is the moment to see the loading popup.
  // Waiting for the finish first would miss it.
  h.RunFor(0.3f);
  EXPECT_EQ(loading.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_NE(controller->loadingPopup(), nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return loading.Count(AppEvent::LoadingAnimationFinish) > 0; }, 5));
  h.RunFor(0.5f);
  // The saved record and the game's copy are checked separately, since the request writes the one
  // and the front end has to bring the other up to date.
  EXPECT_EQ(Saved().GetCharacter("angel")->GetSlot("weapon", ""), "pea_shooter");
  EXPECT_EQ(App::Instance()->UserData->GetCharacter("angel")->GetSlot("weapon", ""), "pea_shooter");
  EXPECT_FALSE(UiDriver::Interactable(PathOf(entry->m_Button->gameObject())));
  FE_TabItem* slot = character->m_Equipments[0].get();
  EXPECT_EQ(Sprite(PathOf(slot->m_Image->gameObject())), "item_pea_shooter_sm");
  EXPECT_TRUE(Active(slot->m_NegativeButton->gameObject()));
  EXPECT_TRUE(equipment->m_Button2->gameObject()->activeSelf());
  EXPECT_FALSE(equipment->m_Button->gameObject()->activeSelf());

  // Without clearing, the finish of the first request would still be counted and the wait below
  // would end at once, before the item is taken out.
  loading.Clear();
  ASSERT_TRUE(UiDriver::Tap(PathOf(slot->m_NegativeButton->gameObject()))) << UiDriver::Dump();
  ASSERT_TRUE(h.RunUntil([&] { return loading.Count(AppEvent::LoadingAnimationFinish) > 0; }, 5));
  h.RunFor(0.5f);
  EXPECT_EQ(loading.Count(AppEvent::LoadingAnimationStart), 1u);
  // The second argument of GetSlot is the value for an empty slot, so an empty string means that
  // nothing is worn.
  EXPECT_EQ(Saved().GetCharacter("angel")->GetSlot("weapon", ""), "");
  EXPECT_TRUE(UiDriver::Interactable(PathOf(entry->m_Button->gameObject())));
  EXPECT_FALSE(Active(slot->m_NegativeButton->gameObject()));
  EXPECT_TRUE(Active(character->m_EquipmentBackgrounds[0].get()));
  EXPECT_TRUE(equipment->m_Button->gameObject()->activeSelf());
  EXPECT_FALSE(equipment->m_Button2->gameObject()->activeSelf());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

TEST_F(SkillsPageTest, ARefusedItemRequestOnlyEndsTheLoading) {
  Pelleron::testing::BusRecorder loading(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  // Not owned: the request layer refuses.
  App::Instance()->DispatchEvent(DataEvent::ItemEquip, {std::string("pea_shooter"), std::string("angel"), 9});
  // A refusal still has to send the finish event; otherwise the loading popup would stay up. The
  // wait fails the test if it does not come in time.
  ASSERT_TRUE(h.RunUntil([&] { return loading.Count(AppEvent::LoadingAnimationFinish) > 0; }, 5));
  EXPECT_EQ(loading.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_EQ(Saved().GetCharacter("angel")->GetSlot("weapon", ""), "");
}

// ---- Start and bad input.

TEST_F(SkillsPageTest, ARestartWithAnotherStoredCharacterBuildsTheTabsAndTheBarForIt) {
  // Ninja differs from angel in level and in worn armour, so a view that was built for the wrong
  // character after the restart can be told apart.
  Change([](UserDataModel& u) {
    u.characters.Set("ninja", Owned("ninja", 3));
    u.items.Set("tin_plate", ItemInfo(0));
    u.GetCharacter("ninja")->SetSlot("armour", "tin_plate");
  });
  // Game id 1 is ninja. The choice has to be stored, because the relaunch below drops all state
  // held in memory.
  controller->ChangeCharacter({1, ""});
  Relaunch();
  ASSERT_EQ(controller->CurrentCharacterKey(), "ninja");
  EXPECT_EQ(tabs->currentCharacter(), "ninja");
  EXPECT_EQ(Entry("armour", "tin_plate")->characterId(), "ninja");
  // The stored level 3 is shown as 4, counted from 1.
  EXPECT_EQ(bar->m_CurrentLevel->text(), "4");
  EXPECT_EQ(character->currentKey(), "ninja");
  EXPECT_EQ(upgrade->Key(), "ninja");
  EXPECT_EQ(page->characters()[static_cast<size_t>(page->index())], "ninja");
  // The menu's armour slot shows the worn item, the others their empty look.
  ASSERT_EQ(controller->m_Equipment.size(), 3u);
  // The menu keeps its own slot icons with the same numbering, armour at 1. Each slot shows either
  // the item's icon or its empty base.
  EXPECT_TRUE(Active(controller->m_Equipment[1]->m_Icon->gameObject()));
  EXPECT_FALSE(Active(controller->m_Equipment[1]->m_Base.get()));
  EXPECT_EQ(Sprite(PathOf(controller->m_Equipment[1]->m_Icon->gameObject())), "item_tin_plate_sm");
  EXPECT_FALSE(Active(controller->m_Equipment[0]->m_Icon->gameObject()));
  EXPECT_TRUE(Active(controller->m_Equipment[0]->m_Base.get()));
}

TEST_F(SkillsPageTest, BadRecordsAreLoggedAndTheRestShows) {
  // Four odd entries go in at once: pigeon is in the game data but disabled, ghost is not in it at
  // all, the pea shooter's level lies beyond its values, and the armour slot names an item that
  // does not exist.
  Change([](UserDataModel& u) {
    u.characters.Set("pigeon", Owned("pigeon"));
    u.characters.Set("ghost", Owned("ghost"));
    u.items.Set("pea_shooter", ItemInfo(7));
    u.GetCharacter("angel")->SetSlot("armour", "lost_item");
  });
  // The relaunch makes the start itself read these records, which is where they must be logged
  // without an exception.
  Relaunch();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
  EXPECT_TRUE(Warned("ghost")) << "unknown owned character";
  EXPECT_EQ(page->characters(), (std::vector<std::string>{"angel", "pigeon"}));
  EXPECT_TRUE(Warned("lost_item"));
  EXPECT_TRUE(Active(character->m_EquipmentBackgrounds[1].get()));
  EXPECT_EQ(character->m_Equipments[1]->key(), "");
  // The disabled character has no model: none shows, and its slots and name still do.
  h.log().Clear();
  // The log was cleared just before, so the warning about the missing model must come from this
  // move and not from the start.
  page->MoveCharacterRight();
  EXPECT_EQ(character->currentKey(), "pigeon");
  EXPECT_EQ(character->currentModel(), nullptr);
  EXPECT_TRUE(Warned("no model for pigeon"));
  EXPECT_EQ(character->m_CharacterName->key(), "pigeon");
  // Pigeon is the last of two, so this wraps back to angel, and a model must show again after the
  // character without one.
  page->MoveCharacterRight();
  ASSERT_NE(character->currentModel(), nullptr);
  EXPECT_TRUE(character->currentModel()->activeSelf());
  // A level past the stat values and the pips shows the last value and lights every pip.
  UIItemElement* entry = Entry("weapon", "pea_shooter");
  const auto& stat = App::Instance()->GameDB->statsUpgradeDataModel->statsUpgrade.at("stat_pea_shooter_damage");
  // The whole list of values is passed with the stored level 7 as the index, the same input the
  // entry has, so both go through the same limit inside FormatValues.
  EXPECT_EQ(TextOf(entry->m_Description.get()),
            Core::Format(Localise::GetString("stat_pea_shooter_damage"), {Reward::FormatValues(stat->RawValues, 7, "15BBFF")}) + "\n");
  int lit = 0;
  for (const auto& pip : entry->m_Levels) lit += pip->gameObject()->activeSelf() && pip->effectColor() == engine::Color::white();
  // Level 7 would light eight pips by the usual count of level + 1, but the item has only three.
  EXPECT_EQ(lit, 3);
  equipment->Setup("pea_shooter", "angel");
  // The item context limits the level as well: it fills in 3, the stat's last value, instead of
  // reading past the end.
  EXPECT_EQ(TextOf(equipment->m_Subtext.get()), Core::Format(Localise::GetString("stat_pea_shooter_damage"), {3.0f}) + "\n");
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace frontend_test
