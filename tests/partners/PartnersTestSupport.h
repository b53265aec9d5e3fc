/*
 * Drives modal list pages in tests without a user. While a PageDriver lives, its hook receives the
 * dialogs, copies their label texts into `pages`, runs `onPage`, then clicks the next scripted
 * button. Create the driver before the code that opens the pages, and read `pages` afterwards.
 */
#pragma once

#include "../registers/RegistersTestSupport.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/PrintModal.h"
#include "ui/PrintPageWindow.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

#include <memory>

namespace vantor::partners::test {

using registers::test::currentText;
using registers::test::execRaw;
using registers::test::setOf;

// Records every list page shown and presses the scripted button on it ("Tovább" when the
// script has run out; "Nyomtat" prints and then goes on).
class PageDriver {
public:
    struct Page {
        QString title, pageLine, issueLine;
        std::vector<QStringList> lines; // 22 lines of six cells
        QStringList commission;         // 22 commission-mark cells
    };

    explicit PageDriver(QStringList buttons = {}) : m_buttons(std::move(buttons)) {
        // The hook captures `this`, so the driver must stay at one address while the hook lives.
        m_hook = std::make_unique<ui::PrintModalHook>([this](QDialog& page) { shown(page); });
    }

    std::vector<Page> pages;
    std::function<void(QDialog&)> onPage; // runs on each page before its button

private:
    static QString text(QDialog& page, int number) {
        const QString name = QStringLiteral("Label%1").arg(number);
        // The cast is unchecked and runs only once the label is found; an absent label yields a
        // marker text.
        return page.findChild<QLabel*>(name)
                   ? static_cast<ui::PrintPageWindow&>(page).labelText(name)
                   : QStringLiteral("<missing>");
    }
    void shown(QDialog& dialog) {
        Page page;
        page.title = text(dialog, 1);
        page.pageLine = text(dialog, 141);
        page.issueLine = text(dialog, 140);
        for (int line = 1; line <= 22; ++line) {
            QStringList cells;
            for (int cell = 0; cell < 6; ++cell)
                cells << text(dialog, 8 + 6 * (line - 1) + cell);
            page.lines.push_back(cells);
            page.commission << text(dialog, 142 + line);
        }
        // Stored before `onPage` runs, so the callback can already read this page as
        // `pages.back()`.
        pages.push_back(page);
        if (onPage)
            onPage(dialog);
        const QString button =
            m_buttons.isEmpty() ? QStringLiteral("Tovább") : m_buttons.takeFirst();
        auto press = [&dialog](const char* name) {
            dialog.findChild<QAbstractButton*>(QLatin1String(name))->click();
        };
        // Printing leaves this branch without returning, so one "Nyomtat" entry clicks Command2
        // and then Command1.
        if (button == QLatin1String("Nyomtat"))
            press("Command2");
        press(button == QStringLiteral("Mégse") ? "Command3" : "Command1");
    }

    QStringList m_buttons;
    // Declared last, so it is destroyed first, while the members its callback uses still exist.
    std::unique_ptr<ui::PrintModalHook> m_hook;
};

} // namespace vantor::partners::test
