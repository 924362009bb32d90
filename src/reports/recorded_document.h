// RecordedDocument: a Canvas that keeps every page of a job in memory, so that one report
// can be shown in a preview and then printed or saved as PDF without being made again.
//
// It answers dpiX/dpiY and textWidth from the canvas it was made for (the printer or PDF it
// will be replayed on), so alignment is worked out at that device's resolution. replay(c)
// draws the pages on c in order (beginPage, the drawing, endPage) and does not finish c.
// finish() marks the recording complete; abort() drops every page.
// Thread rule: the thread that uses the measuring canvas.
#pragma once

#include <string>
#include <vector>

#include "documents/canvas.h"

namespace wb::reports {

class RecordedDocument : public documents::Canvas {
  public:
    explicit RecordedDocument(documents::Canvas& measure) : measure_(measure) {}

    int dpiX() const override { return measure_.dpiX(); }
    int dpiY() const override { return measure_.dpiY(); }
    void beginPage() override { pages_.emplace_back(); }
    void endPage() override {}
    void paperSize(int w, int l) override { add({Op::Paper, w, l}); }
    void text(int y, int x, std::string_view t, const documents::Font& f) override {
        add({Op::Text, y, x, 0, 0, std::string(t), f});
    }
    int textWidth(std::string_view t, const documents::Font& f) override {
        return measure_.textWidth(t, f);
    }
    void line(int y1, int x1, int y2, int x2, const documents::Pen& p) override {
        add({Op::Line, y1, x1, y2, x2, {}, {}, p});
    }
    bool image(int y, int x, int h, int w, const std::string& file) override {
        add({Op::Image, y, x, h, w, file});
        return true;
    }
    bool finish() override {
        complete_ = true;
        return true;
    }
    void abort() override { pages_.clear(); }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool complete() const { return complete_; }
    // Draws pages first..last (1-based, inclusive; 0 for last: to the end).
    void replay(documents::Canvas& c, int first = 1, int last = 0) const;

  private:
    struct Op {
        enum Kind { Text, Line, Image, Paper } kind;
        int a = 0, b = 0, c = 0, d = 0;
        std::string text = {};
        documents::Font font = {};
        documents::Pen pen = {};
    };
    void add(Op op) {
        if (pages_.empty()) pages_.emplace_back();
        pages_.back().push_back(std::move(op));
    }

    documents::Canvas& measure_;
    std::vector<std::vector<Op>> pages_;
    bool complete_ = false;
};

}  // namespace wb::reports
