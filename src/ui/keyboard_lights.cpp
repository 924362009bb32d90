/*
 * Reads the Caps, Num and Scroll Lock indicators. It first asks the X server through
 * XkbGetIndicatorState, resolved at run time from libX11. When that gives no answer it reads the
 * brightness files of the kernel's LED class instead. fromX11 either fills the whole result and
 * reports success, or keyboardLights combines three ledFile lookups, one per light-name suffix.
 */
#include "ui/keyboard_lights.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace wb::ui {

namespace {

#if QT_CONFIG(xcb)
// int XkbGetIndicatorState(Display*, unsigned int deviceSpec, unsigned int* state)
using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
constexpr unsigned int kUseCoreKeyboard = 0x0100;

GetIndicatorState indicatorState() {
    // Resolved once, on first use, and cached; it stays null for the life of the process when
    // libX11 or the symbol cannot be found.
    static GetIndicatorState fn = [] {
        void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return lib ? reinterpret_cast<GetIndicatorState>(::dlsym(lib, "XkbGetIndicatorState"))
                   : nullptr;
    }();
    return fn;
}

bool fromX11(KeyboardLights& out) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    GetIndicatorState get = display ? indicatorState() : nullptr;
    unsigned int state = 0;
    // A nonzero status from the call counts as no answer, so the caller falls back to the LED
    // files.
    if (!get || get(display, kUseCoreKeyboard, &state) != 0) return false;
    // The core keyboard's first three indicators are Caps, Num and Scroll Lock.
    out = {true, (state & 1u) != 0, (state & 2u) != 0, (state & 4u) != 0};
    return true;
}
#else
bool fromX11(KeyboardLights&) {
    return false;
}
#endif

// -1 when no light of that name exists.
int ledFile(const char* suffix) {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    int found = -1;
    for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!name.endsWith(QLatin1String(suffix))) continue;
        QFile f(leds.filePath(name + QStringLiteral("/brightness")));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Several LEDs may share a suffix; the first lit one answers 1, while 0 means a matching
        // LED exists but none is lit.
        if (f.readAll().trimmed() != "0") return 1;
        found = 0;
    }
    return found;
}

}  // namespace

KeyboardLights keyboardLights() {
    KeyboardLights l;
    if (fromX11(l)) return l;
    const int caps = ledFile("capslock"), num = ledFile("numlock"), scroll = ledFile("scrolllock");
    l.known = caps >= 0 || num >= 0 || scroll >= 0;
    l.caps = caps > 0;
    l.num = num > 0;
    l.scroll = scroll > 0;
    return l;
}

}  // namespace wb::ui
