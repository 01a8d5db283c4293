#pragma once
// The registry: three hives (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE), each
// a text file PLATFORM_DIR/registry/NAME.hive (format: hive_format.h). Key and value names
// are matched without regard to case and keep the case they were created with; the empty
// value name is the key's default value. A key path is its names joined by backslashes.
//
// Every call sees the hive's file as it is now (parsed again only when the file changed, so
// reads of an unchanged hive cost one look-up); a change takes the hive's lock, reads, changes and
// replaces the file atomically, so processes that write at the same time lose nothing of each
// other's. A damaged file raises 321 naming the file and the line; a missing file is an empty
// hive.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace win32 {

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_DWORD = 4;

namespace registry {

// REG_SZ text (UTF-8) or a REG_DWORD number.
using Data = std::variant<std::string, uint32_t>;

struct Value {
  std::string name;  // empty: the key's default value
  Data data;

  uint32_t type() const { return std::holds_alternative<uint32_t>(data) ? REG_DWORD : REG_SZ; }
  bool operator==(const Value&) const = default;
};

// Positions of named items by their name with case folded, so that finding one of thousands
// takes one look-up.
class NameIndex {
 public:
  std::optional<size_t> find(std::string_view name) const;
  void add(std::string_view name, size_t position);
  // After items were erased: the positions of names, in order.
  template <class Items, class NameOf>
  void rebuild(const Items& items, NameOf nameOf) {
    positions_.clear();
    for (size_t i = 0; i < items.size(); ++i) add(nameOf(items[i]), i);
  }

 private:
  std::unordered_map<std::string, size_t> positions_;
};

// A key with its values and subkeys, in the order they were created.
class Key {
 public:
  Key() = default;
  explicit Key(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<Key>& subkeys() const { return subkeys_; }
  const std::vector<Value>& values() const { return values_; }

  // The key at the path below this one; null when any part of it is missing. An empty path
  // is this key.
  const Key* find(std::string_view path) const;
  Key* find(std::string_view path);
  // The key at the path, created with every missing key on the way. A name that is empty or
  // holds a control character raises 5.
  Key& create(std::string_view path);
  // Removes the key at the path with everything below it; false when there was none.
  bool remove(std::string_view path);

  const Value* value(std::string_view name) const;
  void setValue(std::string_view name, Data data);
  bool removeValue(std::string_view name);

  // The indexes follow from the names, so they take no part.
  bool operator==(const Key& o) const { return name_ == o.name_ && values_ == o.values_ && subkeys_ == o.subkeys_; }

 private:
  Key* child(std::string_view name);

  std::string name_;
  std::vector<Value> values_;
  std::vector<Key> subkeys_;
  NameIndex valueIndex_;
  NameIndex subkeyIndex_;
};

// "HKEY_CLASSES_ROOT" and so on; raises 5 for a handle that is no root.
std::string_view rootName(HKEY root);
std::filesystem::path hiveFile(HKEY root);

// The hive as its file holds it now.
Key readHive(HKEY root);
// Changes the hive under its lock and writes it back, unless change raises.
void changeHive(HKEY root, const std::function<void(Key&)>& change);

// Shorthands over readHive and changeHive.
bool keyExists(HKEY root, std::string_view path);
std::optional<Data> getValue(HKEY root, std::string_view path, std::string_view name);
// The value's text; empty when the key or the value is missing or holds a number.
std::string getText(HKEY root, std::string_view path, std::string_view name);
void setValue(HKEY root, std::string_view path, std::string_view name, Data data);
std::vector<std::string> subkeyNames(HKEY root, std::string_view path);
std::vector<Value> values(HKEY root, std::string_view path);
bool deleteKey(HKEY root, std::string_view path);
bool deleteValue(HKEY root, std::string_view path, std::string_view name);

}  // namespace registry
}  // namespace win32
