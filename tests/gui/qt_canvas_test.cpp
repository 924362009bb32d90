// The Qt canvas on a PDF writer: pages and paper size, Thai text read back, pictures, the
// width of shaped Thai, and an aborted job that leaves no file.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "base/cp874.h"
#include "support/run_command.h"
#include "support/scripted_prompt.h"
#include "ui/pdf_print.h"

namespace wb {
namespace {

class QtCanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_canvas_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        pdf_ = dir_ + "/out.pdf";
        device_ = ui::pdfDevice(pdf_, prompt_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Run(const std::string& cmd) {
        testing::CommandResult r = testing::RunCommand(cmd);
        EXPECT_EQ(r.code, 0) << cmd;
        return r.out;
    }

    std::string dir_, pdf_;
    testing::ScriptedPrompt prompt_;
    std::unique_ptr<documents::PrintDevice> device_;
    documents::Font font_{"EucrosiaUPC", 0, -40, false};
};

TEST_F(QtCanvasTest, PagesOnThePaperOfTheFormWithTheirText) {
    auto c = device_->open("t", false, dir_);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->dpiX(), ui::kTicketDpi);
    EXPECT_EQ(c->dpiY(), ui::kTicketDpi);
    c->beginPage();
    c->paperSize(2100, 1480);  // set by the header, before anything is drawn
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) c->beginPage();
        c->text(100, 100, T("หน้า ") + std::to_string(page), font_);
        c->line(300, 100, 300, 900, {3});
        c->endPage();
    }
    ASSERT_TRUE(c->finish());
    c.reset();
    const std::string info = Run("pdfinfo '" + pdf_ + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 420 pts (A5)"), std::string::npos) << info;
    // Page 2 carries its own number (pdftotext gives the tone mark back shifted or not).
    const std::string page2 = Run("pdftotext -f 2 -l 2 '" + pdf_ + "' -");
    EXPECT_NE(page2.find("หน"), std::string::npos) << page2;
    EXPECT_NE(page2.find(" 2"), std::string::npos) << page2;
    EXPECT_EQ(page2.find(" 3"), std::string::npos) << page2;
}

TEST_F(QtCanvasTest, ThaiMarksTakeNoWidthAndPicturesLoadOrNot) {
    auto c = device_->open("t", false, dir_);
    const int base = c->textWidth(T("กา"), font_);
    EXPECT_GT(base, 0);
    // A vowel above and a tone mark stack on their consonant.
    EXPECT_EQ(c->textWidth(T("กี่า"), font_), base);
    EXPECT_GT(c->textWidth(T("กากา"), font_), base);
    // A width other than 0 stretches the face to that average character width.
    documents::Font narrow = font_;
    narrow.width = 6;
    EXPECT_LT(c->textWidth(T("กากา"), narrow), c->textWidth(T("กากา"), font_));

    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString(dir_ + "/logo.png")));
    c->beginPage();
    EXPECT_TRUE(c->image(10, 10, 50, 100, dir_ + "/logo.png"));
    EXPECT_FALSE(c->image(10, 10, 50, 100, dir_ + "/none.bmp"));
    c->endPage();
    ASSERT_TRUE(c->finish());
    EXPECT_NE(Run("pdfimages -list '" + pdf_ + "'").find("image"), std::string::npos);
}

TEST_F(QtCanvasTest, AbortedJobLeavesNoFileAndAnUnwritableFileNoJob) {
    auto c = device_->open("t", false, dir_);
    c->beginPage();
    c->text(10, 10, "x", font_);
    c->abort();
    c.reset();
    EXPECT_FALSE(std::filesystem::exists(pdf_));

    auto bad = ui::pdfDevice(dir_ + "/no/such/out.pdf", prompt_);
    EXPECT_FALSE(bad->open("t", false, dir_));
    EXPECT_TRUE(prompt_.said("PDF"));
}

}  // namespace
}  // namespace wb
