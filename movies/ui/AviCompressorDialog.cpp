/*
 * Lets the user pick a codec and its settings, and returns them as an AviCodecChoice. The
 * constructor fills the widgets from the start values, and UpdateEnabled greys out the settings
 * that the current codec and check boxes leave without effect. ChooseAviCodec runs the dialog
 * modally and reads choice() after OK; Cancel yields no value.
 */
#include "moviesui/AviCompressorDialog.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zx::movies {

AviCompressorDialog::AviCompressorDialog(const AviCodecChoice& start,
                                         const std::vector<AviCodecOffer>& offers, QWidget* parent)
    : QDialog(parent), offers_(offers) {
  setWindowTitle("Video Compression");
  codecs_ = new QComboBox(this);
  int current = 0;
  // Row i of the combo box is offers_[i], and both UpdateEnabled and choice() index by it, so the
  // rows must not be sorted or filtered. Without a match for the start codec the first row is
  // selected; among equal codes the last one wins.
  for (std::size_t i = 0; i < offers_.size(); ++i) {
    codecs_->addItem(QString::fromStdString(offers_[i].name));
    if (offers_[i].fourcc == start.fourcc) current = static_cast<int>(i);
  }
  codecs_->setCurrentIndex(current);

  quality_ = new QSlider(Qt::Horizontal, this);
  quality_->setRange(0, 100);
  quality_->setValue(std::clamp(start.quality, 0, 100));
  qualityValue_ = new QSpinBox(this);
  qualityValue_->setRange(0, 100);
  qualityValue_->setValue(quality_->value());
  // Slider and spin box drive each other. This does not loop, because valueChanged is emitted just
  // when the value really changes.
  connect(quality_, &QSlider::valueChanged, qualityValue_, &QSpinBox::setValue);
  connect(qualityValue_, &QSpinBox::valueChanged, quality_, &QSlider::setValue);

  keyFrames_ = new QCheckBox("Key frame every", this);
  keyFrameEvery_ = new QSpinBox(this);
  keyFrameEvery_->setRange(1, 1000);
  // In the choice 0 means no key frame setting, which shows as an unchecked box with 15 ready in
  // the field. The field starts at 1, so a checked box can't yield the 0 that stands for off. The
  // data rate below works the same way, with 300 as its prefill.
  keyFrames_->setChecked(start.keyFrameEvery > 0);
  keyFrameEvery_->setValue(start.keyFrameEvery > 0 ? start.keyFrameEvery : 15);
  dataRate_ = new QCheckBox("Data rate", this);
  dataRateKBps_ = new QSpinBox(this);
  dataRateKBps_->setRange(1, 100000);
  dataRate_->setChecked(start.dataRateKBps > 0);
  dataRateKBps_->setValue(start.dataRateKBps > 0 ? start.dataRateKBps : 300);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Compressor:", this), 0, 0);
  grid->addWidget(codecs_, 0, 1, 1, 3);
  grid->addWidget(new QLabel("Compression quality", this), 1, 0);
  grid->addWidget(quality_, 1, 1, 1, 2);
  grid->addWidget(qualityValue_, 1, 3);
  grid->addWidget(keyFrames_, 2, 0);
  grid->addWidget(keyFrameEvery_, 2, 1);
  grid->addWidget(new QLabel("frames", this), 2, 2);
  grid->addWidget(dataRate_, 3, 0);
  grid->addWidget(dataRateKBps_, 3, 1);
  grid->addWidget(new QLabel("KB/sec", this), 3, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // Connected after the start values are in place, so those raise no calls; the direct call at the
  // end sets the first state.
  connect(codecs_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
  connect(keyFrames_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(dataRate_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  UpdateEnabled();
}

void AviCompressorDialog::UpdateEnabled() {
  // The index is -1 when there are no offers, and then all settings are disabled. The code
  // compared below is four characters long, so its trailing blank counts.
  const int i = codecs_->currentIndex();
  // Full frames have no settings.
  const bool settings = i >= 0 && offers_[static_cast<std::size_t>(i)].fourcc != "DIB ";
  keyFrames_->setEnabled(settings);
  keyFrameEvery_->setEnabled(settings && keyFrames_->isChecked());
  dataRate_->setEnabled(settings);
  dataRateKBps_->setEnabled(settings && dataRate_->isChecked());
  // The data rate takes the place of the quality.
  quality_->setEnabled(settings && !dataRate_->isChecked());
  // Copies the slider's state, which therefore has to be set first.
  qualityValue_->setEnabled(quality_->isEnabled());
}

// Goes by the check marks, not by what is enabled: a key frame interval still checked when the
// user switches to full frames is returned as well. With no offers, fourcc keeps the default of
// AviCodecChoice.
AviCodecChoice AviCompressorDialog::choice() const {
  AviCodecChoice c;
  const int i = codecs_->currentIndex();
  if (i >= 0) c.fourcc = offers_[static_cast<std::size_t>(i)].fourcc;
  c.quality = quality_->value();
  c.keyFrameEvery = keyFrames_->isChecked() ? keyFrameEvery_->value() : 0;
  c.dataRateKBps = dataRate_->isChecked() ? dataRateKBps_->value() : 0;
  return c;
}

std::optional<AviCodecChoice> AviQtMessages::ChooseAviCodec(const AviCodecChoice& start,
                                                            const std::vector<AviCodecOffer>& offers) {
  AviCompressorDialog dialog(start, offers, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

}  // namespace zx::movies
