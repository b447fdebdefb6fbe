/*
 * Turns the stat values of a record into the numbers used by level. The member table reads the
 * written list, and a hook named in that table then derives the scaled and the raw list; the index
 * operator serves the scaled one.
 */
#include "data/stats_upgrade_data_model.h"

#include <stdexcept>

namespace Pelleron {

namespace {

// A record without the list is refused, but an empty list passes and leaves no valid level.
void AfterRead(StatsUpgrade& s) {
  if (!s.values) throw JsonReadError("values", "a stat upgrade needs its \"values\"");
  const bool percentage = s.type == "percentage";
  // Cleared first so that reading into a record a second time replaces the derived values and does
  // not append to them.
  s.Values.clear();
  s.Values.reserve(s.values->size());
  // With type "percentage" a written 25 becomes 0.25; with another type it stays 25.
  for (float v : *s.values) s.Values.push_back(percentage ? v / 100 : v);
  s.RawValues = *s.values;
}

}  // namespace

float StatsUpgrade::operator[](int level) const {
  // Levels count from 0, so three values allow levels 0 to 2.
  if (level < 0 || static_cast<size_t>(level) >= Values.size()) {
    throw std::out_of_range("Index was outside the bounds of the array.");
  }
  return Values[static_cast<size_t>(level)];
}

const MemberTable<StatsUpgrade>& StatsUpgrade::Members() {
  static const MemberTable<StatsUpgrade> table = MemberTable<StatsUpgrade>("StatsUpgrade")
                                                     .Base<SharedData>()
                                                     .Add("values", &StatsUpgrade::values)
                                                     .Add("group", &StatsUpgrade::group)
                                                     .Add("type", &StatsUpgrade::type)
                                                     .AfterRead(AfterRead);
  return table;
}

const MemberTable<StatsUpgradeDataModel>& StatsUpgradeDataModel::Members() {
  static const MemberTable<StatsUpgradeDataModel> table =
      MemberTable<StatsUpgradeDataModel>("StatsUpgradeDataModel")
          .Add("statsUpgrade", &StatsUpgradeDataModel::statsUpgrade, Mark::DataSource);
  return table;
}

template class MemberTable<StatsUpgrade>;
template class MemberTable<StatsUpgradeDataModel>;

}  // namespace Pelleron
