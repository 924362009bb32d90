/*
 * Turns a screen's command line into a program and an argument list, and starts it detached.
 * resolve recognises the calculator and editor words and swaps in the configured command, the
 * environment command or the first installed default. It also reports the kind, so winExec can
 * name the program in its Thai messages; resolveCommand returns the same list as UTF-8 strings.
 */
#include "ui/launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "ui/qt_text.h"

namespace wb::ui {

namespace {

const char* const kTitle = "  ส่วนเรียกใช้โปรแกรมอื่น";

enum class Kind { Calculator, Editor, Other };

Kind kindOf(const QString& program) {
    // Only the last path part counts, case-folded and without ".exe": "/opt/NotePad.EXE" gives
    // "notepad".
    QString base = QFileInfo(program).fileName().toLower();
    if (base.endsWith(QLatin1String(".exe"))) base.chop(4);
    if (base == QLatin1String("calc")) return Kind::Calculator;
    if (base == QLatin1String("notepad")) return Kind::Editor;
    return Kind::Other;
}

QString firstFound(const QStringList& candidates) {
    // Returns the name as listed, not the path that findExecutable found.
    for (const QString& c : candidates)
        if (!QStandardPaths::findExecutable(c).isEmpty()) return c;
    return {};
}

QStringList defaultCommand(Kind k) {
    if (k == Kind::Calculator) {
        if (const char* e = std::getenv("WB_CALCULATOR"); e && *e)
            return QProcess::splitCommand(QString::fromUtf8(e));
        QString p = firstFound(
            {"gnome-calculator", "galculator", "mate-calc", "kcalc", "qalculate-gtk", "xcalc"});
        return p.isEmpty() ? QStringList() : QStringList{p};
    }
    if (const char* e = std::getenv("WB_EDITOR"); e && *e)
        return QProcess::splitCommand(QString::fromUtf8(e));
    QString p = firstFound({"mousepad", "gnome-text-editor", "gedit", "pluma", "xed", "kate",
                            "kwrite", "featherpad", "leafpad", "xedit"});
    return p.isEmpty() ? QStringList() : QStringList{p};
}

bool runnable(const QString& program) {
    if (program.isEmpty()) return false;
    // A name with a slash is a path and must be an executable file; a bare name must be found on
    // the PATH.
    if (program.contains(QLatin1Char('/'))) return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList resolve(const std::string& command, const Programs& programs, Kind* kind) {
    QStringList parts = QProcess::splitCommand(fromUtf8(command));
    *kind = parts.isEmpty() ? Kind::Other : kindOf(parts.front());
    if (*kind == Kind::Other) return parts;
    const std::string& configured =
        *kind == Kind::Calculator ? programs.calculator : programs.editor;
    QStringList cmd =
        configured.empty() ? defaultCommand(*kind) : QProcess::splitCommand(fromUtf8(configured));
    // When there is no configured command, no variable and no installed default, the list stays
    // empty, which winExec reports as not found.
    if (cmd.isEmpty()) return {};
    // Arguments after the recognised word follow the substituted command: "Notepad error.log" with
    // an editor of "gedit --new-window" gives gedit, --new-window, error.log.
    cmd.append(parts.mid(1));
    return cmd;
}

}  // namespace

std::vector<std::string> resolveCommand(const std::string& command, const Programs& programs) {
    Kind k;
    std::vector<std::string> out;
    for (const QString& s : resolve(command, programs, &k)) out.push_back(toUtf8(s));
    return out;
}

bool winExec(const std::string& command, const Programs& programs, Prompt& prompt) {
    Kind k;
    QStringList cmd = resolve(command, programs, &k);
    const QString program = cmd.isEmpty() ? QString() : cmd.takeFirst();
    const std::string what = k == Kind::Calculator ? "โปรแกรมเครื่องคิดเลข"
                             : k == Kind::Editor ? "โปรแกรมแก้ไขข้อความ (Text Editor)"
                                                 : "โปรแกรม " + toUtf8(program);
    if (!runnable(program)) {
        std::string text = "ไม่พบ" + what + " ในเครื่องนี้";
        if (!program.isEmpty()) text += " (" + toUtf8(program) + ")";
        prompt.stop(text, kTitle);
        return false;
    }
    // Started without waiting; a false result from startDetached is reported with a Thai message
    // through the prompt.
    if (!QProcess::startDetached(program, cmd)) {
        prompt.stop("ไม่สามารถเรียกใช้" + what + " ได้", kTitle);
        return false;
    }
    return true;
}

}  // namespace wb::ui
