// RecordingCanvas: a Canvas that keeps what was drawn, where, with which font or pen and on
// which page, for tests of form printing and reports. A text's width is its count of
// character cells (Thai vowel and tone marks above and below take none) times the font's
// width, or 10 pixels for a natural-width font. An image "loads" when its file exists and
// is not empty. With `failFinish` the job fails at its end, as a printer that took nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/canvas.h"
#include "documents/proprn.h"

namespace wb::testing {

class RecordingCanvas : public documents::Canvas {
  public:
    enum class Kind { Text, Line, Image, Paper };
    struct Op {
        Kind kind;
        int page;  // 1 for the first page; 0 outside a page
        int y = 0, x = 0, y2 = 0, x2 = 0;
        std::string text = {};  // text, or the image's file
        documents::Font font = {};
        int pen = 0;
    };

    explicit RecordingCanvas(int dpiX = 180, int dpiY = 180) : dpiX_(dpiX), dpiY_(dpiY) {}

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    void beginPage() override {
        ++pages;
        open = true;
    }
    void endPage() override {
        ++endedPages;
        open = false;
    }
    void paperSize(int w, int l) override { ops.push_back({Kind::Paper, page(), w, l}); }
    void text(int y, int x, std::string_view t, const documents::Font& f) override {
        ops.push_back({Kind::Text, page(), y, x, 0, 0, std::string(t), f});
    }
    int textWidth(std::string_view t, const documents::Font& f) override {
        int cells = 0;
        for (unsigned char c : t)
            if (!(c == 0xD1 || (c >= 0xD4 && c <= 0xDA) || (c >= 0xE7 && c <= 0xEE))) ++cells;
        return cells * (f.width > 0 ? f.width : 10);
    }
    void line(int y1, int x1, int y2, int x2, const documents::Pen& p) override {
        ops.push_back({Kind::Line, page(), y1, x1, y2, x2, {}, {}, p.width});
    }
    bool image(int y, int x, int h, int w, const std::string& file) override {
        std::error_code ec;
        if (!std::filesystem::exists(file) || std::filesystem::file_size(file, ec) == 0)
            return false;
        ops.push_back({Kind::Image, page(), y, x, h, w, file});
        return true;
    }
    bool finish() override {
        finished = true;
        return !failFinish;
    }
    void abort() override { aborted = true; }

    // The texts drawn, in order (on one page when page > 0).
    std::vector<std::string> texts(int onPage = 0) const {
        std::vector<std::string> r;
        for (const Op& o : ops)
            if (o.kind == Kind::Text && (onPage == 0 || o.page == onPage)) r.push_back(o.text);
        return r;
    }
    // The first text op with this text; nullptr when none.
    const Op* find(std::string_view t) const {
        for (const Op& o : ops)
            if (o.kind == Kind::Text && o.text == t) return &o;
        return nullptr;
    }
    std::vector<Op> lines() const {
        std::vector<Op> r;
        for (const Op& o : ops)
            if (o.kind == Kind::Line) r.push_back(o);
        return r;
    }

    std::vector<Op> ops;
    int pages = 0;
    int endedPages = 0;
    bool open = false;
    bool finished = false;
    bool aborted = false;
    bool failFinish = false;

  private:
    int page() const { return open ? pages : 0; }
    int dpiX_, dpiY_;
};

// RecordingDevice: a PrintDevice whose jobs draw on `canvas`, which outlives them; it keeps
// what each open asked for. With `refuse` set it has no printer to give.
class RecordingDevice : public documents::PrintDevice {
  public:
    std::unique_ptr<documents::Canvas> open(const std::string& title, bool preview,
                                            const std::string& workDir) override {
        ++opened;
        lastTitle = title;
        lastPreview = preview;
        lastWorkDir = workDir;
        if (refuse) return nullptr;
        return std::make_unique<Forward>(canvas);
    }

    RecordingCanvas canvas;
    int opened = 0;
    bool refuse = false;
    std::string lastTitle, lastWorkDir;
    bool lastPreview = false;

  private:
    class Forward : public documents::Canvas {
      public:
        explicit Forward(RecordingCanvas& c) : c_(c) {}
        int dpiX() const override { return c_.dpiX(); }
        int dpiY() const override { return c_.dpiY(); }
        void beginPage() override { c_.beginPage(); }
        void endPage() override { c_.endPage(); }
        void paperSize(int w, int l) override { c_.paperSize(w, l); }
        void text(int y, int x, std::string_view t, const documents::Font& f) override {
            c_.text(y, x, t, f);
        }
        int textWidth(std::string_view t, const documents::Font& f) override {
            return c_.textWidth(t, f);
        }
        void line(int y1, int x1, int y2, int x2, const documents::Pen& p) override {
            c_.line(y1, x1, y2, x2, p);
        }
        bool image(int y, int x, int h, int w, const std::string& file) override {
            return c_.image(y, x, h, w, file);
        }
        bool finish() override { return c_.finish(); }
        void abort() override { c_.abort(); }

      private:
        RecordingCanvas& c_;
    };
};

}  // namespace wb::testing
