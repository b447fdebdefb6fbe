/*
 * Pins how the game's small value types turn into texts, numbers and JSON and back, including the
 * exact wording of their refusals. JSON checks go through a holder struct: the text is parsed, the
 * member table hands each member to its type's reader, and a refusal comes back as a JsonReadError
 * that carries the member and the reason. Direct conversions run inside a helper that turns an
 * exception into its message, so a refusal can be compared like a value. The version tests set the
 * application's version first, because an empty or null version takes its value from there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/game_language.h"
#include "data/value_types.h"
#include "platform/application.h"

using namespace Pelleron;

namespace {

// The message of the exception `f` raises, or "" when it raises none.
std::string Message(const std::function<void()>& f) {
  // Only exceptions derived from std::exception are turned into text; anything else leaves the
  // helper and fails the test. An exception with an empty message would look the same as no
  // exception.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Target of the JSON tests. The names given to Add are the JSON keys, and the write test expects
// the members in the order of the Add calls. The version is optional so that an absent member can
// be told from a given one.
struct Holder {
  Currency currency;
  std::vector<Currency> currencies;
  Rarity rarity;
  std::optional<GameVersion> version;
  static const MemberTable<Holder>& Members() {
    static const MemberTable<Holder> table = MemberTable<Holder>("Holder")
                                                 .Add("currency", &Holder::currency)
                                                 .Add("currencies", &Holder::currencies)
                                                 .Add("rarity", &Holder::rarity)
                                                 .Add("version", &Holder::version);
    return table;
  }
};

Holder Read(const char* json) { return ParseJson<Holder>(json); }

}  // namespace

TEST(Currency, ConversionsAndTheirMessages) {
  EXPECT_EQ(Currency::ToReward("gold"), "bank_gold");
  EXPECT_EQ(Currency::ToReward("pearls"), "bank_pearls");
  EXPECT_EQ(Currency::ExtraLives.ToReward(), "bank_extraLives");
  // ToReward looks up the whole text and its message names ToReward, while FromString below has a
  // message of its own.
  EXPECT_EQ(Message([] { Currency::ToReward("gems"); }), "[CURRENCY] ToReward could not convert currency - [gems]");

  // With a dot in the text, the part after the first dot and before the next one names the
  // currency: x.extraLives.y gives extraLives, and gold.x is refused although it starts with a
  // known name. Case matters, so Gold is refused too.
  struct Case {
    const char* text;
    const char* name;  // "" when refused
  } cases[] = {{"gold", "gold"}, {"a.gold", "gold"}, {"bank.pearls", "pearls"}, {"x.extraLives.y", "extraLives"},
               {"gold.x", ""},   {"Gold", ""},       {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (*c.name) {
      EXPECT_EQ(Currency::FromString(c.text).ToString(), c.name);
    } else {
      // The message quotes the whole text as given, not the part that was looked up.
      EXPECT_EQ(Message([&] { Currency::FromString(c.text); }),
                std::string("[CURRENCY] could not convert currency - [") + c.text + "]");
    }
  }
}

TEST(Currency, JsonReadsNamesOnly) {
  EXPECT_EQ(Read(R"({"currency":"pearls"})").currency, Currency::Pearls);
  // Reading a name must also fill in the reward text, not just a value that compares equal.
  EXPECT_EQ(Read(R"({"currency":"pearls"})").currency.m_CurrencyReward, "bank_pearls");
  auto two = Read(R"({"currencies":["gold","pearls"]})").currencies;
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], Currency::Gold);
  EXPECT_EQ(two[1], Currency::Pearls);

  // No prefix is cut when reading JSON.
  try {
    Read(R"({"currency":"a.gold"})");
    // FAIL ends the test here, so a read that raises nothing cannot pass unnoticed.
    FAIL();
  } catch (const JsonReadError& e) {
    EXPECT_EQ(e.member(), "currency");
    EXPECT_EQ(e.reason(), "[CURRENCY] ToReward could not convert currency - [a.gold]");
  }
  try {
    Read(R"({"currency":5})");
    FAIL();
  } catch (const JsonReadError& e) {
    // The wrong-type message has two spaces before the JSON type and no value after it, unlike the
    // rarity's message, which appends the value.
    EXPECT_EQ(e.reason(), "Unhandled type for currency  integer");
  }
  // An absent version is written as null, an empty list as []. Null does not read back as absent:
  // the reader turns it into the application's version.
  EXPECT_EQ(WriteJson(Holder{Currency::Gold, {}, Rarity::Rare, std::nullopt}).dump(),
            R"({"currency":"gold","currencies":[],"rarity":"rare","version":null})");
}

TEST(Rarity, ValuesNamesAndEquality) {
  EXPECT_EQ(Rarity::FromString("superRare").ToInt(), 20);
  EXPECT_EQ(Rarity::FromInt(30).ToString(), "legendary");
  EXPECT_EQ(Rarity("rare").m_intValue, 10);
  EXPECT_EQ(Message([] { Rarity::FromString("epic"); }), "[RARITY] could not convert rarity - [epic]");
  EXPECT_EQ(Message([] { Rarity::FromInt(15); }), "[RARITY] could not convert rarity - [15]");
  // Only the values are compared.
  EXPECT_EQ(Rarity(), Rarity::Common);
  // The name differs but the value 10 is that of Rare, so the two are equal.
  EXPECT_EQ(Rarity("other", 10), Rarity::Rare);
  EXPECT_FALSE(Rarity::Rare == Rarity::SuperRare);
}

TEST(Rarity, Json) {
  EXPECT_EQ(Read(R"({"rarity":"legendary"})").rarity, Rarity::Legendary);
  // A missing member has no name and equals Common.
  Holder missing = Read("{}");
  EXPECT_EQ(missing.rarity.ToString(), "");
  EXPECT_EQ(missing.rarity, Rarity::Common);

  // A value of the wrong type is appended after the dashes. Null adds no text, so that reason ends
  // in a space. An unknown name passes on the message of FromString unchanged.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"rarity":null})", "Unhandled type for rarity  null -- "},
      {R"({"rarity":10})", "Unhandled type for rarity  integer -- 10"},
      {R"({"rarity":"mythic"})", "[RARITY] could not convert rarity - [mythic]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      Read(c.json);
      // Unlike FAIL, this records the failure without leaving the test, so the remaining cases
      // still run.
      ADD_FAILURE() << "read";
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.member(), "rarity");
      EXPECT_EQ(e.reason(), c.reason);
    }
  }
  // A nameless rarity writes as null: the reader then refuses it.
  EXPECT_TRUE(WriteJson(missing)["rarity"].is_null());
}

TEST(GameVersion, ParsingAndEquality) {
  EXPECT_EQ(GameVersion("1.0.1"), GameVersion("1.0.1"));
  // A part that was not given is not the same as zero. The build of 1.0 below reads as -1 for that
  // reason.
  EXPECT_FALSE(GameVersion("1.0.1") == GameVersion("1.0.1.0"));
  EXPECT_TRUE(GameVersion("1.0.1") == "1.0.1");
  EXPECT_EQ(GameVersion("1.0").version().build, -1);
  EXPECT_EQ(GameVersion("1.2.3.4").version().revision, 4);
  // A version needs two to four parts, each a plain number without a sign; empty parts at the
  // start, middle or end are refused.
  for (const char* bad : {"1.x", "1", "1.2.3.4.5", "1..2", "1.2.", ".1", "-1.0", "a.b"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Message([&] { GameVersion v(bad); }), "Failed to get game version");
  }
  engine::Application::SetVersion("2.3.4");
  // An empty text is no error: like the default constructor, it takes the application's version.
  EXPECT_EQ(GameVersion("").ToString(), "2.3.4");
  EXPECT_EQ(GameVersion().version().minor, 3);
  // The text has three parts, so the revision 4 is dropped.
  EXPECT_EQ(GameVersion(GameVersion::Version{1, 2, 3, 4}).ToString(), "1.2.3");
  EXPECT_FALSE(GameVersion("1.0").Equals(nullptr));
}

// Null reaches the version's reader and gives the application's version, while a missing member
// never does and leaves the optional empty.
TEST(GameVersion, JsonNullIsTheApplicationVersion) {
  engine::Application::SetVersion("3.1.0");
  EXPECT_EQ(Read(R"({"version":null})").version, GameVersion("3.1.0"));
  EXPECT_EQ(Read(R"({"version":"1.0.2"})").version, GameVersion("1.0.2"));
  EXPECT_FALSE(Read("{}").version.has_value());
  try {
    Read(R"({"version":7})");
    FAIL();
  } catch (const JsonReadError& e) {
    EXPECT_EQ(e.reason(), "Unhandled type for GameVersionConverter  integer -- 7");
  }
  try {
    Read(R"({"version":"1.x"})");
    FAIL();
  } catch (const JsonReadError& e) {
    // The constructor's own message becomes the reason as it stands.
    EXPECT_EQ(e.reason(), "Failed to get game version");
  }
}

TEST(EquipmentSlot, NamesNumbersAndMessages) {
  // Slot works both ways: a name gives its number from 0 to 2, and a number gives its name.
  EXPECT_EQ(EquipmentSlot::Slot("armour"), 1);
  EXPECT_EQ(EquipmentSlot::Slot(2), "accessory");
  EXPECT_EQ(EquipmentSlot::FromString("weapon").ToInt(), 0);
  EXPECT_EQ(EquipmentSlot::Accessory.m_Slot, "accessory");
  EXPECT_EQ(Message([] { EquipmentSlot::Slot("hat"); }), "[EquipmentSlot] Slot could not convert EquipmentSlot - [hat]");
  EXPECT_EQ(Message([] { EquipmentSlot::Slot(3); }), "[EquipmentSlot] Slot could not convert EquipmentSlot - [3]");
  // FromString leaves the word Slot out of its message, so the two refusals can be told apart.
  EXPECT_EQ(Message([] { EquipmentSlot::FromString("hat"); }), "[EquipmentSlot] could not convert EquipmentSlot - [hat]");
}

TEST(GashaType, TwoInstancesComparedByIdentity) {
  // Addresses are compared because FromString must hand back the shared instance; an equal copy
  // would fail here.
  EXPECT_EQ(&GashaType::FromString("premium"), &GashaType::Premium);
  EXPECT_EQ(&GashaType::FromString("standard"), &GashaType::Standard);
  EXPECT_EQ(GashaType::ToString(&GashaType::Premium), "premium");
  EXPECT_EQ(Message([] { GashaType::FromString("gold"); }), "[GashaType] could not convert gasha - [gold]");
  EXPECT_EQ(Message([] { GashaType::ToString(nullptr); }), "[GashaType] Cannot convert a NULL type");
}

TEST(EntityType, CutsAPrefix) {
  EXPECT_EQ(EntityType::FromString("enemy.boss"), EntityType::Boss);
  EXPECT_EQ(EntityType::FromString("player").ToString(), "player");
  // Only a refusal with some message is required here; the wording is left open.
  EXPECT_NE(Message([] { EntityType::FromString("ghost"); }), "");
}

TEST(TypesExtension, DeviceLanguageToGameLanguage) {
  using S = engine::SystemLanguage;
  // The device language is matched first and the culture only helps where that gives no game
  // language. Vietnamese with hi stays Vietnamese, while Arabic with ta becomes Hindi. The culture
  // is accepted in capitals as well, and whatever is left falls back to English.
  struct Case {
    S device;
    const char* culture;
    GameLanguage game;
  } cases[] = {
      {S::Chinese, "", GameLanguage::ChineseSimplified},   {S::ChineseSimplified, "", GameLanguage::ChineseSimplified},
      {S::ChineseTraditional, "", GameLanguage::ChineseTraditional},
      {S::Portuguese, "", GameLanguage::Portugese},        {S::Vietnamese, "hi", GameLanguage::Vietnamese},
      {S::Russian, "", GameLanguage::English},             {S::Japanese, "ja", GameLanguage::English},
      {S::Unknown, "hi", GameLanguage::Hindi},             {S::Unknown, "KOK", GameLanguage::Hindi},
      {S::Arabic, "ta", GameLanguage::Hindi},              {S::Arabic, "ar", GameLanguage::English},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.device));
    EXPECT_EQ(TypesExtension::Convert(c.device, c.culture), c.game);
  }
  EXPECT_EQ(Core::EnumName(GameLanguage::Portugese), "Portugese");
}

TEST(Rarity, ColourByValueBand) {
  const engine::Color white{1, 1, 1, 1}, blue{0, 0, 1, 1}, red{1, 0, 0, 1};
  // The rows sit on the edges of the bands: up to 0 is white, 1 to 10 blue, 11 to 20 red.
  // Legendary, at 30, is gold, and 31 is white again.
  struct Case {
    int value;
    engine::Color colour;
  } cases[] = {{-5, white}, {0, white}, {1, blue}, {10, blue}, {11, red}, {20, red}, {31, white}};
  for (const auto& c : cases) EXPECT_EQ(Rarity::Color(Rarity("x", c.value)), c.colour) << c.value;
  engine::Color gold = Rarity::Color(Rarity::Legendary);
  EXPECT_FLOAT_EQ(gold.g, 0.92156863f);
  EXPECT_FLOAT_EQ(gold.b, 0.015686275f);
}

TEST(ColorConverter, ReadsComponentTexts) {
  // Components are divided by 255, so 51 gives 0.2. A negative one becomes 0, but there is no
  // upper limit: 510 gives 2. Missing colour parts count as 0 and a missing alpha as 1, and the
  // brackets may be left out.
  struct Case {
    const char* text;
    engine::Color colour;
  } cases[] = {
      {"[255,128,0]", {1, 128.0f / 255, 0, 1}},
      {"[0,0,0,0]", {0, 0, 0, 0}},
      {"[10,20,30]", {10.0f / 255, 20.0f / 255, 30.0f / 255, 1}},
      {"[510, -4, 255]", {2, 0, 1, 1}},
      {"[255]", {1, 0, 0, 1}},
      {"255,255,255,51", {1, 1, 1, 0.2f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Color read = ColorConverter::ReadColor(Json(c.text));
    EXPECT_FLOAT_EQ(read.r, c.colour.r);
    EXPECT_FLOAT_EQ(read.g, c.colour.g);
    EXPECT_FLOAT_EQ(read.b, c.colour.b);
    EXPECT_FLOAT_EQ(read.a, c.colour.a);
  }
  EXPECT_NEAR(ColorConverter::ReadColor(Json("[255,128,0]")).g, 0.502f, 0.0005f);
  EXPECT_EQ(Message([] { ColorConverter::ReadColor(Json("[1,2,3,4,5]")); }),
            "Cannot convert a color with 5 elements or more");
  EXPECT_NE(Message([] { ColorConverter::ReadColor(Json(5)); }), "");
  EXPECT_NE(Message([] { ColorConverter::ReadColor(Json("[1,x,3]")); }), "");
  // Writing does not scale by 255 and keeps at most two decimals: 1 stays 1 and 0.125 becomes
  // 0.12.
  EXPECT_EQ(ColorConverter::WriteColor({1, 0.5f, 0.125f, 1}), "[1,0.5,0.12,1]");
}

// Stored settings and the language screen's order rely on these numbers.
TEST(GameLanguage, NumbersAndNamesInValueOrder) {
  EXPECT_EQ(static_cast<int>(GameLanguage::English), 0);
  EXPECT_EQ(static_cast<int>(GameLanguage::ChineseSimplified), 13);
  EXPECT_EQ(static_cast<int>(GameLanguage::None), 14);
  EXPECT_EQ(static_cast<int>(GameLanguage::Hindi), 15);
  // Starts below the first value, 0, so that entry passes too. The strict comparison also catches
  // two entries with the same number.
  int previous = -1;
  for (const auto& entry : EnumEntries(GameLanguage{})) {
    EXPECT_GT(static_cast<int>(entry.value), previous) << entry.name;
    previous = static_cast<int>(entry.value);
  }
  EXPECT_EQ(Core::EnumName(GameLanguage::Hindi), "Hindi");
}
