#pragma once
// The AVI codec dialog: the codecs this FFmpeg can encode, the compression quality, the key
// frame interval and the data rate.
#include <QDialog>

#include <optional>
#include <vector>

#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QSlider;

namespace zx::movies {

class AviCompressorDialog : public QDialog {
  Q_OBJECT
 public:
  AviCompressorDialog(const AviCodecChoice& start, const std::vector<AviCodecOffer>& offers,
                      QWidget* parent = nullptr);

  AviCodecChoice choice() const;

  QComboBox* codecs() const { return codecs_; }
  QSlider* quality() const { return quality_; }
  QCheckBox* keyFrames() const { return keyFrames_; }
  QSpinBox* keyFrameEvery() const { return keyFrameEvery_; }
  QCheckBox* dataRate() const { return dataRate_; }
  QSpinBox* dataRateKBps() const { return dataRateKBps_; }

 private:
  void UpdateEnabled();

  std::vector<AviCodecOffer> offers_;
  QComboBox* codecs_;
  QSlider* quality_;
  QSpinBox* qualityValue_;
  QCheckBox* keyFrames_;
  QSpinBox* keyFrameEvery_;
  QCheckBox* dataRate_;
  QSpinBox* dataRateKBps_;
};

// The Qt messages with the AVI codec dialog, for a library that shows the AVI window.
class AviQtMessages : public QtMessages {
 public:
  std::optional<AviCodecChoice> ChooseAviCodec(const AviCodecChoice& start,
                                               const std::vector<AviCodecOffer>& offers) override;
};

}  // namespace zx::movies
