#pragma once

#include "recordset/Status.h"
#include "ui/Window.h"

#include <memory>

namespace Ui {
class VantorSzervizFormX;
} // namespace Ui

namespace vantor::trips {

// The trip data service: every leg of Utak in an editable grid that checks nothing, and the
// recalculation of every leg's litres, fuel cost, travel time and previous-leg link.
class VantorSzervizFormX : public ui::Window {
    Q_OBJECT
public:
    VantorSzervizFormX();
    ~VantorSzervizFormX() override;

    // Újraszámítások: asks, then runs both passes over every leg and shows the legs in the
    // previous-leg order.
    void RecalculateAllTrips();
    // Segédlet: the help window on this window's topic.
    void helpCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    Ui::VantorSzervizFormX& ui() const { return *m_ui; }
    // Ends a run that failed: the grid shows the table as it now stands, the failure is shown.
    void endFailedRun(const Status& failure);

    std::unique_ptr<Ui::VantorSzervizFormX> m_ui;
};

} // namespace vantor::trips
