/*
 * Carries out the login dialog's steps against the services it is given, finding each file under
 * CDRV1 through fsname so that a missing directory or file gives an empty path and that step is
 * skipped. ok() hands the check to userchk and closes the view only on success, while a failure
 * leaves it open. finish() judges success by CUSER alone, not by what ok() returned, so it belongs
 * after the dialog has closed.
 */
#include "users/login_form.h"

#include <fstream>
#include <iterator>

#include "base/cp874.h"
#include "storage/fsname.h"
#include "users/rights.h"
#include "users/userchk.h"

namespace wb::users {

namespace {

// An empty directory gives "" without touching the file system; otherwise the result is the joined
// path as resolve() finds it, or "" when it finds nothing.
std::string existing(const std::string& dir, std::string_view relative) {
    if (dir.empty()) return {};
    return fsname::resolve(fsname::join(dir, relative)).value_or(std::string());
}

}  // namespace

LoginForm::LoginForm(LoginServices services) : s_(std::move(services)) {}

std::string LoginForm::codeDir() const {
    const Value* dir = s_.access.workspace().values().find("CDRV1");
    // CDRV1 counts only when it holds text; any other value makes every file under it absent.
    return dir && dir->isText() ? fsname::portable(dir->str()) : std::string();
}

void LoginForm::opened() {
    s_.prompt.sound(kOpenSound);
}

std::string LoginForm::welcomePicture() const {
    return existing(codeDir(), "library/welcome.bmp");
}

bool LoginForm::welmess() {
    const std::string path = existing(codeDir(), "DocFile.TXT");
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text;
    text.resize(kNoticeLimit);
    // One read of at most kNoticeLimit bytes: a short file sets eof and fail but not bad, so
    // gcount() trims the buffer to what arrived, e.g. a 300-byte file leaves 300 bytes.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return false;
    text.resize(static_cast<size_t>(in.gcount()));
    s_.dialogs.notice(cp874::toUtf8(text));
    return false;
}

bool LoginForm::ok(std::string_view user, std::string_view password) {
    if (userchk(s_.access, user, password)) {
        s_.view.close();
        return true;
    }
    s_.prompt.alert(kWrong, kWrongTitle);
    return false;
}

void LoginForm::cancel() {
    s_.view.close();
}

bool LoginForm::finish() {
    const bool in = !currentUser(s_.access.workspace().values()).empty();
    if (in) {
        const std::string loop = existing(codeDir(), "sounds/loop1.wav");
        if (!loop.empty() && s_.play) s_.play(loop);
    }
    // Tables are closed on both outcomes; area 1 is selected only afterwards and only on success.
    s_.access.close_all();
    if (in) s_.access.workspace().select(1);
    return in;
}

}  // namespace wb::users
