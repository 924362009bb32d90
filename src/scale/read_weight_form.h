// ReadWeightForm: the logic of the scale dialog that reads one weight for a weighing
// screen (READW). The Qt dialog is a thin screen over it.
//
// Life of a reading: construct (plays sound 12, picks the default scale) -> the dialog
// opens and calls opened() (or, when the default scale is not valid, the person types one
// in the scale entry OSGET and the screen calls multiscl()) -> the port is opened and the
// screen runs rcomm() whenever the returned NextTick says -> the dialog closes (automatic
// taking, accept() in state 2, or state 3 when the line is silent or the port cannot be
// used) -> the screen calls closed(), which closes the port and, in state 2 only, stores
// the weight into the calling screen: CWIN (which = 1) or CWOUT (which = 2), redisplays
// OWIN/OWOUT, disables OBTN_13/OBTN_14, speaks the weight, enables OBTN_09 and focuses it.
//
// States: 0 waiting for a stable zero (only when CZEROW is "1"), 1 moving or negative,
// 2 stable and not negative (may be taken), 3 no signal. A weight is stable when the last
// CSTABLE readings equalled the one before them. A frame whose weight field is not a
// reading (rdval) is no reading: it leaves the figure, takes away stability (state 2 goes
// back to 1) and the count of equal readings starts again with the next reading. The figure OWEI
// shows figure() in colours(); the dialog may close only while mayClose().
//
// A tick takes the first complete frame among the bytes received since the previous tick,
// then the next tick comes NINTERV milliseconds later. A tick that finds no whole frame
// yet does not wait inside: it returns Wait::Bytes, and the screen calls rcomm() again
// when bytes arrive (Comm::wakefd) or when the returned time has passed. Four seconds
// without a byte end the reading with the message "ไม่สามารถรับสัญญาณน้ำหนักได้ !" (a frame
// begun before the silence is dropped quietly and the next tick starts over); four seconds
// of bytes that hold no frame end it the same way, since such a line cannot give a weight.
// Thread rule: user-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "scale/comm.h"
#include "scale/frame.h"
#include "scale/scale_settings.h"
#include "storage/clock.h"

namespace wb::scale {

// Colours of the weight figure as Windows colour numbers (0x00BBGGRR).
struct FigureColours {
    uint32_t text;
    uint32_t background;
    bool operator==(const FigureColours&) const = default;
};
inline constexpr uint32_t kBlack = 0, kGreen = 65280, kRed = 255;
// Text on background for states 0, 1 and 2; the figure starts in the colours of state 0.
inline constexpr FigureColours kStateColours[3] = {
    {kGreen, kBlack},  // 0 waiting for a stable zero
    {kBlack, kGreen},  // 1 moving or negative
    {kRed, kGreen},    // 2 stable: may be taken
};
// The colours of a state; state 3 (no signal, the dialog is closing) keeps those of state 0.
FigureColours stateColours(int state);

// What the screen does before the next rcomm().
struct NextTick {
    enum class Wait {
        Timer,  // run the next tick after `after`
        Bytes,  // a tick is waiting for bytes: call again when they come, at the latest after
                // `after`
        None,   // no port is being read
    };
    Wait wait = Wait::None;
    std::chrono::milliseconds after{0};
};

struct ScaleServices {
    Comm& comm;
    Clock& clock;
    Prompt& prompt;
    Registry& registry;                 // the calling screen's values CWIN, CWOUT
    View& dialog;                       // OWEI, OSGET and close() of the scale dialog
    View& caller;                       // OWIN, OWOUT, OBTN_09, OBTN_13, OBTN_14
    std::function<void(int)> sound;     // plays a system sound by number; may be empty
    std::function<void(double)> speak;  // speaks a weight; may be empty
};

class ReadWeightForm {
  public:
    static constexpr double kSilenceSeconds = 4.0;
    static constexpr const char* kTitle = "  ส่วนการรับสัญญาณน้ำหนัก";
    static constexpr const char* kNoSignal = "ไม่สามารถรับสัญญาณน้ำหนักได้ !";

    // which = 1 reads the in-weight, 2 the out-weight.
    ReadWeightForm(int which, ScaleSettings settings, ScaleServices services);
    ~ReadWeightForm();  // closes the port if closed() was never called
    ReadWeightForm(const ReadWeightForm&) = delete;
    ReadWeightForm& operator=(const ReadWeightForm&) = delete;

    // The dialog has opened (DISPLAYW): with a valid scale, opens its port and starts
    // the ticks; otherwise focuses the scale entry OSGET.
    NextTick opened();
    // The scale entry was left holding `value` (MULTISCL): true and the reading starts
    // when it is 1-4; false otherwise (the entry keeps the focus).
    bool multiscl(std::string_view value, NextTick* next = nullptr);
    // One tick (RCOMM).
    NextTick rcomm();
    // The accept button: closes the dialog in state 2, otherwise beeps (900 Hz, 1 tick).
    void accept();
    bool mayClose() const { return nzerow_ > 1; }
    // The dialog has closed: stops reading and, in state 2, hands the weight to the
    // caller. True when a weight was taken; later calls do nothing and return false.
    bool closed();

    // The scale number '1'-'4', or ' ' while none is valid.
    char ncport() const { return ncport_; }
    // The scale entry is shown only when the default scale was not valid, and can be
    // edited only while its value is not 1-4.
    bool scaleEntryShown() const { return entryShown_; }
    bool scaleEntryEditable() const { return ncport_ == ' '; }
    // The figure: the weight with the picture "999,999", trimmed, and " Kg.".
    std::string figure() const;
    FigureColours colours() const { return colours_; }
    int state() const { return nzerow_; }
    double weight() const { return nwei_; }
    bool stable() const { return nchkw_ >= cstable_; }
    // True while the port is open and ticks run (LOPEN).
    bool reading() const { return lopen_; }
    int port() const { return ncomm_; }
    // How many readings have been decoded (repeated ones included; frames without one not).
    long readings() const { return readings_; }

  private:
    bool copen();
    NextTick displayw();
    void decode(std::string_view frame);
    void endWithoutWeight(const std::string& message);
    NextTick timer() const { return {NextTick::Wait::Timer, interval_}; }

    int which_;
    ScaleSettings settings_;
    ScaleServices s_;

    char ncport_ = ' ';
    bool entryShown_ = false;
    int ncomm_ = -1;
    bool lopen_ = false;
    FrameLayout layout_;
    FrameAssembler assembler_{FrameLayout{}};
    double nwei_ = 0, noldwei_ = 0;
    int nchkw_ = 0, cstable_ = 3;
    bool countFresh_ = false;  // a frame without a reading came: the next reading counts 0
    int nzerow_ = 1, oldzerow_ = 0;
    FigureColours colours_ = stateColours(0);
    std::chrono::milliseconds interval_{300};
    long readings_ = 0;

    bool finished_ = false;
    bool inTick_ = false;
    double tickStart_ = 0, lastByte_ = 0;
};

// For callers without an event loop (wbctl, tests, benchmarks): waits as `next` says, by
// the clock's pause() or the port's waitcomm(), then runs one tick. Returns what the tick
// returned; Wait::None when there is nothing to wait for.
NextTick waitAndTick(ReadWeightForm& form, Comm& comm, Clock& clock, NextTick next);

}  // namespace wb::scale
