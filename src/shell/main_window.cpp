/*
 * Dispatches main-window commands and performs the exit confirmation's side effects.
 * MainWindowForm keeps a map from routine names to screens, which callers fill with
 * registerScreen() before run() looks routines up. run() checks rights first, then handles EXIT,
 * CALC, NOTEPAD and PRINTSETUP itself through actions that may be left empty. FinishForm finds the
 * goodbye picture under CDRV1 and plays the finish sounds through the registry and player it was
 * given.
 */
#include "shell/main_window.h"

#include "shell/main_window_menu.h"
#include "shell/mapsel.h"
#include "shell/nsound.h"
#include "storage/fsname.h"

namespace wb::shell {

MainWindowForm::MainWindowForm(Prompt& prompt, MainWindowActions actions, Registry& values,
                               Sound& player)
    : prompt_(prompt), actions_(std::move(actions)), values_(values), player_(player) {}

void MainWindowForm::registerScreen(std::string routine, ScreenRoutine screen) {
    screens_[std::move(routine)] = std::move(screen);
}

bool MainWindowForm::hasScreen(std::string_view routine) const {
    // screens_ compares with std::less<>, so a string_view is looked up without building a
    // std::string.
    return screens_.find(routine) != screens_.end();
}

void MainWindowForm::opened() {
    tsound(2, 1, kSoundPrefix, values_, player_);
}

std::string MainWindowForm::titleFor(const users::EntryPoint& entry) {
    // A menu entry with a caption uses its own. Any other entry takes the caption of the menu
    // command with the same routine and argument.
    if (!entry.caption.empty() && entry.place == users::Place::Menu)
        return "  " + std::string(entry.caption);
    // Tool-bar buttons and hot-spots take the caption of the menu command they share.
    for (const users::EntryPoint& e : users::entryPoints())
        if (e.place == users::Place::Menu && e.routine == entry.routine &&
            e.argument == entry.argument)
            return "  " + std::string(e.caption);
    // With no matching menu command, the entry's own caption is used; if it is empty, the title is
    // just the two blanks.
    return "  " + std::string(entry.caption);
}

MainWindowForm::Result MainWindowForm::run(const users::EntryPoint& entry) {
    const std::optional<int> level = users::enter(entry, prompt_, values_);
    // An empty optional means the rights check refused the entry.
    if (!level) return Result::Refused;
    const std::string_view r = entry.routine;
    if (r == "EXIT") {
        if (actions_.close) actions_.close();
        return Result::Started;
    }
    if (r == "CALC" || r == "NOTEPAD") {
        if (actions_.exec) actions_.exec(r == "CALC" ? "Calc" : "NotePad");
        return Result::Started;
    }
    if (r == "PRINTSETUP") {
        if (actions_.printSetup) actions_.printSetup();
        return Result::Started;
    }
    auto it = screens_.find(r);
    if (it == screens_.end()) {
        prompt_.info(kNotReady, titleFor(entry));
        return Result::NotReady;
    }
    // passesLevel chooses between the level from the rights check and 0.
    it->second(entry.passesLevel ? *level : 0, entry.argument);
    return Result::Started;
}

MainWindowForm::Result MainWindowForm::mapsel(int row, int column) {
    const users::EntryPoint* e = mapselEntry(row, column);
    // A click outside every hot-spot yields no entry and runs nothing.
    return e ? run(*e) : Result::Nothing;
}

std::string FinishForm::picture() const {
    const Value* dir = values_.find("CDRV1");
    // A CDRV1 that is missing, not text or empty gives "" before any file search.
    if (!dir || !dir->isText() || dir->str().empty()) return {};
    // The library folder is looked up under CDRV1, then goodbye.bmp inside it; either lookup
    // failing gives "".
    const auto lib = fsname::findFile(dir->str(), "library");
    if (!lib) return {};
    return fsname::findFile(*lib, "goodbye.bmp").value_or(std::string());
}

void FinishForm::opened() {
    tsound(8, 1, kSoundPrefix, values_, player_);
}

bool FinishForm::ok() {
    tsound(9, 0, kSoundPrefix, values_, player_);
    return true;
}

}  // namespace wb::shell
