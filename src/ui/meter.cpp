/*
 * Scales current over total onto the bar's 0..1000 range, so 1 of 3 gives 333 (33%), and repaints
 * only when that integer changes.
 */
#include "ui/meter.h"

#include <algorithm>
#include <cmath>

namespace wb::ui {

Meter::Meter(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 1000);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
}

void Meter::set(double current, double total) {
    total_ = std::isfinite(total) ? total : 0;
    current_ = std::isfinite(current) ? std::clamp(current, 0.0, std::max(0.0, total_)) : 0;
    int v = total_ > 0 ? static_cast<int>(std::lround(current_ / total_ * 1000)) : 0;
    if (v != value()) {
        setValue(v);
        if (isVisible()) repaint();
    }
}

}  // namespace wb::ui
