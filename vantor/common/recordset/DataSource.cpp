#include "DataSource.h"

namespace vantor {

DataSource::DataSource(QString name) : m_name(std::move(name)) {}

DataSource::~DataSource() {
    // The listeners belong to controls and models that may be gone already.
    m_listeners.clear();
    m_pendingListeners.clear();
    if (m_set)
        close(true);
}

void DataSource::adopt(std::unique_ptr<Recordset> set) {
    m_set = std::move(set);
    if (m_set)
        m_set->attach(
            &m_pending, [this] { notify(); },
            [this](const Status& status) { return tellRefusal(status); });
}

bool DataSource::tellRefusal(const Status& status) {
    m_lastError = status;
    if (!m_refusalReporter)
        return false;
    m_refusalReporter(status);
    m_lastError.setReported();
    return true;
}

// A re-read replaces the rows the controls show: what they hold for the current row is
// stored first, as a move off the row stores it, and a row that cannot take it is not left.
Status DataSource::storeBeforeReread() {
    if (!m_set || !m_set->isOpen() || m_pending.empty())
        return {};
    return m_set->storeBeforeReread();
}

Status DataSource::refresh() {
    if (Status s = storeBeforeReread(); !s)
        return s;
    Status status;
    std::unique_ptr<Recordset> set;
    if (m_recordSource.trimmed().isEmpty()) {
        status = Status(ErrNoRecordset, QStringLiteral("A rekordforrás üres."));
    } else if (auto database = Database::open(m_databaseName, &status)) {
        set = database->openRecordset(m_recordSource, &status);
    }
    m_lastError = status;
    if (!set && m_set && m_set->isOpen()) {
        // A file another program holds, say: the window goes on showing what it showed, from
        // the record source it was read from.
        m_recordSource = m_set->recordSource();
        m_databaseName = m_shownDatabaseName;
        return status;
    }
    m_pending.clear();
    if (m_set) {
        m_set->attach(nullptr, nullptr);
        m_set->close();
        m_set.reset();
    }
    adopt(std::move(set));
    if (m_set)
        m_shownDatabaseName = m_databaseName;
    notify();
    return status;
}

Status DataSource::setRecordset(std::unique_ptr<Recordset> set) {
    if (!set)
        return Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz."));
    if (Status s = storeBeforeReread(); !s)
        return s;
    m_pending.clear();
    if (m_set) {
        m_set->attach(nullptr, nullptr);
        m_set->close();
    }
    adopt(std::move(set));
    notify();
    return {};
}

std::shared_ptr<Database> DataSource::database() const {
    return m_set ? m_set->database() : nullptr;
}

Status DataSource::close(bool force) {
    if (!m_set)
        return Status(ErrNoRecordset, QStringLiteral("Az objektum érvénytelen vagy nincs megnyitva."));
    Status status = m_set->close();
    if (!status && force) {
        m_pending.clear();
        m_set->close();
    }
    if (status || force) {
        m_set->attach(nullptr, nullptr);
        m_set.reset();
        notify();
    }
    return status;
}

void DataSource::dropPendingEdit() {
    const bool had = !m_pending.empty();
    m_pending.clear();
    if (m_set)
        m_set->cancelEdit();
    if (had)
        notifyPending(QString());
}

void DataSource::endEdit() {
    if (m_set)
        m_set->cancelEdit();
}

void DataSource::noteBase(const QString& field) {
    Value base;
    if (!m_pending.find(field) && m_set && m_set->isOpen() && !m_set->readOnly() &&
        m_set->storedField(field, &base))
        m_pending.setBase(field, base);
}

void DataSource::setPendingValue(const QString& field, const Value& value) {
    noteBase(field);
    m_pending.set(field, value);
    notifyPending(field);
}

void DataSource::erasePendingValue(const QString& field) {
    if (!m_pending.find(field))
        return;
    m_pending.erase(field);
    notifyPending(field);
}

void DataSource::setComputedValue(const QString& field, const Value& value) {
    if (!m_pending.hasComputed() && m_set && m_set->isOpen())
        m_pending.setComputedFrom(m_set->rowAsRead());
    noteBase(field);
    m_pending.setComputed(field, value);
    notifyPending(field);
}

void DataSource::restorePendingEdit(const PendingEdit& edit) {
    m_pending = edit;
    notify();
}

Status DataSource::beginEdit() {
    m_editRead = false;
    Recordset* set = m_set.get();
    // Typing for a row that is gone would have nowhere to go: it is refused as the first key was.
    if (set && set->isOpen() && !set->readOnly() && set->currentRowDeleted() &&
        set->editMode() == Recordset::EditMode::None)
        return recordDeletedElsewhere();
    if (!set || !set->isOpen() || set->readOnly() || !set->hasCurrentRow() ||
        set->editMode() != Recordset::EditMode::None)
        return {};
    m_editRead = true;
    const Status status = set->edit();
    if (!status)
        return status;
    // Values the program computed from the row as it was are not defended against another
    // user's store: the window works them out again from the row as stored now.
    if (m_pending.hasComputed() && set->rowChangedElsewhere()) {
        m_pending.eraseComputed();
        notify();
    }
    return status;
}

Status DataSource::holdNewRow() {
    m_editRead = false;
    if (!m_set || !m_set->isOpen() || m_set->readOnly() || !m_set->hasCurrentRow())
        return {};
    return m_set->holdNewRow();
}

bool DataSource::changedElsewhere(const QString& field) const {
    return m_editRead && m_set && m_set->changedElsewhere(field);
}

int DataSource::addCurrentChangedListener(std::function<void()> listener) {
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

int DataSource::addPendingEditListener(std::function<void(const QString&)> listener) {
    m_pendingListeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void DataSource::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(m_pendingListeners, [id](const auto& entry) { return entry.first == id; });
}

DataSource::QuietMoves::~QuietMoves() {
    if (--m_source.m_quiet == 0 && m_source.m_missedNotice) {
        m_source.m_missedNotice = false;
        m_source.notify();
    }
}

void DataSource::notify() {
    if (m_quiet) {
        m_missedNotice = true;
        return;
    }
    const auto listeners = m_listeners;
    for (const auto& entry : listeners)
        entry.second();
}

void DataSource::notifyPending(const QString& field) {
    if (m_quiet) {
        m_missedNotice = true;
        return;
    }
    const auto listeners = m_pendingListeners;
    for (const auto& entry : listeners)
        entry.second(field);
}

} // namespace vantor
