#pragma once

#include <functional>

class QDialog;

namespace vantor::ui {

// Shows a print page or a report preview modally and returns its result code once it has
// closed. While a PrintModalHook is installed the dialog is shown without a modal loop and
// handed to the hook, which acts on it as the user would (clicks its buttons); a dialog the
// hook leaves open is then closed as by its frame (rejected).
int execPrintModal(QDialog& dialog);

// Replaces the modal loop of print pages and report previews for its lifetime (tests, and
// any caller that drives the pages itself). Hooks nest: the previous one comes back.
class PrintModalHook {
public:
    explicit PrintModalHook(std::function<void(QDialog&)> act);
    ~PrintModalHook();
    PrintModalHook(const PrintModalHook&) = delete;
    PrintModalHook& operator=(const PrintModalHook&) = delete;

private:
    friend int execPrintModal(QDialog& dialog);
    std::function<void(QDialog&)> m_act;
    PrintModalHook* m_previous = nullptr;
};

} // namespace vantor::ui
