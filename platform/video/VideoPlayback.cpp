/*
 * Plays a local video file through FFmpeg, driven by one Update per frame. Prepare opens the file
 * and, when decodeFrames is set, decodes a first frame; Play starts a prepared video or prepares
 * it first. Update then advances the clock and lets DecodeUpTo catch up with it, drawing the
 * newest frame into the render target. Failures in opening or decoding go through Fail, which
 * drops the decoder. Results wait in pending flags, and the events are raised from Update.
 */
#include "platform/video/VideoPlayback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace platform {
namespace detail {

// Largest frame side we accept from a file: a promo video is a few hundred pixels.
constexpr int kMaxVideoSide = 4096;

// Owns the FFmpeg objects of one open file. Some are still null when Open gives up halfway, so the
// destructor tests each.
struct VideoDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    // Starts below zero so that DecodeUpTo(0.0) still decodes a frame.
    double lastFrameTime = -1.0;
    bool drained = false;   // the decoder has given every frame
    bool flushing = false;  // end of file reached, decoder being drained
    bool haveFrame = false;

    ~VideoDecoder() {
        if (scaler) sws_freeContext(scaler);
        if (packet) av_packet_free(&packet);
        if (frame) av_frame_free(&frame);
        if (codec) avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }
};

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string PathOf(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return url.substr(7);
    return url;
}

// A pipe or a device at the path would make the demuxer block; refuse
// everything but a regular file before FFmpeg sees the path.
bool IsRegularFile(const std::string& path, std::string& why) {
    // O_NONBLOCK keeps the open call itself from waiting on a pipe that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be opened";
        return false;
    }
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!ok) why = "is not a regular file";
    return ok;
}

}  // namespace
}  // namespace detail

VideoPlayback::VideoPlayback() = default;
VideoPlayback::~VideoPlayback() = default;

double VideoPlayback::Length() const {
    // 250 frames at 25 per second give 10 s. The stored duration serves when the count or the rate
    // is unknown.
    if (frameCount_ > 0 && frameRate_ > 0.0) return static_cast<double>(frameCount_) / frameRate_;
    return duration_;
}

void VideoPlayback::Awake() {
    if (playWhenCreated && !source.empty()) Play();
}

// Sets preparedPending_ although nothing was prepared, since Update looks at errorPending_ only
// under that flag. The decoder is gone afterwards, so a caller holding a pointer to it must return
// at once.
void VideoPlayback::Fail(std::string message) {
    Close();
    prepared_ = false;
    playing_ = false;
    playAfterPrepare_ = false;
    startPending_ = false;
    error_ = "Video " + source + ": " + std::move(message);
    errorPending_ = error_;
    preparedPending_ = true;
}

void VideoPlayback::Close() { decoder_.reset(); }

// Clears the results of an earlier file, then builds the decoder in a local that becomes the
// member only at the end. On an early return the local frees whatever it had opened.
bool VideoPlayback::Open() {
    Close();
    prepared_ = false;
    framesDecoded_ = 0;
    frameCount_ = 0;
    frameRate_ = duration_ = 0.0;
    width_ = height_ = 0;
    time_ = 0.0;
    error_.clear();
    const std::string path = detail::PathOf(source);
    if (path.empty()) {
        Fail("no file given");
        return false;
    }
    std::string why;
    if (!detail::IsRegularFile(path, why)) {
        Fail("the file " + why);
        return false;
    }
    av_log_set_level(AV_LOG_QUIET);
    auto decoder = std::make_unique<detail::VideoDecoder>();
    AVDictionary* options = nullptr;
    // Local files of the usual containers only: a crafted playlist must not
    // reach for the network or other files.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
    int rc = avformat_open_input(&decoder->format, path.c_str(), nullptr, &options);
    // FFmpeg hands back the options it did not use, so the dictionary is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        Fail("does not open as a video (" + detail::AvError(rc) + ")");
        return false;
    }
    if ((rc = avformat_find_stream_info(decoder->format, nullptr)) < 0) {
        Fail("has no readable streams (" + detail::AvError(rc) + ")");
        return false;
    }
    const AVCodec* codec = nullptr;
    decoder->stream = av_find_best_stream(decoder->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (decoder->stream < 0 || !codec) {
        Fail("has no video stream");
        return false;
    }
    AVStream* stream = decoder->format->streams[decoder->stream];
    const int w = stream->codecpar->width, h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > detail::kMaxVideoSide || h > detail::kMaxVideoSide) {
        Fail("has a frame size of " + std::to_string(w) + " x " + std::to_string(h));
        return false;
    }
    decoder->codec = avcodec_alloc_context3(codec);
    decoder->frame = av_frame_alloc();
    decoder->packet = av_packet_alloc();
    if (!decoder->codec || !decoder->frame || !decoder->packet ||
        avcodec_parameters_to_context(decoder->codec, stream->codecpar) < 0 ||
        (rc = avcodec_open2(decoder->codec, codec, nullptr)) < 0) {
        Fail("its video codec cannot be opened");
        return false;
    }
    decoder->timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(decoder->format, stream, nullptr);
    // An unknown rate is kept as 0, which Length and the estimate below treat as missing.
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (stream->duration > 0) duration_ = static_cast<double>(stream->duration) * decoder->timeBase;
    else if (decoder->format->duration > 0) duration_ = static_cast<double>(decoder->format->duration) / AV_TIME_BASE;
    // Without a stored count it is estimated: 10 s at 25 per second gives 250 frames.
    if (stream->nb_frames > 0) frameCount_ = static_cast<std::uint64_t>(stream->nb_frames);
    else if (frameRate_ > 0.0) frameCount_ = static_cast<std::uint64_t>(std::llround(duration_ * frameRate_));
    // The negated test also catches NaN. Update takes a remainder by the length when looping, so
    // zero must not get through.
    if (!(Length() > 0.0) || !std::isfinite(Length())) {
        Fail("has no known length");
        return false;
    }
    width_ = w;
    height_ = h;
    decoder_ = std::move(decoder);
    // Lets Play notice that source was changed after this file was opened.
    openedPath_ = source;
    return true;
}

// Leaves playAfterPrepare_ alone, because Play sets it just before calling here.
void VideoPlayback::Prepare() {
    playing_ = false;
    startPending_ = false;
    errorPending_.clear();
    if (Open()) {
        if (decodeFrames) {
            // One frame proves the stream decodes; a broken file fails here, not mid-show.
            DecodeUpTo(0.0);
            // Fail has already queued the error, so the video must not be marked prepared.
            if (!error_.empty()) return;
        }
        prepared_ = true;
        preparedPending_ = true;
    }
}

void VideoPlayback::Play() {
    // A source changed since the last opening counts as unprepared: the file is opened anew, and
    // if that succeeds Update starts playback after onReady.
    if (!prepared_ || openedPath_ != source) {
        playAfterPrepare_ = true;
        if (!preparedPending_ || openedPath_ != source) Prepare();
        return;
    }
    if (playing_) return;
    playing_ = true;
    startPending_ = true;
}

void VideoPlayback::Pause() { playing_ = false; }

void VideoPlayback::Stop() {
    // Read before the flags are cleared. A paused video past its start also needs the seek, while
    // one still at the start does not.
    const bool was = playing_ || time_ > 0.0;
    playing_ = false;
    startPending_ = false;
    playAfterPrepare_ = false;
    if (was && decoder_) Rewind();
    time_ = 0.0;
}

void VideoPlayback::OnDisable() { Stop(); }

void VideoPlayback::Rewind() {
    if (!decoder_) return;
    // The seek moves only the demuxer. Without the flush the codec would still hold frames from
    // the old position, or keep reporting the end after a drain.
    av_seek_frame(decoder_->format, decoder_->stream, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(decoder_->codec);
    decoder_->lastFrameTime = -1.0;
    decoder_->drained = decoder_->flushing = false;
}

// Runs the decoder until a frame at or past the given time comes out or the stream ends. Frames
// passed on the way are decoded but not drawn: at 25 per second, going from 0 to 0.1 reads the
// frames at 0.04, 0.08 and 0.12 and draws the last.
void VideoPlayback::DecodeUpTo(double seconds) {
    detail::VideoDecoder* d = decoder_.get();
    if (!d) return;
    bool got = false;
    while (!d->drained && d->lastFrameTime < seconds) {
        int rc = avcodec_receive_frame(d->codec, d->frame);
        if (rc == 0) {
            const std::int64_t pts = d->frame->best_effort_timestamp;
            // A frame without a timestamp is placed one frame after the previous one, at 30 per
            // second when the rate is unknown.
            d->lastFrameTime = pts == AV_NOPTS_VALUE ? d->lastFrameTime + 1.0 / (frameRate_ > 0 ? frameRate_ : 30.0)
                                                     : static_cast<double>(pts) * d->timeBase;
            ++framesDecoded_;
            got = true;
            if (d->lastFrameTime >= seconds) break;
            continue;
        }
        if (rc == AVERROR_EOF) {
            d->drained = true;
            break;
        }
        // EAGAIN is no failure: the codec wants more input, which the read below supplies.
        if (rc != AVERROR(EAGAIN)) {
            Fail("does not decode (" + detail::AvError(rc) + ")");
            return;
        }
        if (d->flushing) {
            d->drained = true;
            break;
        }
        rc = av_read_frame(d->format, d->packet);
        if (rc == AVERROR_EOF) {
            d->flushing = true;
            // A null packet tells the codec that input is over, so the loop can collect the frames
            // it still holds.
            avcodec_send_packet(d->codec, nullptr);
            continue;
        }
        if (rc < 0) {
            Fail("cannot be read (" + detail::AvError(rc) + ")");
            return;
        }
        // Packets of other streams, such as sound, are skipped; the unref is needed for them too,
        // as the packet is reused.
        if (d->packet->stream_index == d->stream) rc = avcodec_send_packet(d->codec, d->packet);
        av_packet_unref(d->packet);
        if (rc < 0 && rc != AVERROR(EAGAIN)) {
            Fail("does not decode (" + detail::AvError(rc) + ")");
            return;
        }
    }
    // framesDecoded_ counts from Open and not from the last rewind, so a later round of a loop
    // does not fail here.
    if (framesDecoded_ == 0 && d->drained) {
        Fail("holds no decodable frame");
        return;
    }
    // Without a new frame the target keeps its picture and its frame count.
    if (!got || !renderTarget || renderTarget->IsReleased()) return;
    RenderTarget& target = *renderTarget;
    // The scaler is reused while sizes and pixel format stay the same and replaced when they
    // change.
    d->scaler = sws_getCachedContext(d->scaler, d->frame->width, d->frame->height,
                                     static_cast<AVPixelFormat>(d->frame->format), target.Width(), target.Height(),
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d->scaler) return;
    std::uint8_t* planes[4] = {target.Pixels().data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: a target 320 wide has 1280 bytes per row.
    int strides[4] = {target.Width() * 4, 0, 0, 0};
    sws_scale(d->scaler, d->frame->data, d->frame->linesize, 0, d->frame->height, planes, strides);
    target.CountFrame();
}

void VideoPlayback::Update() {
    if (preparedPending_) {
        // Cleared before the events, so a handler may call Prepare again and have that result
        // reported by the next Update.
        preparedPending_ = false;
        if (!errorPending_.empty()) {
            const std::string message = std::move(errorPending_);
            errorPending_.clear();
            Log::Error(message);
            onFailed.Raise(*this, message);
            return;
        }
        onReady.Raise(*this);
        // prepared_ is tested after the event because a handler may have started another
        // preparation that failed.
        if (playAfterPrepare_ && prepared_) {
            playAfterPrepare_ = false;
            playing_ = true;
            startPending_ = true;
        }
    }
    if (startPending_) {
        startPending_ = false;
        onStarted.Raise(*this);
        return;  // time runs from the frame after the start
    }
    if (!playing_) return;
    // Unscaled time keeps the video at normal speed while game time is slowed or stopped.
    time_ += Time::UnscaledDeltaTime();
    if (decodeFrames) DecodeUpTo(time_);
    if (!playing_) return;  // a decode failure stopped it
    const double length = Length();
    if (time_ < length) return;
    onEnded.Raise(*this);
    // playing_ is read after the event, so a handler that pauses the video prevents the next
    // round.
    if (loop && playing_) {
        // Carries the overshoot over: with length 10 and time 10.02, playback goes on at 0.02. The
        // remainder also covers a frame step longer than the whole video.
        time_ = std::fmod(time_ - length, length);
        Rewind();
    } else {
        playing_ = false;
        time_ = length;
    }
}

void VideoPlayback::Describe(TypeBuilder<VideoPlayback>& t) {
    t.Field("source", &VideoPlayback::source);
    t.Field("loop", &VideoPlayback::loop);
    t.Field("playWhenCreated", &VideoPlayback::playWhenCreated);
    t.Field("decodeFrames", &VideoPlayback::decodeFrames);
    t.Method("Prepare", &VideoPlayback::Prepare);
    t.Method("Play", &VideoPlayback::Play);
    t.Method("Pause", &VideoPlayback::Pause);
    t.Method("Stop", &VideoPlayback::Stop);
}

}  // namespace platform

using platform::VideoPlayback;
TAVREL_REGISTER_COMPONENT(VideoPlayback)
