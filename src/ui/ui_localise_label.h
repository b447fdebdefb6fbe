#pragma once
// A text that shows a language-table key in the current language, formatted with its arguments,
// and shows it anew whenever the language changes. An empty key means a literal text is shown.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/scene_dictionaries.h"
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

  // The key a scene or template gives the label; it is shown when the label is created.
  void SetSceneKey(const std::string& key) { m_Key = key; }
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

// A text that keeps its literal content and only follows the language's font.
class UILocaliseFont : public Core::UITextBase {
 public:
  UILocaliseFont() = default;
  UILocaliseFont(const UILocaliseFont& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UILocaliseFont>(*this); }

  void Awake() override;
  void OnDestroy() override;

  void SetText(const std::string& text) override;
  void Refresh(bool fontUpdate);
  void UpdateText();

 protected:
  bool m_FontDirty = true;
  bool m_Init = false;

 private:
  int m_Listener = 0;
};

class Localise {
 public:
  // The key's text in the current language: "" for an empty key, the key itself when missing.
  static std::string GetString(const std::string& key);
};

// Keyed texts kept at one common font size (the currency counters). The size only grows, so a
// longer text in one language keeps its size after a change to another.
class UIText_SyncSize : public engine::SceneComponent {
 public:
  UIText_SyncSize() = default;
  UIText_SyncSize(const UIText_SyncSize& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UIText_SyncSize>(*this); }

  void Awake() override;
  void OnDestroy() override;

  // Shows `value` in the text of `key`; the size is recalculated only when the cached text
  // changes. A key outside the group throws std::invalid_argument.
  void Set(const std::string& key, const std::string& value);
  void Refresh(bool fontUpdate);

  float maxSize() const { return m_maxSize; }

  DictionaryText m_TextListDict;

 private:
  void CalculateSize();

  std::map<std::string, std::string> m_CacheValues;
  float m_maxSize = 0;
  int m_Listener = 0;
};

}  // namespace Pelleron
