/*
 * Exercises the way of a molecule file from disk to text and back. Test data is copied into a
 * scratch folder, loaded by LoadMoleculeFile with the reader its extension selects, then built and
 * saved, with message boxes captured along the way. Other tests turn the coordinates in the text
 * by the view angles and compare them with a separate calculation, or check names, line endings
 * and failed writes of text files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "ModelTestUtil.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"
#include "viewerkit/MoleculeFiles.h"

using namespace zx::kit;
using namespace zx::kit::test;
namespace fs = std::filesystem;

namespace {

// A copy of a test data file under the given name in the test's scratch folder.
std::string CopyToTmp(const std::string& from, const std::string& name) {
  const fs::path to = fs::path(ZX_TEST_TMP) / name;
  fs::create_directories(to.parent_path());
  EXPECT_TRUE(WriteWholeFile(to.string(), Data(from)));
  return to.string();
}

// Joins two string literals at compile time, so ZX_TEST_TMP must be a literal. No folder is
// created, which the failed-write test below relies on.
std::string Tmp(const std::string& name) { return std::string(ZX_TEST_TMP "/") + name; }

// fileName and caption are separate because they can differ after a conversion: the mol2 and pdb
// cases keep the source path in the caption, while the xyz and log cases show the new .mol name.
struct DispatchCase {
  std::string file;       // in the scratch folder
  std::string source;     // test data copied there
  MoleculeFormat format;
  bool converted;
  const char* defaultExt;
  std::string fileName;   // afterwards
  std::string caption;    // afterwards, without the prefix
  int atoms;
};

}  // namespace

TEST(MoleculeFiles, OpenDispatchesByTheExtension) {
  // Mixed-case extensions must select the same reader as lowercase ones, and the dot in the folder
  // my.data must not be taken for the start of an extension. The log case also gets a new base
  // name, "water log input".
  const DispatchCase cases[] = {
      {"open/benzene.mol", "samples/mol/benzene.mol", MoleculeFormat::Mol, false, "*.mol",
       Tmp("open/benzene.mol"), Tmp("open/benzene.mol"), 12},
      {"open/Benzene.Mol", "samples/mol/benzene.mol", MoleculeFormat::Mol, false, "*.mol",
       Tmp("open/Benzene.Mol"), Tmp("open/Benzene.Mol"), 12},
      {"open/benzene.mol2", "samples/mol2/benzene.mol2", MoleculeFormat::Mol2, true, "*.mol2",
       Tmp("open/benzene.mol"), Tmp("open/benzene.mol2"), 12},
      {"open/my.data/benzene.pdb", "samples/pdb/benzene.pdb", MoleculeFormat::Pdb, true, "*.pdb",
       Tmp("open/my.data/benzene.mol"), Tmp("open/my.data/benzene.pdb"), 12},
      {"open/benzene.XYZ", "samples/xyz/benzene.xyz", MoleculeFormat::Xyz, true, "*.xyz",
       Tmp("open/benzene.mol"), Tmp("open/benzene.mol"), 12},
      {"open/water.log", "water_opt.log", MoleculeFormat::GaussianLog, true, "*.log",
       Tmp("open/water log input.mol"), Tmp("open/water log input.mol"), 3},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.file);
    zx::ScriptedMessages messages;
    const std::string path = CopyToTmp(c.source, c.file);
    const MoleculeLoad load = LoadMoleculeFile(path, ViewerTable(), kStamp);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().front();
    // A null format must stop the test here because the next lines dereference it.
    ASSERT_NE(load.format, nullptr);
    EXPECT_EQ(load.format->format, c.format);
    EXPECT_EQ(load.format->convertedInput, c.converted);
    EXPECT_STREQ(load.format->defaultExt, c.defaultExt);
    ASSERT_TRUE(load.loaded);
    EXPECT_EQ(load.fileName, c.fileName);
    EXPECT_EQ(load.caption, kFileCaptionPrefix + c.caption);
    EXPECT_EQ(load.text.AtomCount(), c.atoms);
    // A foreign format arrives with an empty name line and the reader's header.
    if (c.converted) {
      EXPECT_EQ(load.text.Line(0), "");
      EXPECT_EQ(load.text.Line(1).substr(0, 9), "  Zelvix ");
    }
  }
}

// An unknown extension and a missing one give the same message. Each refusal must show exactly one
// error box and leave loaded false.
TEST(MoleculeFiles, RefusedFilesLoadNothing) {
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string sdf = CopyToTmp("samples/mol/benzene.mol", "refused/benzene.sdf");
  const std::string none = CopyToTmp("samples/mol/benzene.mol", "refused/benzene");
  const std::string damaged = CopyToTmp("damaged_number.xyz", "refused/damaged.xyz");
  const Case cases[] = {
      {sdf, "Not acceptable format"},
      {none, "Not acceptable format"},
      {Tmp("refused/missing.pdb"), "Cannot open file " + Tmp("refused/missing.pdb")},
      {Tmp("refused/missing.mol"), "Cannot open file " + Tmp("refused/missing.mol")},
      {damaged, ""},  // the reader's own message, naming the file
      {CopyToTmp("no_scf.log", "refused/no_scf.log"), "No coordinates data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    zx::ScriptedMessages messages;
    const MoleculeLoad load = LoadMoleculeFile(c.path, ViewerTable(), kStamp);
    EXPECT_FALSE(load.loaded);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].icon, zx::MsgIcon::Error);
    if (c.message.empty())
      EXPECT_NE(messages.boxes()[0].text.find(c.path), std::string::npos) << messages.boxes()[0].text;
    else
      EXPECT_EQ(messages.boxes()[0].text, c.message);
    // The XYZ reader names its .mol file in the caption, also when it refuses the file.
    EXPECT_EQ(load.caption, kFileCaptionPrefix + (c.path == damaged ? Tmp("refused/damaged.mol") : c.path));
  }
}

// Reading accepts LF, CRLF and a last line without an ending, and reduces any run of empty lines
// at the end to one. Writing that buffer and reading it again must give the same lines, so
// repeated saves do not make the file grow.
TEST(MoleculeFiles, MolBufferCarriesOneEmptyLine) {
  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b", ""}},
      {"a\r\nb", {"a", "b", ""}},
      {"a\r\nb\r\n\r\n\r\n", {"a", "b", ""}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    const MoleculeText t = MolBufferFromText(c.file);
    EXPECT_EQ(t.lines(), c.lines) << c.file;
    EXPECT_EQ(MolBufferFromText(MolFileText(t)).lines(), c.lines) << c.file;
  }
  EXPECT_EQ(MolFileText(MoleculeText({"a", "b", ""})), "a\r\nb\r\n\r\n");
}

// Every format opened, built, saved, and the saved file opened, built and saved again: the
// second and third saves are the first byte for byte.
TEST(MoleculeFiles, OpenSaveCyclesKeepTheText) {
  for (const char* source : {"samples/mol/caffeine.mol", "samples/mol2/aspirin.mol2",
                             "samples/pdb/glycine.pdb", "samples/xyz/toluene.xyz", "water_opt.log"}) {
    SCOPED_TRACE(source);
    zx::ScriptedMessages messages;
    const std::string name = fs::path(source).filename().string();
    std::string path = CopyToTmp(source, "cycle/" + name);
    std::string first;
    for (int cycle = 0; cycle < 3; ++cycle) {
      MoleculeLoad load = LoadMoleculeFile(path, ViewerTable(), kStamp);
      ASSERT_TRUE(load.loaded);
      Built b = BuildText(std::move(load.text));
      ASSERT_TRUE(b.ok);
      const std::string saved = SavedMolText(b.text, kStamp);
      // From the second pass on, the input is the file just saved, and its last extension, .mol,
      // selects the reader even for a name such as glycine.pdb.saved.mol.
      path = Tmp("cycle/" + name + ".saved.mol");
      ASSERT_TRUE(WriteWholeFile(path, saved));
      // The first save is the reference, since the source may be in another format or layout. The
      // fixed stamp keeps the header the same between passes.
      if (cycle == 0)
        first = saved;
      else
        EXPECT_EQ(saved, first) << "cycle " << cycle;
    }
    // Together these two checks demand exactly one empty line at the end: two CRLF pairs, but not
    // three.
    EXPECT_EQ(first.substr(first.size() - 4), "\r\n\r\n");
    EXPECT_NE(first.substr(first.size() - 6), "\r\n\r\n\r\n");
    EXPECT_TRUE(messages.boxes().empty());
  }
}

namespace {

// The view's own turns, written out: about z, then x, then y, each counterclockwise seen from
// the positive end of its axis.
AtomXyz Turned(AtomXyz p, double ax, double ay, double az) {
  // Each turn works on the finished result of the one before, because both coordinates of a pair
  // change together. The order matters: with 90 about z and 90 about x, (1,0,0) goes to (0,1,0)
  // and then to (0,0,1), while x first would end at (0,1,0).
  const double r = std::numbers::pi / 180;
  AtomXyz a{p.x * std::cos(az * r) - p.y * std::sin(az * r),
            p.x * std::sin(az * r) + p.y * std::cos(az * r), p.z};
  AtomXyz b{a.x, a.y * std::cos(ax * r) - a.z * std::sin(ax * r),
            a.y * std::sin(ax * r) + a.z * std::cos(ax * r)};
  return {b.x * std::cos(ay * r) + b.z * std::sin(ay * r), b.y,
          -b.x * std::sin(ay * r) + b.z * std::cos(ay * r)};
}

}  // namespace

TEST(MoleculeFiles, BakeTurnsAsTheViewShows) {
  const MoleculeText original = Load("samples/mol/aspirin.mol");
  const struct {
    int x, y, z;
  } cases[] = {{30, 0, 0}, {0, 30, 0}, {0, 0, -45}, {20, -35, 50}, {179, 179, -179}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    MoleculeText t = original;
    int ax = c.x, ay = c.y, az = c.z;
    BakeViewRotation(t, ax, ay, az);
    // The turn now lives in the coordinates, so the view angles must return to 0 or the molecule
    // would be shown turned twice.
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 0);
    EXPECT_EQ(az, 0);
    ASSERT_EQ(t.lines().size(), original.lines().size());
    for (int i = 1; i <= original.AtomCount(); ++i) {
      const AtomXyz want = Turned(original.AtomCoords(i), c.x, c.y, c.z);
      const AtomXyz got = t.AtomCoords(i);
      // Coordinates are written with four decimals, so rounding alone can shift a value by 5e-5;
      // the tolerance leaves a little room above that.
      EXPECT_NEAR(got.x, want.x, 6e-5) << "atom " << i;
      EXPECT_NEAR(got.y, want.y, 6e-5) << "atom " << i;
      EXPECT_NEAR(got.z, want.z, 6e-5) << "atom " << i;
      // Everything from column 31 on must stay as it was, and the first 30 columns must be the
      // three newly formatted coordinates.
      EXPECT_EQ(t.AtomLineOf(i).substr(30), original.AtomLineOf(i).substr(30));
      EXPECT_EQ(t.AtomLineOf(i).substr(0, 30), FormatCoord(got.x) + FormatCoord(got.y) + FormatCoord(got.z));
    }
    for (std::size_t l = 0; l < original.lines().size(); ++l)
      if (l < 4 || l > static_cast<std::size_t>(original.AtomCount()) + 3) {
        EXPECT_EQ(t.Line(l), original.Line(l)) << "line " << l;
      }
  }
  // 30 degrees about x with MakeRotationX, and the y angle reversed for MakeRotationY.
  MoleculeText t = original;
  int ax = 30, ay = 0, az = 0;
  BakeViewRotation(t, ax, ay, az);
  // With w = 0 only the rotation part of a matrix can act on the point.
  const TVector4 p{original.AtomCoords(1).x, original.AtomCoords(1).y, original.AtomCoords(1).z, 0};
  const TVector4 want = MulVectorMatrix(p, MakeRotationX(std::numbers::pi / 6));
  EXPECT_NEAR(t.AtomCoords(1).y, want.y, 6e-5);
  EXPECT_NEAR(t.AtomCoords(1).z, want.z, 6e-5);
  // The text was already turned about x, so it is restored before the y turn is tried alone.
  t = original;
  ax = 0, ay = 30;
  BakeViewRotation(t, ax, ay, az);
  // The view takes +z towards +x, while MakeRotationY takes it towards -x, so the angle changes
  // sign to describe the same turn.
  const TVector4 wantY = MulVectorMatrix(p, MakeRotationY(-std::numbers::pi / 6));
  EXPECT_NEAR(t.AtomCoords(1).x, wantY.x, 6e-5);
  EXPECT_NEAR(t.AtomCoords(1).z, wantY.z, 6e-5);
}

// The damaged line is that of atom 3, so writing atoms back one by one would already have changed
// the first two before the throw. The unchanged text shows that parsing must succeed for all atoms
// before anything is stored.
TEST(MoleculeFiles, ABadCoordinateChangesNothing) {
  MoleculeText t = Load("samples/mol/water.mol");
  std::string line(t.Line(6));
  // The replacement is ten characters wide, so the other fields keep their columns and only x is
  // unreadable.
  line.replace(0, 10, "     x.xxx");
  t.SetLine(6, line);
  const MoleculeText before = t;
  int ax = 10, ay = 20, az = 30;
  EXPECT_THROW(BakeViewRotation(t, ax, ay, az), zx::ConversionError);
  EXPECT_EQ(t.lines(), before.lines());
  EXPECT_EQ(ax, 10);
}

// Only an extension in the last path part is replaced; a dot in the folder name is left alone, a
// name without extension gains .txt, and an empty name stays empty.
TEST(MoleculeFiles, ZMatrixNameAndTextLines) {
  EXPECT_EQ(ZMatrixFileName("/d/benzene.mol"), "/d/benzene.txt");
  EXPECT_EQ(ZMatrixFileName("/my.data/x.Mol"), "/my.data/x.txt");
  EXPECT_EQ(ZMatrixFileName("/my.data/x"), "/my.data/x.txt");
  EXPECT_EQ(ZMatrixFileName(""), "");
  const std::string path = Tmp("zmatrix.txt");
  ASSERT_TRUE(WriteTextLines(path, {"a", "", "b"}));
  // Every line, including the last and the empty one, ends in CRLF.
  EXPECT_EQ(ReadWholeFile(path), "a\r\n\r\nb\r\n");
  // A missing folder is not created; the write reports false instead.
  EXPECT_FALSE(WriteTextLines(Tmp("no such folder/zmatrix.txt"), {"a"}));
  EXPECT_EQ(CannotWriteText("/x/y.txt"), "Cannot write file /x/y.txt");
}
