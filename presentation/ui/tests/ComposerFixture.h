#pragma once
// An open composer on a fresh data root with pictures in its picture list, answering every box
// from a script and closing without saving.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <string>

#include "platform/ScriptedMessages.h"
#include "presentationui/TNPres.h"
#include "TestFolders.h"

namespace zx::testing {

inline TNPresArgs ComposerArgs(const std::string& name) {
  TNPresArgs args;
  args.dataRoot = FreshDataRoot(name);
  args.presentationFolder = "Pres";
  args.outputSide = 100;
  args.screenHeight = 600;  // a picture side of 432
  return args;
}

struct Composer {
  ScriptedMessages messages;
  TNPres window;

  explicit Composer(const std::string& name) : window(ComposerArgs(name)) {
    window.show();
    QApplication::processEvents();
  }
  ~Composer() {
    messages.AnswerNext(MsgAnswer::No);
    window.close();
  }

  // Picture n of the list: a complete row at the middle of the axes (5, 5), drawn on top,
  // opaque, with every operation neutral; it becomes the current picture.
  void AddPicture(int n, const Image24& image) {
    PictureModel& m = window.Model;
    if (m.PictureList.RowCount() <= n) m.PictureList.SetRowCount(n + 1);
    const std::string row[] = {std::to_string(n), std::to_string(n), "5",   "5",   "Horni",
                               "1.2",             "1.2",             "Nepruhled", "100", "100",
                               "0",               "0",               "0",   "128", "128",
                               "0",               "True"};
    for (int c = 0; c < kPictureListColumns; ++c) m.PictureList.SetCell(c, n, row[c]);
    const auto size = static_cast<std::size_t>(std::max<int>(n + 1, static_cast<int>(m.ImageList1.size())));
    m.ImageList1.resize(size);
    m.ImageList3.resize(size);
    m.ImageList1[static_cast<std::size_t>(n)] = m.ImageList3[static_cast<std::size_t>(n)] =
        PictureImage{image, true, 0};
    m.PictureCount = std::max(m.PictureCount, n);
    m.Controls.SpinEdit17 = n;
    auto* spin = window.findChild<QSpinBox*>(QStringLiteral("SpinEdit17"));
    const QSignalBlocker quiet(spin);
    spin->setMaximum(std::max(spin->maximum(), n));
    spin->setValue(n);
    window.RedrawPicture(true);
  }

  TextGrid& List() { return window.Model.PictureList; }
  const Image24& Base(int n) { return window.Model.ImageList1[static_cast<std::size_t>(n)].image; }
  const Image24& Working(int n) {
    return window.Model.ImageList3[static_cast<std::size_t>(n)].image;
  }
  template <typename W>
  W* Get(const char* name) {
    return window.findChild<W*>(QString::fromLatin1(name));
  }
  void Click(const char* button) { Get<QPushButton>(button)->click(); }
};

// Distinct colours in every pixel.
inline Image24 RampPicture(int side) {
  Image24 image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.SetPixel(x, y, {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6),
                            static_cast<std::uint8_t>((x + y) * 3)});
  return image;
}

}  // namespace zx::testing
