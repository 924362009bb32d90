/*
 * A widget holding an optional pixmap, a stretch flag and click and paint callbacks. logical()
 * gives the size that both painting and clicks map to, so a drawn point and a clicked point agree.
 * Each callback runs through runAction.
 */
#include "ui/image_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/actions.h"

namespace wb::ui {

ImageBox::ImageBox(const std::string& path, QWidget* parent) : QWidget(parent) {
    setFile(path);
}

void ImageBox::setFile(const std::string& path) {
    pixmap_ = QPixmap();
    if (!path.empty()) pixmap_.load(QString::fromStdString(path));
    update();
}

void ImageBox::setStretch(bool on) {
    stretch_ = on;
    update();
}

void ImageBox::setLeftClick(Click c) {
    left_ = std::move(c);
    updateCursor();
}

void ImageBox::setRightClick(Click c) {
    right_ = std::move(c);
    updateCursor();
}

void ImageBox::setPaint(Paint p) {
    paint_ = std::move(p);
    update();
}

void ImageBox::updateCursor() {
    if (left_ || right_)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QSize ImageBox::logical() const {
    // An unstretched picture is drawn at its own size, so its pixels are the box's pixels. Without
    // a picture, the logical size set by setLogicalSize counts when it is non-empty, else the
    // box's size.
    if (!pixmap_.isNull()) return stretch_ ? pixmap_.size() : size();
    return logical_.isValid() && !logical_.isEmpty() ? logical_ : size();
}

QSize ImageBox::sizeHint() const {
    return pixmap_.isNull() ? QSize(32, 32) : pixmap_.size();
}

void ImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!pixmap_.isNull()) {
        if (stretch_)
            p.drawPixmap(rect(), pixmap_);
        else
            p.drawPixmap(0, 0, pixmap_);
    }
    if (paint_) {
        const QSize l = logical();
        // For example, a 200×100 box over a 100×50 logical size scales by 2 in each direction.
        if (!l.isEmpty()) p.scale(double(width()) / l.width(), double(height()) / l.height());
        runAction([&] { paint_(p); });
    }
}

void ImageBox::mousePressEvent(QMouseEvent* e) {
    // Buttons other than left and right, or a button with no callback, are passed on to QWidget.
    const Click& c = e->button() == Qt::LeftButton    ? left_
                     : e->button() == Qt::RightButton ? right_
                                                      : left_;
    if (!c || (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QSize l = logical();
    const QPointF pos = e->position();
    // For example, x = 150 in a 200-pixel-wide box with a 100-pixel logical width gives col 75.
    int col = width() > 0 ? static_cast<int>(pos.x() * l.width() / width()) : 0;
    int row = height() > 0 ? static_cast<int>(pos.y() * l.height() / height()) : 0;
    // The action runs on a copy, so it may replace the box's click callback while running.
    Click run = c;
    runAction([&] { run(row, col); });
}

}  // namespace wb::ui
