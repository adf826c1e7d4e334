/*
 * Writes an H.264 picture track and an optional AAC sound track to an MP4 file with the ffmpeg
 * libraries. Open sets up the encoders, the file and the conversion from RGBA, AddPicture encodes
 * one picture per call, and Finish flushes the video, encodes all the sound at once and closes the
 * file. The calls have to come in that order. All of them share one State, whose destructor frees
 * what was made, also after an Open that stopped halfway.
 */
#include "clip_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

struct CClipEncoder::State {
  ClipFormat format;
  AVFormatContext* output = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  // Serves as the next picture's timestamp and, in Finish, as the length of the sound track.
  std::int64_t pictures = 0;
  // True from the header to the trailer; AddPicture and Finish refuse to work outside that span.
  bool headerWritten = false;
  bool ioOpen = false;

  ~State() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (output != nullptr) {
      // The file is reached through output, so it is closed before the context goes. The two
      // streams belong to the context and are freed with it.
      if (ioOpen) avio_closep(&output->pb);
      avformat_free_context(output);
    }
  }

  // Sends one frame (null: the end) and writes every packet the encoder gives back.
  Expected<void> Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) return Failure{AvError("cannot encode", rc)};
    for (;;) {
      rc = avcodec_receive_packet(codec, packet);
      // Both are normal ends: the encoder wants more input, or it has been flushed completely.
      // Taking packets until then leaves it ready for the next frame.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
      if (rc < 0) return Failure{AvError("cannot encode", rc)};
      // Writing the header may have changed the stream's time base. At 25 pictures a second,
      // picture 3 has timestamp 3 in the encoder and 1536 in a stream that counts in 1/12800 s.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The sound track comes after all pictures: MP4 keeps each track's chunks apart, so
      // the packets need no interleaving.
      rc = av_write_frame(output, packet);
      av_packet_unref(packet);
      if (rc < 0) return Failure{AvError("cannot write", rc)};
    }
  }
};

CClipEncoder::CClipEncoder() : m(std::make_unique<State>()) {}
CClipEncoder::~CClipEncoder() = default;

Expected<void> CClipEncoder::Open(const std::string& path, const ClipFormat& format) {
  // A new state drops whatever an earlier clip left open.
  m = std::make_unique<State>();
  m->format = format;
  // Failures come back as our own one-line reasons; the libraries' chatter stays out.
  av_log_set_level(AV_LOG_QUIET);
  int rc = avformat_alloc_output_context2(&m->output, nullptr, "mp4", path.c_str());
  if (rc < 0 || m->output == nullptr) return Failure{AvError("cannot make an MP4 file", rc)};
  // Preferred by name because the preset and crf options set below are its own; any other H.264
  // encoder is the second choice.
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (h264 == nullptr) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (h264 == nullptr) return Failure{"no H.264 encoder in the ffmpeg libraries"};
  m->video = avcodec_alloc_context3(h264);
  m->video->width = format.width;
  m->video->height = format.height;
  m->video->pix_fmt = AV_PIX_FMT_YUV420P;
  m->video->time_base = AVRational{1, format.fps};
  m->video->framerate = AVRational{format.fps, 1};
  // At most two seconds between key pictures, 50 pictures at 25 a second, which bounds how far a
  // player has to decode after a jump.
  m->video->gop_size = format.fps * 2;
  // MP4 keeps the codec's parameters in the file header, so the encoder must be told before it is
  // opened.
  if (m->output->oformat->flags & AVFMT_GLOBALHEADER) m->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(m->video->priv_data, "preset", "veryfast", 0);
  av_opt_set(m->video->priv_data, "crf", "23", 0);
  rc = avcodec_open2(m->video, h264, nullptr);
  if (rc < 0) return Failure{AvError("cannot start the H.264 encoder", rc)};
  m->videoStream = avformat_new_stream(m->output, nullptr);
  avcodec_parameters_from_context(m->videoStream->codecpar, m->video);
  m->videoStream->time_base = m->video->time_base;

  if (format.sampleRate > 0) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (aac == nullptr) return Failure{"no AAC encoder in the ffmpeg libraries"};
    m->audio = avcodec_alloc_context3(aac);
    m->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m->audio->sample_rate = format.sampleRate;
    av_channel_layout_default(&m->audio->ch_layout, 1);
    m->audio->bit_rate = 64000;
    m->audio->time_base = AVRational{1, format.sampleRate};
    if (m->output->oformat->flags & AVFMT_GLOBALHEADER) m->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(m->audio, aac, nullptr);
    if (rc < 0) return Failure{AvError("cannot start the AAC encoder", rc)};
    m->audioStream = avformat_new_stream(m->output, nullptr);
    avcodec_parameters_from_context(m->audioStream->codecpar, m->audio);
    m->audioStream->time_base = m->audio->time_base;
  }

  rc = avio_open(&m->output->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return Failure{AvError("cannot write", rc)};
  m->ioOpen = true;
  // Written after both streams exist, because it describes the tracks and none can be added later.
  rc = avformat_write_header(m->output, nullptr);
  if (rc < 0) return Failure{AvError("cannot write", rc)};
  m->headerWritten = true;
  m->picture = av_frame_alloc();
  m->picture->format = AV_PIX_FMT_YUV420P;
  m->picture->width = format.width;
  m->picture->height = format.height;
  m->packet = av_packet_alloc();
  if (av_frame_get_buffer(m->picture, 0) < 0) return Failure{"out of memory"};
  m->scaler = sws_getContext(format.width, format.height, AV_PIX_FMT_RGBA, format.width,
                             format.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                             nullptr);
  if (m->scaler == nullptr) return Failure{"cannot convert the pictures"};
  return {};
}

Expected<void> CClipEncoder::AddPicture(const unsigned char* rgba) {
  if (!m->headerWritten) return Failure{"the file is not open"};
  // The encoder may still hold the previous picture's buffer; then this gives the frame a buffer
  // of its own, so that picture is not painted over.
  if (av_frame_make_writable(m->picture) < 0) return Failure{"out of memory"};
  const std::uint8_t* planes[1] = {rgba};
  const int strides[1] = {m->format.width * 4};
  sws_scale(m->scaler, planes, strides, 0, m->format.height, m->picture->data,
            m->picture->linesize);
  m->picture->pts = m->pictures++;
  return m->Encode(m->video, m->videoStream, m->picture);
}

Expected<void> CClipEncoder::Finish(const std::vector<std::int16_t>& samples) {
  if (!m->headerWritten) return Failure{"the file is not open"};
  if (Expected<void> flushed = m->Encode(m->video, m->videoStream, nullptr); !flushed) return flushed;
  if (m->audio != nullptr) {
    // The track lasts as long as the pictures.
    const std::int64_t total = m->pictures * m->format.sampleRate / m->format.fps;
    const int chunk = m->audio->frame_size > 0 ? m->audio->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    Expected<void> encoded = frame != nullptr ? Expected<void>{} : Failure{"out of memory"};
    for (std::int64_t at = 0; encoded && at < total; at += chunk) {
      // The last chunk may be shorter: of 132300 samples in chunks of 1024, 129 are full and the
      // last has 204.
      frame->nb_samples = static_cast<int>(std::min<std::int64_t>(chunk, total - at));
      frame->format = AV_SAMPLE_FMT_FLTP;
      frame->sample_rate = m->format.sampleRate;
      av_channel_layout_copy(&frame->ch_layout, &m->audio->ch_layout);
      if (av_frame_get_buffer(frame, 0) < 0) {
        encoded = Failure{"out of memory"};
        break;
      }
      auto* out = reinterpret_cast<float*>(frame->data[0]);
      for (int i = 0; i < frame->nb_samples; ++i) {
        const std::int64_t s = at + i;
        // Maps 16 bits to the range from -1 up to just below 1, so 16384 becomes 0.5. Samples
        // missing at the end become silence, and those beyond the pictures are left out.
        out[i] = s < static_cast<std::int64_t>(samples.size()) ? samples[static_cast<std::size_t>(s)] / 32768.0f : 0.0f;
      }
      frame->pts = at;
      encoded = m->Encode(m->audio, m->audioStream, frame);
      // Resets the frame too, which is why its format, rate and layout are set anew in each round
      // before a buffer is requested.
      av_frame_unref(frame);
    }
    av_frame_free(&frame);
    if (!encoded) return encoded;
    if (Expected<void> flushed = m->Encode(m->audio, m->audioStream, nullptr); !flushed) return flushed;
  }
  // Comes after both encoders are flushed, since it writes the index of all packets, without which
  // the MP4 cannot be played.
  const int rc = av_write_trailer(m->output);
  if (rc < 0) return Failure{AvError("cannot write", rc)};
  m->headerWritten = false;
  if (avio_closep(&m->output->pb) < 0) return Failure{"cannot write the file"};
  m->ioOpen = false;
  return {};
}
