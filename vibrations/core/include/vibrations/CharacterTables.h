#pragma once
// The character tables of the point groups, as data, and the text table they are written into.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zx::vibrations {

// 18 columns x 14 rows of text cells; cell (c, r) is element c * 14 + r. Cell (0, 0) holds the
// number of irreducible representations n, or is empty when no table is loaded.
class TCharacterTable {
 public:
  static constexpr int kColumns = 18;
  static constexpr int kRows = 14;
  std::string& Cell(int column, int row) { return cells_[Index(column, row)]; }
  const std::string& Cell(int column, int row) const { return cells_[Index(column, row)]; }
  bool Loaded() const { return !Cell(0, 0).empty(); }
  // Cell (0, 0) as a number; 0 when empty.
  int Size() const;
  // The headers of the four property columns n+1 .. n+4.
  static constexpr std::array<const char*, 4> kPropertyHeaders = {"Translation", "Rotation",
                                                                  "Vibration IR", "Vibration Ra"};

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(column) * kRows + static_cast<std::size_t>(row);
  }
  std::array<std::string, static_cast<std::size_t>(kColumns * kRows)> cells_;
};

// One irreducible representation: its name, its characters under the classes in order, and
// its translation, rotation, IR and Raman entries (empty: none).
struct TIrrepDescription {
  std::string_view Name;
  std::vector<std::string_view> Characters;
  std::string_view Translation, Rotation, Ir, Raman;
};

// One group's table: the class labels (the first is "E"), the operation codes of the classes
// from the second on, and the representations in table order.
struct TGroupDescription {
  std::string_view Group;  // as PointGroupTexts::Joined names it: "C2v", "Dooh", "Td"
  std::vector<std::string_view> Classes;
  std::vector<std::string_view> Codes;
  std::vector<TIrrepDescription> Irreps;
  // The code under E: above 2 it names the representation (its number + 1) that vibrations
  // matching no row get. ModeSpecies: the species of the rotation and translation modes, in
  // mode order, written into the code row after the classes.
  std::string_view IdentityCode = "1";
  std::vector<std::string_view> ModeSpecies = {};
};

// The 36 groups that have a table, and the 13 that the search names without one.
std::span<const TGroupDescription> GroupDescriptions();
std::span<const std::string_view> GroupsWithoutTable();
// The description of a group, or nullptr.
const TGroupDescription* FindGroupDescription(std::string_view group);

// Writes a description: every cell of rows 0..n in columns 0..n+4 and the codes of row n+1
// ("1" under E); nothing else is touched.
void WriteCharacterTable(TCharacterTable& table, const TGroupDescription& group);
// FillCharacterTable of a group: its table, or for a group without one an empty cell (0, 0).
// False when the group has neither (then the table is unchanged).
bool FillCharacterTable(TCharacterTable& table, std::string_view group);

}  // namespace zx::vibrations
