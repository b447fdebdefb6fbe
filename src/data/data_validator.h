#pragma once
// The data validator: loads the game's data set the way the game does, into two independent
// databases, and checks what the code relies on: that every id resolves, that tables are long
// enough for every level that can be reached, that prices can be paid, that the tables the game
// draws from are not empty, that the run's numbers play, that every sprite and template the data
// names is in the bundle it is loaded from, and that the language table has a text for every key
// in every language. `pelleron --validate-data` runs it on the shipped data set.
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Pelleron {

// One broken rule: the data file, the member path in it, the id at fault and what is wrong.
struct DataFailure {
  std::string file;
  std::string member;
  std::string id;
  std::string message;

  std::string ToString() const;
};

// What a bundle holds that the front end asks for by name: its templates and its atlases' sprites.
struct BundleAssets {
  std::set<std::string> templates;
  std::map<std::string, std::set<std::string>> atlases;
};

// The texts of a data set: the text assets of bundle "settings" by asset name, the language table
// "localisation" of bundle "localisation" and the new player's record "default_save" of bundle
// "shared".
struct DataSet {
  std::vector<std::pair<std::string, std::string>> settings;
  std::optional<std::string> localisation;
  std::optional<std::string> defaultSave;
  // Bundles "shared" and "animations" by name, a missing one left out. None when the data set was
  // put together without its bundles: what the data names in them is then not checked.
  std::optional<std::map<std::string, BundleAssets>> bundles;

  // Reads the bundle folders settings/, localisation/ and shared/ under `bundlesDir`; a text asset
  // is a file, named by the file name without its folder. Nothing when the folder cannot be read.
  static std::optional<DataSet> ReadFolder(const std::string& bundlesDir, std::string* error);
  // Takes bundles "shared" and "animations" from the packed bundle files in `packedDir` instead
  // (a missing file left out). False when a file is there but cannot be read.
  bool ReadPackedBundles(const std::string& packedDir, std::string* error);
};

// Every broken rule, in the order the checks run; empty when the data set passes.
std::vector<DataFailure> ValidateDataSet(const DataSet& data);

// The --validate-data mode over the bundle folders under `bundlesDir`, the sprites and templates
// the data names looked up in the packed bundles of `packedDir` when one is given: prints each failure
// on its own line and a summary; 0 when the data set passes, 1 when it does not.
int RunDataValidator(const std::string& bundlesDir, std::ostream& out, const std::string& packedDir = "");

}  // namespace Pelleron
