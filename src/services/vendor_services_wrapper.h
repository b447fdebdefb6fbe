#pragma once
// Starts the engine vendor's online services once, in the background; nothing waits for it.
#include <string>

#include "framework/singleton.h"

namespace Pelleron {

class VendorServicesWrapper : public Core::Singleton<VendorServicesWrapper> {
 public:
  // Starts the asynchronous start-up and returns at once.
  void Init() override;
  void Internal_Init();

  bool IsReady() const { return m_IsReady; }

  std::string environment = "production";

 private:
  bool m_IsReady = false;
};

}  // namespace Pelleron
