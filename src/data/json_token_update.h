#pragma once
// A JSON patch of the user record and its merge into a new record.
//
// Members the patch names are set, nested objects merge, arrays gain the patch's elements they
// lack, a null in the patch changes nothing, and a NoMerge member the patch names is replaced
// whole. So no patch removes a dictionary entry except through the record's "loot".
#include <any>
#include <concepts>
#include <cstdint>
#include <memory>

#include "utility/member_table.h"

namespace Pelleron {

// What merging one patch into the record `before` gave: `after`, as MergeThroughDocument would
// make it from `before`. The request layer knows it for every patch it committed (it merged the
// patch into the saved record), so App's record, when it equals that record, takes `after`
// instead of being written, merged and read again.
template <Record T>
struct KnownMerge {
  std::shared_ptr<const T> before;
  std::shared_ptr<const T> after;
};

class JsonTokenUpdate {
 public:
  explicit JsonTokenUpdate(Json tokenUpdate) : token(std::move(tokenUpdate)) {}
  // `merged` holds a std::shared_ptr<const KnownMerge<T>> of this very patch.
  JsonTokenUpdate(Json tokenUpdate, std::any merged) : token(std::move(tokenUpdate)), known(std::move(merged)) {}

  // A new record with the patch merged in. The record passed in is never changed, so a patch that
  // does not fit (JsonReadError from the read-back) leaves the caller with its record as it was.
  template <Record T>
  T MergeInto(const T& userData) const {
    T copy = userData;
    PreUpdate(token, copy);
    Json merged = WriteJson(copy, true);
    Merge(merged, token);
    return ReadJson<T>(merged);
  }

  // The same merge into `document`, the stored JSON of a T (null members left out): afterwards the
  // document is what writing the merged record gives. The merged document is read back as a T
  // once, as the record it stores, which is returned; a patch that does not fit is a JsonReadError
  // then, and the document is left merged all the same. A document that was not in the written
  // form to begin with (made by hand, or lacking a member that reads as a value) is written afresh
  // from the record.
  //
  // `asRead`, when given, is what reading the document before the merge this way gave, and that
  // read found nothing that differs: then only the members the patch names are read again.
  // `rewritten` tells whether the document was written afresh.
  template <Record T>
  T MergeIntoDocument(Json& document, const T* asRead = nullptr, bool* rewritten = nullptr) const {
    return MergeIntoDocument(token, document, asRead, rewritten);
  }
  // The same for a patch that is not held in a JsonTokenUpdate.
  template <Record T>
  static T MergeIntoDocument(const Json& patch, Json& document, const T* asRead = nullptr, bool* rewritten = nullptr) {
    if (patch.is_object()) JsonTraits<T>::MergeDocument(document, patch);
    StoredDocumentRead stored;
    T merged;
    if (!asRead || !T::Members().ReadMergedMembers(document, patch, *asRead, merged)) merged = ReadJson<T>(document);
    if (stored.differs) document = WriteJson(merged, false);
    if (rewritten) *rewritten = stored.differs;
    return merged;
  }

  // The patch merged into a record held in memory (App's record after a reply): the record is
  // written without nulls, takes the patch as a saved document does, and is read back once, so the
  // merge costs one write and one read and never copies the record. A record equal to the known
  // merge's `before` is given its `after` without either.
  template <Record T>
  T MergeThroughDocument(const T& userData) const {
    if constexpr (std::equality_comparable<T>) {
      auto* merge = std::any_cast<std::shared_ptr<const KnownMerge<T>>>(&known);
      if (merge && *merge && *(*merge)->before == userData) return *(*merge)->after;
    }
    Json document = WriteJson(userData, false);
    if (token.is_object()) JsonTraits<T>::MergeDocument(document, token);
    StoredDocumentRead stored;  // the document is dropped, so one that differs is not written again
    return ReadJson<T>(document);
  }

  // The clearing walk: resets the NoMerge members that `json` names, at any depth.
  template <Record T>
  static void PreUpdate(const Json& json, T& obj) {
    PreUpdateValue(obj, json);
  }

  // The union merge of `patch` into `target`.
  static void Merge(Json& target, const Json& patch);

  // The patch's "clock", or -1 when it has none; a patch that is not an object is an error.
  int64_t ServerTime() const;

  Json token;
  // Empty, or what merging `token` into one record is known to give (see KnownMerge).
  std::any known;
};

}  // namespace Pelleron
