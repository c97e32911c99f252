/*
 * Keeps settings in memory as a map from key to named strings, so they last as long as the object.
 */
#include "platform/SettingsStore.h"

namespace zx {

bool MemorySettingsStore::KeyExists(std::string_view key) {
  return keys_.count(std::string(key)) != 0;
}

bool MemorySettingsStore::CreateKey(std::string_view key) {
  // Indexing adds an empty key and leaves the values of an existing one alone.
  keys_[std::string(key)];
  return true;
}

// An absent key or name gives nullopt, which differs from a stored empty string.
std::optional<std::string> MemorySettingsStore::ReadString(std::string_view key,
                                                           std::string_view name) {
  auto k = keys_.find(std::string(key));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(std::string(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

bool MemorySettingsStore::WriteString(std::string_view key, std::string_view name,
                                      std::string_view value) {
  // Creates a key not yet there and replaces an earlier value.
  keys_[std::string(key)][std::string(name)] = std::string(value);
  return true;
}

}  // namespace zx
