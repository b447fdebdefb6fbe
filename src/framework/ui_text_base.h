#pragma once
// The base of every localised label: it drives whichever text component its object carries, the
// SDF text or the legacy text, through one small interface.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/text.h"

namespace Pelleron::Core {

class UITextBase : public engine::SceneComponent {
 public:
  class ITextBehaviour {
   public:
    virtual ~ITextBehaviour() = default;
    virtual void SetText(const std::string& text) = 0;
    // `font` must be of the component's kind (std::bad_cast otherwise); absent materials are
    // skipped.
    virtual void SetFont(engine::Font* font, const std::vector<engine::Material*>& materials) = 0;
    virtual bool IsValid() const = 0;
  };

  class SdfText : public ITextBehaviour {
   public:
    explicit SdfText(engine::SdfText* text) : m_Text(text) {}
    void SetText(const std::string& text) override;
    void SetFont(engine::Font* font, const std::vector<engine::Material*>& materials) override;
    bool IsValid() const override { return static_cast<bool>(m_Text); }

   private:
    engine::Ref<engine::SdfText> m_Text;
  };

  class LegacyText : public ITextBehaviour {
   public:
    explicit LegacyText(engine::LegacyText* text) : m_Text(text) {}
    void SetText(const std::string& text) override;
    void SetFont(engine::Font* font, const std::vector<engine::Material*>& materials) override;
    bool IsValid() const override { return static_cast<bool>(m_Text); }

   private:
    engine::Ref<engine::LegacyText> m_Text;
  };

  UITextBase() = default;
  UITextBase(const UITextBase& other) : SceneComponent(other) {}  // a copy chooses its own back-end
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UITextBase>(*this); }

  // Creation hook: chooses the back-end, and logs when the object has no text component.
  void Awake() override;
  virtual void SetText(const std::string& text);
  void Init();

  ITextBehaviour* textBehaviour() const { return m_Text.get(); }

 protected:
  std::unique_ptr<ITextBehaviour> m_Text;
  bool m_InternalInit = false;
};

}  // namespace Pelleron::Core
