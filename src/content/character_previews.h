#pragma once
// The templates of the front end's character previews (bundle "animations") and of their reveal
// effect (bundle "shared").
#include <string>
#include <vector>

namespace Pelleron::Content {

// The characters whose previews the bundle holds, each with its skins beside the default one.
struct PreviewCharacter {
  std::string character;
  std::vector<std::string> skins;
};
const std::vector<PreviewCharacter>& PreviewCharacters();

void RegisterCharacterPreviewTemplates();

}  // namespace Pelleron::Content
