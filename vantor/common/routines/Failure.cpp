/*
 * Shows a failed Status as a critical notice and does nothing for a success or a failure already
 * reported, so callers may pass on a status without checking it first.
 */
#include "routines/Failure.h"

#include "ui/Seam.h"

namespace vantor {

void showFailure(const Status& status) {
    if (status.ok() || status.reported())
        return;
    const QString text = status.number() == ErrRowLocked
                             ? QStringLiteral("Az adat jelenleg zárolt! Próbálja újra!")
                             : QStringLiteral("%1 (%2)").arg(status.text()).arg(status.number());
    ui::Seam::current().showNotice(text, ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                                   QStringLiteral("FIGYELEM!"));
}

} // namespace vantor
