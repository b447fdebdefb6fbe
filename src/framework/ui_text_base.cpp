/*
 * Picks one text back-end per label and sends its texts through it. Init makes the choice once,
 * from Awake or from the first SetText, whichever comes first. The back-ends forward to the engine
 * component and do nothing when it is missing.
 */
#include "framework/ui_text_base.h"

#include <typeinfo>

#include "platform/log.h"

namespace Pelleron::Core {

void UITextBase::SdfText::SetText(const std::string& text) {
  if (m_Text) m_Text->SetText(text);
}

void UITextBase::SdfText::SetFont(engine::Font* font, const std::vector<engine::Material*>& materials) {
  if (!m_Text || !font || font == m_Text->font()) return;
  auto& sdfFont = dynamic_cast<engine::SdfFont&>(*font);
  engine::Material* current = m_Text->fontSharedMaterial();
  // The weight is read off the old material before the font changes, so a bold label looks for a
  // "Bold" material in the new set.
  const bool bold = current && current->name().find("Bold") != std::string::npos;
  m_Text->SetFont(&sdfFont);
  const char* wanted = bold ? "Bold" : "Regular";
  for (engine::Material* m : materials) {
    if (!m || m->name().find(wanted) == std::string::npos) continue;
    m_Text->SetFontSharedMaterial(std::make_unique<engine::Material>(*m));
    return;
  }
}

void UITextBase::LegacyText::SetText(const std::string& text) {
  if (m_Text) m_Text->SetText(text);
}

void UITextBase::LegacyText::SetFont(engine::Font* font, const std::vector<engine::Material*>&) {
  if (!m_Text) return;
  m_Text->SetFont(font ? &dynamic_cast<engine::LegacyFont&>(*font) : nullptr);
}

void UITextBase::Awake() {
  Init();
  if (!m_Text || !m_Text->IsValid())
    engine::Log::Error("Could not find a text or SdfText component on - " + gameObject()->name());
}

void UITextBase::Init() {
  if (m_InternalInit) return;
  m_InternalInit = true;
  if (auto* sdf = GetComponent<engine::SdfText>()) {
    m_Text = std::make_unique<SdfText>(sdf);
  } else if (!m_Text) {
    // With neither component present this wraps null, so Init still leaves m_Text set and SetText
    // can use it unchecked.
    m_Text = std::make_unique<LegacyText>(GetComponent<engine::LegacyText>());
  }
}

void UITextBase::SetText(const std::string& text) {
  Init();
  m_Text->SetText(text);
}

}  // namespace Pelleron::Core
