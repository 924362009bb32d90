// Sound: tones and wave files, as the logic asks for them.
//
// The desktop program installs its player (ALSA); everything else, tests included, gets a
// silent player (which reads nothing and answers true) unless it installs its own, such as
// a recording one in form tests. A machine without sound plays nothing, reports nothing and
// never waits.
// Thread rule: called from the user-interface thread.
#pragma once

#include <string>

namespace wb {

class Sound {
  public:
    virtual ~Sound() = default;
    // A tone of freq Hz for ms milliseconds, in the background.
    virtual void tone(int freq, int ms) = 0;
    // Plays a wave file. wait false: in the background (a new sound replaces the one still
    // playing). wait true: returns when it ended, never later than the sound lasts (plus a
    // few milliseconds), and at once where there is no sound device. False when the file
    // cannot be read as a wave file.
    virtual bool play(const std::string& path, bool wait) = 0;
};

class SilentSound : public Sound {
  public:
    void tone(int, int) override {}
    bool play(const std::string&, bool) override { return true; }
};

// The program's player; the silent one until setSound() installs another.
inline Sound*& soundSlot() {
    static SilentSound silent;
    static Sound* current = &silent;
    return current;
}
inline Sound& sound() {
    return *soundSlot();
}
// nullptr restores the silent player. The caller keeps the player alive while installed.
inline void setSound(Sound* s) {
    static SilentSound silent;
    soundSlot() = s ? s : &silent;
}

}  // namespace wb
