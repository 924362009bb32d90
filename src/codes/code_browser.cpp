/*
 * Holds the logic of a code-table browser that is separate from its dialog. The constructor looks
 * up the table and reads the user's level. open() makes the table current, and start() does the
 * first seek. The c* controls then move, filter, search, mark and accept records on the shared
 * work area, and tell the attached View which controls to redisplay. Each control goes through
 * area(), which finds the alias again and selects it, so no work area is held between calls.
 * codchk is a separate check that a key is free on the selected area's first index.
 */
#include "codes/code_browser.h"

#include "base/cp874.h"
#include "base/error.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "storage/fsname.h"
#include "storage/walk_batch.h"
#include "users/rights.h"

namespace wb::codes {

namespace {

// Raises EG_ARG for a number codeTable does not know, so the constructor never binds table_ to
// nothing.
const CodeTable& tableOf(int no) {
    const CodeTable* t = codeTable(no);
    if (!t) raise(EG_ARG, "CODES", 0, "no such code table", "POPCODE");
    return *t;
}

// A missing or non-text CDRV1 gives an empty directory.
std::string codeDir(Workspace& ws) {
    const Value* dir = ws.values().find("CDRV1");
    return dir && dir->isText() ? fsname::portable(dir->str()) : std::string();
}

// Makes the table current, opening it with its code index when no area holds it.
bool useTable(TableAccess& access, const CodeTable& t) {
    Workspace& ws = access.workspace();
    // A nonzero area number means an area already holds the alias, so the table is only selected
    // and not opened again.
    if (ws.areaNumber(t.alias) != 0) {
        ws.select(t.alias);
        return true;
    }
    const std::string file(t.file), alias(t.alias);
    // Returns whether the open of the table's file, with its "code" index and under its alias,
    // succeeded.
    return access.open(codeDir(ws), file, "code", false, file, file, alias);
}

}  // namespace

// level_ is initialised after table_ because members follow declaration order, and it reads
// table_.rightsPosition.
CodeBrowser::CodeBrowser(TableAccess& access, Prompt& prompt, View& view, Mode mode, int tableNo,
                         bool allowChanges)
    : access_(access),
      prompt_(prompt),
      view_(&view),
      mode_(mode),
      table_(tableOf(tableNo)),
      allowChanges_(allowChanges),
      level_(users::userLevel(table_.rightsPosition, access.workspace().values())) {}

// Upper-cases the text, then pads or cuts it to kCodeTextLength; for example "ab" becomes "AB"
// followed by blanks.
std::string CodeBrowser::fit(const std::string& text) {
    std::string s = cp874::upper(text);
    s.resize(kCodeTextLength, ' ');
    return s;
}

// Raises EG_NOALIAS once the table has been closed. Selecting the area here keeps each control on
// this table, even if another area was selected between calls.
WorkArea& CodeBrowser::area() {
    WorkArea* a = access_.workspace().area(table_.alias);
    if (!a) raise(EG_NOALIAS, "CODES", 0, "alias not open", std::string(table_.alias));
    access_.workspace().select(a->number());
    return *a;
}

bool CodeBrowser::open() {
    Workspace& ws = access_.workspace();
    // Saved so that a failed pick can give the caller its selected area back.
    const int caller = ws.selected();
    bool ok = true;
    // The unit table is opened first, and the product table is tried only when that open
    // succeeded.
    if (table_.number == kProductTable) ok = useTable(access_, *codeTable(kUnitTable));
    ok = ok && useTable(access_, table_);
    if (!ok) {
        if (mode_ == Mode::Maintain)
            access_.close_all();
        else
            ws.select(caller);
        return false;
    }
    return true;
}

Start CodeBrowser::start(const std::string& code) {
    WorkArea& a = area();
    const std::string given = cp874::upper(code);
    // An empty text would match the first code by prefix: it is no code, so it browses.
    if (!given.empty() && a.seek(Value::text(given))) {
        if (mode_ == Mode::Pick) {
            picked_ = currentCode();
            return Start::Found;
        }
        // In maintenance mode a hit keeps the browser on that record and shows the trimmed code.
        setCodeText(std::string(trimBlanks(given)));
        return Start::Browse;
    }
    // A second try with the blanks trimmed: for example "AB  " may fail as given, while "AB" still
    // matches by prefix.
    const std::string trimmed(trimBlanks(given));
    if (!trimmed.empty() && a.seek(Value::text(trimmed))) {
        setCodeText(trimmed);
    } else {
        a.top();
        setCodeText({});
    }
    return Start::Browse;
}

// Runs cfilter at once, so the list opens on the code text that start() set.
void CodeBrowser::attach(View& view) {
    view_ = &view;
    applyButtons();
    cfilter();
}

// Rights nest: level 3 adds, level 4 also edits, and level 5 and above also delete.
bool CodeBrowser::canAdd() const {
    return allowChanges_ && level_ >= 3;
}
bool CodeBrowser::canEdit() const {
    return allowChanges_ && level_ >= 4;
}
bool CodeBrowser::canDelete() const {
    return allowChanges_ && level_ >= 5;
}

void CodeBrowser::applyButtons() {
    view_->enable("OBTN_ADD", canAdd());
    view_->enable("OBTN_EDIT", canEdit());
    view_->enable("OBTN_DEL", canDelete());
}

// For example, 1234 records give "Record = 1,234".
std::string CodeBrowser::recordCountText() {
    const std::string n =
        numfmt::transform(Value::number(static_cast<double>(area().recCount())), "999,999,999,999");
    return "Record = " + std::string(trimBlanks(n));
}

std::string CodeBrowser::currentCode() {
    WorkArea& a = area();
    if (a.eof()) return {};
    return a.get("CODE").str();
}

// Always returns true, so leaving the code entry is never refused. An empty code goes to the top,
// and a miss goes back to the record the browser was on and shows a message.
bool CodeBrowser::cfilter() {
    WorkArea& a = area();
    const uint32_t was = a.recno();
    codeText_ = fit(codeText_);
    view_->refresh("OGET1");
    const std::string wanted(trimBlanks(codeText_));
    if (wanted.empty()) {
        a.top();
    } else if (!a.seek(Value::text(wanted))) {
        a.goTo(was);
        prompt_.info(kCodeNotFound, kCodeTableTitle);
    }
    view_->refresh("OBROWSE");
    return true;
}

// Walks forward from the current record while CODE starts with the trimmed code text. It stops at
// the first record whose upper-cased CODE followed by NAME contains the search text. For example,
// code text "A" and search "BOX" stop on the next code starting with A whose code or name holds
// BOX. A miss shows a message and returns to the starting record.
void CodeBrowser::csearch() {
    const std::string wanted(trimBlanks(cp874::upper(searchText_)));
    if (wanted.empty()) return;
    const std::string prefix(trimBlanks(cp874::upper(codeText_)));
    WorkArea& a = area();
    const uint32_t was = a.recno();
    auto inRange = [&] { return !a.eof() && a.get("CODE").str().starts_with(prefix); };
    bool found = false;
    {
        WalkBatch batch(a);  // one index lock per batch of records, not per record
        // Stepping first means a repeated search moves past the current hit.
        a.skip(1);
        while (inRange()) {
            const std::string hay = cp874::upper(a.get("CODE").str() + a.get("NAME").str());
            if (hay.find(wanted) != std::string::npos) break;
            a.skip(1);
            batch.moved();
        }
        // Still being in range after the loop means the loop broke on a hit.
        found = inRange();
    }
    if (!found) {
        prompt_.info(kDataNotFound, kSearchTitle);
        a.goTo(was);
    }
    view_->refresh("OBROWSE");
}

// A marked record is refused in both modes. In maintenance mode, true asks the screen to open the
// editor. In pick mode the browser accepts and closes, and false is returned.
bool CodeBrowser::cselect() {
    WorkArea& a = area();
    if (!a.eof() && a.deleted()) {
        prompt_.info(kMarkedDeleted, kCodeTablesTitle);
        return false;
    }
    if (mode_ == Mode::Maintain) return canEdit() && !a.eof();
    if (a.eof()) return false;
    accept();
    return false;
}

bool CodeBrowser::editable() {
    WorkArea& a = area();
    if (a.eof() || a.deleted()) {
        prompt_.info(kCannotEdit, kEditTitle);
        view_->refresh("OBROWSE");
        return false;
    }
    return true;
}

// The editor runs to its end before the list is redisplayed, so the list shows its changes.
bool CodeBrowser::cedit(bool isNew, const std::function<void(bool)>& editor) {
    if (!(isNew ? canAdd() : canEdit())) return false;
    if (!isNew && !editable()) return false;
    editor(isNew);
    view_->refresh("OBROWSE");
    if (isNew) view_->refresh("OCOUNT");
    return true;
}

// Toggles the deleted mark, asking the matching question first. The lock, change, commit and
// unlock run in that order.
void CodeBrowser::cdelete() {
    if (!canDelete()) return;
    WorkArea& a = area();
    if (a.eof()) return;  // nothing to mark past the last record
    const bool marked = a.deleted();
    if (prompt_.noYes(marked ? kUnmarkQuestion : kMarkQuestion, kConfirmTitle)) {
        access_.rec_lock(0);
        a.setDeleted(!marked);
        a.commit();
        a.unlock();
    }
    view_->refresh("OBROWSE");
}

// 0 goes to the top; any other value goes to the bottom.
void CodeBrowser::cgotop(int where) {
    WorkArea& a = area();
    if (where == 0)
        a.top();
    else
        a.bottom();
    view_->refresh("OBROWSE");
}

void CodeBrowser::accept() {
    accepted_ = true;
    view_->close();
}

bool CodeBrowser::finish() {
    if (mode_ == Mode::Maintain) {
        access_.close_all();
        return false;
    }
    // Reads CODE after the dialog has closed, from the record the browser was left on.
    if (accepted_) picked_ = currentCode();
    return accepted_;
}

// An unchanged key passes without a seek, so an edit keeps its own code.
bool codchk(Workspace& ws, Prompt& prompt, const std::string& oldKey, const std::string& newKey) {
    if (newKey == oldKey) return true;
    WorkArea* a = ws.current();
    if (!a || a->indexCount() == 0)
        raise(EG_ARG, "CODES", 0, "no indexed table selected", "CODCHK");
    const uint32_t was = a->recno();
    const int order = a->order();
    a->setOrder(1);
    std::string key = newKey;
    // Padding makes "AB" match only the key "AB" and not "ABC" by prefix. A key longer than the
    // index key is cut to its width.
    key.resize(static_cast<size_t>(a->index(1).keyLen()), ' ');
    const bool taken = a->seek(Value::text(key));
    // The order and record are restored before any warning, whether or not the key was found.
    a->setOrder(order);
    a->goTo(was);
    if (taken) {
        prompt.alert(kDuplicateCode, kWarningTitle);
        return false;
    }
    return true;
}

}  // namespace wb::codes
