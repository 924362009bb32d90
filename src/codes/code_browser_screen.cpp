#include "codes/code_browser_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "base/text.h"
#include "codes/code_editor.h"
#include "codes/code_editor_screen.h"
#include "storage/work_area.h"
#include "ui/actions.h"
#include "ui/entry_field.h"

namespace wb::codes {

namespace {

// Layout in units of two pixels (the dialog is 606 x 490).
constexpr ui::Rect kAtCodeLabel{5, 4, 22, 10};
constexpr ui::Rect kAtCodeEntry{4, 28, 64, 12};
constexpr ui::Rect kAtSearchLabel{5, 98, 18, 10};
constexpr ui::Rect kAtSearchEntry{4, 118, 110, 12};
constexpr ui::Rect kAtSearchButton{3, 234, 45, 14};
constexpr ui::Rect kAtList{20, 4, 290, 194};
constexpr int kButtonRow = 220, kButtonWidth = 36, kButtonStep = 38;
constexpr ui::Rect kAtCount{223, 234, 70, 10};

// The list's colours are given as RGB; the browse takes 0x00BBGGRR.
constexpr int64_t bgr(unsigned rgb) {
    return static_cast<int64_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

const std::string kCodeValue = "CGET1";
const std::string kSearchValue = "CGET2";

std::string cell(WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    if (v.isNumber()) return std::string(trimBlanks(numfmt::str(v)));
    return v.str();
}

// Columns without a width of their own: the code as wide as ten characters, the name the
// rest of the list.
constexpr int kCodeColumn = 50, kNameColumn = kAtList.width - kCodeColumn - 12;

ui::BrowseSpec listSpec(const CodeTable& t) {
    ui::BrowseSpec spec;
    spec.alias = std::string(t.alias);
    for (const Column& c : t.columns) {
        const int units = c.width ? c.width / 2 : c.field == "CODE" ? kCodeColumn : kNameColumn;
        spec.columns.push_back({std::string(c.header), units, false});
    }
    std::vector<std::string_view> fields;
    for (const Column& c : t.columns) fields.push_back(c.field);
    spec.cells = [fields](WorkArea& a) {
        std::vector<std::string> out;
        for (std::string_view f : fields) out.push_back(cell(a, f));
        return out;
    };
    spec.colour = [](WorkArea& a) { return a.deleted() ? bgr(kDeletedRowText) : int64_t{-1}; };
    spec.colours.headerText = bgr(kHeaderText);
    spec.colours.headerBack = bgr(kHeaderBackground);
    spec.colours.back = bgr(kListBackground);
    spec.colours.text = bgr(kRowText);
    spec.colours.highlightBack = bgr(kHighlight);
    spec.colours.highlightText = bgr(kRowText);
    return spec;
}

// Enter anywhere in the dialog chooses (the editors have their own dialogs and keys).
class EnterKey : public QObject {
  public:
    EnterKey(ui::Dialog& dialog, std::function<void()> enter)
        : QObject(&dialog), enter_(std::move(enter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        (void)watched;
        enter_();
        return true;
    }

  private:
    std::function<void()> enter_;
};

}  // namespace

CodeBrowserScreen::CodeBrowserScreen(CodeBrowser& browser, const CodeScreens& screens,
                                     QWidget* parent)
    : browser_(browser), screens_(screens) {
    if (!parent) parent = QApplication::activeModalWidget();
    values_.set(kCodeValue, Value::text(browser.codeText()));
    values_.set(kSearchValue, Value::text(browser.searchText()));
    const CodeTable& t = browser.table();
    dialog_ = std::make_unique<ui::Dialog>(t.caption, kDialogWidth, kDialogHeight, parent,
                                           screens.font, &values_);
    // The code and search texts are the browser's own; the entries show copies of them,
    // brought up to date before they are redisplayed.
    bridge_ = std::make_unique<RelayView>(
        [this]() -> View& { return dialog_->view(); },
        [this](const std::string& name) {
            if (equalNoCase(name, "OGET1"))
                values_.set(kCodeValue, Value::text(browser_.codeText()));
            if (equalNoCase(name, "OGET2"))
                values_.set(kSearchValue, Value::text(browser_.searchText()));
        });
    ui::Dialog& d = *dialog_;

    QLabel* codeLabel = d.label("LGET1", kAtCodeLabel, kCodeLabel);
    ui::GetOptions code;
    code.picture = "@!";
    code.changed = [this] { browser_.setCodeText(values_.get(kCodeValue).str()); };
    code.valid = [this] { return browser_.cfilter(); };
    codeLabel->setBuddy(d.get(kCodeValue, kAtCodeEntry, code));

    QLabel* searchLabel = d.label("LGET2", kAtSearchLabel, kSearchLabel);
    ui::GetOptions search;
    search.picture = "@!";
    search.changed = [this] { browser_.setSearchText(values_.get(kSearchValue).str()); };
    // The search on leaving runs for Enter and Tab only. A click goes to what was clicked:
    // a "not found" message in between would swallow it (and a click on the search button
    // searches once, by the button, rather than stepping over the first hit).
    search.valid = [this] {
        if (!searchField_->leftByMouse()) browser_.csearch();
        return true;
    };
    searchField_ = d.get(kSearchValue, kAtSearchEntry, search);
    searchLabel->setBuddy(searchField_);
    d.button("OBTN_FIND", kAtSearchButton, kSearchButton, [this] { browser_.csearch(); });

    ui::BrowseSpec spec = listSpec(t);
    spec.doubleClick = [this] { select(); };
    browse_ = d.browse("OBROWSE", kAtList, std::move(spec), &screens.access.workspace());

    struct Btn {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const Btn buttons[] = {
        {"OBTN_OK", kOkButton, [this] { browser_.accept(); }},
        {"OBTN_ADD", kAddButton, [this] { edit(true); }},
        {"OBTN_EDIT", kEditButton, [this] { edit(false); }},
        {"OBTN_DEL", kDeleteButton, [this] { browser_.cdelete(); }},
        {"OBTN_TOP", kTopButton, [this] { browser_.cgotop(0); }},
        {"OBTN_BOTTOM", kBottomButton, [this] { browser_.cgotop(1); }},
    };
    int col = 4;
    for (const Btn& b : buttons) {
        d.button(b.name, {kButtonRow, col, kButtonWidth, 15}, b.caption, b.action);
        col += kButtonStep;
    }
    d.say("OCOUNT", kAtCount, [this] { return browser_.recordCountText(); });

    auto* enterKey = new EnterKey(d, [this] { enter(); });
    for (QWidget* w : d.findChildren<QWidget*>()) w->installEventFilter(enterKey);
}

CodeBrowserScreen::~CodeBrowserScreen() = default;

void CodeBrowserScreen::enter() {
    if (auto* f = qobject_cast<ui::EntryField*>(dialog_->focusWidget()))
        if (!dialog_->leaveField(f)) return;
    ui::runAction([this] { select(); });
}

void CodeBrowserScreen::select() {
    if (browser_.cselect()) edit(false);  // maintenance: Enter edits when editing is allowed
}

void CodeBrowserScreen::edit(bool isNew) {
    int row = 0;
    browser_.cedit(isNew, [&](bool n) {
        CodeEditorScreen editor(screens_, browser_.table().number, n, dialog_.get());
        if (editor.run() == CodeEditorForm::Outcome::Added)
            row = editor.form().placedRow(browse_->visibleRows());
    });
    if (row > 0) browse_->setRowPos(row);  // after the list was redisplayed
}

void CodeBrowserScreen::run() {
    dialog_->activate({.init = [this] { browser_.attach(*bridge_); }});
}

void CodeBrowserScreen::open() {
    dialog_->openModal({.init = [this] { browser_.attach(*bridge_); }});
}

void popcode(const CodeScreens& screens, int tableNo) {
    NoView none;  // until the dialog attaches
    CodeBrowser browser(screens.access, screens.prompt, none, Mode::Maintain, tableNo);
    if (!browser.open()) return;
    browser.start("");
    CodeBrowserScreen(browser, screens).run();
    browser.finish();
}

BrowserDialog browserDialog(const CodeScreens& screens) {
    return [&screens](CodeBrowser& browser) { CodeBrowserScreen(browser, screens).run(); };
}

}  // namespace wb::codes
