#pragma once
// The purchase threshold that keeps advert offers away from players who have paid.
namespace Pelleron {

class AppUtility {
 public:
  // The record's purchase count is at least the general setting "minNumPurchases".
  static bool HasPurchasedIAP();
};

}  // namespace Pelleron
