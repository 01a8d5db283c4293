#include "platform/win32/registry.h"

#include <algorithm>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "platform/win32/file_store.h"
#include "platform/win32/hive_format.h"
#include "platform/win32/platform_dir.h"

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
    start = end + 1;
  }
}

bool validName(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

template <class Items>
auto findNamed(Items& items, std::string_view name) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return vb::sameText(item.name(), name); });
}

}  // namespace

const Key* Key::find(std::string_view path) const { return const_cast<Key*>(this)->find(path); }

Key* Key::find(std::string_view path) {
  Key* key = this;
  for (std::string_view name : names(path)) {
    key = key->child(name);
    if (!key) return nullptr;
  }
  return key;
}

Key* Key::child(std::string_view name) {
  auto it = findNamed(subkeys_, name);
  return it == subkeys_.end() ? nullptr : &*it;
}

Key& Key::create(std::string_view path) {
  const std::vector<std::string_view> parts = names(path);
  if (!std::all_of(parts.begin(), parts.end(), validName))
    vb::raise(vb::err::InvalidProcedureCall, "Invalid registry key name: \"" + std::string(path) + "\"", {});
  Key* key = this;
  for (std::string_view name : parts) {
    Key* next = key->child(name);
    key = next ? next : &key->subkeys_.emplace_back(std::string(name));
  }
  return *key;
}

bool Key::remove(std::string_view path) {
  const size_t slash = path.rfind('\\');
  Key* parent = slash == std::string_view::npos ? this : find(path.substr(0, slash));
  if (!parent || path.empty()) return false;
  auto it = findNamed(parent->subkeys_, slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (it == parent->subkeys_.end()) return false;
  parent->subkeys_.erase(it);
  return true;
}

const Value* Key::value(std::string_view name) const {
  auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return vb::sameText(v.name, name); });
  return it == values_.end() ? nullptr : &*it;
}

void Key::setValue(std::string_view name, Data data) {
  auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return vb::sameText(v.name, name); });
  if (it != values_.end())
    it->data = std::move(data);
  else
    values_.push_back({std::string(name), std::move(data)});
}

bool Key::removeValue(std::string_view name) {
  return std::erase_if(values_, [&](const Value& v) { return vb::sameText(v.name, name); }) > 0;
}

std::string_view rootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    default: vb::raise(vb::err::InvalidProcedureCall, "No registry root key: " + std::to_string(root), {});
  }
}

std::filesystem::path hiveFile(HKEY root) {
  return platformDir() / "registry" / (std::string(rootName(root)) + ".hive");
}

Key readHive(HKEY root) {
  const std::filesystem::path file = hiveFile(root);
  const std::optional<std::string> text = readWholeFile(file);
  return text ? parseHive(*text, file) : Key();
}

void changeHive(HKEY root, const std::function<void(Key&)>& change) {
  const std::filesystem::path file = hiveFile(root);
  FileLock lock(std::filesystem::path(file).replace_extension(".lock"));
  Key hive = readHive(root);
  change(hive);
  replaceFile(file, formatHive(hive, rootName(root)));
}

bool keyExists(HKEY root, std::string_view path) { return readHive(root).find(path) != nullptr; }

std::optional<Data> getValue(HKEY root, std::string_view path, std::string_view name) {
  const Key hive = readHive(root);
  const Key* key = hive.find(path);
  const Value* value = key ? key->value(name) : nullptr;
  if (!value) return std::nullopt;
  return value->data;
}

std::string getText(HKEY root, std::string_view path, std::string_view name) {
  const std::optional<Data> data = getValue(root, path, name);
  const auto* text = data ? std::get_if<std::string>(&*data) : nullptr;
  return text ? *text : std::string();
}

void setValue(HKEY root, std::string_view path, std::string_view name, Data data) {
  changeHive(root, [&](Key& hive) { hive.create(path).setValue(name, std::move(data)); });
}

std::vector<std::string> subkeyNames(HKEY root, std::string_view path) {
  const Key hive = readHive(root);
  std::vector<std::string> result;
  if (const Key* key = hive.find(path))
    for (const Key& subkey : key->subkeys()) result.push_back(subkey.name());
  return result;
}

std::vector<Value> values(HKEY root, std::string_view path) {
  const Key hive = readHive(root);
  const Key* key = hive.find(path);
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
