// PROPRN: prints a document from its form file onto a Canvas.
//
// proprn(env, form, withDetail, checkSeal) prints the current record of the area WDATA with
// the form file form + ".txt" in CDRV1 (found whatever its case):
//   - a deleted record, an empty position, a missing form file, a form work table that
//     cannot be had within 10 seconds, a bad form line (an expression that does not compile,
//     a SUM number outside 1..40, a picture file that is not there) are told to the person in
//     Thai, with the file and line where a line is at fault; nothing is printed or counted;
//   - the form is copied into the work table DocPrn (file "P_" + CUSER in CDRV4, one field
//     CODE of 200 characters, created afresh and opened exclusively), three tones sound, the
//     device opens a job ("Preview" CPRINTER "N": straight to the printer, else a preview);
//   - sections play as the form says: "H" on page 1, the detail records of the document
//     (DETAIL, seeked on WDATA->INDENT; deleted ones skipped) CLINEMAX to a page, each page
//     after the first starting with "S", every record with "D" then "I", "F" on the last
//     page; a weighing record whose seal fails (checkSeal) is struck through with pen 2;
//   - an expression that fails, or a picture that does not load, while printing drops the
//     job (nothing comes out), is told in Thai with file and line, and the print is not
//     counted; so is a job the device could not finish (the device tells why);
//   - with env.countPrints the record's PRINT goes up by one (under its lock, never past
//     99), and from the second print on every print writes an audit entry "พิมพ์ครั้งที่ nn"
//     (the area AUDIT must then be open).
// The print values (NVGRAPH, NHGRAPH, CLINEMAX, CLINEFEED, CLINENO, NI, NPAGE, PSUM, NV, OPRN,
// OPEN1-3, OFONT1-6) exist in the registry only during the call. Returns true when the
// document was printed. WDATA is selected again afterwards.
// Thread rule: user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "base/prompt.h"
#include "documents/canvas.h"
#include "storage/clock.h"
#include "storage/table_access.h"

namespace wb::documents {

inline constexpr const char* kPrintTitle = "  ส่วนการพิมพ์เอกสาร";

// Where a print goes: the printer, its preview or a file.
class PrintDevice {
  public:
    virtual ~PrintDevice() = default;
    // Opens a job named `title`, for a preview (pages kept in workDir) or straight to the
    // printer. nullptr when no job could be had; the device has told the person why.
    virtual std::unique_ptr<Canvas> open(const std::string& title, bool preview,
                                         const std::string& workDir) = 0;
};

struct PrintEnv {
    TableAccess& access;
    Prompt& prompt;
    PrintDevice& device;
    Clock& clock = steadyClock();
    bool countPrints = true;  // false: a copy that neither counts nor audits (wbctl print)
};

bool proprn(PrintEnv& env, const std::string& form, bool withDetail, bool checkSeal);

}  // namespace wb::documents
