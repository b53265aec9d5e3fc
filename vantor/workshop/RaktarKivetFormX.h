#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Ui {
class RaktarKivetFormX;
} // namespace Ui

namespace vantor::workshop {

// The warehouse-withdrawal import: the withdrawals (KIVET) of the sibling warehouse product,
// oldest first; "Áthozat" copies the current one into a new part line of the workshop
// module's current service event, through the workshop module's part-line data source.
class RaktarKivetFormX : public ui::Window {
    Q_OBJECT
public:
    RaktarKivetFormX();
    ~RaktarKivetFormX() override;

    // "Áthozat": asks, copies the current withdrawal and leaves, whatever the answer.
    void importCommand();
    void printCommand();
    void helpCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::RaktarKivetFormX& ui() const { return *m_ui; }
    // Adds the part line; false (after showing why) when it could not be stored.
    bool copyIntoPartLines();
    void search(const QString& text);

    std::unique_ptr<Ui::RaktarKivetFormX> m_ui;
    HeaderClickSort m_sort;
    QByteArray m_remembered;
};

} // namespace vantor::workshop
