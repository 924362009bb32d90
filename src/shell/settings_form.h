// VarsetForm: the logic of the settings dialog (VARSET).
//
// The dialog "  ส่วนการกำหนดค่าตัวแปรต่างๆ", 480 x 400, holds three tabbed pages of entry
// fields (fields(): page, label, program-wide value, picture, check) and one button
// "&ตกลง" that closes it. Each field is bound to its program-wide value; its control is
// named like the value with O for C (CDRV1 -> ODRV1, CSYSSOUND -> OSYSSOUND).
//
// The screen calls:
//   open()      when the dialog opens: the four paths are padded with blanks for editing
//               (to 60 characters, or their own length when longer) and sound 7 plays;
//   valid(v)    when the field of value v is left: false keeps the focus there. A path
//               typed without its final separator gets one ('/', or '\' for a path
//               written with '\'); a blank path fails with a message; the switches Sound,
//               Audit and Preview must be "Y" or "N"; the default scale is 1 to 4 and a
//               scale's serial device (CDEVICE1-CDEVICE4, section Comm keys Device1 to
//               Device4) must be given, each saying why in a message when not; other
//               fields have only their pictures;
//   ok()        for the button: the view is asked to close;
//   canClose()  before the dialog closes, by the button or by its close box: false (with
//               the focus on the first field that fails its check) keeps it open;
//   closed()    once it has closed, however: the paths are trimmed and held as settings
//               paths are (settings_paths.h), the switches upper-cased, and every saved
//               setting is written (SAVEINI). There is no cancel: closing saves. A file
//               that cannot be written is reported in a stop box and left as it was.
//
// Paths are not upper-cased here: file names on this platform have case.
// Thread rule: user-interface thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"

namespace wb::shell {

enum class VarsetCheck { None, Path, YesNo, Scale, Device };

struct VarsetField {
    int page;              // index into VarsetForm::pages()
    const char* label;     // UTF-8, '&' before the accelerator
    const char* variable;  // the program-wide value
    const char* picture;
    VarsetCheck check;
};

class VarsetForm {
  public:
    static constexpr const char* kTitle = "  ส่วนการกำหนดค่าตัวแปรต่างๆ";
    static constexpr const char* kOk = "&ตกลง";
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 400;  // room for the four serial devices
    static constexpr size_t kPathWidth = 60;
    static constexpr int kOpenSound = 7;
    static constexpr const char* kNoPath = "ต้องระบุโฟลเดอร์ของแฟ้มข้อมูล !";
    static constexpr const char* kBadScale = "หมายเลขเครื่องชั่งต้องเป็น 1 ถึง 4 !";
    static constexpr const char* kNoDevice = "ต้องระบุอุปกรณ์พอร์ตของเครื่องชั่ง เช่น /dev/ttyS0 !";

    static std::span<const char* const> pages();
    static std::span<const VarsetField> fields();
    // The control that shows a value: O in place of its first letter.
    static std::string control(std::string_view variable);

    VarsetForm(Registry& values, View& view, Prompt& prompt);

    void open();
    bool valid(std::string_view variable);
    void ok();
    bool canClose();
    bool closed();

  private:
    Registry& values_;
    View& view_;
    Prompt& prompt_;
};

}  // namespace wb::shell
