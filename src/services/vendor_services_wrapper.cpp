/*
 * Starts the engine's online services asynchronously and records in m_IsReady that the start-up
 * callback has run.
 */
#include "services/vendor_services_wrapper.h"

#include "framework/type_name.h"
#include "platform/log.h"
#include "platform/online_services.h"

namespace Pelleron {

void VendorServicesWrapper::Init() { Internal_Init(); }

void VendorServicesWrapper::Internal_Init() {
  engine::ServicesOptions options;
  options.environment = environment;
  engine::Ref<VendorServicesWrapper> self(this);
  // A failed start is silent: nothing else depends on the services.
  engine::OnlineServices::Initialise(options, [self](bool succeeded, const std::string& /*error*/) {
    VendorServicesWrapper* wrapper = self.get();
    if (!wrapper) return;
    if (succeeded) engine::Log::Info(Core::SimpleTypeName(Core::TypeNameOf<VendorServicesWrapper>()) + " Complete");
    // Reached after success and failure alike, so IsReady tells that the attempt has ended, not
    // that the services work.
    wrapper->m_IsReady = true;
  });
}

}  // namespace Pelleron
