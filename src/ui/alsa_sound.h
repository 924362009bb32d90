// AlsaSound: the program's Sound on the machine's default ALSA device.
//
// One player thread plays one sound at a time; a new sound (tone or file) replaces the one
// still playing. The device is opened for each sound and closed after it: where there is no
// device the open fails within a millisecond and the sound is skipped, silently (ALSA's own
// error printing is switched off). play(path, true) waits for the end of the sound but
// never longer than its length plus a small margin, so a device that stalls cannot hang the
// screen. Built without ALSA, every sound is skipped the same way.
// Thread rule: tone() and play() from one thread (the user-interface thread).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "base/sound.h"
#include "ui/wave.h"

namespace wb::ui {

class AlsaSound : public Sound {
  public:
    AlsaSound();
    ~AlsaSound() override;
    AlsaSound(const AlsaSound&) = delete;
    AlsaSound& operator=(const AlsaSound&) = delete;

    void tone(int freq, int ms) override;
    bool play(const std::string& path, bool wait) override;
    // Plays samples (the two calls above end here).
    void playPcm(Pcm pcm, bool wait);

    // Sounds the player finished or skipped since it started.
    uint64_t finished() const;

  private:
    void run();
    bool superseded(uint64_t serial);
    void playNow(const Pcm& pcm, uint64_t serial);

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<Pcm> next_;
    uint64_t submitted_ = 0;  // serial of the newest sound handed over
    uint64_t done_ = 0;       // serial of the newest sound finished or skipped
    uint64_t count_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace wb::ui
