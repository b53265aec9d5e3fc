/*
 * Runs a dialog modally or, while g_hook is set, shows it and lets the hook's callback act before
 * the result is read.
 */
#include "PrintModal.h"

#include <QDialog>

namespace vantor::ui {

namespace {

PrintModalHook* g_hook = nullptr;

} // namespace

int execPrintModal(QDialog& dialog) {
    if (!g_hook)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    g_hook->m_act(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

PrintModalHook::PrintModalHook(std::function<void(QDialog&)> act)
    : m_act(std::move(act)), m_previous(g_hook) {
    g_hook = this;
}

PrintModalHook::~PrintModalHook() {
    // Hooks must end in reverse order of creation, or g_hook would point to a destroyed one.
    g_hook = m_previous;
}

} // namespace vantor::ui
