/*
 * Gives each FFmpeg object a deleter for std::unique_ptr, so early returns release it, and adds
 * helpers for error texts and log level. Most of these free functions take the address of a
 * pointer in order to null it; the deleters pass their own parameter's address, and unique_ptr
 * does not call them for null.
 */
#pragma once
// Owning handles over FFmpeg's C objects.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace zx::movies::ff {

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct InputFree {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
// An output context with the file it opened.
struct OutputFree {
  void operator()(AVFormatContext* f) const {
    // pb is null if the file was never opened or was already closed with avio_closep, so an
    // explicit close beforehand is allowed.
    if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};
struct DictionaryFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Sws = std::unique_ptr<SwsContext, SwsFree>;
using Input = std::unique_ptr<AVFormatContext, InputFree>;
using Output = std::unique_ptr<AVFormatContext, OutputFree>;

// The buffer starts zeroed and has FFmpeg's stated maximum size, so the result is terminated.
inline std::string ErrorText(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

// FFmpeg's own log stays quiet below errors; our messages say what failed.
inline void QuietLog() { av_log_set_level(AV_LOG_FATAL); }

}  // namespace zx::movies::ff
