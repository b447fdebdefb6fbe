#pragma once
// Member tables: how every data model and record class tells the generic code its members.
//
// A class that is read from or written to JSON declares its members once, in declaration order,
// with their marks:
//
//   struct Skin : SharedData {
//     std::shared_ptr<Character> character;   // written as an id, linked after loading
//     std::string icon;
//     int unlockCost = 0;
//     static const MemberTable<Skin>& Members();
//   };
//
//   const MemberTable<Skin>& Skin::Members() {
//     static const MemberTable<Skin> table = MemberTable<Skin>("SkinsDataModel.Skin")
//         .Base<SharedData>()
//         .Add("character", &Skin::character, Mark::Reference)
//         .Add("icon", &Skin::icon)
//         .Add("unlockCost", &Skin::unlockCost);
//     return table;
//   }
//   template class MemberTable<Skin>;          // in the source file, and in the header:
//   extern template class MemberTable<Skin>;   // the table's walks are compiled once, there
//
// That is all a new class needs. Reading (ReadJson), writing (WriteJson), the linking of the game
// database (Resolve, through ResolveWalk) and the patch walk of the user record (JsonTokenUpdate)
// all walk these tables; there is no other per-class JSON code.
//
// Marks:
//   DataSource  on an OrderedDictionary<std::shared_ptr<R>>: its values are the records of type R
//               that other members refer to by id (the keys).
//   Reference   on a std::shared_ptr<R> with R derived from SharedData: written in the file as the
//               id of an R, read as an id-only record and replaced by the real one when linking.
//   NoMerge     a patch that names the member replaces it whole instead of merging into it.
//
// Member types: bool, int, int64_t, float, double, std::string, enumerations with EnumEntries
// (read from their name or number), std::vector, OrderedDictionary, std::optional (null
// when empty), std::shared_ptr (null when empty), other classes with a table, and the value types
// that specialise JsonTraits themselves (Currency, Rarity, GameVersion, colours).
//
// Reading is strict about types (an integer member refuses a string) and names the member path in
// its error, so a damaged file can be reported by file and member. Keys not in the table are
// ignored; members missing from the JSON keep their defaults. A JSON null leaves a value member
// at its default.
//
// The per-type traits, the table and its walks stay in this one header although it is long: they
// are one mechanism whose templates instantiate each other, and every record includes all of it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/enum_name.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

using Json = nlohmann::ordered_json;

class SharedData;
template <class Owner>
class MemberTable;

enum class Mark : unsigned { None = 0, DataSource = 1, Reference = 2, NoMerge = 4 };
constexpr Mark operator|(Mark a, Mark b) {
  return static_cast<Mark>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasMark(Mark set, Mark m) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(m)) != 0;
}

// A refused conversion of a value kind (a currency, rarity, version or colour that is not one).
// The message is the system's own fixed text.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// JSON that does not fit its record: `member()` is the path to the member ("skinData.s1.unlockCost",
// "weaponLevel[2].cost"; empty for the root), `reason()` what was wrong with it.
class JsonReadError : public std::exception {
 public:
  JsonReadError(std::string member, std::string reason);
  const std::string& member() const { return m_member; }
  const std::string& reason() const { return m_reason; }
  const char* what() const noexcept override { return m_what.c_str(); }
  // The error came from inside `part`: the path grows outward as the error leaves each level.
  void Prepend(std::string_view part);

 private:
  void Compose();
  std::string m_member;
  std::string m_reason;
  std::string m_what;
};

[[noreturn]] void ThrowTypeError(const Json& found, std::string_view expected);
// The token kind's name and its value as text (empty when it has none), for converter messages.
std::string TokenKind(const Json& token);
std::string TokenText(const Json& token);

// Enumerations name their members through the framework's EnumEntries (framework/enum_name.h);
// their JSON form is the number, read from the number or the exact name.
using Core::NamedEnum;

// ---- Linking: the walk of Resolve. References and data sources found at any depth are collected
// here in walk order; GameDatabase then gives sources their ids and links the references.
struct DataSourceInfo {
  std::type_index type;
  std::string typeName;
  void* dictionary = nullptr;
  void (*setIds)(void* dictionary) = nullptr;
  std::shared_ptr<SharedData> (*find)(const void* dictionary, std::string_view id) = nullptr;
};

// One pending reference: the id-only record read from the file, the member path that holds it and
// the model it was found in.
struct SharedPropInfo {
  std::shared_ptr<SharedData> Data;
  std::string PropInfo;
  std::string Context;
  void* slot = nullptr;
  void (*assign)(void* slot, const std::shared_ptr<SharedData>& record) = nullptr;
};

class ResolveWalk {
 public:
  // The model the walk is in, for messages about what it finds there.
  void SetContext(std::string model) { m_context = std::move(model); }
  void Push(std::string_view part) { m_path.emplace_back(part); }
  void Pop() { m_path.pop_back(); }
  std::string Path() const;

  template <class R>
  void Source(OrderedDictionary<std::shared_ptr<R>>& dictionary);
  template <class R>
  void Reference(std::shared_ptr<R>& slot);

  // In registration order; the first source registered for a type stays.
  std::vector<DataSourceInfo> sources;
  std::vector<std::pair<std::type_index, std::vector<SharedPropInfo>>> references;

 private:
  std::string m_context;
  std::vector<std::string> m_path;
};

// ---- Per-type JSON behaviour. Specialise for value kinds with a JSON form of their own.
template <class V>
struct JsonTraits;

template <class V>
void ReadValue(const Json& j, V& out) {
  JsonTraits<V>::Read(j, out);
}
template <class V>
void WriteValue(const V& v, Json& out, bool nulls) {
  JsonTraits<V>::Write(v, out, nulls);
}
template <class V>
void WalkValue(V& v, ResolveWalk& walk) {
  if constexpr (requires { JsonTraits<V>::Walk(v, walk); }) JsonTraits<V>::Walk(v, walk);
}
template <class V>
void PreUpdateValue(V& v, const Json& patch) {
  if constexpr (requires { JsonTraits<V>::PreUpdate(v, patch); }) JsonTraits<V>::PreUpdate(v, patch);
}

// ---- The patch merge into a stored document (JsonTokenUpdate::MergeIntoDocument). The document is
// a value's JSON with null members left out; after the merge it is what writing the merged value
// would give, so the file is written from the document without turning it back into a record.
//
// The form a value of type V takes in such a document: read as a V and written back. JSON that
// does not read as a V is kept as it is; the read-back of the whole record then refuses it.
template <class V>
Json DocumentForm(const Json& j) {
  V value{};
  try {
    ReadValue(j, value);
  } catch (const std::exception&) {
    return j;
  }
  Json out;
  WriteValue(value, out, false);
  return out;
}
// Merges `patch` into `target`, the document form of a V: objects member by member, dictionaries
// entry by entry, lists gain the elements they lack; anything else is replaced.
template <class V>
void MergeDocumentValue(Json& target, const Json& patch) {
  if constexpr (requires { JsonTraits<V>::MergeDocument(target, patch); }) {
    JsonTraits<V>::MergeDocument(target, patch);
  } else {
    target = DocumentForm<V>(patch);
  }
}

template <>
struct JsonTraits<bool> {
  static void Read(const Json& j, bool& out);
  static void Write(bool v, Json& out, bool) { out = v; }
};
template <>
struct JsonTraits<int> {
  static void Read(const Json& j, int& out);
  static void Write(int v, Json& out, bool) { out = v; }
};
template <>
struct JsonTraits<int64_t> {
  static void Read(const Json& j, int64_t& out);
  static void Write(int64_t v, Json& out, bool) { out = v; }
};
template <>
struct JsonTraits<float> {
  static void Read(const Json& j, float& out);
  static void Write(float v, Json& out, bool);
};
template <>
struct JsonTraits<double> {
  static void Read(const Json& j, double& out);
  static void Write(double v, Json& out, bool) { out = v; }
};
template <>
struct JsonTraits<std::string> {
  static void Read(const Json& j, std::string& out);
  static void Write(const std::string& v, Json& out, bool) { out = v; }
};

template <NamedEnum E>
struct JsonTraits<E> {
  static void Read(const Json& j, E& out) {
    if (j.is_string()) {
      if (auto v = Core::EnumFromName<E>(j.get_ref<const std::string&>())) {
        out = *v;
        return;
      }
    } else if (j.is_number_integer()) {
      auto n = j.get<int64_t>();
      for (const auto& e : EnumEntries(E{})) {
        if (static_cast<int64_t>(e.value) == n) {
          out = e.value;
          return;
        }
      }
    }
    throw JsonReadError("", "no such value: " + TokenText(j));
  }
  static void Write(E v, Json& out, bool) { out = static_cast<int64_t>(v); }
};

template <class V>
struct JsonTraits<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) ThrowTypeError(j, "array");
    out.resize(j.size());
    for (size_t i = 0; i < out.size(); ++i) {
      try {
        ReadValue(j[i], out[i]);
      } catch (JsonReadError& e) {
        e.Prepend("[" + std::to_string(i) + "]");
        throw;
      } catch (const std::exception& e) {
        throw JsonReadError("[" + std::to_string(i) + "]", e.what());
      }
    }
  }
  static void Write(const std::vector<V>& v, Json& out, bool nulls) {
    out = Json::array();
    auto& arr = out.get_ref<Json::array_t&>();
    arr.reserve(v.size());
    for (const auto& e : v) WriteValue(e, arr.emplace_back(), nulls);
  }
  static void Walk(std::vector<V>& v, ResolveWalk& walk) {
    for (size_t i = 0; i < v.size(); ++i) {
      walk.Push("[" + std::to_string(i) + "]");
      WalkValue(v[i], walk);
      walk.Pop();
    }
  }
  static void MergeDocument(Json& target, const Json& patch) {
    if (!target.is_array() || !patch.is_array()) {
      target = DocumentForm<std::vector<V>>(patch);
      return;
    }
    for (const auto& element : patch) {
      Json form = DocumentForm<V>(element);
      if (std::find(target.begin(), target.end(), form) == target.end()) target.push_back(std::move(form));
    }
  }
  // Elements by index; a patch array longer than the list stops at the list's end.
  static void PreUpdate(std::vector<V>& v, const Json& patch) {
    if (!patch.is_array()) return;
    for (size_t i = 0; i < patch.size() && i < v.size(); ++i) {
      if (patch[i].is_structured()) PreUpdateValue(v[i], patch[i]);
    }
  }
};

void AppendMember(Json& object, std::string_view key, Json&& value);

template <class V>
struct JsonTraits<OrderedDictionary<V>> {
  static void Read(const Json& j, OrderedDictionary<V>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_object()) ThrowTypeError(j, "object");
    out.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
      V value{};
      try {
        ReadValue(it.value(), value);
      } catch (JsonReadError& e) {
        e.Prepend(it.key());
        throw;
      } catch (const std::exception& e) {
        throw JsonReadError(it.key(), e.what());
      }
      out.Set(it.key(), std::move(value));
    }
  }
  static void Write(const OrderedDictionary<V>& v, Json& out, bool nulls) {
    out = Json::object();
    out.get_ref<Json::object_t&>().reserve(v.size());
    for (const auto& [key, value] : v) {
      Json element;
      WriteValue(value, element, nulls);
      if (element.is_null() && !nulls) continue;
      AppendMember(out, key, std::move(element));
    }
  }
  static void Walk(OrderedDictionary<V>& v, ResolveWalk& walk) {
    for (auto& [key, value] : v) {
      walk.Push(key);
      WalkValue(value, walk);
      walk.Pop();
    }
  }
  // New keys go last, as a dictionary adds them.
  static void MergeDocument(Json& target, const Json& patch) {
    if (!target.is_object() || !patch.is_object()) {
      target = DocumentForm<OrderedDictionary<V>>(patch);
      return;
    }
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      if (it.value().is_null()) continue;  // a null in the patch changes nothing
      auto existing = target.find(it.key());
      if (existing != target.end()) {
        MergeDocumentValue<V>(*existing, it.value());
        continue;
      }
      Json form = DocumentForm<V>(it.value());
      if (!form.is_null()) AppendMember(target, it.key(), std::move(form));
    }
  }
  static void PreUpdate(OrderedDictionary<V>& v, const Json& patch) {
    if (!patch.is_object()) return;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      if (!it.value().is_structured()) continue;
      if (V* value = v.Find(it.key())) PreUpdateValue(*value, it.value());
    }
  }
};

// What a member that may hold nothing (an optional, a shared pointer) does beyond reading: an
// empty one writes as null and takes a patch's value whole, a held one passes everything on.
template <class Nullable, class V>
struct NullableJsonTraits {
  static void Write(const Nullable& v, Json& out, bool nulls) {
    if (v) {
      WriteValue(*v, out, nulls);
    } else {
      out = nullptr;
    }
  }
  static void Walk(Nullable& v, ResolveWalk& walk) {
    if (v) WalkValue(*v, walk);
  }
  static void MergeDocument(Json& target, const Json& patch) {
    if (target.is_null()) {
      target = DocumentForm<Nullable>(patch);
    } else {
      MergeDocumentValue<V>(target, patch);
    }
  }
  static void PreUpdate(Nullable& v, const Json& patch) {
    if (v) PreUpdateValue(*v, patch);
  }
};

template <class V>
struct JsonTraits<std::optional<V>> : NullableJsonTraits<std::optional<V>, V> {
  static void Read(const Json& j, std::optional<V>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    ReadValue(j, out.emplace());
  }
};

template <class V>
struct JsonTraits<std::shared_ptr<V>> : NullableJsonTraits<std::shared_ptr<V>, V> {
  static void Read(const Json& j, std::shared_ptr<V>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    auto value = std::make_shared<V>();
    ReadValue(j, *value);
    out = std::move(value);
  }
};

// A read of a stored document as the record it was written from, while one of these lives on the
// thread. Writing leaves null members out, so a member the document lacks reads as its default
// written with nulls would (a missing version as the application's; a chest without rarity is
// refused). `differs` tells that the document is not what writing the record read from it gives
// (a member it lacks reads as a value, a key no member knows, members out of order), so the record
// has to be written afresh.
class StoredDocumentRead {
 public:
  StoredDocumentRead() : m_previous(s_active) { s_active = this; }
  ~StoredDocumentRead() { s_active = m_previous; }
  StoredDocumentRead(const StoredDocumentRead&) = delete;
  StoredDocumentRead& operator=(const StoredDocumentRead&) = delete;
  static StoredDocumentRead* Active() { return s_active; }

  bool differs = false;

 private:
  StoredDocumentRead* m_previous;
  static inline thread_local StoredDocumentRead* s_active = nullptr;
};

// ---- Classes with a member table.
template <class T>
concept Record = requires {
  { T::Members() } -> std::same_as<const MemberTable<T>&>;
};

template <class Owner>
class MemberTable {
 public:
  // What the generic code can do with one member of an Owner.
  struct Access {
    virtual ~Access() = default;
    virtual void Read(Owner& owner, const Json& j) const = 0;
    virtual void Write(const Owner& owner, Json& out, bool nulls) const = 0;
    virtual void Walk(Owner& owner, ResolveWalk& walk) const = 0;
    virtual void PreUpdate(Owner& owner, const Json& patch) const = 0;
    virtual void Reset(Owner& owner) const = 0;
    virtual void Copy(const Owner& from, Owner& to) const = 0;
    // The document merge of this member: `target` is its value in the document (null when the
    // document lacks it), `patch` the patch's value for it.
    virtual void MergeDocument(Json& target, const Json& patch) const = 0;
    // A NoMerge member's: the patch merged into the member's default.
    virtual void ReplaceDocument(Json& target, const Json& patch) const = 0;
  };
  struct Member {
    std::string_view name;
    Mark marks;
    std::shared_ptr<const Access> access;
  };

  explicit MemberTable(std::string_view className) : m_className(className) {}

  // The members of a base class come first, as they are declared first.
  template <Record B>
    requires std::derived_from<Owner, B>
  MemberTable& Base() {
    for (const auto& m : B::Members().members()) {
      m_members.push_back({m.name, m.marks, std::make_shared<BaseAccess<B>>(m.access)});
    }
    if (auto hook = B::Members().m_afterRead) m_baseHooks.push_back([hook](Owner& o) { hook(o); });
    return *this;
  }

  template <class V>
  MemberTable& Add(std::string_view name, V Owner::*field, Mark marks = Mark::None) {
    std::shared_ptr<const Access> access;
    if (HasMark(marks, Mark::Reference)) {
      access = MakeReference(field);
    } else if (HasMark(marks, Mark::DataSource)) {
      access = MakeSource(field);
    } else {
      access = std::make_shared<FieldAccess<V>>(field);
    }
    m_members.push_back({name, marks, std::move(access)});
    return *this;
  }

  // Runs after a record has been read (derived values); it may refuse the record by throwing.
  MemberTable& AfterRead(void (*hook)(Owner&)) {
    m_afterRead = hook;
    return *this;
  }

  std::string_view className() const { return m_className; }
  const std::vector<Member>& members() const { return m_members; }

  const Member* Find(std::string_view name) const {
    size_t hint = 0;
    return Find(name, hint);
  }

  // The walks over the members. Defined below the class, so that a record's header can declare
  // them instantiated elsewhere (`extern template class MemberTable<T>;`) and its source file
  // instantiates them once (`template class MemberTable<T>;`).
  void Read(const Json& j, Owner& out) const;
  void Write(const Owner& v, Json& out, bool nulls) const;
  void Walk(Owner& v, ResolveWalk& walk) const;

  // The clearing walk before a merge: a NoMerge member that the patch names is reset; the walk
  // goes on into the members that the patch names with an object or an array.
  void PreUpdate(Owner& v, const Json& patch) const;

  // The document merge of an object of this class: the members the patch names merge (a NoMerge
  // member is replaced); a member the document lacked takes its place in declaration order. Keys
  // that are not members are passed over, as reading would drop them.
  void MergeDocument(Json& target, const Json& patch) const;

  // The read of `document` under the active StoredDocumentRead after `patch` was merged into it,
  // when `asRead` is what that read gave of the document before the merge and found nothing that
  // differs there: only the members the patch names are read again (in declaration order, as a
  // whole read meets them), the others are `asRead`'s, which the unchanged JSON would read back
  // to. False, with nothing read, when no such read is active or the table has after-read hooks
  // (their result may depend on every member).
  bool ReadMergedMembers(const Json& document, const Json& patch, const Owner& asRead, Owner& out) const;

 private:
  void ReadMember(const Member& m, Owner& out, const Json& value) const;
  // Members come in declaration order in a document this table wrote; each is seen once.
  void NoteStored(StoredDocumentRead& stored, const Member* m, std::vector<char>& seen) const;
  // A member the document lacks holds its default; it is read back from the default as the writer emits it
  // with nulls, as the record it was read into would be written.
  void ReadAbsentAsWritten(StoredDocumentRead& stored, Owner& out, const std::vector<char>& seen) const;
  void ReadAbsentMember(StoredDocumentRead& stored, const Member& m, Owner& out) const;
  void PutInDeclarationOrder(Json& object) const;

 private:
  template <class>
  friend class MemberTable;

  // Keys usually come in declaration order, so the search starts after the last match.
  const Member* Find(std::string_view name, size_t& hint) const;

  template <class V>
  struct FieldAccess : Access {
    explicit FieldAccess(V Owner::*f) : field(f) {}
    V Owner::*field;
    void Read(Owner& o, const Json& j) const override { ReadValue(j, o.*field); }
    void Write(const Owner& o, Json& out, bool nulls) const override { WriteValue(o.*field, out, nulls); }
    void Walk(Owner& o, ResolveWalk& walk) const override { WalkValue(o.*field, walk); }
    void PreUpdate(Owner& o, const Json& patch) const override { PreUpdateValue(o.*field, patch); }
    void Reset(Owner& o) const override { o.*field = V{}; }
    void Copy(const Owner& from, Owner& to) const override { to.*field = from.*field; }
    void MergeDocument(Json& target, const Json& patch) const override { MergeDocumentValue<V>(target, patch); }
    void ReplaceDocument(Json& target, const Json& patch) const override {
      Json base;
      WriteValue(V{}, base, false);
      MergeDocumentValue<V>(base, patch);
      target = std::move(base);
    }
  };

  // A reference: a string is an id-only record; a JSON null an empty record without id.
  template <class R>
  struct ReferenceAccess : FieldAccess<std::shared_ptr<R>> {
    using FieldAccess<std::shared_ptr<R>>::FieldAccess;
    void Read(Owner& o, const Json& j) const override {
      auto record = std::make_shared<R>();
      if (j.is_string()) {
        record->SetID(j.get_ref<const std::string&>());
      } else if (!j.is_null()) {
        ThrowTypeError(j, "string (an id)");
      }
      o.*(this->field) = std::move(record);
    }
    void Write(const Owner& o, Json& out, bool) const override {
      const auto& record = o.*(this->field);
      if (record) {
        out = record->ID;
      } else {
        out = nullptr;
      }
    }
    void Walk(Owner& o, ResolveWalk& walk) const override {
      if (o.*(this->field)) walk.Reference(o.*(this->field));
    }
    // An id replaces the id.
    void MergeDocument(Json& target, const Json& patch) const override { target = patch; }
    void ReplaceDocument(Json& target, const Json& patch) const override { target = patch; }
  };

  template <class R>
  struct SourceAccess : FieldAccess<OrderedDictionary<std::shared_ptr<R>>> {
    using FieldAccess<OrderedDictionary<std::shared_ptr<R>>>::FieldAccess;
    void Walk(Owner& o, ResolveWalk& walk) const override {
      walk.Source(o.*(this->field));
      WalkValue(o.*(this->field), walk);
    }
  };

  template <class B>
  struct BaseAccess : Access {
    explicit BaseAccess(std::shared_ptr<const typename MemberTable<B>::Access> a) : inner(std::move(a)) {}
    std::shared_ptr<const typename MemberTable<B>::Access> inner;
    void Read(Owner& o, const Json& j) const override { inner->Read(o, j); }
    void Write(const Owner& o, Json& out, bool nulls) const override { inner->Write(o, out, nulls); }
    void Walk(Owner& o, ResolveWalk& walk) const override { inner->Walk(o, walk); }
    void PreUpdate(Owner& o, const Json& patch) const override { inner->PreUpdate(o, patch); }
    void Reset(Owner& o) const override { inner->Reset(o); }
    void Copy(const Owner& from, Owner& to) const override { inner->Copy(from, to); }
    void MergeDocument(Json& target, const Json& patch) const override { inner->MergeDocument(target, patch); }
    void ReplaceDocument(Json& target, const Json& patch) const override { inner->ReplaceDocument(target, patch); }
  };

  // Marks are given at run time for a readable table; a mark on a member of the wrong type is a
  // programming error reported when the table is built (at the first use of the class).
  template <class V>
  std::shared_ptr<const Access> MakeReference(V Owner::*field) const {
    if constexpr (requires { typename V::element_type; }) {
      using R = typename V::element_type;
      if constexpr (std::is_same_v<V, std::shared_ptr<R>> && std::is_base_of_v<SharedData, R>) {
        return std::make_shared<ReferenceAccess<R>>(field);
      }
    }
    throw std::logic_error(std::string(m_className) + ": a reference is a std::shared_ptr of a SharedData record");
  }

  template <class V>
  std::shared_ptr<const Access> MakeSource(V Owner::*field) const {
    if constexpr (requires { typename V::value_type::second_type::element_type; }) {
      using R = typename V::value_type::second_type::element_type;
      if constexpr (std::is_same_v<V, OrderedDictionary<std::shared_ptr<R>>> && std::is_base_of_v<SharedData, R>) {
        return std::make_shared<SourceAccess<R>>(field);
      }
    }
    throw std::logic_error(std::string(m_className) +
                           ": a data source is an OrderedDictionary of std::shared_ptr SharedData records");
  }

  std::string_view m_className;
  std::vector<Member> m_members;
  void (*m_afterRead)(Owner&) = nullptr;
  std::vector<std::function<void(Owner&)>> m_baseHooks;
};

template <class Owner>
void MemberTable<Owner>::Read(const Json& j, Owner& out) const {
  if (!j.is_object()) ThrowTypeError(j, "object");
  StoredDocumentRead* stored = StoredDocumentRead::Active();
  std::vector<char> seen(stored ? m_members.size() : 0, 0);
  size_t hint = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Member* m = Find(it.key(), hint);
    if (stored) NoteStored(*stored, m, seen);
    if (!m) continue;
    ReadMember(*m, out, it.value());
  }
  if (stored) ReadAbsentAsWritten(*stored, out, seen);
  for (const auto& hook : m_baseHooks) hook(out);
  if (m_afterRead) m_afterRead(out);
}

template <class Owner>
void MemberTable<Owner>::ReadMember(const Member& m, Owner& out, const Json& value) const {
  try {
    m.access->Read(out, value);
  } catch (JsonReadError& e) {
    e.Prepend(m.name);
    throw;
  } catch (const std::exception& e) {
    throw JsonReadError(std::string(m.name), e.what());
  }
}

template <class Owner>
void MemberTable<Owner>::NoteStored(StoredDocumentRead& stored, const Member* m, std::vector<char>& seen) const {
  if (!m) {
    stored.differs = true;
    return;
  }
  const size_t index = static_cast<size_t>(m - m_members.data());
  for (size_t later = index + 1; later < seen.size(); ++later) {
    if (seen[later]) stored.differs = true;
  }
  seen[index] = 1;
}

template <class Owner>
void MemberTable<Owner>::ReadAbsentAsWritten(StoredDocumentRead& stored, Owner& out,
                                             const std::vector<char>& seen) const {
  for (size_t i = 0; i < m_members.size(); ++i) {
    if (!seen[i]) ReadAbsentMember(stored, m_members[i], out);
  }
}

template <class Owner>
void MemberTable<Owner>::ReadAbsentMember(StoredDocumentRead& stored, const Member& m, Owner& out) const {
  Json form;
  m.access->Write(out, form, true);
  ReadMember(m, out, form);
  Json written;
  m.access->Write(out, written, false);
  if (!written.is_null()) stored.differs = true;
}

template <class Owner>
bool MemberTable<Owner>::ReadMergedMembers(const Json& document, const Json& patch, const Owner& asRead,
                                           Owner& out) const {
  StoredDocumentRead* stored = StoredDocumentRead::Active();
  if (!stored || m_afterRead || !m_baseHooks.empty() || !document.is_object() || !patch.is_object()) return false;
  std::vector<char> named(m_members.size(), 0);
  size_t hint = 0;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it.value().is_null()) continue;  // the merge left it as it was
    if (const Member* m = Find(it.key(), hint)) named[static_cast<size_t>(m - m_members.data())] = 1;
  }
  out = Owner{};  // a whole read reads into a fresh record
  for (size_t i = 0; i < m_members.size(); ++i) {
    const Member& m = m_members[i];
    if (!named[i]) {
      m.access->Copy(asRead, out);
      continue;
    }
    auto value = document.find(m.name);
    if (value != document.end()) {
      ReadMember(m, out, *value);
    } else {
      ReadAbsentMember(*stored, m, out);
    }
  }
  return true;
}

template <class Owner>
void MemberTable<Owner>::MergeDocument(Json& target, const Json& patch) const {
  if (!target.is_object() || !patch.is_object()) {
    target = DocumentForm<Owner>(patch);
    return;
  }
  bool added = false;
  size_t hint = 0;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it.value().is_null()) continue;  // a null in the patch changes nothing
    const Member* m = Find(it.key(), hint);
    if (!m) continue;
    auto existing = target.find(it.key());
    Json fresh;
    Json& slot = existing != target.end() ? *existing : fresh;
    if (HasMark(m->marks, Mark::NoMerge)) {
      m->access->ReplaceDocument(slot, it.value());
    } else {
      m->access->MergeDocument(slot, it.value());
    }
    if (existing == target.end() && !fresh.is_null()) {
      AppendMember(target, m->name, std::move(fresh));
      added = true;
    }
  }
  if (added) PutInDeclarationOrder(target);
}

template <class Owner>
void MemberTable<Owner>::PutInDeclarationOrder(Json& object) const {
  Json ordered = Json::object();
  for (const auto& m : m_members) {
    auto it = object.find(m.name);
    if (it != object.end()) AppendMember(ordered, m.name, std::move(*it));
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!Find(it.key())) AppendMember(ordered, it.key(), std::move(it.value()));
  }
  object = std::move(ordered);
}

template <class Owner>
void MemberTable<Owner>::Write(const Owner& v, Json& out, bool nulls) const {
  out = Json::object();
  out.get_ref<Json::object_t&>().reserve(m_members.size());
  for (const auto& m : m_members) {
    Json value;
    m.access->Write(v, value, nulls);
    if (value.is_null() && !nulls) continue;
    AppendMember(out, m.name, std::move(value));
  }
}

template <class Owner>
void MemberTable<Owner>::Walk(Owner& v, ResolveWalk& walk) const {
  for (const auto& m : m_members) {
    walk.Push(m.name);
    m.access->Walk(v, walk);
    walk.Pop();
  }
}

template <class Owner>
void MemberTable<Owner>::PreUpdate(Owner& v, const Json& patch) const {
  if (!patch.is_object()) return;
  size_t hint = 0;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    const Member* m = Find(it.key(), hint);
    if (!m) continue;
    if (HasMark(m->marks, Mark::NoMerge)) {
      m->access->Reset(v);
    } else if (it.value().is_structured()) {
      m->access->PreUpdate(v, it.value());
    }
  }
}

template <class Owner>
auto MemberTable<Owner>::Find(std::string_view name, size_t& hint) const -> const Member* {
  const size_t n = m_members.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = hint + k;
    if (i >= n) i -= n;
    if (m_members[i].name == name) {
      hint = i + 1 == n ? 0 : i + 1;
      return &m_members[i];
    }
  }
  return nullptr;
}

template <Record T>
struct JsonTraits<T> {
  static void Read(const Json& j, T& out) {
    if (j.is_null()) {
      out = T{};
      return;
    }
    T::Members().Read(j, out);
  }
  static void Write(const T& v, Json& out, bool nulls) { T::Members().Write(v, out, nulls); }
  static void Walk(T& v, ResolveWalk& walk) { T::Members().Walk(v, walk); }
  static void PreUpdate(T& v, const Json& patch) { T::Members().PreUpdate(v, patch); }
  static void MergeDocument(Json& target, const Json& patch) { T::Members().MergeDocument(target, patch); }
};

// ---- Entry points.
// A new T from a JSON object (errors as JsonReadError).
template <Record T>
T ReadJson(const Json& j) {
  T value{};
  T::Members().Read(j, value);
  return value;
}
template <Record T>
void ReadJson(const Json& j, T& out) {
  T::Members().Read(j, out);
}
// A JSON text parsed, then read; a text that is not JSON is a JsonReadError of the root.
Json ParseJsonText(std::string_view text);
template <Record T>
T ParseJson(std::string_view text) {
  return ReadJson<T>(ParseJsonText(text));
}

// The JSON form of a record; with `nulls` false, members whose value is null are left out.
template <class T>
Json WriteJson(const T& value, bool nulls = true) {
  Json out;
  WriteValue(value, out, nulls);
  return out;
}

// ---- ResolveWalk templates.
template <class R>
void ResolveWalk::Source(OrderedDictionary<std::shared_ptr<R>>& dictionary) {
  std::type_index type(typeid(R));
  for (const auto& s : sources) {
    if (s.type == type) return;
  }
  DataSourceInfo info{type, std::string(R::Members().className()), &dictionary, nullptr, nullptr};
  info.setIds = [](void* d) {
    for (auto& [key, record] : *static_cast<OrderedDictionary<std::shared_ptr<R>>*>(d)) {
      if (record) record->SetID(key);
    }
  };
  info.find = [](const void* d, std::string_view id) -> std::shared_ptr<SharedData> {
    for (const auto& [key, record] : *static_cast<const OrderedDictionary<std::shared_ptr<R>>*>(d)) {
      if (key == id) return record;
    }
    return nullptr;
  };
  sources.push_back(std::move(info));
}

template <class R>
void ResolveWalk::Reference(std::shared_ptr<R>& slot) {
  std::type_index type(typeid(R));
  std::vector<SharedPropInfo>* list = nullptr;
  for (auto& [t, l] : references) {
    if (t == type) list = &l;
  }
  if (!list) list = &references.emplace_back(type, std::vector<SharedPropInfo>{}).second;
  SharedPropInfo info;
  info.Data = slot;
  info.PropInfo = Path();
  info.Context = m_context;
  info.slot = &slot;
  info.assign = [](void* s, const std::shared_ptr<SharedData>& record) {
    *static_cast<std::shared_ptr<R>*>(s) = std::static_pointer_cast<R>(record);
  };
  list->push_back(std::move(info));
}

}  // namespace Pelleron
