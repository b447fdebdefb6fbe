/*
 * Checks how SetID splits a text into Category and ID, and what a record keeps when the text is
 * empty or has no category.
 */
#include <gtest/gtest.h>

#include "data/shared_data.h"
#include "data/weapons_data_model.h"
#include "platform/log.h"

using namespace Pelleron;

TEST(SharedData, SetIdSplitsCategoryAndId) {
  // Only the first two parts count: "a.b.c" gives "a" and "b", and "c" is dropped.
  struct Case {
    const char* id;
    const char* category;
    const char* expectId;
  } cases[] = {{"bank.gold", "bank", "gold"}, {"a.b.c", "a", "b"}, {"gold", "", "gold"}, {".x", "", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    WeaponData record;
    record.SetID(c.id);
    EXPECT_EQ(record.Category, c.category);
    EXPECT_EQ(record.ID, c.expectId);
  }
}

TEST(SharedData, EmptyIdIsLoggedAndChangesNothing) {
  engine::LogCapture log;
  WeaponData record;
  record.ID = "kept";
  record.Category = "cat";
  record.SetID("");
  EXPECT_EQ(record.ID, "kept");
  EXPECT_EQ(record.Category, "cat");
  EXPECT_EQ(log.Messages(engine::LogLevel::Error), std::vector<std::string>{"SharedData missing ID Pelleron.WeaponData"});
}

TEST(SharedData, OneTextKeepsTheCategory) {
  WeaponData record;
  record.SetID("bank.gold");
  // Without a dot only the ID is written, so a reused record keeps the category of its earlier id.
  record.SetID("pearls");
  EXPECT_EQ(record.Category, "bank");
  EXPECT_EQ(record.ID, "pearls");
}
