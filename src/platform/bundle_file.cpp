/*
 * Packs a folder into one zip bundle and reads such a bundle back. Packing checks the folder's
 * declarations, gathers and sorts its files, and writes a JSON index as the first entry with the
 * files after it in index order. Reading walks the archive in that same order and accepts it when
 * every entry matches the index in name and size. Both directions pass the declarations through
 * one parser, so a bundle meets the same rules on load as when it was packed. A failure returns
 * false with a reason.
 */
#include "platform/bundle_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/ascii.h"
#include "platform/read_file.h"
#include "platform/json_read.h"

namespace engine {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Read accepts exactly this number, so raising it makes every bundle packed before unreadable
// until it is packed again.
constexpr int kFormat = 1;
// 16 MiB. The other entries are limited by the size the index lists for them; the index itself is
// listed nowhere and needs a fixed limit.
constexpr size_t kMaxIndexSize = 16u << 20;

// --- Reading the declarations -------------------------------------------------------------

bool Fail(std::string* error, const std::string& message) {
  // The message is optional, and the constant false lets callers report and leave in one
  // statement.
  if (error) *error = message;
  return false;
}

bool ReadNameList(const json& value, const std::string& what, std::vector<std::string>* out,
                  std::string* error) {
  if (!value.is_array()) return Fail(error, "\"" + what + "\" must be an array of names");
  // Names are compared with their case, so "Main" and "main" count as two different names here.
  std::set<std::string> seen;
  for (const auto& item : value) {
    if (!item.is_string() || item.get<std::string>().empty())
      return Fail(error, "\"" + what + "\" must hold non-empty names");
    std::string name = item.get<std::string>();
    if (!seen.insert(name).second) return Fail(error, "\"" + what + "\" names \"" + name + "\" twice");
    out->push_back(name);
  }
  return true;
}

// Checks that `object` has only the members in `allowed`.
bool OnlyMembers(const json& object, std::initializer_list<const char*> allowed, const std::string& where,
                 std::string* error) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
    // Refusing unknown members catches misspellings: "pixelPerUnit" would otherwise be ignored and
    // the default used without a word.
    if (!known) return Fail(error, where + ": unknown member \"" + key + "\"");
  }
  return true;
}

bool ReadNumber(const json& object, const char* key, bool required, float* out, const std::string& where,
                std::string* error) {
  auto it = object.find(key);
  // A missing optional member leaves the output alone, so it keeps the default its struct was made
  // with.
  if (it == object.end()) return required ? Fail(error, where + ": \"" + key + "\" is missing") : true;
  // The type test must come first, because asking a JSON string for a double throws.
  if (!it->is_number() || it->get<double>() < 0)
    return Fail(error, where + ": \"" + key + "\" must be a number of at least 0");
  *out = it->get<float>();
  return true;
}

// Calls `read(name, body)` for each member of an object of named objects.
template <class F>
bool ForEachNamed(const json& value, const std::string& what, std::string* error, F read) {
  if (!value.is_object()) return Fail(error, "\"" + what + "\" must be an object of named entries");
  for (const auto& [name, body] : value.items()) {
    // The path to an entry grows with nesting, so errors point at the exact place: an icon inside
    // an atlas is reported as atlases "ui" sprites "icon".
    std::string where = what + " \"" + name + "\"";
    if (name.empty()) return Fail(error, "\"" + what + "\" has an entry without a name");
    if (!body.is_object()) return Fail(error, where + " must be an object");
    if (!read(name, body, where)) return false;
  }
  return true;
}

bool ReadSprite(const std::string& name, const json& body, const std::string& where, SpriteInfo* out,
                std::string* error) {
  out->name = name;
  // A width or height of 0 passes. Pixels per unit may be left out, but a given 0 is refused
  // below, since the shared number check allows it.
  if (!OnlyMembers(body, {"width", "height", "pixelsPerUnit"}, where, error) ||
      !ReadNumber(body, "width", true, &out->width, where, error) ||
      !ReadNumber(body, "height", true, &out->height, where, error) ||
      !ReadNumber(body, "pixelsPerUnit", false, &out->pixelsPerUnit, where, error))
    return false;
  // Sizes in world units divide by it.
  if (!(out->pixelsPerUnit > 0)) return Fail(error, where + ": \"pixelsPerUnit\" must be above 0");
  return true;
}

template <size_t N>
bool ReadVector(const json& value, size_t minSize, std::array<float, N>* out, const std::string& where,
                std::string* error) {
  // Elements the array leaves out keep what the caller put there. With a minimum of 3 and an N of
  // 4 the message reads "an array of 3 to 4 numbers"; when both are 2 it reads "an array of 2
  // numbers".
  if (!value.is_array() || value.size() < minSize || value.size() > N)
    return Fail(error, where + " must be an array of " + std::to_string(minSize) +
                           (minSize == N ? "" : " to " + std::to_string(N)) + " numbers");
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return Fail(error, where + " must hold numbers");
    (*out)[i] = value[i].get<float>();
  }
  return true;
}

bool ReadMaterial(const std::string& name, const json& body, const std::string& where, MaterialInfo* out,
                  std::string* error) {
  out->name = name;
  if (!OnlyMembers(body, {"floats", "colors", "textureOffsets"}, where, error)) return false;
  if (auto it = body.find("floats"); it != body.end()) {
    if (!it->is_object()) return Fail(error, where + ": \"floats\" must be an object");
    for (const auto& [key, v] : it->items()) {
      if (!v.is_number()) return Fail(error, where + ": float \"" + key + "\" must be a number");
      out->floats.emplace_back(key, v.get<float>());
    }
  }
  if (auto it = body.find("colors"); it != body.end()) {
    if (!it->is_object()) return Fail(error, where + ": \"colors\" must be an object");
    for (const auto& [key, v] : it->items()) {
      // The preset alpha of 1 makes a colour of three numbers opaque: [1, 0, 0] becomes 1, 0, 0,
      // 1.
      std::array<float, 4> c{0, 0, 0, 1};
      if (!ReadVector(v, 3, &c, where + ": colour \"" + key + "\"", error)) return false;
      out->colors.emplace_back(key, c);
    }
  }
  if (auto it = body.find("textureOffsets"); it != body.end()) {
    if (!it->is_object()) return Fail(error, where + ": \"textureOffsets\" must be an object");
    for (const auto& [key, v] : it->items()) {
      std::array<float, 2> o{0, 0};
      if (!ReadVector(v, 2, &o, where + ": texture offset \"" + key + "\"", error)) return false;
      out->textureOffsets.emplace_back(key, o);
    }
  }
  return true;
}

bool ReadFont(const std::string& name, const json& body, const std::string& where, FontInfo* out,
              std::string* error) {
  out->name = name;
  if (!OnlyMembers(body, {"type", "material"}, where, error)) return false;
  auto type = body.find("type");
  if (type == body.end() || !type->is_string() || (*type != "sdf" && *type != "legacy"))
    return Fail(error, where + ": \"type\" must be \"sdf\" or \"legacy\"");
  // Settled before the material is looked at, because whether a material is allowed depends on the
  // type.
  out->type = *type == "sdf" ? FontType::Sdf : FontType::Legacy;
  if (auto m = body.find("material"); m != body.end()) {
    if (out->type != FontType::Sdf) return Fail(error, where + ": only an SDF font has a material");
    if (!m->is_string() || m->get<std::string>().empty())
      return Fail(error, where + ": \"material\" must be a material name");
    // Just the name is stored here. Whether such a material exists is checked once the whole
    // description has been read.
    out->material = m->get<std::string>();
  }
  return true;
}

// Writes four numbers whatever was declared, so [1, 0, 0] and [1, 0, 0, 1] end up as the same
// index text.
json ColorJson(const std::array<float, 4>& c) { return json::array({c[0], c[1], c[2], c[3]}); }

// --- Files -------------------------------------------------------------------------------

bool ReadFileBytes(const fs::path& path, std::string* out, std::string* error) {
  if (ReadWholeFile(path.string(), *out) == FileRead::Done) return true;
  return Fail(error, "cannot read " + path.string());
}

bool HiddenName(const fs::path& p) {
  std::string name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

// Frees the handle on every way out of a scope. Freeing also closes an archive that is still open,
// but a destructor cannot report a failed close, so Pack closes explicitly before it relies on the
// file.
struct ArchiveWriter {
  archive* a = archive_write_new();
  ~ArchiveWriter() { archive_write_free(a); }
};
struct ArchiveReader {
  archive* a = archive_read_new();
  ~ArchiveReader() { archive_read_free(a); }
};

bool WriteEntry(archive* a, const std::string& path, const std::string& bytes, std::string* error) {
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), path.c_str());
  // The size has to be set before the header is written, and the data call below must then take
  // exactly that many bytes.
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_mtime(entry.get(), 0, 0);  // the same folder always packs to the same bytes
  // Anything but OK fails the pack, warnings included, which is stricter than the reading side.
  if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
    return Fail(error, "cannot write " + path + ": " + archive_error_string(a));
  // An empty file needs no data call; its header alone makes the entry.
  if (!bytes.empty() && archive_write_data(a, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()))
    return Fail(error, "cannot write " + path + ": " + archive_error_string(a));
  return true;
}

// Reads the current entry's data, refusing more than `limit` bytes.
bool ReadEntryData(archive* a, size_t limit, std::string* out, std::string* error) {
  out->clear();
  char buffer[65536];
  for (;;) {
    la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) return true;
    // Warnings from the library are negative too, so data read with a warning is refused.
    if (n < 0) return Fail(error, archive_error_string(a) ? archive_error_string(a) : "unreadable data");
    // Tested before the append, so the output cannot grow past the limit however far the
    // compressed data expands. An entry listed with 10 bytes fails at the 11th; one with 8 passes
    // here and is left to the caller's size check.
    if (out->size() + static_cast<size_t>(n) > limit) return Fail(error, "an entry is longer than listed");
    out->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

// Starts from an empty description and stops at the first error, so after a failure the output may
// be partly filled and must not be used.
bool BundleDescription::FromJson(const json& value, BundleDescription* out, std::string* error) {
  *out = {};
  if (!value.is_object()) return Fail(error, "the description is not a JSON object");
  for (const auto& [key, v] : value.items()) {
    bool ok = true;
    if (key == "dependencies") {
      ok = ReadNameList(v, key, &out->dependencies, error);
    } else if (key == "scenes") {
      ok = ReadNameList(v, key, &out->scenes, error);
    } else if (key == "templates") {
      ok = ReadNameList(v, key, &out->templates, error);
    } else if (key == "sprites") {
      ok = ForEachNamed(v, key, error, [&](const std::string& n, const json& b, const std::string& w) {
        // The element is added before it is read and filled in place; if reading fails it stays
        // behind half filled, which is harmless as the whole description is then given up.
        return ReadSprite(n, b, w, &out->sprites.emplace_back(), error);
      });
    } else if (key == "atlases") {
      ok = ForEachNamed(v, key, error, [&](const std::string& n, const json& b, const std::string& w) {
        // This reference stays valid through the nested loop because that loop grows the atlas's
        // own sprite list, not the list of atlases.
        AtlasInfo& atlas = out->atlases.emplace_back();
        atlas.name = n;
        if (!OnlyMembers(b, {"sprites"}, w, error)) return false;
        auto sprites = b.find("sprites");
        if (sprites == b.end()) return Fail(error, w + ": \"sprites\" is missing");
        return ForEachNamed(*sprites, w + " sprites", error,
                            [&](const std::string& sn, const json& sb, const std::string& sw) {
                              return ReadSprite(sn, sb, sw, &atlas.sprites.emplace_back(), error);
                            });
      });
    } else if (key == "fonts") {
      ok = ForEachNamed(v, key, error, [&](const std::string& n, const json& b, const std::string& w) {
        return ReadFont(n, b, w, &out->fonts.emplace_back(), error);
      });
    } else if (key == "materials") {
      ok = ForEachNamed(v, key, error, [&](const std::string& n, const json& b, const std::string& w) {
        return ReadMaterial(n, b, w, &out->materials.emplace_back(), error);
      });
    } else if (key == "audioClips") {
      ok = ForEachNamed(v, key, error, [&](const std::string& n, const json& b, const std::string& w) {
        AudioClipInfo& clip = out->audioClips.emplace_back();
        clip.name = n;
        return OnlyMembers(b, {"length"}, w, error) && ReadNumber(b, "length", true, &clip.length, w, error);
      });
    } else {
      ok = Fail(error, "unknown member \"" + key + "\"");
    }
    if (!ok) return false;
  }
  // Has to wait until all members are read: "fonts" may stand before "materials" in the text, and
  // a font's material would then not be known yet.
  for (const FontInfo& font : out->fonts) {
    if (font.material.empty()) continue;
    bool found = std::any_of(out->materials.begin(), out->materials.end(),
                             [&](const MaterialInfo& m) { return m.name == font.material; });
    if (!found) return Fail(error, "fonts \"" + font.name + "\": no material \"" + font.material + "\"");
  }
  return true;
}

// Writes what FromJson accepts, with the sections in a fixed order whatever order they were
// declared in. The text goes into the index and its hash, so moving "fonts" above "sprites" in the
// declarations changes neither; reordering entries inside a section changes both.
json BundleDescription::ToJson() const {
  json out = json::object();
  auto names = [&](const char* key, const std::vector<std::string>& list) {
    if (!list.empty()) out[key] = list;
  };
  auto sprite = [](const SpriteInfo& s) {
    json body{{"width", s.width}, {"height", s.height}};
    // Leaving out the default makes a sprite that states it and one that omits it produce the same
    // index.
    if (s.pixelsPerUnit != SpriteInfo::kDefaultPixelsPerUnit) body["pixelsPerUnit"] = s.pixelsPerUnit;
    return body;
  };
  names("dependencies", dependencies);
  names("scenes", scenes);
  names("templates", templates);
  for (const auto& s : sprites) out["sprites"][s.name] = sprite(s);
  for (const auto& a : atlases) {
    json& body = out["atlases"][a.name];
    // Set even for an atlas without sprites, because FromJson refuses an atlas that lacks this
    // member.
    body["sprites"] = json::object();
    for (const auto& s : a.sprites) body["sprites"][s.name] = sprite(s);
  }
  for (const auto& f : fonts) {
    json body{{"type", f.type == FontType::Sdf ? "sdf" : "legacy"}};
    if (!f.material.empty()) body["material"] = f.material;
    out["fonts"][f.name] = body;
  }
  for (const auto& m : materials) {
    // An explicit object, since a material without properties would otherwise be written as null
    // and be refused when read back.
    json body = json::object();
    for (const auto& [k, v] : m.floats) body["floats"][k] = v;
    for (const auto& [k, c] : m.colors) body["colors"][k] = ColorJson(c);
    for (const auto& [k, o] : m.textureOffsets) body["textureOffsets"][k] = json::array({o[0], o[1]});
    out["materials"][m.name] = body;
  }
  for (const auto& c : audioClips) out["audioClips"][c.name] = json{{"length", c.length}};
  return out;
}

// The target is replaced by a rename after the new bundle is complete, so a failure while
// gathering or writing leaves an earlier bundle in place. All file contents are held in memory at
// once until they are written.
bool BundleFile::Pack(const std::string& folder, const std::string& bundleName, const std::string& outFile,
                      PackResult* result, std::string* error) {
  std::error_code ec;
  const fs::path root(folder);
  if (!fs::is_directory(root, ec)) return Fail(error, folder + " is not a folder");

  BundleDescription description;
  const fs::path declarations = root / kIndexName;
  // The declarations are optional; a folder without them packs as plain files with an empty
  // description.
  if (fs::exists(declarations, ec)) {
    std::string text;
    if (!ReadFileBytes(declarations, &text, error)) return false;
    auto parsed = ReadJsonText<json>(text);
    if (!parsed.ok()) return Fail(error, declarations.string() + ": not valid JSON: " + parsed.Describe());
    std::string reason;
    if (!BundleDescription::FromJson(parsed.value, &description, &reason))
      return Fail(error, declarations.string() + ": " + reason);
  }

  std::vector<BundleFileEntry> files;
  std::map<std::string, std::string> byLowerName;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (HiddenName(it->path())) {
      // Skipping the entry alone would still let the iterator enter a hidden folder and pack the
      // ordinary names inside it.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // Folders get no entry of their own, so an empty folder leaves no trace in the bundle.
    if (!it->is_regular_file()) continue;
    std::string rel = fs::relative(it->path(), root).generic_string();
    // The index takes this name in the archive and carries the declarations under "declared", so
    // the source file must not be packed beside it.
    if (rel == kIndexName) continue;
    // Assets are looked up regardless of case, so "UI/Icon.txt" and "ui/icon.txt" could not be
    // told apart once loaded.
    auto [existing, fresh] = byLowerName.emplace(AsciiLower(rel), rel);
    if (!fresh) return Fail(error, folder + ": \"" + existing->second + "\" and \"" + rel + "\" differ only in case");
    BundleFileEntry& entry = files.emplace_back();
    entry.path = rel;
    if (!ReadFileBytes(it->path(), &entry.bytes, error)) return false;
  }
  // A listing that breaks off ends the loop just as a finished one does; without this test the
  // bundle would be written with files left out.
  if (ec) return Fail(error, "cannot list " + folder + ": " + ec.message());
  // Directory listings come in no fixed order. Sorting fixes the order of the index, the hash and
  // the archive entries, so the same folder gives the same result on each run.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });

  json index{{"format", kFormat}, {"name", bundleName}, {"declared", description.ToJson()}};
  index["files"] = json::array();
  // On reading, this size serves both as the limit while unpacking and as the exact length to
  // expect.
  for (const auto& f : files) index["files"].push_back({{"path", f.path}, {"size", f.bytes.size()}});
  const std::string indexText = index.dump(1, '\t');

  // Covers the index text and the unpacked files, not the zip, so compression has no influence on
  // it. The index holds the bundle's name and declarations, so changing either changes the hash
  // even when no file did.
  Hash128Builder hash;
  hash.AppendField(indexText);
  for (const auto& f : files) {
    hash.AppendField(f.path);
    hash.AppendField(f.bytes);
  }

  const std::string temp = outFile + ".tmp";
  {
    // The inner scope ends the writer before the rename below, so the temporary file is closed by
    // the time it takes its final name.
    ArchiveWriter w;
    archive_write_set_format_zip(w.a);
    archive_write_set_options(w.a, "zip:compression=deflate");
    if (archive_write_open_filename(w.a, temp.c_str()) != ARCHIVE_OK)
      return Fail(error, "cannot write " + temp + ": " + archive_error_string(w.a));
    // Read expects the index as the first entry, because it needs the names and sizes before it
    // meets the files.
    bool ok = WriteEntry(w.a, kIndexName, indexText, error);
    for (size_t i = 0; ok && i < files.size(); ++i) ok = WriteEntry(w.a, files[i].path, files[i].bytes, error);
    // Closing writes the zip's central directory at the end of the file, so an error here leaves
    // the archive as incomplete as a failed entry would.
    if (ok && archive_write_close(w.a) != ARCHIVE_OK)
      ok = Fail(error, "cannot write " + temp + ": " + archive_error_string(w.a));
    if (!ok) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, outFile, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Fail(error, "cannot write " + outFile + ": " + ec.message());
  }
  if (result) {
    result->hash = hash.Result();
    result->dependencies = description.dependencies;
  }
  return true;
}

// Everything is collected in a local object and moved to the output at the very end, so a damaged
// bundle leaves the caller's contents as they were.
bool BundleFile::Read(const std::string& file, BundleContents* out, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Fail(error, "no bundle file " + file);
  ArchiveReader r;
  // Zip is the one format switched on, so a file of another archive kind is reported as damaged.
  archive_read_support_format_zip_seekable(r.a);
  if (archive_read_open_filename(r.a, file.c_str(), 65536) != ARCHIVE_OK)
    return Fail(error, "damaged bundle file " + file + ": " + archive_error_string(r.a));
  auto damaged = [&](const std::string& why) { return Fail(error, "damaged bundle file " + file + ": " + why); };

  archive_entry* entry = nullptr;
  auto next = [&]() {
    int rc = archive_read_next_header(r.a, &entry);
    // An entry that comes with a warning still counts as an entry; its name and size are compared
    // with the index in any case.
    if (rc == ARCHIVE_OK || rc == ARCHIVE_WARN) return 1;
    if (rc == ARCHIVE_EOF) return 0;
    return -1;
  };

  int rc = next();
  if (rc < 0) return damaged(archive_error_string(r.a) ? archive_error_string(r.a) : "unreadable entry");
  // The library may give no name for an entry, and a string cannot be built from null.
  if (rc == 0 || std::string(archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "") != kIndexName)
    return damaged("the index is missing");
  std::string indexText, reason;
  if (!ReadEntryData(r.a, kMaxIndexSize, &indexText, &reason)) return damaged(reason);
  auto readIndex = ReadJsonText<json>(indexText);
  if (!readIndex.ok()) return damaged("the index is not valid JSON: " + readIndex.Describe());
  json& index = readIndex.value;
  if (!index.is_object()) return damaged("the index is not a JSON object");
  // Each member is tested for presence before it is indexed, because indexing a missing one in a
  // changeable JSON object would add it as null. The integer test also turns away a format written
  // as 1.0.
  if (!index.contains("format") || !index["format"].is_number_integer() || index["format"] != kFormat)
    return damaged("unknown format");
  if (!index.contains("name") || !index["name"].is_string()) return damaged("the index has no name");
  if (!index.contains("files") || !index["files"].is_array()) return damaged("the index has no file list");

  BundleContents contents;
  contents.name = index["name"].get<std::string>();
  // An index without "declared" is read as one with no declarations rather than refused.
  if (!BundleDescription::FromJson(index.value("declared", json::object()), &contents.description, &reason))
    return damaged(reason);

  // Index and archive are walked in step: the first listed file must be the entry right after the
  // index, and so on. If "a.txt" and "b.txt" are listed but the archive holds "b.txt" first, the
  // error says that "a.txt" is missing.
  for (const auto& listed : index["files"]) {
    // The size must be an unsigned integer, which shuts out 2.5 and also -1, which would become a
    // huge limit when converted.
    if (!listed.is_object() || !listed.contains("path") || !listed["path"].is_string() ||
        !listed.contains("size") || !listed["size"].is_number_unsigned())
      return damaged("the file list is malformed");
    const std::string path = listed["path"].get<std::string>();
    const size_t size = listed["size"].get<size_t>();
    rc = next();
    if (rc < 0) return damaged(archive_error_string(r.a) ? archive_error_string(r.a) : "unreadable entry");
    if (rc == 0) return damaged("\"" + path + "\" is missing");
    const char* name = archive_entry_pathname(entry);
    if (!name || path != name) return damaged("\"" + path + "\" is missing");
    BundleFileEntry& f = contents.files.emplace_back();
    f.path = path;
    if (!ReadEntryData(r.a, size, &f.bytes, &reason)) return damaged(reason);
    // Longer data has already failed in ReadEntryData, so a difference here means too few bytes,
    // such as 8 where 10 are listed.
    if (f.bytes.size() != size) return damaged("\"" + path + "\" is shorter than listed");
  }
  // After the last listed file the archive must be at its end, so an extra entry makes the whole
  // bundle fail instead of being ignored.
  rc = next();
  if (rc < 0) return damaged(archive_error_string(r.a) ? archive_error_string(r.a) : "unreadable entry");
  if (rc != 0) return damaged("an entry is not in the index");
  *out = std::move(contents);
  return true;
}

}  // namespace engine
