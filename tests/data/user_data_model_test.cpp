#include <gtest/gtest.h>

#include <cctype>
#include <utility>


#include "data/json_token_update.h"
#include "data/user_data_model.h"
#include "platform/application.h"

using namespace Pelleron;

namespace {

UserDataModel ParseRecord(const char* json) { return ParseJson<UserDataModel>(json); }

// A record with a bit of everything, in the shape the default save gives.
const char* kRecord = R"({
  "UID": "2f1c7f4e-0a51-4a36-9b7e-3b7c6f0c8a11",
  "originalVersion": "1.0.0",
  "currentVersion": "1.0.1",
  "achievements": {"first_flight": 0},
  "ads": {"results_gold": {"resetTime": 1700000000, "count": 2}},
  "bank": {"gold": 100, "pearls": 5, "extraLives": 0},
  "characters": {
    "hero": {"level": 3, "points": 40, "skin": "", "skills": {"blaster": 2, "doubleUp": 1}, "slots": {"weapon": "sword"}},
    "pilot": {"level": 0, "points": 0, "skills": {}, "slots": {}}
  },
  "skins": {"hero_gold": 0},
  "player": {"rank": 0, "character": "hero", "exp": 0, "sessionsStarted": 4, "sessionsEnded": 3},
  "items": {"sword": {"level": 2}},
  "loot": {"chest1": {"rarity": "rare", "table": "t1"}, "chest2": {"rarity": "common", "table": "t2"}},
  "stats": {"advertiseIndex": 0, "numIAPPurchases": 1, "numOfSessions": 3}
})";

UserDataModel SampleRecord() { return ParseRecord(kRecord); }

}  // namespace

TEST(UserDataModel, ReadsAndWritesInMemberOrder) {
  UserDataModel record = SampleRecord();
  EXPECT_EQ(record.UID, "2f1c7f4e-0a51-4a36-9b7e-3b7c6f0c8a11");
  EXPECT_EQ(record.currentVersion, GameVersion("1.0.1"));
  EXPECT_EQ(record.GetCharacter("hero")->skills.at("blaster"), 2);
  EXPECT_EQ(record.loot.at("chest1").rarity, Rarity::Rare);
  EXPECT_FALSE(record.stats.global.has_value());
  EXPECT_EQ(record.GetSkin("hero"), "");
  EXPECT_FALSE(record.GetCharacter("pilot")->skin.has_value());

  Json written = WriteJson(record);
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"UID", "originalVersion", "currentVersion", "achievements", "ads", "bank",
                                            "characters", "skins", "player", "items", "loot", "stats"}));
  // Read back, it is the same record.
  EXPECT_EQ(WriteJson(ReadJson<UserDataModel>(written)), written);
  // A new record writes its null members as null, or leaves them out.
  Json fresh = WriteJson(UserDataModel{});
  EXPECT_TRUE(fresh["UID"].is_null());
  EXPECT_TRUE(fresh["stats"]["global"].is_null());
  EXPECT_FALSE(WriteJson(UserDataModel{}, false).contains("UID"));
  EXPECT_FALSE(WriteJson(UserDataModel{}, false)["stats"].contains("global"));
}

TEST(UserDataModel, SpendAndFunds) {
  UserDataModel record = SampleRecord();
  EXPECT_FALSE(record.Spend(Currency::Gold, 0));
  EXPECT_FALSE(record.Spend(Currency::Gold, -5));
  EXPECT_FALSE(record.Spend(Currency::Gold, 101));
  EXPECT_EQ(record.bank.at("gold"), 100);
  EXPECT_TRUE(record.HasFunds(Currency::Gold, 100));
  EXPECT_FALSE(record.HasFunds(Currency::Gold, 101));
  EXPECT_TRUE(record.Spend(Currency::Gold, 100));
  EXPECT_EQ(record.bank.at("gold"), 0);
  // A currency the bank lacks is an error, not a zero balance.
  UserDataModel empty;
  EXPECT_THROW(empty.HasFunds(Currency::Pearls, 1), std::out_of_range);
  EXPECT_THROW(empty.Spend(Currency::Pearls, 1), std::out_of_range);
}

TEST(UserDataModel, CharacterParts) {
  UserDataModel record = SampleRecord();
  CharacterInfo& hero = *record.GetCharacter("hero");
  EXPECT_EQ(hero.GetSlot("armour", "none"), "none");
  hero.SetSlot("armour", "");
  EXPECT_EQ(hero.GetSlot("armour", "none"), "");
  EXPECT_EQ(hero.GetSlot("weapon", "none"), "sword");
  EXPECT_TRUE(hero.HasSkill("doubleUp"));
  EXPECT_FALSE(hero.HasSkill("hyper"));
  EXPECT_THROW(hero.HasSkill(""), std::invalid_argument);
  hero.UpgradeSkill("doubleUp");
  EXPECT_EQ(hero.SkillLevel("doubleUp"), 2);
  EXPECT_EQ(hero.SkillLevel("hyper"), 0);
  EXPECT_THROW(hero.UpgradeSkill("hyper"), std::out_of_range);
  EXPECT_THROW(hero.AddSkill("doubleUp", 1), std::invalid_argument);
  EXPECT_EQ(hero.AddSkill("hyper", 1).SkillLevel("hyper"), 1);

  EXPECT_EQ(record.GetSkillLevel("hero", "blaster"), 2);
  EXPECT_EQ(record.GetSkillLevel("nobody", "blaster"), 0);
  EXPECT_EQ(record.GetCharacterKey(1), "pilot");
  EXPECT_EQ(UserDataModel{}.GetCharacterKey(0), "");
  EXPECT_EQ(record.GetItemLevel("sword"), 2);
  EXPECT_EQ(record.GetItemLevel("shield"), 0);
  EXPECT_EQ(record.GetSkin("nobody"), "");
  EXPECT_TRUE(record.HasSkin("hero_gold"));
  EXPECT_TRUE(record.HasAchievement("first_flight"));
  EXPECT_EQ(record.GetAds("results_gold").count, 2);
}

TEST(UserDataModel, NewPlayerGivesAGuidOnce) {
  UserDataModel record;
  record.NewPlayer(std::nullopt);
  ASSERT_TRUE(record.UID);
  // xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx, lower-case hexadecimal.
  const std::string& id = *record.UID;
  ASSERT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(id[i], '-') << id;
    } else {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'a' && id[i] <= 'f')) << id;
    }
  }
  EXPECT_EQ(id[14], '4') << id;
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  std::string first = *record.UID;
  record.NewPlayer(GameVersion("1.0"));
  EXPECT_EQ(record.UID, first);
  record.UID = "";
  record.NewPlayer(std::nullopt);
  EXPECT_EQ(record.UID->size(), 36u);
  EXPECT_NE(UserDataModel::NewGuid(), UserDataModel::NewGuid());

  // A seed repeats the ids that follow it, and another seed gives others.
  UserDataModel::SeedGuids(7);
  const std::string a = UserDataModel::NewGuid(), b = UserDataModel::NewGuid();
  UserDataModel::SeedGuids(7);
  EXPECT_EQ(UserDataModel::NewGuid(), a);
  EXPECT_EQ(UserDataModel::NewGuid(), b);
  UserDataModel::SeedGuids(8);
  EXPECT_NE(UserDataModel::NewGuid(), a);
}

TEST(JsonTokenUpdate, MergeTable) {
  engine::Application::SetVersion("1.2.0");
  struct Case {
    const char* name;
    const char* patch;
    const char* member;    // member of the result to compare
    const char* expected;  // its JSON
  } cases[] = {
      {"a named bank entry is set, the others stay", R"({"bank":{"gold":80}})", "bank",
       R"({"gold":80,"pearls":5,"extraLives":0})"},
      {"loot naming one chest keeps only that chest", R"({"loot":{"chest2":{"rarity":"common","table":"t2"}}})",
       "loot", R"({"chest2":{"rarity":"common","table":"t2"}})"},
      {"an empty loot empties it", R"({"loot":{}})", "loot", "{}"},
      {"a null changes nothing", R"({"player":{"character":null}})", "player",
       R"({"rank":0,"character":"hero","exp":0,"sessionsStarted":4,"sessionsEnded":3})"},
      {"a new character is added, the others stay",
       R"({"characters":{"cat":{"level":1,"points":0,"skin":"","skills":{"paw":0},"slots":{}}}})", "characters",
       R"({"hero":{"level":3,"points":40,"skin":"","skills":{"blaster":2,"doubleUp":1},"slots":{"weapon":"sword"}},)"
       R"("pilot":{"level":0,"points":0,"skin":null,"skills":{},"slots":{}},)"
       R"("cat":{"level":1,"points":0,"skin":"","skills":{"paw":0},"slots":{}}})"},
      {"nested merge reaches a skill", R"({"characters":{"hero":{"skills":{"doubleUp":2}}}})", "characters",
       R"({"hero":{"level":3,"points":40,"skin":"","skills":{"blaster":2,"doubleUp":2},"slots":{"weapon":"sword"}},)"
       R"("pilot":{"level":0,"points":0,"skin":null,"skills":{},"slots":{}}})"},
      {"a null version comes out as the application's", R"({"bank":{}})", "originalVersion", R"("1.2.0")"},
      {"a patch entry no member knows is dropped", R"({"unknown":{"a":1}})", "bank",
       R"({"gold":100,"pearls":5,"extraLives":0})"},
  };
  UserDataModel base = SampleRecord();
  base.originalVersion.reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonTokenUpdate patch(Json::parse(c.patch));
    UserDataModel merged = patch.MergeInto(base);
    EXPECT_EQ(WriteJson(merged)[c.member].dump(), Json::parse(c.expected).dump());
  }
}

// The merge into the stored document writes the same bytes as merging into the record and writing
// the record afresh; the cases are the places where a document and a record differ.
TEST(JsonTokenUpdate, TheDocumentMergeWritesTheRecordMergesBytes) {
  const char* cases[][2] = {
      {"a member the document lacks takes its place in order", R"({"characters":{"pilot":{"skin":"red"}}})"},
      {"a new entry lacking members gets their defaults", R"({"characters":{"cat":{"level":1}}})"},
      {"a new dictionary entry goes last", R"({"items":{"axe":{"level":0}},"bank":{"gems":3}})"},
      {"loot is replaced whole", R"({"loot":{"chest3":{"rarity":"legendary","table":"t3"}}})"},
      {"nulls change nothing", R"({"player":{"character":null},"stats":{"global":null},"UID":null})"},
      {"a member the document lacks, given whole", R"({"stats":{"global":{"runs":2},"spender":"whale"}})"},
      {"keys no member knows are dropped", R"({"unknown":{"a":1},"player":{"nickname":"x","rank":2}})"},
      {"nested objects merge", R"({"characters":{"hero":{"skills":{"doubleUp":2},"slots":{"armour":"mail"}}}})"},
      {"a patch that is no object changes nothing", "[1, 2]"},
  };
  engine::Application::SetVersion("1.2.0");
  UserDataModel withoutVersion = SampleRecord();
  withoutVersion.originalVersion.reset();  // stored without it, read back as the application's
  const Json byHand = Json::parse(R"({"bank":{"gold":5},"UID":"u","player":{"exp":1,"rank":2},"extra":1})");
  const std::pair<const char*, Json> documents[] = {
      {"a stored record", WriteJson(SampleRecord(), false)},
      {"a stored record without a version", WriteJson(withoutVersion, false)},
      {"a record made by hand", byHand},
  };
  for (const auto& [what, stored] : documents) {
    const UserDataModel base = ReadJson<UserDataModel>(stored);
    // What a commit keeps of the document: its stored read, and whether that read found it clean.
    UserDataModel asRead;
    bool clean = false;
    {
      StoredDocumentRead read;
      asRead = ReadJson<UserDataModel>(stored);
      clean = !read.differs;
    }
    EXPECT_EQ(clean, std::string(what) == "a stored record") << what;
    for (const auto& [name, text] : cases) {
      SCOPED_TRACE(std::string(what) + ": " + name);
      const JsonTokenUpdate patch(Json::parse(text));
      Json document = stored;
      bool rewritten = false;
      const UserDataModel merged = patch.MergeIntoDocument<UserDataModel>(document, nullptr, &rewritten);
      const Json expected = WriteJson(patch.MergeInto(base), false);
      EXPECT_EQ(document.dump(), expected.dump());
      EXPECT_EQ(Json::to_bson(document), Json::to_bson(expected));
      EXPECT_EQ(WriteJson(merged, false), expected);
      // Writing the record without nulls, merging the patch into that JSON and reading it back (what
      // App does with a patch it is answered) gives the record merging into it directly gives.
      EXPECT_EQ(WriteJson(patch.MergeThroughDocument(base), true), WriteJson(patch.MergeInto(base), true));
      if (!clean) continue;
      // Reading again only the members the patch names gives what the whole read gives.
      Json partial = stored;
      bool partialRewritten = !rewritten;
      const UserDataModel partialMerged = patch.MergeIntoDocument<UserDataModel>(partial, &asRead, &partialRewritten);
      EXPECT_TRUE(partialMerged == merged) << WriteJson(partialMerged).dump() << "\n" << WriteJson(merged).dump();
      EXPECT_EQ(Json::to_bson(partial), Json::to_bson(document));
      EXPECT_EQ(partialRewritten, rewritten);
    }
  }

  // A patch that does not fit is refused as the record merge refuses it, naming the member, when
  // the whole document is read and when only the patch's members are; of two members that do not
  // fit, the one written first is named, in whatever order the patch names them.
  const struct {
    const char* patch;
    const char* member;
  } refusals[] = {
      {R"({"bank":{"gold":"lots"}})", "bank.gold"},
      {R"({"player":5})", "player"},
      {R"({"UID":5})", "UID"},
      {R"({"characters":{"hero":{"skills":{"blaster":"x"}}}})", "characters.hero.skills.blaster"},
      {R"({"stats":{"global":{"runs":"x"}}})", "stats.global.runs"},
      {R"({"loot":{"chest3":{"table":"t3"}}})", "loot.chest3.rarity"},
      {R"({"stats":{"numOfSessions":"y"},"bank":{"gold":"x"}})", "bank.gold"},
  };
  const Json stored = WriteJson(SampleRecord(), false);
  UserDataModel asRead;
  {
    StoredDocumentRead read;
    asRead = ReadJson<UserDataModel>(stored);
    ASSERT_FALSE(read.differs);
  }
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.patch);
    std::string whole;
    for (const UserDataModel* known : {static_cast<const UserDataModel*>(nullptr), &std::as_const(asRead)}) {
      Json document = stored;
      try {
        JsonTokenUpdate(Json::parse(r.patch)).MergeIntoDocument<UserDataModel>(document, known);
        ADD_FAILURE() << "merged";
      } catch (const JsonReadError& e) {
        EXPECT_EQ(e.member(), r.member);
        if (known) {
          EXPECT_EQ(e.what(), whole);
        } else {
          whole = e.what();
        }
      }
    }
  }
}

// App's record takes what the request layer's merge of the same patch gave only when it is the
// record that merge started from; any other record merges the patch itself.
TEST(JsonTokenUpdate, AKnownMergeIsTakenOnlyByTheRecordItStartedFrom) {
  const UserDataModel before = SampleRecord();
  const Json patch = Json::parse(R"({"bank":{"gold":7}})");
  UserDataModel marked = JsonTokenUpdate(patch).MergeThroughDocument(before);
  marked.player.exp = 999;  // not what the patch gives: tells which way the merge went
  const auto known = std::make_shared<const KnownMerge<UserDataModel>>(KnownMerge<UserDataModel>{
      std::make_shared<const UserDataModel>(before), std::make_shared<const UserDataModel>(marked)});
  const JsonTokenUpdate withKnown(patch, std::any(known));
  EXPECT_EQ(withKnown.MergeThroughDocument(before).player.exp, 999);

  UserDataModel richer = before;
  richer.bank.Set("pearls", 6);
  // Rarities compare by value; a chest whose rarity has another name writes otherwise.
  UserDataModel renamed = before;
  renamed.loot.at("chest1").rarity.m_RarityName = "Rare";
  ASSERT_TRUE(renamed.loot.at("chest1").rarity == before.loot.at("chest1").rarity);
  for (const auto& [name, other] : {std::pair<const char*, UserDataModel>{"another balance", richer},
                                    std::pair<const char*, UserDataModel>{"a rarity named otherwise", renamed}}) {
    SCOPED_TRACE(name);
    UserDataModel merged;
    try {
      merged = withKnown.MergeThroughDocument(other);
    } catch (const std::exception&) {
      continue;  // merged by itself, and refused ("Rare" is no rarity's name)
    }
    EXPECT_EQ(merged.player.exp, before.player.exp);
    EXPECT_EQ(merged.bank.at("gold"), 7);
  }
  // Something else held beside the patch is no known merge.
  EXPECT_EQ(JsonTokenUpdate(patch, std::any(42)).MergeThroughDocument(before).player.exp, before.player.exp);
}

TEST(JsonTokenUpdate, ArraysMergeAsAUnion) {
  Json target = Json::parse(R"({"list":[1,{"a":2},3],"replaced":[1],"scalar":5})");
  JsonTokenUpdate::Merge(target, Json::parse(R"({"list":[3,{"a":2},4,4,{"a":5}],"replaced":"x","scalar":null,"added":[7]})"));
  EXPECT_EQ(target.dump(), R"({"list":[1,{"a":2},3,4,{"a":5}],"replaced":"x","scalar":5,"added":[7]})");
}

TEST(JsonTokenUpdate, TheInputIsNeverChanged) {
  UserDataModel base = SampleRecord();
  Json before = WriteJson(base);

  // Names "loot": the merge clears it only on its own copy.
  UserDataModel merged = JsonTokenUpdate(Json::parse(R"({"loot":{}})")).MergeInto(base);
  EXPECT_TRUE(merged.loot.empty());
  EXPECT_EQ(WriteJson(base), before);

  // A patch that does not fit fails in the read-back; the caller keeps its record.
  JsonTokenUpdate bad(Json::parse(R"({"loot":{"c":{"rarity":"nope","table":"t"}},"bank":{"gold":"lots"}})"));
  EXPECT_THROW(bad.MergeInto(base), JsonReadError);
  EXPECT_EQ(WriteJson(base), before);
}

TEST(JsonTokenUpdate, AChestWithoutRarityCannotBeMerged) {
  UserDataModel base = SampleRecord();
  base.loot.Set("broken", LootInfo());
  const JsonTokenUpdate patch(Json::parse(R"({"bank":{"gold":1}})"));
  for (bool throughDocument : {false, true}) {
    SCOPED_TRACE(throughDocument ? "through the document" : "through the record");
    try {
      (void)(throughDocument ? patch.MergeThroughDocument(base) : patch.MergeInto(base));
      FAIL();
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.member(), "loot.broken.rarity");
    }
  }
}

TEST(JsonTokenUpdate, PreUpdateClearsOnlyNamedNoMergeMembers) {
  UserDataModel record = SampleRecord();
  JsonTokenUpdate::PreUpdate(Json::parse(R"({"bank":{"gold":1},"characters":{"hero":{}}})"), record);
  EXPECT_EQ(record.loot.size(), 2u);
  JsonTokenUpdate::PreUpdate(Json::parse(R"({"loot":{"x":{}}})"), record);
  EXPECT_TRUE(record.loot.empty());
}

namespace {
struct Listed {
  std::vector<UserDataModel::Ads> windows;
  OrderedDictionary<int> counters;
  static const MemberTable<Listed>& Members() {
    static const MemberTable<Listed> table =
        MemberTable<Listed>("Listed").Add("windows", &Listed::windows).Add("counters", &Listed::counters, Mark::NoMerge);
    return table;
  }
};
struct ModelHolder {
  std::vector<Listed> lists;
  static const MemberTable<ModelHolder>& Members() {
    static const MemberTable<ModelHolder> table = MemberTable<ModelHolder>("ModelHolder").Add("lists", &ModelHolder::lists);
    return table;
  }
};
}  // namespace

TEST(JsonTokenUpdate, APatchArrayLongerThanTheListStopsAtItsEnd) {
  ModelHolder holder;
  holder.lists.resize(1);
  holder.lists[0].counters.Set("a", 1);
  // The second element has no list entry to walk into; the first one's marked member is cleared.
  JsonTokenUpdate::PreUpdate(Json::parse(R"({"lists":[{"counters":{}},{"counters":{}},{"windows":[{}]}]})"), holder);
  EXPECT_TRUE(holder.lists[0].counters.empty());
  EXPECT_EQ(holder.lists.size(), 1u);
}

TEST(JsonTokenUpdate, ServerTime) {
  EXPECT_EQ(JsonTokenUpdate(Json::parse(R"({"clock":1234})")).ServerTime(), 1234);
  EXPECT_EQ(JsonTokenUpdate(Json::parse(R"({"bank":{}})")).ServerTime(), -1);
  EXPECT_THROW(JsonTokenUpdate(Json::parse("[1]")).ServerTime(), std::invalid_argument);
}
