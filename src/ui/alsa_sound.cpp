/*
 * Plays sounds on one worker thread that takes the newest submission from a one-slot mailbox
 * guarded by m_. Each submission gets a rising serial; the worker records the serial it took, and
 * playNow checks it between slices so a newer submission cuts the current sound off. done_ holds
 * the highest serial finished, which playPcm waits on when asked, up to a deadline. The destructor
 * sets quit_ and joins the thread.
 */
#include "ui/alsa_sound.h"

#include <algorithm>
#include <chrono>

#ifdef WB_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace wb::ui {

namespace {

// Added to a sound's length before play(path, true) gives up waiting.
constexpr int kMarginMs = 40;

#ifdef WB_HAVE_ALSA
// Installed as ALSA's error handler so the library prints nothing.
void quiet(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

AlsaSound::AlsaSound() {
#ifdef WB_HAVE_ALSA
    snd_lib_error_set_handler(quiet);
#endif
    thread_ = std::thread([this] { run(); });
}

AlsaSound::~AlsaSound() {
    {
        std::lock_guard<std::mutex> g(m_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

uint64_t AlsaSound::finished() const {
    std::lock_guard<std::mutex> g(m_);
    return count_;
}

void AlsaSound::tone(int freq, int ms) {
    playPcm(makeTone(freq, std::clamp(ms, 0, 10000)), false);
}

bool AlsaSound::play(const std::string& path, bool wait) {
    std::optional<Pcm> pcm = readWave(path);
    if (!pcm) return false;
    playPcm(std::move(*pcm), wait);
    return true;
}

void AlsaSound::playPcm(Pcm pcm, bool wait) {
    // The deadline is fixed before the lock is taken, as the sound's length plus kMarginMs, so a
    // 500 ms sound waits at most 540 ms.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(pcm.millis() + kMarginMs);
    std::unique_lock<std::mutex> g(m_);
    const uint64_t serial = ++submitted_;
    // An older sound still waiting in next_ is overwritten and never played; because done_ is
    // compared with >=, its waiter is released when the newer sound ends.
    next_ = std::move(pcm);
    cv_.notify_all();
    if (wait) cv_.wait_until(g, deadline, [&] { return done_ >= serial || quit_; });
}

bool AlsaSound::superseded(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_);
    return quit_ || submitted_ != serial;
}

void AlsaSound::run() {
    for (;;) {
        Pcm pcm;
        uint64_t serial;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [&] { return quit_ || next_.has_value(); });
            if (quit_) return;
            pcm = std::move(*next_);
            next_.reset();
            // The serial is read under the same lock as the take, so it belongs to the sound just
            // taken.
            serial = submitted_;
        }
        playNow(pcm, serial);
        {
            std::lock_guard<std::mutex> g(m_);
            // max keeps done_ from moving backwards.
            done_ = std::max(done_, serial);
            ++count_;
        }
        cv_.notify_all();
    }
}

void AlsaSound::playNow(const Pcm& pcm, uint64_t serial) {
#ifdef WB_HAVE_ALSA
    if (pcm.samples.empty() || pcm.channels < 1) return;
    snd_pcm_t* h = nullptr;
    // Opened non-blocking so that a missing or busy device fails at once, then switched to
    // blocking mode for the writes.
    if (snd_pcm_open(&h, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
    if (snd_pcm_nonblock(h, 0) < 0 ||
        snd_pcm_set_params(h, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(pcm.channels), static_cast<unsigned>(pcm.rate), 1,
                           100000) < 0) {
        snd_pcm_close(h);
        return;
    }
    // Written in slices of about 20 ms so that a newer sound takes over quickly.
    const size_t slice = std::max<size_t>(1, static_cast<size_t>(pcm.rate) / 50);
    const size_t frames = pcm.frames();
    size_t at = 0;
    bool cut = false;
    while (at < frames) {
        if (superseded(serial)) {
            cut = true;
            break;
        }
        const size_t n = std::min(slice, frames - at);
        snd_pcm_sframes_t w =
            snd_pcm_writei(h, pcm.samples.data() + at * static_cast<size_t>(pcm.channels), n);
        if (w < 0) {
            // A write error is passed to snd_pcm_recover; if recovery fails too, the rest of the
            // sound is dropped.
            if (snd_pcm_recover(h, static_cast<int>(w), 1) < 0) {
                cut = true;
                break;
            }
            continue;
        }
        at += static_cast<size_t>(w);
    }
    // A cut sound is dropped at once; a complete one is drained so its tail is heard.
    if (cut)
        snd_pcm_drop(h);
    else
        snd_pcm_drain(h);
    snd_pcm_close(h);
#else
    (void)pcm;
    (void)serial;
#endif
}

}  // namespace wb::ui
