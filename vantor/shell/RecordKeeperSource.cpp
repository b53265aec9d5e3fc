/*
 * Chooses the record keeper's data source anew at each call, putting the registered window's
 * control before a source of its own. The choice is not remembered, so registering the window
 * later switches callers over to its source.
 */
#include "RecordKeeperSource.h"

#include "ui/DataControl.h"
#include "ui/Window.h"
#include "ui/WindowRegistry.h"

namespace vantor::shell {

namespace {

const QString kWindowName = QStringLiteral("UzemeltetokForm");
const QString kSourceName = QStringLiteral("Betarol");

} // namespace

RecordKeeperSource::RecordKeeperSource() = default;
RecordKeeperSource::~RecordKeeperSource() = default;

DataSource* RecordKeeperSource::get() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    if (registry.isRegistered(kWindowName)) {
        ui::Window* window = registry.window(kWindowName);
        if (window && !window->isLoaded())
            window->load();
        if (ui::DataControl* control = window ? window->dataControl(kSourceName) : nullptr) {
            // The result is dropped and the source is returned even if it still has no set, so the
            // caller must check recordset() itself.
            if (!control->recordset())
                (void)control->refresh();
            return &control->dataSource();
        }
        return nullptr;
    }
    // Created at the first call that needs it and then kept, so later calls give the same pointer.
    if (!m_own) {
        m_own = std::make_unique<DataSource>(kSourceName);
        m_own->setDatabaseName(QStringLiteral("Torzsek.nlb"));
        m_own->setRecordSource(QStringLiteral("Bettorzs"));
    }
    if (!m_own->recordset())
        (void)m_own->refresh();
    return m_own.get();
}

} // namespace vantor::shell
