/*
 * Hands the ticket print straight to ui::printDocument, fixing its fourth argument at false and
 * passing the seal check through.
 */
#include "weighing/weighing_print_screen.h"

#include "ui/print_job.h"

namespace wb::weighing {

bool printWeighingTicket(TableAccess& access, Prompt& prompt, const std::string& layout,
                         bool checkSeal, QWidget* parent) {
    return ui::printDocument(access, prompt, layout, false, checkSeal, parent);
}

}  // namespace wb::weighing
