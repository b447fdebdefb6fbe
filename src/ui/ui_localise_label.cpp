/*
 * Keeps texts in step with the current language. Labels and font followers subscribe to
 * OnLanguageChanged in Awake and unsubscribe in OnDestroy; in between, Refresh records whether the
 * font changed and UpdateText applies font and string. The size group listens to the same event,
 * but only to bring its texts back to one shared font size.
 */
#include "ui/ui_localise_label.h"

#include <algorithm>
#include <stdexcept>

#include "app/app.h"
#include "framework/localisation_db.h"

namespace Pelleron {

namespace {

// The language's font is the application's; a text whose back-end is not an SDF text keeps its
// own, since the language fonts are all SDF fonts.
void ApplyLanguageFont(Core::UITextBase::ITextBehaviour* text) {
  if (!dynamic_cast<Core::UITextBase::SdfText*>(text)) return;
  App* app = App::getInstance();
  if (!app || !app->Font) return;
  std::vector<engine::Material*> materials;
  // Empty material slots are dropped. The text gets raw pointers, while the application's own
  // pointers keep the ownership.
  for (const auto& m : app->FontMaterials)
    if (m) materials.push_back(m.get());
  text->SetFont(app->Font.get(), materials);
}

}  // namespace

// The copy takes over the content but not the life-cycle state: a dirty font and a false m_Init
// make its own Awake do the full set-up. m_Listener stays 0, since with a copied id the copy's
// OnDestroy would remove the original's listener.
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
    // Runs before UpdateText, so a key or arguments set by the callback are already in the first
    // text shown.
    if (OnRefresh) OnRefresh();
    m_FontDirty = true;
    UpdateText();
    m_Init = true;
  }
  m_Listener = Core::LocalisationDB::OnLanguageChanged.Add([this](bool fontUpdate) { Refresh(fontUpdate); });
}

void UILocaliseLabel::OnDestroy() {
  // The listener captures a raw `this`, so it has to go before the label does. An id of 0 means
  // not subscribed, which makes a second call do nothing.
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
  // With the key empty, UpdateText stops after the font step, so a language change leaves the
  // literal text alone.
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
  // The font comes before the test for an empty key, because a label with a literal text must
  // follow the language's font too.
  if (m_FontDirty) {
    m_FontDirty = false;
    ApplyLanguageFont(m_Text.get());
  }
  if (m_Key.empty()) return;
  m_Value = Core::LocalisationDB::GetString(m_Key);
  if (!m_Text) return;
  // Without arguments the string is shown as it is and does not pass through Format.
  m_Text->SetText(m_Args.empty() ? m_Value : Core::Format(m_Value, m_Args));
}

// ---------------------------------------------------------------------------------------------

UILocaliseFont::UILocaliseFont(const UILocaliseFont& other) : UITextBase(other) {}

void UILocaliseFont::Awake() {
  UITextBase::Awake();
  if (!m_Init) {
    m_FontDirty = true;
    UpdateText();
    m_Init = true;
  }
  m_Listener = Core::LocalisationDB::OnLanguageChanged.Add([this](bool fontUpdate) { Refresh(fontUpdate); });
}

void UILocaliseFont::OnDestroy() {
  if (m_Listener) Core::LocalisationDB::OnLanguageChanged.Remove(m_Listener);
  m_Listener = 0;
}

void UILocaliseFont::SetText(const std::string& text) {
  Init();
  if (m_Text) m_Text->SetText(text);
}

void UILocaliseFont::Refresh(bool fontUpdate) {
  m_FontDirty = fontUpdate;
  // The content does not depend on the language, so a change that keeps the font needs no work.
  if (m_FontDirty) UpdateText();
}

void UILocaliseFont::UpdateText() {
  Init();
  if (!m_FontDirty) return;
  m_FontDirty = false;
  ApplyLanguageFont(m_Text.get());
}

// ---------------------------------------------------------------------------------------------

std::string Localise::GetString(const std::string& key) { return Core::LocalisationDB::GetString(key); }

// ---------------------------------------------------------------------------------------------

UIText_SyncSize::UIText_SyncSize(const UIText_SyncSize& other)
    : SceneComponent(other), m_TextListDict(other.m_TextListDict), m_maxSize(other.m_maxSize) {}

void UIText_SyncSize::Awake() {
  if (m_TextListDict.empty()) return;
  // The cache starts from the texts already shown, so a first Set with the same value causes no
  // size pass.
  for (const auto& [key, text] : m_TextListDict) m_CacheValues[key] = text ? text->text() : std::string();
  CalculateSize();
  m_Listener = Core::LocalisationDB::OnLanguageChanged.Add([this](bool fontUpdate) { Refresh(fontUpdate); });
}

void UIText_SyncSize::OnDestroy() {
  if (m_Listener) Core::LocalisationDB::OnLanguageChanged.Remove(m_Listener);
  m_Listener = 0;
}

void UIText_SyncSize::Set(const std::string& key, const std::string& value) {
  const engine::Ref<engine::SdfText>* text = m_TextListDict.Find(key);
  if (!text) throw std::invalid_argument("UIText_SyncSize: no text for the key \"" + key + "\" in " + gameObject()->name());
  if (*text) (*text)->SetText(value);
  std::string& cached = m_CacheValues[key];
  // The text itself is written above in either case; an equal cached value only saves the size
  // pass.
  if (cached == value) return;
  cached = value;
  CalculateSize();
}

void UIText_SyncSize::Refresh(bool /*fontUpdate*/) { CalculateSize(); }

void UIText_SyncSize::CalculateSize() {
  if (m_TextListDict.empty()) return;
  // The first pass raises m_maxSize to the largest size found, the second gives it to the whole
  // group. Sizes 24, 30 and 28 all become 30; a text later set to 20 is brought back to 30.
  for (const auto& [key, text] : m_TextListDict)
    if (text) m_maxSize = std::max(m_maxSize, text->fontSize);
  for (const auto& [key, text] : m_TextListDict)
    if (text) text->fontSize = m_maxSize;
}

}  // namespace Pelleron
