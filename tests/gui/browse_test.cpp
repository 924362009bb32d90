// The browse over a real table with an index: rows read lazily in index order, deleted rows
// red, positions found for the table's current record, and the view following the table.
#include "ui/browse.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QScrollBar>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/cp874.h"
#include "base/registry.h"
#include "gui/gui_support.h"
#include "storage/dbf.h"
#include "storage/work_area.h"
#include "storage/workspace.h"

namespace wb::ui {
namespace {

constexpr uint32_t kRecords = 20000;

std::string code(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06u", n);
    return buf;
}
QString qcode(uint32_t n) {
    return QString::fromStdString(code(n));
}

// Record r holds CODE = kRecords - r + 1, so the CODE index runs backwards through the
// records: row p of the browse is record kRecords - p. Every seventh record is deleted.
class BrowseTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/wb_browse_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const std::string table = dir_ + "/GOODS.DBF";
        dbf::DbfTable::create(table, {{"CODE", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
        dbf::DbfTable t;
        ASSERT_EQ(t.open(table, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (uint32_t r = 1; r <= kRecords; ++r) {
            ASSERT_NE(t.append(), 0u);
            t.put(0, Value::text(code(kRecords - r + 1)));
            t.put(1, Value::text(T("สินค้า ") + std::to_string(r)));
            t.setDeleted(r % 7 == 0);
            t.write();
        }
        t.commit();
        WorkArea::buildIndex(t, dir_ + "/GOODS.NTX", "CODE", true);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        ws_ = std::make_unique<Workspace>(values_);
        ws_->select(1);
        ASSERT_EQ(ws_->use(dir_ + "/GOODS.DBF", dbf::OpenMode::Shared, "GOODS"),
                  dbf::OpenStatus::Ok);
        area().addIndex(dir_ + "/GOODS.NTX");
        area().top();
    }

    WorkArea& area() { return *ws_->area(std::string_view("GOODS")); }

    BrowseSpec spec() {
        BrowseSpec s;
        s.alias = "goods";
        s.columns = {{"รหัส", 30, false}, {"ชื่อสินค้า", 80, false}};
        s.cells = [](WorkArea& a) {
            return std::vector<std::string>{a.get("CODE").str(), a.get("NAME").str()};
        };
        s.colour = [](WorkArea& a) -> int64_t { return a.deleted() ? 255 : 0; };
        return s;
    }

    static QString shown(BrowseModel& m, int row, int col = 0) {
        return m.data(m.index(row, col), Qt::DisplayRole).toString();
    }

    static std::string dir_;
    Registry values_;
    std::unique_ptr<Workspace> ws_;
};
std::string BrowseTable::dir_;

TEST_F(BrowseTable, ReadsOnlyTheRowsItShowsInIndexOrder) {
    area().goTo(500);
    BrowseModel m(*ws_, spec());
    EXPECT_EQ(m.rowCount(), static_cast<int>(kRecords));
    EXPECT_EQ(shown(m, 0), "000001");
    EXPECT_EQ(shown(m, kRecords - 1), qcode(kRecords));
    EXPECT_EQ(shown(m, kRecords - 1, 1).trimmed(), QStringLiteral("สินค้า 1"));
    // Two blocks of rows, reached from the first and the last key.
    EXPECT_LE(m.cache().rowsRead(), 128u);
    EXPECT_LE(m.rows().stepsWalked(), 128u);
    // Reading moved the table and put it back.
    EXPECT_EQ(area().recno(), 500u);
    EXPECT_FALSE(area().eof());
}

TEST_F(BrowseTable, DeletedRowsAreRed) {
    BrowseModel m(*ws_, spec());
    const int deletedRow = static_cast<int>(kRecords - 7);  // record 7
    const int liveRow = static_cast<int>(kRecords - 8);
    EXPECT_EQ(m.recnoAt(deletedRow), 7u);
    EXPECT_EQ(m.data(m.index(deletedRow, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(m.data(m.index(liveRow, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
}

TEST_F(BrowseTable, FindsTheRowOfTheCurrentRecord) {
    BrowseModel m(*ws_, spec());
    for (uint32_t rec : {1u, kRecords, kRecords / 2, 4097u, 4096u, kRecords - 4097, 12345u}) {
        SCOPED_TRACE(rec);
        m.reload();  // nothing known: the position is walked for
        area().goTo(rec);
        EXPECT_EQ(m.currentRow(), static_cast<int>(kRecords - rec));
        EXPECT_EQ(area().recno(), rec);
    }
    area().goTo(kRecords + 1);  // the end of the table has no row
    EXPECT_EQ(m.currentRow(), -1);
}

TEST_F(BrowseTable, NaturalOrderAndScope) {
    area().setOrder(0);
    BrowseModel natural(*ws_, spec());
    EXPECT_EQ(shown(natural, 0), qcode(kRecords));
    EXPECT_EQ(natural.recnoAt(99), 100u);

    area().setOrder(1);
    area().setScope("0001");
    BrowseModel scoped(*ws_, spec());
    EXPECT_EQ(scoped.rowCount(), 100);
    EXPECT_EQ(shown(scoped, 0), "000100");
    EXPECT_EQ(shown(scoped, 99), "000199");
    EXPECT_EQ(shown(scoped, 100), QString());
}

TEST_F(BrowseTable, ViewFollowsTheTableBothWays) {
    int moved = 0, doubles = 0, rights = 0;
    uint32_t seenOnDouble = 0, seenOnRight = 0;
    BrowseSpec s = spec();
    s.moved = [&] { ++moved; };
    s.doubleClick = [&] {
        ++doubles;
        seenOnDouble = area().recno();
    };
    s.rightClick = [&] {
        ++rights;
        seenOnRight = area().recno();
    };
    Browse view(*ws_, s);
    view.resize(400, 300);
    ASSERT_TRUE(guitest::showActive(&view));

    view.goBottom();
    EXPECT_EQ(view.highlightedRow(), static_cast<int>(kRecords - 1));
    EXPECT_EQ(area().recno(), 1u);
    view.goTop();
    EXPECT_EQ(view.highlightedRow(), 0);
    EXPECT_EQ(area().recno(), kRecords);
    EXPECT_EQ(moved, 0);  // the table moved the view, not the person

    // The person goes down two rows: the table follows.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.highlightedRow(), 2);
    EXPECT_EQ(area().recno(), kRecords - 2);
    EXPECT_EQ(moved, 2);

    // Clicks on the fourth row.
    const QRect cell = view.visualRect(view.browseModel().index(3, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(seenOnDouble, kRecords - 3);
    const QRect cell5 = view.visualRect(view.browseModel().index(5, 0));
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, cell5.center());
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(seenOnRight, kRecords - 5);

    // The form seeks; a refresh shows where the table stands.
    area().seek(Value::text("010000"));
    view.refresh();
    EXPECT_EQ(view.highlightedRow(), 9999);
    view.setRowPos(3);
    EXPECT_EQ(view.verticalScrollBar()->value(), 9999 - 2);
}

}  // namespace
}  // namespace wb::ui
