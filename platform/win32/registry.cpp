/*
 * Reads fetch a shared, read-only tree of Key objects for the hive's file, walk it by path and
 * copy the answer out. Writes pass through changeHiveIf, which takes the lock, alters a private
 * copy of the tree and puts a newly formatted file in place of the old one. Within a Key, values
 * and subkeys lie in vectors and a NameIndex maps each folded name to its position, so whatever
 * adds or erases an item must keep index and vector in step.
 */
#include "platform/win32/registry.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "platform/win32/file_store.h"
#include "platform/win32/internal/hive_format.h"
#include "platform/win32/machine.h"

namespace win32::registry {

namespace {

// Splits "a\b\c" into its names; an empty path has none.
std::vector<std::string_view> names(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty()) return parts;
  for (size_t start = 0;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    // After a trailing backslash start equals the path's length, so the next pass adds an empty
    // name: "a\" gives "a" and "", which create refuses.
    start = end + 1;
  }
}

bool validName(std::string_view name) {
  // Without the cast, bytes from 0x80 up, as in UTF-8 letters, would be negative where char is
  // signed and count as control characters.
  return !name.empty() && std::none_of(name.begin(), name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

// Folded as sameText compares: two names are the same when their capitals are.
std::optional<size_t> NameIndex::find(std::string_view name) const {
  auto it = positions_.find(vb::UCase(name));
  if (it == positions_.end()) return std::nullopt;
  return it->second;
}

// emplace leaves a name that is already there at its old position, which is why create and
// setValue look first.
void NameIndex::add(std::string_view name, size_t position) { positions_.emplace(vb::UCase(name), position); }

const Key* Key::find(std::string_view path) const { return const_cast<Key*>(this)->find(path); }

// The pointer leads into a subkeys_ vector, so adding or removing a sibling of that key can leave
// it dangling.
Key* Key::find(std::string_view path) {
  Key* key = this;
  for (std::string_view name : names(path)) {
    key = key->child(name);
    if (!key) return nullptr;
  }
  return key;
}

Key* Key::child(std::string_view name) {
  const std::optional<size_t> at = subkeyIndex_.find(name);
  return at ? &subkeys_[*at] : nullptr;
}

Key& Key::create(std::string_view path) {
  const std::vector<std::string_view> parts = names(path);
  // All names are checked before any key is made, so a bad one leaves the tree as it was.
  if (!std::all_of(parts.begin(), parts.end(), validName))
    vb::raise(vb::err::InvalidProcedureCall, "Invalid registry key name: \"" + std::string(path) + "\"", {});
  Key* key = this;
  for (std::string_view name : parts) {
    Key* next = key->child(name);
    if (!next) {
      // The size before emplace_back is the position the new key will get, so the index entry must
      // come first.
      key->subkeyIndex_.add(name, key->subkeys_.size());
      next = &key->subkeys_.emplace_back(std::string(name));
    }
    key = next;
  }
  return *key;
}

bool Key::remove(std::string_view path) {
  const size_t slash = path.rfind('\\');
  Key* parent = slash == std::string_view::npos ? this : find(path.substr(0, slash));
  if (!parent || path.empty()) return false;
  const std::optional<size_t> at =
      parent->subkeyIndex_.find(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (!at) return false;
  parent->subkeys_.erase(parent->subkeys_.begin() + static_cast<std::ptrdiff_t>(*at));
  // Erasing moves each later subkey down one place: with a, b, c the removal of a puts b at 0
  // while its old entry says 1.
  parent->subkeyIndex_.rebuild(parent->subkeys_, [](const Key& k) -> std::string_view { return k.name(); });
  return true;
}

const Value* Key::value(std::string_view name) const {
  const std::optional<size_t> at = valueIndex_.find(name);
  return at ? &values_[*at] : nullptr;
}

void Key::setValue(std::string_view name, Data data) {
  if (const std::optional<size_t> at = valueIndex_.find(name)) {
    // Only the data changes; the name keeps its first spelling and the value its place.
    values_[*at].data = std::move(data);
    return;
  }
  valueIndex_.add(name, values_.size());
  values_.push_back({std::string(name), std::move(data)});
}

bool Key::removeValue(std::string_view name) {
  const std::optional<size_t> at = valueIndex_.find(name);
  if (!at) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*at));
  valueIndex_.rebuild(values_, [](const Value& v) -> std::string_view { return v.name; });
  return true;
}

std::string_view rootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    default:
      vb::raise(vb::err::InvalidProcedureCall, "No registry root key: " + std::to_string(root), {});
  }
}

std::filesystem::path hiveFile(HKEY root) {
  return Machine::current().dir() / "registry" / (std::string(rootName(root)) + ".hive");
}

namespace {

std::shared_ptr<const Key> currentHive(HKEY root) { return Machine::current().parsedHives().current(hiveFile(root)); }

}  // namespace

// Copied, since the parsed tree is shared and const; the caller may change its own copy.
Key readHive(HKEY root) { return *currentHive(root); }

namespace {

// The hive is written only when the change changed it: an unchanged hive costs no rewrite.
void changeHiveIf(HKEY root, const std::function<bool(Key&)>& change) {
  const std::filesystem::path file = hiveFile(root);
  // A separate file is locked because each write puts a new file in the hive's place. The lock
  // comes before the read, so no other writer that takes it can slip in a change that this one
  // would overwrite.
  FileLock lock(std::filesystem::path(file).replace_extension(".lock"),
                "the registry hive " + std::string(rootName(root)));
  Key hive = readHive(root);
  if (change(hive)) replacePrivateFile(file, formatHive(hive, rootName(root)));
}

}  // namespace

void changeHive(HKEY root, const std::function<void(Key&)>& change) {
  changeHiveIf(root, [&](Key& hive) {
    change(hive);
    // Returning true writes the file even when change did nothing, as when deleteKey finds no key.
    return true;
  });
}

bool keyExists(HKEY root, std::string_view path) { return currentHive(root)->find(path) != nullptr; }

std::optional<Data> getValue(HKEY root, std::string_view path, std::string_view name) {
  // This pointer keeps the tree alive while key and value point into it.
  const std::shared_ptr<const Key> hive = currentHive(root);
  const Key* key = hive->find(path);
  const Value* value = key ? key->value(name) : nullptr;
  if (!value) return std::nullopt;
  return value->data;
}

std::string getText(HKEY root, std::string_view path, std::string_view name) {
  const std::optional<Data> data = getValue(root, path, name);
  const auto* text = data ? std::get_if<std::string>(&*data) : nullptr;
  return text ? *text : std::string();
}

// Setting a value to what it holds already leaves the file alone, as the add-in saves its
// settings at every disconnection whether they changed or not.
void setValue(HKEY root, std::string_view path, std::string_view name, Data data) {
  changeHiveIf(root, [&](Key& hive) {
    const Key* key = hive.find(path);
    const Value* held = key ? key->value(name) : nullptr;
    // The variants compare by type as well as content, so the text "1" still replaces the number
    // 1.
    if (held && held->data == data) return false;
    hive.create(path).setValue(name, std::move(data));
    return true;
  });
}

std::vector<std::string> subkeyNames(HKEY root, std::string_view path) {
  const std::shared_ptr<const Key> hive = currentHive(root);
  std::vector<std::string> result;
  if (const Key* key = hive->find(path))
    for (const Key& subkey : key->subkeys()) result.push_back(subkey.name());
  return result;
}

std::vector<Value> values(HKEY root, std::string_view path) {
  const std::shared_ptr<const Key> hive = currentHive(root);
  const Key* key = hive->find(path);
  return key ? key->values() : std::vector<Value>{};
}

bool deleteKey(HKEY root, std::string_view path) {
  bool removed = false;
  changeHive(root, [&](Key& hive) { removed = hive.remove(path); });
  return removed;
}

bool deleteValue(HKEY root, std::string_view path, std::string_view name) {
  bool removed = false;
  changeHive(root, [&](Key& hive) {
    Key* key = hive.find(path);
    removed = key && key->removeValue(name);
  });
  return removed;
}

}  // namespace win32::registry
