#include "users/userchk.h"

#include <string>

#include "base/cp874.h"
#include "base/error.h"
#include "storage/catalogue.h"
#include "users/employee_record.h"
#include "users/encrypt.h"
#include "users/rights.h"

namespace wb::users {

namespace {

std::string padded(std::string_view text, int width) {
    std::string s = cp874::upper(text);
    if (s.size() < static_cast<size_t>(width)) s.resize(static_cast<size_t>(width), ' ');
    return s;
}

std::string textField(const WorkArea& area, std::string_view name) {
    const Value v = area.get(name);
    return v.isText() ? v.str() : std::string();
}

// Closes the employee area and selects the area that was selected before, however the
// check ends (a damaged index throws to the error handler).
class Restore {
  public:
    explicit Restore(Workspace& ws) : ws_(ws), previous_(ws.selected()) {}
    ~Restore() {
        // Only read here: closing has nothing to write, and must not throw while an error
        // from the seek is on its way to the handler.
        try {
            if (area_ > 0) ws_.close(area_);
            ws_.select(previous_);
        } catch (const Error&) {
        }
    }
    void opened(int area) { area_ = area; }

  private:
    Workspace& ws_;
    int previous_;
    int area_ = 0;
};

}  // namespace

bool userchk(TableAccess& access, std::string_view user, std::string_view password) {
    const std::string code = padded(user, catalogue::kUserCodeLength);
    const std::string pass = padded(password, catalogue::kPasswordLength);

    Workspace& ws = access.workspace();
    Registry& values = ws.values();
    Restore restore(ws);
    const Value* dir = values.find("CDRV1");
    const std::string path = dir && dir->isText() ? dir->str() : std::string();
    if (!access.open(path, "Employee", "code", false, "Employee", "Employee")) return false;
    WorkArea& area = *ws.current();
    restore.opened(area.number());

    const std::string enciphered = encrypt(pass);
    if (!area.seek(Value::text(code))) return false;
    // Records of one code follow each other in the index; a deleted one is skipped.
    for (; !area.eof() && padded(textField(area, "CODE"), catalogue::kUserCodeLength) == code;
         area.skip()) {
        if (area.deleted()) continue;
        const std::string stored = textField(area, "PASS_W");
        const bool set = stored.find_first_not_of(' ') != std::string::npos;
        if (!set || stored != enciphered) return false;
        values.set(kUserValue, Value::text(trimRight(textField(area, "CODE"))));
        values.set(kRightsValue, Value::text(textField(area, "TRUSTEE")));
        return true;
    }
    return false;
}

}  // namespace wb::users
