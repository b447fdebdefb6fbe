#pragma once
// A text that shows a language-table key in the current language, formatted with its arguments,
// and shows it anew whenever the language changes. An empty key means a literal text is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/text_format.h"
#include "framework/ui_text_base.h"

namespace Pelleron {

class UILocaliseLabel : public Core::UITextBase {
 public:
  UILocaliseLabel() = default;
  UILocaliseLabel(const UILocaliseLabel& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UILocaliseLabel>(*this); }

  void Awake() override;
  void OnDestroy() override;

  // The arguments stay as they were.
  void SetKey(const std::string& key);
  void SetKey(const std::string& key, std::vector<Core::FormatArg> args);
  // A literal text: no key, no arguments.
  void SetText(const std::string& text) override;
  // The language-change listener.
  void Refresh(bool fontUpdate);
  void UpdateText();

  const std::string& key() const { return m_Key; }
  const std::vector<Core::FormatArg>& args() const { return m_Args; }

  std::function<void()> OnRefresh;

 protected:
  std::string m_Key;
  std::string m_Value;
  std::vector<Core::FormatArg> m_Args;
  bool m_FontDirty = true;
  bool m_Init = false;

 private:
  int m_Listener = 0;
};

}  // namespace Pelleron
