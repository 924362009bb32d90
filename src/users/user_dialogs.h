// UserDialogs: the small modal dialogs that the users forms open on top of their own.
//
// The desktop program shows them with its dialog services; tests record the calls. Each
// returns when the person has closed the dialog. Texts are UTF-8.
// Thread rule: user-interface thread only.
#pragma once

#include <string>

namespace wb::users {

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    // The level legend of the rights editor: a dialog titled kLegendTitle (rights.h),
    // 260 x 290, the seven lines of levelLegend() one under another and one button
    // kLegendButton that closes it.
    virtual void legend() = 0;

    // The notice of the login: a dialog titled kNoticeTitle, 560 x 420, with `text` read-only
    // in a multi-line box 260 x 170 and one button kNoticeButton that closes it.
    virtual void notice(const std::string& text) = 0;
};

inline constexpr const char* kLegendButton = "&ตกลง";
inline constexpr int kLegendWidth = 260, kLegendHeight = 290;

inline constexpr const char* kNoticeTitle = "  ประกาศ";
inline constexpr const char* kNoticeButton = "&กลับสู่โปรแกรม";
inline constexpr int kNoticeWidth = 560, kNoticeHeight = 420;
inline constexpr int kNoticeBoxWidth = 260, kNoticeBoxHeight = 170;

}  // namespace wb::users
