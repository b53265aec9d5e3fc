#pragma once

#include "OtherProcess.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QString>

#include <memory>

namespace vantor::test {

// Another copy of the program on one table of Vantor.nlb, driven a step at a time. Fork it
// before the test opens a window (a child shares the locks of the descriptors it inherits).
// Steps: 'T' tries to lock the table's last row and lets it go at once, 'H' locks the last
// row and holds it, 'R' lets a held row go; each answers 'Y' when the lock was had, else 'N'.
class OtherCopyRows {
public:
    explicit OtherCopyRows(const QString& table)
        : m_process([table](OtherProcess& self) {
              Status status;
              auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
              auto set = database ? database->openRecordset(table, &status) : nullptr;
              while (const char step = self.receive()) {
                  bool had = false;
                  if (set && step == 'R') {
                      set->cancelEdit();
                      had = true;
                  } else if (set && set->requery() && set->moveLast() && set->edit()) {
                      had = true;
                      if (step == 'T')
                          set->cancelEdit();
                  }
                  self.send(had ? 'Y' : 'N');
              }
          }) {}
    bool started() const { return m_process.started(); }
    // Whether the other copy could lock the last row now.
    bool canLockLastRow() { return step('T'); }
    bool holdLastRow() { return step('H'); }
    void release() { step('R'); }

private:
    bool step(char c) {
        m_process.send(c);
        return m_process.receive() == 'Y';
    }
    OtherProcess m_process;
};

} // namespace vantor::test
