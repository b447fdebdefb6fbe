/*
 * Loads models from a small settings bundle and checks what a lookup answers in each state: it
 * throws before the data is ready, gives null for a known model without a file, and throws for a
 * type that is no model. The DataReady event makes the data available, so it has to follow
 * UseBundles and precede a lookup that should succeed.
 */
#include <gtest/gtest.h>

#include "server_fixture.h"

using namespace server_test;
using Pelleron::DataModels;

namespace {

struct NotAModel {};

class DataModelsTest : public ServerFixture {};

TEST_F(DataModelsTest, BuildsItsOwnDatabaseFromTheSettingsBundleWhenTheDataIsReady) {
  // The second file is found in a folder and in lower case, so neither the path nor the case has
  // to match the type's name.
  UseBundles({{"settings",
               {{"RewardDataModel.txt", R"({"rewards": {"bank_gold": {"type": "bank", "key": "gold"}}})"},
                {"nested/itemsdatamodel.txt", R"({"itemData": {"sword": {"numLevels": 3}}})"},
                {"NotADataModel.txt", R"({"x": 1})"}}}});
  EXPECT_THROW(DataModels::GetModelData<Pelleron::RewardDataModel>(), Pelleron::ServerError);  // not yet
  app->DispatchEvent(Pelleron::SystemEvent::DataReady);
  auto rewards = DataModels::GetModelData<Pelleron::RewardDataModel>();
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->rewards.at("bank_gold")->ID, "bank_gold");  // linked: ids set from the keys
  auto items = DataModels::GetModelData<Pelleron::ItemsDataModel>();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->itemData.at("sword")->numLevels, 3);
  EXPECT_EQ(DataModels::GetModelData<Pelleron::GashaDataModel>(), nullptr);  // no such file
  // Where GetModelData answers null, GetModel throws.
  EXPECT_THROW(Pelleron::RequestServer::GetModel<Pelleron::GashaDataModel>(), Pelleron::ServerError);
  EXPECT_NE(DataModels::instance()->m_GameDB, app->GameDB);  // a copy of its own
}

TEST_F(DataModelsTest, AnyOtherTypeIsNotAModel) {
  UseData({});
  try {
    DataModels::GetModelData<NotAModel>();
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "GetDataModel could not find type NotAModel");
  }
}

}  // namespace
