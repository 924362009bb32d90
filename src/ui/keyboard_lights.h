// The keyboard lights (Caps Lock, Num Lock, Scroll Lock) of the keyboard the program is
// typed on, for the message bar.
//
// On an X display (Qt on xcb) the state is the X server's, asked with XkbGetIndicatorState
// from libX11, loaded when first needed so that nothing links against it. Elsewhere (another
// platform plug-in, no libX11) the kernel's LED class (/sys/class/leds) is read, which
// knows only a keyboard attached to this machine. known is false when neither answers; the
// lights then read off. Never fails.
// Thread rule: the user-interface thread only.
#pragma once

namespace wb::ui {

struct KeyboardLights {
    bool known = false;
    bool caps = false, num = false, scroll = false;
};

KeyboardLights keyboardLights();

}  // namespace wb::ui
