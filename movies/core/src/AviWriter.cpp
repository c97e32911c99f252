/*
 * Turns a list of equally sized 24-bit bitmap files into one AVI, either as raw pixel rows or
 * through an FFmpeg encoder. WriteAviFromFrames checks its arguments, runs a Writer on a temporary
 * name beside the target, and renames the result only when the run ends without an error. The
 * Writer takes the size from the first frame, opens the container and, for compressed formats, an
 * encoder, then loads and writes one frame at a time. Whether encoder_ is set decides the path in
 * Run and WriteFrame. Errors travel back as optional strings, where no value means success.
 */
#include "movies/AviWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Ffmpeg.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace zx::movies {

namespace {

// fourcc is the key callers choose by and, for encoded streams, the tag stored in the file; format
// is the pixel layout the encoder is fed.
struct CodecEntry {
  const char* fourcc;
  const char* name;
  const char* encoder;
  AVPixelFormat format;
};

constexpr CodecEntry kCodecs[] = {
    {"DIB ", "Full Frames (Uncompressed)", "rawvideo", AV_PIX_FMT_BGR24},
    {"MJPG", "Motion JPEG", "mjpeg", AV_PIX_FMT_YUVJ420P},
    {"FMP4", "MPEG-4 Part 2", "mpeg4", AV_PIX_FMT_YUV420P},
    {"H264", "H.264", "libx264", AV_PIX_FMT_YUV420P},
};

// Compares whole strings, so the trailing blank in "DIB " counts. The result points into the
// static table, which lets Writer keep it; null means the code is unknown.
const CodecEntry* FindCodec(const std::string& fourcc) {
  for (const CodecEntry& c : kCodecs)
    if (fourcc == c.fourcc) return &c;
  return nullptr;
}

// An empty file still counts as read; ReadFrameHeader then refuses it for want of a header.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// One frame file, read whole and checked against the first frame's header.
struct FrameFile {
  std::vector<std::uint8_t> bytes;
  FrameHeader header;
  // Uses this file's own offset, because frames of equal size may still have headers of different
  // length. Valid only after LoadFrame has succeeded.
  const std::uint8_t* pixels() const { return bytes.data() + header.pixelOffset; }
};

// Pass null as first for the opening frame, which sets the size for the rest. Equal width and
// height also mean equal imageSize, since ReadFrameHeader ties that field to them; WriteFrame
// relies on this when it copies header_.imageSize bytes from any frame.
std::optional<std::string> LoadFrame(const std::string& path, const FrameHeader* first,
                                     FrameFile& frame) {
  if (!ReadWholeFile(path, frame.bytes)) return "Cannot read the frame file " + path;
  std::string error;
  const std::optional<FrameHeader> h = ReadFrameHeader(frame.bytes.data(), frame.bytes.size(), error);
  if (!h) return "The frame file " + path + " is not usable: " + error;
  if (first && (h->width != first->width || h->height != first->height)) {
    return "The frame file " + path + " has " + std::to_string(h->width) + " x " +
           std::to_string(h->height) + " pixels, the first frame " + std::to_string(first->width) +
           " x " + std::to_string(first->height);
  }
  frame.header = *h;
  return std::nullopt;
}

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// Serves a single Run. Its destructor releases the FFmpeg handles and, after an early return,
// closes the temporary file, so the object must be gone before that file is renamed or removed.
class Writer {
 public:
  Writer(const std::string& output, const std::string& temp, int rate, const AviCodecChoice& choice)
      : output_(output), temp_(temp), rate_(rate), choice_(choice) {}

  // Needs at least one frame, because front() is read before the loop. An unknown codec or a bad
  // first frame ends the run before a file is created.
  std::optional<std::string> Run(const std::vector<std::string>& frames) {
    const CodecEntry* entry = FindCodec(choice_.fourcc);
    if (!entry) return Fail("choosing the codec", "\"" + choice_.fourcc + "\" is not offered");
    entry_ = entry;
    FrameFile first;
    if (auto e = LoadFrame(frames.front(), nullptr, first)) return e;
    header_ = first.header;
    if (auto e = OpenOutput()) return e;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      FrameFile frame;
      if (i == 0) {
        // The first frame was loaded for its size; moving it here saves a second read.
        frame = std::move(first);
      } else if (auto e = LoadFrame(frames[i], &header_, frame)) {
        return e;
      }
      if (auto e = WriteFrame(frame, static_cast<std::int64_t>(i))) return e;
    }
    if (encoder_) {
      // A null frame drains the packets the encoder still holds. This must come before the
      // trailer, or the last frames could be missing.
      if (auto e = Encode(nullptr)) return e;
    }
    if (const int err = av_write_trailer(out_.get()); err < 0)
      return Fail("writing the index", ff::ErrorText(err));
    // Closing here lets a failure be reported, which the destructor could not do. avio_closep also
    // nulls pb, so the deleter of out_ does not close the file again.
    if (const int err = avio_closep(&out_->pb); err < 0)
      return Fail("closing the file", ff::ErrorText(err));
    return std::nullopt;
  }

 private:
  std::optional<std::string> Fail(const std::string& step, const std::string& why) const {
    return "AVI file " + output_ + ": " + step + " failed (" + why + ")";
  }

  // The order matters: the encoder needs the container's flags and fills in the stream's
  // parameters, and these must be complete before avformat_write_header.
  std::optional<std::string> OpenOutput() {
    AVFormatContext* oc = nullptr;
    int err = avformat_alloc_output_context2(&oc, nullptr, "avi", temp_.c_str());
    if (err < 0 || !oc) return Fail("making the AVI container", ff::ErrorText(err));
    out_.reset(oc);
    stream_ = avformat_new_stream(oc, nullptr);
    if (!stream_) return Fail("adding the video stream", "out of memory");
    // One tick is one frame, so a frame's index is its timestamp: at rate 25, index 50 stands at 2
    // seconds.
    stream_->time_base = {1, rate_};
    stream_->avg_frame_rate = {rate_, 1};
    AVDictionary* options = nullptr;
    if (std::strcmp(entry_->encoder, "rawvideo") == 0) {
      AVCodecParameters* par = stream_->codecpar;
      par->codec_type = AVMEDIA_TYPE_VIDEO;
      par->codec_id = AV_CODEC_ID_RAWVIDEO;
      par->format = AV_PIX_FMT_BGR24;
      par->width = header_.width;
      par->height = header_.height;
      par->bits_per_coded_sample = 24;
      par->codec_tag = 0;
      // Tells the AVI muxer that the rows already run bottom-up, as they do in the bitmap files.
      av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    } else if (auto e = OpenEncoder()) {
      return e;
    }
    // avformat_write_header takes out the options it knows and leaves the others in the
    // dictionary; this guard frees what remains on each return below.
    std::unique_ptr<AVDictionary*, void (*)(AVDictionary**)> keep(&options, av_dict_free);
    err = avio_open(&oc->pb, temp_.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) return Fail("creating " + temp_, ff::ErrorText(err));
    err = avformat_write_header(oc, &options);
    if (err < 0) return Fail("writing the header", ff::ErrorText(err));
    packet_.reset(av_packet_alloc());
    if (!packet_) return Fail("writing the header", "out of memory");
    return std::nullopt;
  }

  // Fields of the context must be set before avcodec_open2, and the stream's parameters copied
  // after it, since opening can complete them.
  std::optional<std::string> OpenEncoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name(entry_->encoder);
    if (!codec) return Fail("finding the encoder", std::string(entry_->encoder) + " is missing");
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) return Fail("opening the encoder", "out of memory");
    AVCodecContext* c = encoder_.get();
    // Odd sides get one copied edge column or row; 4:2:0 needs even ones.
    c->width = (header_.width + 1) / 2 * 2;
    // Integer division rounds up to even: 101 gives 102 / 2 * 2 = 102, while 100 gives 101 / 2 * 2
    // = 100.
    c->height = (header_.height + 1) / 2 * 2;
    c->pix_fmt = entry_->format;
    c->time_base = {1, rate_};
    c->framerate = {rate_, 1};
    c->max_b_frames = 0;  // AVI keeps no presentation times
    c->thread_count = 0;  // as many as the encoder takes
    // Zero or less keeps the encoder's own key frame distance.
    if (choice_.keyFrameEvery > 0) c->gop_size = choice_.keyFrameEvery;
    const int quality = std::clamp(choice_.quality, 0, 100);
    const bool x264 = std::strcmp(entry_->encoder, "libx264") == 0;
    // A data rate takes precedence; quality counts only when none is given.
    if (choice_.dataRateKBps > 0) {
      // Units of 1000 bytes become bits: 500 gives 4,000,000 bits per second. The buffer below
      // holds one second at that rate, capped because its field is an int.
      c->bit_rate = static_cast<std::int64_t>(choice_.dataRateKBps) * 8000;
      c->rc_max_rate = c->bit_rate;
      c->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(c->bit_rate, 1 << 30));
    } else if (x264) {
      // The crf scale runs against quality: 0 gives 51, 75 gives 12.75 and 100 gives 0.
      av_opt_set_double(c->priv_data, "crf", 51.0 - 51.0 * quality / 100.0, 0);
    } else {
      c->flags |= AV_CODEC_FLAG_QSCALE;
      // Quality 100 gives quantiser 2, 75 gives 9.25 and so 9, 0 gives 31. FF_QP2LAMBDA converts
      // it to the lambda units global_quality is kept in.
      c->global_quality = FF_QP2LAMBDA * RoundToInt(31.0 - 29.0 * quality / 100.0);
    }
    // A container with global headers wants the codec's headers in the stream parameters rather
    // than in the packets.
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int err = avcodec_open2(c, codec, nullptr); err < 0)
      return Fail("opening the encoder " + std::string(entry_->encoder), ff::ErrorText(err));
    if (const int err = avcodec_parameters_from_context(stream_->codecpar, c); err < 0)
      return Fail("setting the stream format", ff::ErrorText(err));
    // Set after the copy above, which would otherwise overwrite it.
    stream_->codecpar->codec_tag = MKTAG(entry_->fourcc[0], entry_->fourcc[1], entry_->fourcc[2],
                                         entry_->fourcc[3]);
    frame_.reset(av_frame_alloc());
    if (!frame_) return Fail("opening the encoder", "out of memory");
    frame_->format = c->pix_fmt;
    frame_->width = c->width;
    frame_->height = c->height;
    // The buffer's layout follows from format, width and height, so these come first.
    if (const int err = av_frame_get_buffer(frame_.get(), 0); err < 0)
      return Fail("opening the encoder", ff::ErrorText(err));
    // Both sides have the same size: only the pixel format changes.
    sws_.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height,
                              c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws_) return Fail("converting the colours", "no conversion to the encoder's format");
    // Holds the evened picture as BGR24 without padding between rows.
    padded_.resize(static_cast<std::size_t>(c->width) * 3 * static_cast<std::size_t>(c->height));
    return std::nullopt;
  }

  // index counts from zero and becomes the timestamp; messages add one.
  std::optional<std::string> WriteFrame(const FrameFile& frame, std::int64_t index) {
    if (!encoder_) {
      // The samples are the file's pixel rows as they stand: bottom-up, padded.
      if (av_new_packet(packet_.get(), static_cast<int>(header_.imageSize)) < 0)
        return Fail("writing frame " + std::to_string(index + 1), "out of memory");
      std::memcpy(packet_->data, frame.pixels(), header_.imageSize);
      packet_->pts = packet_->dts = index;
      packet_->duration = 1;
      // Each raw picture stands alone, so each one is a key frame.
      packet_->flags |= AV_PKT_FLAG_KEY;
      return WritePacket(index);
    }
    // Top-down rows, the last column and row copied to even sides.
    const int w = header_.width, h = header_.height;
    const int W = encoder_->width, H = encoder_->height;
    const std::size_t rowBytes = header_.rowBytes();
    for (int y = 0; y < H; ++y) {
      // Flips the picture and repeats its bottom row where needed. With h = 3 and H = 4, y = 0, 1,
      // 2, 3 read file rows 2, 1, 0, 0.
      const std::uint8_t* src = frame.pixels() + rowBytes * static_cast<std::size_t>(h - 1 - std::min(y, h - 1));
      std::uint8_t* dst = padded_.data() + static_cast<std::size_t>(y) * W * 3;
      std::memcpy(dst, src, static_cast<std::size_t>(w) * 3);
      if (W > w) std::memcpy(dst + w * 3, src + (w - 1) * 3, 3);
    }
    // The encoder may still hold a reference to the previous picture's buffer; this gives frame_ a
    // private one before it is overwritten.
    if (const int err = av_frame_make_writable(frame_.get()); err < 0)
      return Fail("encoding frame " + std::to_string(index + 1), ff::ErrorText(err));
    const std::uint8_t* srcPlanes[1] = {padded_.data()};
    const int srcStride[1] = {W * 3};
    sws_scale(sws_.get(), srcPlanes, srcStride, 0, H, frame_->data, frame_->linesize);
    frame_->pts = index;
    // In fixed quantiser mode the quality can be taken from the picture itself, so it is repeated
    // on each one.
    frame_->quality = encoder_->global_quality;
    frame_->pict_type = AV_PICTURE_TYPE_NONE;
    return Encode(frame_.get());
  }

  // Sends one picture, or null to drain, then writes the packets that are ready. One picture may
  // yield none yet, as the encoder can delay its output.
  std::optional<std::string> Encode(AVFrame* frame) {
    const std::string step = frame ? "encoding frame " + std::to_string(frame->pts + 1)
                                   : "finishing the encoder";
    int err = avcodec_send_frame(encoder_.get(), frame);
    if (err < 0) return Fail(step, ff::ErrorText(err));
    for (;;) {
      err = avcodec_receive_packet(encoder_.get(), packet_.get());
      // EAGAIN means the encoder wants another picture, EOF that draining is complete; both end
      // the call normally.
      if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return std::nullopt;
      if (err < 0) return Fail(step, ff::ErrorText(err));
      // avformat_write_header may have changed the stream's time base, so timestamps are converted
      // rather than assumed equal.
      av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
      if (auto e = WritePacket(packet_->pts)) return e;
    }
  }

  std::optional<std::string> WritePacket(std::int64_t index) {
    packet_->stream_index = stream_->index;
    // Key frames are indexed as the packet's flag says.
    const int err = av_interleaved_write_frame(out_.get(), packet_.get());
    // The muxer has taken over the packet's data by now; the unref leaves packet_ blank for its
    // next use.
    av_packet_unref(packet_.get());
    if (err < 0) return Fail("writing frame " + std::to_string(index + 1), ff::ErrorText(err));
    return std::nullopt;
  }

  std::string output_, temp_;
  int rate_;
  AviCodecChoice choice_;
  const CodecEntry* entry_ = nullptr;
  // The first frame's header, the measure for the later ones.
  FrameHeader header_;
  ff::Output out_;
  // Owned by out_, so it is never freed on its own.
  AVStream* stream_ = nullptr;
  // Stays null on the raw path.
  ff::CodecContext encoder_;
  ff::Frame frame_;
  ff::Packet packet_;
  ff::Sws sws_;
  std::vector<std::uint8_t> padded_;
};

}  // namespace

// Lists the table's entries whose encoder this FFmpeg build contains, in table order.
std::vector<AviCodecOffer> AvailableAviCodecs() {
  std::vector<AviCodecOffer> offers;
  for (const CodecEntry& c : kCodecs)
    if (avcodec_find_encoder_by_name(c.encoder)) offers.push_back({c.fourcc, c.name});
  return offers;
}

// A file already at outputPath stays untouched until the new one is complete.
AviResult WriteAviFromFrames(const std::string& outputPath, const std::vector<std::string>& frames,
                             int framesPerSecond, const AviCodecChoice& codec) {
  ff::QuietLog();
  if (framesPerSecond < 1 || framesPerSecond > 100)
    return {false, "AVI file " + outputPath + ": the rate must be 1 to 100 frames per second, not " +
                       std::to_string(framesPerSecond)};
  if (frames.empty()) return {false, "AVI file " + outputPath + ": there are no frames"};
  const std::string temp = outputPath + ".part";
  std::optional<std::string> error;
  {
    // The inner scope destroys the Writer, and with it any open file handle, before the rename or
    // removal below.
    Writer writer(outputPath, temp, framesPerSecond, codec);
    error = writer.Run(frames);
  }
  std::error_code ec;
  if (!error) {
    std::filesystem::rename(temp, outputPath, ec);
    if (!ec) return {true, {}};
    error = "AVI file " + outputPath + ": renaming " + temp + " over it failed (" + ec.message() + ")";
  }
  // Reached after a failed run or rename. An error from the removal itself is ignored, so the
  // first cause is what the caller sees.
  std::filesystem::remove(temp, ec);
  return {false, *error};
}

}  // namespace zx::movies
