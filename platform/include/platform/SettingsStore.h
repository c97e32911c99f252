#pragma once
// The per-user settings store in place of the registry. Keys are written as registry paths
// ("\Software\Program Zuba\Zelvix"); the empty value name is the key's default value.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  virtual bool KeyExists(std::string_view key) = 0;
  // Creates the key if needed; false when it cannot be created.
  virtual bool CreateKey(std::string_view key) = 0;
  virtual std::optional<std::string> ReadString(std::string_view key, std::string_view name) = 0;
  virtual bool WriteString(std::string_view key, std::string_view name, std::string_view value) = 0;
};

class MemorySettingsStore : public ISettingsStore {
 public:
  bool KeyExists(std::string_view key) override;
  bool CreateKey(std::string_view key) override;
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override;

 private:
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

}  // namespace zx
