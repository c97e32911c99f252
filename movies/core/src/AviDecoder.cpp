/*
 * Decodes a whole video file into memory as RGB frames for the player. Open runs a local Decoding
 * object, which opens the container, picks a video stream, feeds its packets to the codec and
 * collects the converted pictures. A failed step returns a message that ends the run, and the
 * results move into AviDecoder only when there was none. Memory use therefore grows with width ×
 * height × 3 bytes per frame.
 */
#include "movies/AviWriter.h"

#include <cstring>

#include "Ffmpeg.h"

namespace zx::movies {

AviDecoder::AviDecoder() = default;
AviDecoder::~AviDecoder() = default;

namespace {

class Decoding {
 public:
  explicit Decoding(const std::string& path) : path_(path) {}

  // Returns nullopt on success, otherwise the error text. The FFmpeg objects belong to the members
  // or to local owners, so an early return frees them.
  std::optional<std::string> Run() {
    AVFormatContext* ic = nullptr;
    int err = avformat_open_input(&ic, path_.c_str(), nullptr, nullptr);
    if (err < 0) return Fail("opening the file", ff::ErrorText(err));
    // From here in_ owns the context. When avformat_open_input fails it frees the context itself,
    // so the return above has nothing to release.
    in_.reset(ic);
    err = avformat_find_stream_info(ic, nullptr);
    if (err < 0) return Fail("reading the streams", ff::ErrorText(err));
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return Fail("finding the video stream", ff::ErrorText(index));
    const AVStream* st = ic->streams[index];
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) return Fail("opening the decoder", "out of memory");
    err = avcodec_parameters_to_context(decoder_.get(), st->codecpar);
    if (err >= 0) err = avcodec_open2(decoder_.get(), codec, nullptr);
    if (err < 0) return Fail("opening the decoder " + std::string(codec->name), ff::ErrorText(err));
    // The average rate comes first, then r_frame_rate, then the inverted time base: a time base of
    // 1/25 gives 25 frames per second.
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
    rate_ = rate.den > 0 ? av_q2d(rate) : 0;
    ff::Packet packet(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet || !frame_) return Fail("decoding", "out of memory");
    for (;;) {
      err = av_read_frame(ic, packet.get());
      if (err == AVERROR_EOF) break;
      if (err < 0) return Fail("reading frame " + std::to_string(frames_.size() + 1), ff::ErrorText(err));
      if (packet->stream_index == index) {
        err = avcodec_send_packet(decoder_.get(), packet.get());
        av_packet_unref(packet.get());
        if (err < 0 && err != AVERROR(EAGAIN)) return DecodeFailure(err);
        // Draining after each packet makes room in the decoder for the next one. A packet may
        // yield no frame yet, or several.
        if (auto e = Receive()) return e;
      } else {
        av_packet_unref(packet.get());
      }
    }
    // A null packet starts the flush: frames the codec still holds back come out in the Receive
    // below, which then ends at AVERROR_EOF.
    avcodec_send_packet(decoder_.get(), nullptr);
    if (auto e = Receive()) return e;
    // nb_frames is 0 when the container gives no count; the comparison below then cannot fail, so
    // an empty result needs its own test.
    if (frames_.empty()) return Fail("decoding", "no frame decodes");
    // A cut file decodes fewer frames than its header counts.
    if (st->nb_frames > static_cast<std::int64_t>(frames_.size()))
      return Fail("decoding", "only " + std::to_string(frames_.size()) + " of its " +
                                  std::to_string(st->nb_frames) + " frames decode");
    return std::nullopt;
  }

  std::vector<std::vector<std::uint8_t>> frames_;
  double rate_ = 0;
  int width_ = 0, height_ = 0;

 private:
  std::optional<std::string> Fail(const std::string& step, const std::string& why) const {
    return "AVI file " + path_ + ": " + step + " failed (" + why + ")";
  }
  std::optional<std::string> DecodeFailure(int err) const {
    return Fail("decoding frame " + std::to_string(frames_.size() + 1), ff::ErrorText(err));
  }

  std::optional<std::string> Receive() {
    for (;;) {
      const int err = avcodec_receive_frame(decoder_.get(), frame_.get());
      if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return std::nullopt;
      if (err < 0) return DecodeFailure(err);
      const int w = frame_->width, h = frame_->height;
      // The first frame fixes the size, since one width and height serve the whole film.
      if (frames_.empty()) {
        width_ = w;
        height_ = h;
      } else if (w != width_ || h != height_) {
        return Fail("decoding frame " + std::to_string(frames_.size() + 1), "the frame size changes");
      }
      // sws_getCachedContext reuses the old context or frees it and returns another, so sws_ must
      // release ownership before the call.
      sws_.reset(sws_getCachedContext(sws_.release(), w, h, static_cast<AVPixelFormat>(frame_->format),
                                      w, h, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
      if (!sws_) return Fail("converting frame " + std::to_string(frames_.size() + 1), "no RGB conversion");
      std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
      std::uint8_t* dst[1] = {rgb.data()};
      // Rows are packed without padding: a width of 5 gives 15 bytes, where a frame bitmap's row
      // takes 16.
      const int dstStride[1] = {w * 3};
      sws_scale(sws_.get(), frame_->data, frame_->linesize, 0, h, dst, dstStride);
      av_frame_unref(frame_.get());
      frames_.push_back(std::move(rgb));
    }
  }

  std::string path_;
  ff::Input in_;
  ff::CodecContext decoder_;
  ff::Frame frame_;
  ff::Sws sws_;
};

}  // namespace

bool AviDecoder::Open(const std::string& path, std::string& error) {
  ff::QuietLog();
  Decoding decoding(path);
  if (auto e = decoding.Run()) {
    error = *e;
    return false;
  }
  frames_ = std::move(decoding.frames_);
  rate_ = decoding.rate_;
  width_ = decoding.width_;
  height_ = decoding.height_;
  return true;
}

// A negative index becomes a huge size_t, so at() throws std::out_of_range for it as for one past
// the end. A later successful Open invalidates the reference.
const std::vector<std::uint8_t>& AviDecoder::Frame(int i) const { return frames_.at(static_cast<std::size_t>(i)); }

}  // namespace zx::movies
