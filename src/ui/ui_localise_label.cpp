#include "ui/ui_localise_label.h"

#include "framework/localisation_db.h"

namespace Pelleron {

UILocaliseLabel::UILocaliseLabel(const UILocaliseLabel& other)
    : UITextBase(other),
      OnRefresh(other.OnRefresh),
      m_Key(other.m_Key),
      m_Value(other.m_Value),
      m_Args(other.m_Args),
      m_FontDirty(true),
      m_Init(false) {}

void UILocaliseLabel::Awake() {
  UITextBase::Awake();
  if (!m_Init) {
    if (OnRefresh) OnRefresh();
    m_FontDirty = true;
    UpdateText();
    m_Init = true;
  }
  m_Listener = Core::LocalisationDB::OnLanguageChanged.Add([this](bool fontUpdate) { Refresh(fontUpdate); });
}

void UILocaliseLabel::OnDestroy() {
  if (m_Listener) Core::LocalisationDB::OnLanguageChanged.Remove(m_Listener);
  m_Listener = 0;
}

void UILocaliseLabel::SetKey(const std::string& key) {
  m_Key = key;
  UpdateText();
}

void UILocaliseLabel::SetKey(const std::string& key, std::vector<Core::FormatArg> args) {
  m_Key = key;
  m_Args = std::move(args);
  UpdateText();
}

void UILocaliseLabel::SetText(const std::string& text) {
  Init();
  m_Args.clear();
  m_Key.clear();
  if (m_Text) m_Text->SetText(text);
}

void UILocaliseLabel::Refresh(bool fontUpdate) {
  if (OnRefresh) OnRefresh();
  m_FontDirty = fontUpdate;
  UpdateText();
}

void UILocaliseLabel::UpdateText() {
  Init();
  // The language's font is the application object's to give; until a label is told of one, the
  // flag only remembers that it is due.
  if (m_Key.empty()) return;
  m_Value = Core::LocalisationDB::GetString(m_Key);
  if (!m_Text) return;
  m_Text->SetText(m_Args.empty() ? m_Value : Core::Format(m_Value, m_Args));
}

}  // namespace Pelleron
