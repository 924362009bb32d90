// Draws the pictures of a new installation into install/library/ as 8-bit run-length
// encoded bitmaps (small enough to keep in the repository, read by any bitmap reader):
// the main picture with six labelled buttons exactly over the hot-spots, the tool-bar
// icons and those of the weighing and money forms, the welcome and goodbye pictures and the program
// icon.
// Build and run with install/media/make_media.sh (needs the Qt development package).
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>

namespace {

// A rectangle in the main picture's pixel coordinates; all four bounds are inclusive.
struct Spot {
    int left, right, top, bottom;
    const char* label;
};
// The main picture's hot-spots (columns and rows, bounds inclusive) and their labels.
constexpr Spot kSpots[] = {
    {36, 216, 80, 130, "ชั่งซื้อ/รับเข้า"},     {36, 216, 144, 194, "ชั่งขาย/ส่งออก"},
    {36, 216, 208, 258, "บันทึกการจ่ายเงิน"}, {36, 216, 272, 322, "บันทึกการรับเงิน"},
    {36, 216, 336, 386, "บันทึกการผลิต"},    {488, 587, 332, 395, "รายงาน"},
};

// Writes the low 16 bits of v, low byte first, as the bitmap format stores its numbers.
void put16(QByteArray& b, int v) {
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
// Writes 32 bits as two little-endian halves, low half first.
void put32(QByteArray& b, int v) {
    put16(b, v & 0xffff);
    put16(b, (v >> 16) & 0xffff);
}

// An indexed image as a BI_RLE8 bitmap: runs of one colour, rows bottom-up.
bool saveRle8(const QImage& source, const QString& path) {
    // Qt picks the palette of at most 256 colours; threshold dithering maps each pixel to a
    // palette entry without scattering noise, which keeps runs long.
    QImage img = source.convertToFormat(QImage::Format_RGB32)
                     .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray data;
    // The bitmap is stored bottom-up, so the last row of the picture is encoded first.
    for (int y = img.height() - 1; y >= 0; --y) {
        const uchar* row = img.constScanLine(y);
        int x = 0;
        while (x < img.width()) {
            // A run's count is one byte, so a row of 300 equal pixels is written as runs of 255
            // and 45.
            int n = 1;
            while (x + n < img.width() && n < 255 && row[x + n] == row[x]) ++n;
            // Only encoded pairs (count, palette index) are written; a count is never 0, so no
            // pair can be read as an escape.
            data.append(char(n)).append(char(row[x]));
            x += n;
        }
        // A 0, 0 pair ends each row.
        data.append(char(0)).append(char(0));
    }
    // A 0, 1 pair ends the bitmap.
    data.append(char(0)).append(char(1));
    const int colours = img.colorCount();
    // 14 bytes of file header, 40 of info header and 4 per palette entry: 256 colours give 1078.
    const int offset = 14 + 40 + 4 * colours;
    QByteArray out;
    out.append("BM");
    // Total file size, then 32 bits of zero, then where the pixel data starts.
    put32(out, offset + data.size());
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, img.width());
    // A positive height declares the bottom-up row order written above.
    put32(out, img.height());
    put16(out, 1);
    put16(out, 8);
    // One plane of 8 bits per pixel, run-length encoded; the image size field then holds the
    // compressed byte count.
    put32(out, 1);  // BI_RLE8
    put32(out, data.size());
    // Horizontal and vertical resolution in pixels per metre.
    put32(out, 2835);
    put32(out, 2835);
    // The number of palette entries used, then 0 for important colours, which means all of them.
    put32(out, colours);
    put32(out, 0);
    // Palette entries are stored blue, green, red, then a zero byte.
    for (QRgb c : img.colorTable())
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    out.append(data);
    QFile f(path);
    // A short write counts as failure too. The caller goes on to the other files, so one failure
    // does not stop the rest.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Pixel size rather than point size, so the text fits the picture whatever the screen's
// resolution.
QFont thai(int px, bool bold = true) {
    QFont f(QStringLiteral("Loma"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

void button(QPainter& p, QRect r, const QString& text, QColor face) {
    QPainterPath path;
    // Insetting by one pixel keeps the 2-pixel outline inside the rectangle.
    path.addRoundedRect(r.adjusted(1, 1, -1, -1), 9, 9);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, face.lighter(135));
    g.setColorAt(1, face.darker(115));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.drawPath(path);
    p.setPen(Qt::white);
    // Taller buttons get bigger text: the five left spots are 51 rows high and get 20, while the
    // sixth is 64 high and gets 22.
    p.setFont(thai(r.height() > 55 ? 22 : 20));
    p.drawText(r, Qt::AlignCenter, text);
}

// Draws at 600 by 400 pixels, the coordinate space in which kSpots gives the hot-spots.
QImage mainPicture() {
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(20, 45, 90));
    sky.setColorAt(1, QColor(40, 95, 150));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::white);
    p.setFont(thai(26));
    p.drawText(QRect(36, 20, 390, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("ระบบชั่งรถบรรทุก"));
    // A truck on the scale.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(250, 290, 320, 14);  // the platform
    p.setBrush(QColor(230, 160, 40));
    p.drawRoundedRect(270, 190, 190, 90, 6, 6);  // the load
    p.setBrush(QColor(200, 50, 40));
    p.drawRoundedRect(462, 215, 80, 65, 8, 8);  // the cab
    p.setBrush(QColor(180, 220, 250));
    p.drawRect(500, 225, 32, 24);
    p.setBrush(QColor(30, 30, 30));
    for (int x : {300, 350, 430, 515}) p.drawEllipse(QPoint(x, 285), 14, 14);
    // No indicator with a figure: an operator would read a drawn weight as the live one.
    const QColor faces[] = {QColor(30, 140, 70),  QColor(200, 110, 20), QColor(170, 40, 60),
                            QColor(40, 110, 190), QColor(120, 70, 160), QColor(60, 60, 70)};
    int i = 0;
    // Bounds are inclusive, so the width is right - left + 1: 36 to 216 gives 181 pixels. Faces
    // are taken in kSpots order, one per spot.
    for (const Spot& s : kSpots)
        button(p, QRect(s.left, s.top, s.right - s.left + 1, s.bottom - s.top + 1),
               QString::fromUtf8(s.label), faces[i++]);
    return img;
}

// A diagonal gradient card with centred, wrapped text. Cards over 80 pixels high use 26-pixel
// text: the 100-high welcome gets 26 and the 60-high goodbye gets 20.
QImage framed(int w, int h, const char* text, QColor back) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, back.lighter(130));
    g.setColorAt(1, back.darker(120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(thai(h > 80 ? 26 : 20));
    p.drawText(img.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(text));
    return img;
}

// A tool-bar picture: a coloured tile with a simple drawn sign.
QImage icon(const char* sign, QColor colour) {
    // A light grey margin two pixels wide surrounds the 24 by 24 coloured tile.
    QImage img(28, 28, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(2, 2, 24, 24, 5, 5);
    p.setPen(QPen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    // Sign names are compared as strings; a name not listed leaves the tile plain.
    const std::string s = sign;
    if (s == "report") {  // a page with lines
        p.drawRect(8, 5, 12, 18);
        for (int y : {10, 14, 18}) p.drawLine(11, y, 17, y);
    } else if (s == "tools") {  // a wrench
        p.drawLine(8, 20, 18, 10);
        p.drawEllipse(QPoint(19, 9), 4, 4);
    } else if (s == "folder") {
        p.drawRect(6, 10, 16, 11);
        p.drawLine(6, 10, 10, 7);
        p.drawLine(10, 7, 14, 10);
    } else if (s == "calc") {
        p.drawRect(8, 5, 12, 18);
        p.drawLine(10, 9, 18, 9);
        for (int y : {14, 18})
            for (int x : {11, 14, 17}) p.drawPoint(x, y);
    } else if (s == "printer") {
        p.drawRect(6, 11, 16, 8);
        p.drawRect(9, 5, 10, 6);
        p.drawRect(9, 17, 10, 6);
    } else if (s == "edit") {  // a pencil
        p.drawLine(8, 20, 19, 9);
        p.drawLine(8, 20, 7, 22);
    } else if (s == "door") {
        p.drawRect(9, 5, 10, 18);
        p.drawPoint(16, 14);
    } else if (s == "prev" || s == "next") {  // one arrow head
        // With d = -1 the tip is at x = 9 and the base at x = 18, so the head points left; d = 1
        // mirrors it to the right.
        const int d = s == "prev" ? -1 : 1;
        p.setBrush(Qt::white);
        p.drawPolygon(
            QPolygonF({QPointF(14 + 5 * d, 14), QPointF(14 - 4 * d, 8), QPointF(14 - 4 * d, 20)}));
    } else if (s == "top" || s == "bottom") {  // an arrow head against a bar
        // For top, d = -1 puts the tip at y = 10, the base at y = 18 and the bar at y = 7, beyond
        // the tip; bottom mirrors this downwards.
        const int d = s == "top" ? -1 : 1;
        p.setBrush(Qt::white);
        p.drawPolygon(
            QPolygonF({QPointF(14, 14 + 4 * d), QPointF(8, 14 - 4 * d), QPointF(20, 14 - 4 * d)}));
        p.drawLine(8, 14 + 7 * d, 20, 14 + 7 * d);
    } else if (s == "process") {  // a truck on the scale
        p.drawRect(5, 9, 11, 8);
        p.drawRect(16, 12, 6, 5);
        p.drawEllipse(QPoint(9, 19), 2, 2);
        p.drawEllipse(QPoint(19, 19), 2, 2);
        p.drawLine(4, 23, 24, 23);
    } else if (s == "config") {  // a pencil over a page
        p.drawRect(7, 6, 11, 16);
        p.drawLine(12, 20, 22, 10);
    } else if (s == "del") {  // a cross
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(9, 9, 19, 19);
        p.drawLine(19, 9, 9, 19);
    } else if (s == "find") {  // a magnifying glass
        p.drawEllipse(QPoint(12, 12), 5, 5);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(16, 16, 21, 21);
    } else if (s == "save") {  // a diskette
        p.drawRect(7, 7, 14, 14);
        p.drawRect(10, 7, 8, 5);
        p.drawRect(10, 15, 8, 6);
    } else if (s == "cancel") {  // a turning-back arrow
        // Qt measures arc angles in sixteenths of a degree. The arc starts at the top and turns
        // 270 degrees clockwise, and the two short lines draw the head at its start.
        p.drawArc(QRect(8, 8, 12, 12), 90 * 16, -270 * 16);
        p.drawLine(14, 8, 11, 5);
        p.drawLine(14, 8, 11, 11);
    } else if (s == "new") {  // a page with a plus
        p.drawRect(7, 5, 12, 18);
        p.drawLine(13, 10, 13, 18);
        p.drawLine(9, 14, 17, 14);
    } else if (s == "scale") {
        p.drawRect(5, 16, 18, 4);
        p.drawRect(10, 8, 8, 8);
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text needs a Qt GUI application object, so one is made before any picture.
    QApplication app(argc, argv);
    // Exit code 2 is kept for a wrong call, apart from 1 for a failed write.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_media OUTDIR\n");
        return 2;
    }
    // OUTDIR is read in the local 8-bit encoding, and each file name is appended after a '/'.
    const QString out = QString::fromLocal8Bit(argv[1]) + "/";
    bool ok = saveRle8(mainPicture(), out + "MAIN.BMP");
    ok &= saveRle8(framed(175, 100, "ยินดีต้อนรับ", QColor(30, 110, 60)), out + "welcome.bmp");
    ok &= saveRle8(framed(125, 60, "ขอบคุณ", QColor(150, 40, 50)), out + "goodbye.bmp");
    const struct {
        const char* file;
        const char* sign;
        QColor colour;
    } icons[] = {
        {"Report2.bmp", "report", QColor(40, 110, 190)},
        {"Prjadd.bmp", "tools", QColor(120, 70, 160)},
        {"Folder.bmp", "folder", QColor(200, 140, 30)},
        {"Calc.bmp", "calc", QColor(60, 60, 70)},
        {"report.bmp", "printer", QColor(30, 140, 70)},
        {"newfile.bmp", "edit", QColor(90, 120, 140)},
        {"door.bmp", "door", QColor(170, 40, 60)},
        {"Aname.bmp", "scale", QColor(40, 95, 150)},
        // The weighing forms' tool bar.
        {"prev.bmp", "prev", QColor(40, 110, 190)},
        {"next.bmp", "next", QColor(40, 110, 190)},
        {"top.bmp", "top", QColor(40, 110, 190)},
        {"bottom.bmp", "bottom", QColor(40, 110, 190)},
        {"Process.bmp", "process", QColor(30, 140, 70)},
        {"config.bmp", "config", QColor(200, 140, 30)},
        {"del.bmp", "del", QColor(190, 40, 40)},
        {"inspsma.bmp", "find", QColor(90, 120, 140)},
        {"save.bmp", "save", QColor(40, 95, 150)},
        {"cancel.bmp", "cancel", QColor(120, 70, 160)},
        // The money forms' add button.
        {"New.bmp", "new", QColor(30, 140, 70)},
    };
    // &= keeps every file being written after a failure; the exit code is 1 if any file failed.
    for (const auto& i : icons) ok &= saveRle8(icon(i.sign, i.colour), out + i.file);
    return ok ? 0 : 1;
}
