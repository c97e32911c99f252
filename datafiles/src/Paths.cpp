/*
 * Splits a path at its last '/' and the last dot of the name; the folder keeps its slash and the
 * extension its dot, so joining the parts gives the path back.
 */
#include "datafiles/Paths.h"

namespace zx {

PathParts SplitPath(std::string_view path) {
  PathParts p;
  const auto slash = path.find_last_of('/');
  p.folder = slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
  p.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const auto dot = p.name.find_last_of('.');
  // A dot at the start of the name begins no extension, so ".profile" has none.
  if (dot != std::string::npos && dot > 0) p.extension = p.name.substr(dot);
  return p;
}

std::string CutExtension(std::string_view path) {
  const PathParts p = SplitPath(path);
  return p.folder + p.name.substr(0, p.name.size() - p.extension.size());
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  return CutExtension(path) + std::string(extension);
}

}  // namespace zx
