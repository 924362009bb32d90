// The main window's menu, tool bar and message bar as data: what each line shows and where
// the separators go. What each command does and which right guards it is in
// users/entry_points.h; the rows here name their entry point by its id.
//
// menuRows() lists the menu in order: pull-downs (their own caption and message-bar text,
// their commands follow, nested by path), commands and separators. A pull-down's path has
// one more level than its parent ("6.2" under "6"); a command row's path is the id of its
// entry point. toolButtons() lists the tool bar from left to right.
// Texts are UTF-8.
#pragma once

#include <span>
#include <string_view>

namespace wb::shell {

enum class MenuRowKind { PullDown, Command, Separator };

struct MenuRow {
    MenuRowKind kind;
    std::string_view path;     // "" for a separator
    std::string_view caption;  // "" for a separator
    std::string_view message;  // the message-bar text while pointed at
};

struct ToolButton {
    std::string_view picture;  // the entry point's id, a file in CDRV1 "library/"
    std::string_view message;
    bool newGroup;
};

std::span<const MenuRow> menuRows();
std::span<const ToolButton> toolButtons();

// The parent path of a path ("6.2.1" -> "6.2", "1" -> "").
std::string_view parentPath(std::string_view path);

// The window title before the company name, the credit line before the credit name and the
// resting text of the message bar.
inline constexpr const char* kWindowTitle = "  โปรแกรมชั่งรถบรรทุก สำหรับ ";
inline constexpr const char* kCreditPrefix = " ออกแบบและพัฒนาโดย    ";
inline constexpr const char* kCreditName = "ทีมพัฒนาระบบชั่งน้ำหนัก";
inline constexpr const char* kRestingMessage = "ระบบบันทึกการชั่งรถบรรทุก";
// What a command whose screen is not in this version says.
inline constexpr const char* kNotReady = "ส่วนนี้ยังไม่พร้อมใช้งานในรุ่นนี้";

}  // namespace wb::shell
