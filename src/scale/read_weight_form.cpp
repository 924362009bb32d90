/*
 * Runs one weight reading for the scale dialog. displayw and copen build the frame layout, then
 * open and configure the port. rcomm feeds received bytes to a FrameAssembler and hands each
 * complete frame to decode, which keeps the count of equal readings and the state in nzerow_. Each
 * step returns a NextTick telling the screen how to wait. endWithoutWeight sets state 3, and
 * closed() releases the port and, in state 2, passes the weight to the calling screen.
 */
#include "scale/read_weight_form.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"

namespace wb::scale {

namespace {

int valInt(std::string_view text, int lo, int hi, int fallback) {
    double v = numfmt::val(text).num();
    if (std::isnan(v)) return fallback;
    // Clamps before the cast, and the cast truncates toward zero: "2.7" with lo 0 gives 2.
    return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool validScale(char c) {
    return c >= '1' && c <= '4';
}

}  // namespace

FigureColours stateColours(int state) {
    return state >= 0 && state <= 2 ? kStateColours[state] : kStateColours[0];
}

ReadWeightForm::ReadWeightForm(int which, ScaleSettings settings, ScaleServices services)
    : which_(which), settings_(std::move(settings)), s_(std::move(services)) {
    // State 0 (waiting for a stable zero) only when the zero setting is "1"; otherwise readings
    // start in state 1.
    nzerow_ = settingIs(settings_.zero, "1") ? 0 : 1;
    cstable_ = valInt(settings_.stable, 0, 1000000, 3);
    // A timer cannot fire more often than every 10 ms.
    interval_ = std::chrono::milliseconds(valInt(settings_.interval, 10, 3600000, 300));
    if (s_.sound) s_.sound(12);
    std::string_view port = trimmed(settings_.defaultScale);
    ncport_ = !port.empty() && validScale(port.front()) ? port.front() : ' ';
    entryShown_ = ncport_ == ' ';
}

ReadWeightForm::~ReadWeightForm() {
    if (lopen_) s_.comm.closecomm(ncomm_);
}

NextTick ReadWeightForm::opened() {
    return displayw();
}

bool ReadWeightForm::multiscl(std::string_view value, NextTick* next) {
    std::string_view v = trimmed(value);
    if (v.size() != 1 || !validScale(v.front())) return false;
    ncport_ = v.front();
    NextTick t = displayw();
    if (next) *next = t;
    return true;
}

NextTick ReadWeightForm::displayw() {
    if (!validScale(ncport_)) {
        s_.dialog.focus("OSGET");
        return {};
    }
    if (lopen_) return timer();
    if (!copen()) return {};
    lopen_ = true;
    return timer();
}

bool ReadWeightForm::copen() {
    const std::string scale(1, ncport_);
    PortString ps = PortString::parse(settings_.ports[ncport_ - '1']);
    if (!ps.layoutValid()) {
        endWithoutWeight("ค่ากำหนดพอร์ตของเครื่องชั่ง " + scale + " ไม่ถูกต้อง !");
        return false;
    }
    // A status bit setting below 1 never negates, since readFrame ignores a status position
    // outside the frame.
    layout_ =
        FrameLayout{static_cast<unsigned char>(ps.start), ps.head, ps.weight,
                    settingIs(settings_.minus, "1"), valInt(settings_.statbit, -1, 100000, 3)};
    assembler_ = FrameAssembler(layout_);

    ncomm_ = s_.comm.opencomm("COM" + scale, 1024, 1024);
    if (ncomm_ == -1) {
        endWithoutWeight("ไม่สามารถเปิดพอร์ตของเครื่องชั่ง " + scale + " ได้ !");
        return false;
    }
    s_.comm.getcommerror(ncomm_);
    LineState state;
    bool ok = buildcommdcb(ps.definition(ncport_), state);
    s_.comm.getcommerror(ncomm_);
    ok = ok && s_.comm.setcommstate(ncomm_, state);
    s_.comm.getcommerror(ncomm_);
    if (!ok) {
        // A port that opened but cannot take the framing is closed again, so lopen_ stays false
        // and no tick reads it.
        s_.comm.closecomm(ncomm_);
        ncomm_ = -1;
        endWithoutWeight("ค่ากำหนดพอร์ตของเครื่องชั่ง " + scale + " ไม่ถูกต้อง !");
        return false;
    }
    return true;
}

void ReadWeightForm::endWithoutWeight(const std::string& message) {
    nzerow_ = 3;
    s_.dialog.close();
    s_.prompt.stop(message, kTitle);
}

NextTick ReadWeightForm::rcomm() {
    if (!lopen_) return {};
    // The first call of a tick starts a fresh frame and both times. Later calls for the same tick,
    // after Wait::Bytes, keep the partial frame.
    if (!inTick_) {
        inTick_ = true;
        assembler_.reset();
        tickStart_ = lastByte_ = s_.clock.elapsed();
    }
    char buf[1024];
    while (true) {
        size_t n = s_.comm.readcomm(ncomm_, buf, sizeof buf);
        s_.comm.getcommerror(ncomm_);
        if (n == 0) break;
        lastByte_ = s_.clock.elapsed();
        bool complete = false;
        assembler_.feed(buf, n, &complete);
        if (complete) {  // the rest of what was read is dropped
            inTick_ = false;
            decode(assembler_.frame());
            return timer();
        }
        // Bytes kept arriving for four seconds without a frame: stop reading, so the check below
        // ends the reading.
        if (lastByte_ - tickStart_ >= kSilenceSeconds) break;
    }
    double now = s_.clock.elapsed();
    if (now - lastByte_ >= kSilenceSeconds) {
        inTick_ = false;
        // A frame begun before the silence is dropped without a message; the next tick resets the
        // assembler.
        if (!assembler_.started()) endWithoutWeight(kNoSignal);
        return timer();
    }
    if (now - tickStart_ >= kSilenceSeconds) {  // bytes, but never a frame
        inTick_ = false;
        endWithoutWeight(kNoSignal);
        return timer();
    }
    // With tickStart_ 10.0 s, lastByte_ 11.5 s and now 12.3 s, the smaller value is 10.0 and left
    // is 1.7 s, so the screen waits 1700 ms. The wait is never under 1 ms.
    double left = std::min(lastByte_, tickStart_) + kSilenceSeconds - now;
    auto ms = static_cast<long>(std::ceil(left * 1000.0));
    return {NextTick::Wait::Bytes, std::chrono::milliseconds(std::max(1L, ms))};
}

void ReadWeightForm::decode(std::string_view frame) {
    double w;
    if (!readFrame(frame, layout_, &w)) {
        // No reading: the figure stands but nothing confirms it any more, so the count of
        // equal readings starts again from the next reading, and a stable state is left.
        nchkw_ = 0;
        countFresh_ = true;
        if (nzerow_ == 2) {
            nzerow_ = oldzerow_ = 1;
            colours_ = stateColours(1);
            s_.dialog.refresh("OWEI");
        }
        return;
    }
    ++readings_;
    nwei_ = w;
    // With cstable_ 3, readings 5, 5, 5, 5 set nchkw_ to 0, 1, 2, 3, and the fourth reading is
    // stable. noldwei_ starts at 0, so a first reading of 0 already counts as equal.
    if (nwei_ == noldwei_ && !countFresh_) {
        if (nchkw_ < cstable_) ++nchkw_;
    } else {
        noldwei_ = nwei_;
        nchkw_ = 0;
        countFresh_ = false;
    }
    // State 0 ends only at a stable zero. From then on, each reading chooses state 2 (stable and
    // not negative) or state 1.
    if (nzerow_ == 0 && nwei_ == 0 && stable()) nzerow_ = 1;
    if (nzerow_ > 0) nzerow_ = stable() && nwei_ >= 0 ? 2 : 1;
    if (nzerow_ != oldzerow_) {
        oldzerow_ = nzerow_;
        colours_ = stateColours(nzerow_);
    }
    s_.dialog.refresh("OWEI");
    // Automatic taking, unless the read setting is "2": a stable positive weight in state 2 closes
    // the dialog.
    if (!settingIs(settings_.wread, "2") && stable() && nwei_ > 0 && nzerow_ > 1) s_.dialog.close();
}

void ReadWeightForm::accept() {
    if (stable() && nzerow_ == 2)
        s_.dialog.close();
    else
        s_.prompt.tone(900, 1);
}

bool ReadWeightForm::closed() {
    // finished_ makes a second call do nothing, so the weight is stored at most once.
    if (finished_) return false;
    finished_ = true;
    if (lopen_) {
        lopen_ = false;
        inTick_ = false;
        s_.comm.closecomm(ncomm_);
        ncomm_ = -1;
    }
    if (nzerow_ != 2) return false;
    const bool in = which_ == 1;
    const char* name = in ? "CWIN" : "CWOUT";
    const Value* old = s_.registry.find(name);
    // An old whole-number value keeps its width; otherwise the weight is stored as a plain number.
    s_.registry.set(name, old && old->isNumber() && old->decimals() == 0
                              ? Value::number(nwei_, old->width(), 0)
                              : Value::number(nwei_));
    s_.caller.refresh(in ? "OWIN" : "OWOUT");
    s_.caller.enable(in ? "OBTN_13" : "OBTN_14", false);
    if (s_.speak) s_.speak(nwei_);
    s_.caller.enable("OBTN_09", true);
    s_.caller.focus("OBTN_09");
    return true;
}

std::string ReadWeightForm::figure() const {
    return std::string(trimmed(numfmt::transform(Value::number(nwei_), "999,999"))) + " Kg.";
}

NextTick waitAndTick(ReadWeightForm& form, Comm& comm, Clock& clock, NextTick next) {
    switch (next.wait) {
        case NextTick::Wait::None:
            return next;
        case NextTick::Wait::Timer:
            clock.pause(next.after);
            break;
        case NextTick::Wait::Bytes:
            // The result is not checked: rcomm itself finds whether bytes came or the time ran
            // out.
            comm.waitcomm(form.port(), next.after);
            break;
    }
    return form.rcomm();
}

}  // namespace wb::scale
