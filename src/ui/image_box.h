// ImageBox: a picture from a bitmap file that can act as a button.
//
// The picture is drawn at its own size from the top-left corner, or stretched over the
// whole box. Clicks and the paint action work in the picture's own pixels (row from the
// top, column from the left), whatever the box's size on this screen: a stretched picture
// maps the point back. A file that is missing or unreadable leaves the box empty, which is
// not an error. A disabled box takes no clicks.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

namespace wb::ui {

class ImageBox : public QWidget {
    Q_OBJECT
  public:
    using Click = std::function<void(int row, int col)>;
    using Paint = std::function<void(QPainter&)>;

    // `path` in the file system's encoding (UTF-8 on Linux).
    explicit ImageBox(const std::string& path, QWidget* parent = nullptr);
    void setFile(const std::string& path);
    bool loaded() const { return !pixmap_.isNull(); }
    void setStretch(bool on);
    void setLeftClick(Click c);
    void setRightClick(Click c);
    // Drawn over the picture, in the picture's pixels.
    void setPaint(Paint p);
    // The size the picture's pixels refer to when no file is loaded.
    void setLogicalSize(QSize s) { logical_ = s; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QSize logical() const;
    void updateCursor();

    QPixmap pixmap_;
    QSize logical_;
    bool stretch_ = false;
    Click left_, right_;
    Paint paint_;
};

}  // namespace wb::ui
