/*
 * Runs a form print for the document under WDATA. It checks that WDATA is open, builds the
 * document printer device, and hands it to PROPRN with the access and prompt. It returns PROPRN's
 * answer. A thrown Error is told to the person instead of escaping.
 */
#include "ui/print_job.h"

#include "base/error.h"
#include "documents/proprn.h"
#include "ui/printer_device.h"

namespace wb::ui {

bool printDocument(TableAccess& access, Prompt& prompt, const std::string& form, bool withDetail,
                   bool checkSeal, QWidget* parent) {
    Workspace& ws = access.workspace();
    if (!ws.area("WDATA")) {
        prompt.stop("ไม่มีเอกสารที่จะพิมพ์ (ไม่ได้เปิดแฟ้มเอกสาร)", documents::kPrintTitle);
        return false;
    }
    std::unique_ptr<documents::PrintDevice> device = printerDevice(prompt, parent, ws.values());
    documents::PrintEnv env{access, prompt, *device};
    try {
        return documents::proprn(env, form, withDetail, checkSeal);
    } catch (const Error& e) {
        // A table the print needs is not open, or the count could not be written.
        prompt.stop("พิมพ์ " + form + " ไม่ได้: " + e.info().description, documents::kPrintTitle);
    }
    // This is reached only after PROPRN threw. WDATA is reselected if it is still open.
    if (ws.area("WDATA")) ws.select("WDATA");
    return false;
}

std::string ticketForm(int kind, char stat, bool alternate) {
    // For example, kind 1 with STAT 'A' gives "Ticket1A", or "Print1A" when alternate.
    return std::string(alternate ? "Print" : "Ticket") + std::to_string(kind) + stat;
}

}  // namespace wb::ui
