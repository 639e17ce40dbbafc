#pragma once
// Plays a video file with FFmpeg's libraries on the engine's clock.
//
//   Prepare()  opens the file and reads its length, frame rate, frame count and
//              frame size; the ready (or failed) notification follows in
//              the player's next Update, as on a device where preparing takes
//              a moment. Play() before Prepare() prepares first.
//   Play()     starts (or resumes) playback: onStarted is raised in the next
//              Update; time then advances with the unscaled frame time.
//   Reaching the end raises onEnded; a looping player starts over,
//              any other stops there.
//   Stop()     stops and goes back to the start (the file stays open).
//
// Frames: with `decodeFrames` on and a render target set, each Update decodes
// up to the current time and the latest frame is scaled into the target.
// Headless runs may switch decoding off; the file is still opened and the
// time kept. A file that does not open, has no video stream or does not
// decode raises the error notification with a clear message and the player
// stays unprepared.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/os/ListenerList.h"
#include "platform/video/RenderTarget.h"

namespace platform {

namespace detail {
struct VideoDecoder;
}

class VideoPlayback : public Component {
public:
    VideoPlayback();
    ~VideoPlayback() override;

    // Path of the file to play (a plain path or a file:// address).
    std::string source;
    bool loop = false;
    bool playWhenCreated = false;
    bool decodeFrames = true;
    std::shared_ptr<RenderTarget> renderTarget;

    void Prepare();
    void Play();
    void Pause();
    void Stop();

    bool IsReady() const { return prepared_; }
    bool IsPlaying() const { return playing_; }
    // Seconds from the start of the video.
    double PlayTime() const { return time_; }
    // Stream facts, known once prepared (0 before).
    double Length() const;
    std::uint64_t FrameCount() const { return frameCount_; }
    double FrameRate() const { return frameRate_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Frames decoded since the last Prepare.
    std::uint64_t FramesDecoded() const { return framesDecoded_; }
    const std::string& ErrorText() const { return error_; }

    ListenerList<VideoPlayback&> onReady{"Video ready listener"};
    ListenerList<VideoPlayback&> onStarted{"Video started listener"};
    ListenerList<VideoPlayback&> onEnded{"Video end listener"};
    ListenerList<VideoPlayback&, const std::string&> onFailed{"Video error listener"};

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<VideoPlayback>& t);

private:
    bool Open();
    void Close();
    void Fail(std::string message);
    void DecodeUpTo(double seconds);
    void Rewind();

    std::unique_ptr<detail::VideoDecoder> decoder_;
    std::string openedPath_;
    bool prepared_ = false;
    bool preparedPending_ = false;
    bool playing_ = false;
    bool startPending_ = false;
    bool playAfterPrepare_ = false;
    double time_ = 0.0;
    double duration_ = 0.0;
    double frameRate_ = 0.0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t framesDecoded_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
    std::string errorPending_;
};

}  // namespace platform
