// The drawing program: started from the viewer's button with the command of the settings, its
// structure arriving through the system clipboard, "ChemSketch is running" on a second press,
// and ended with the viewer.
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ViewerTestUtil.h"
#include "platform/DrawingProgram.h"
#include "platform/qt/QtPlatform.h"

namespace zx {
namespace {

using namespace test;
namespace fs = std::filesystem;

class ViewerBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    SetClipboard(&SystemClipboard());
  }
  void TearDown() override {
    SetClipboard(nullptr);
    QSettings("Program Zuba", "Zelvix").remove(DrawingProgram::kSettingName);
  }
  // The system clipboard; its change signal stays connected for the whole run.
  static QtClipboard& SystemClipboard() {
    static QtClipboard clipboard;
    clipboard.Connect();
    return clipboard;
  }
  QTemporaryDir config_;
};

TEST_F(ViewerBridge, NotSetUpSaysSo) {
  Viewer v;
  ASSERT_TRUE(v.w.ToolButton(33)->isEnabled());
  v.Press(33);
  ASSERT_EQ(v.messages.texts().size(), 1u);
  EXPECT_EQ(v.messages.texts()[0], "ChemSketch is not instaled in your computer");
}

TEST_F(ViewerBridge, StructureDrawnThereArrivesThroughTheClipboard) {
  // The stand-in under a name no other process has.
  const std::string name = "StandIn" + std::to_string(::getpid());
  const fs::path program = fs::path(ZX_TEST_TMP) / name;
  fs::copy_file(ZX_DRAWING_STANDIN, program, fs::copy_options::overwrite_existing);
  std::ifstream in(Data("benzene.mol"), std::ios::binary);
  std::string molfile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  molfile.replace(molfile.find("RDKit"), 5, "ACD/Labs");
  const std::string drawn = std::string(ZX_TEST_TMP "/drawn.mol");
  std::ofstream(drawn, std::ios::binary) << molfile;
  QSettings("Program Zuba", "Zelvix")
      .setValue(DrawingProgram::kSettingName,
                QString::fromStdString("\"" + program.string() + "\" \"" + drawn + "\""));
  {
    Viewer v;
    ASSERT_TRUE(v.w.OpenMoleculeFile(Data("one_atom.mol")));
    v.Press(33);
    EXPECT_TRUE(v.messages.boxes().empty());
    ASSERT_TRUE(WaitFor([&] { return v.w.AtomCount == 12; }, 20000));
    EXPECT_EQ(v.w.CurrentFileName, "");
    EXPECT_TRUE(IsProcessRunning(name));
    v.Press(33);
    ASSERT_EQ(v.messages.texts().size(), 1u);
    EXPECT_EQ(v.messages.texts()[0], "ChemSketch is running");
    EXPECT_TRUE(v.w.ChemSketch->StartedRunning());
  }
  // The viewer closed the program it started.
  EXPECT_FALSE(IsProcessRunning(name));
  fs::remove(program);
}

}  // namespace
}  // namespace zx
