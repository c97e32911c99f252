#pragma once
// File names: the folder, the name and its extension. Only the file name is looked at for an
// extension, never the folders ("/home/My.Data/x" has none).
#include <string>
#include <string_view>

namespace zx {

// The folder (with its trailing '/'), the name without folder, and the extension of the name
// (from its last '.', empty when the name has none or starts with its only '.').
struct PathParts {
  std::string folder, name, extension;
};
PathParts SplitPath(std::string_view path);

// The path without the extension of its file name ("/my.data/x.dat" -> "/my.data/x").
std::string CutExtension(std::string_view path);
// The path with the extension of its file name replaced ("/d/x.dat", ".xls" -> "/d/x.xls");
// a name without extension gets it appended.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

}  // namespace zx
