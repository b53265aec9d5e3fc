/*
 * Puts a navigation bar in front of a data source that is built lazily. Properties set before the
 * first dataSource() call wait in members and are copied into the source when it is created; later
 * ones go to both. Button clicks run through navigate(), which gets the set from recordset() and
 * so may open it. Two flags guard the life cycle: m_openTried allows one automatic opening, and
 * m_detached makes detaching() go out once and stops any automatic opening after it.
 */
#include "DataControl.h"

#include "routines/Failure.h"
#include "ui/Seam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vantor::ui {

namespace {

// The values index m_buttons, and the arrow texts in the constructor follow the same order.
enum Button { First, Previous, Next, Last };

} // namespace

DataControl::DataControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString arrows[4] = {QStringLiteral("|◄"), QStringLiteral("◄"), QStringLiteral("►"),
                               QStringLiteral("►|")};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QToolButton(this);
        m_buttons[i]->setText(arrows[i]);
        // Without focus on the buttons, a click leaves the focus in the box being edited.
        m_buttons[i]->setFocusPolicy(Qt::NoFocus);
        m_buttons[i]->setAutoRaise(false);
    }
    m_captionLabel = new QLabel(this);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->setAutoFillBackground(true);
    layout->addWidget(m_buttons[First]);
    layout->addWidget(m_buttons[Previous]);
    layout->addWidget(m_captionLabel, 1);
    layout->addWidget(m_buttons[Next]);
    layout->addWidget(m_buttons[Last]);
    m_buttons[First]->setObjectName(QStringLiteral("firstButton"));
    m_buttons[Previous]->setObjectName(QStringLiteral("previousButton"));
    m_buttons[Next]->setObjectName(QStringLiteral("nextButton"));
    m_buttons[Last]->setObjectName(QStringLiteral("lastButton"));
    connect(m_buttons[First], &QToolButton::clicked, this, &DataControl::moveFirstButton);
    connect(m_buttons[Previous], &QToolButton::clicked, this, &DataControl::movePreviousButton);
    connect(m_buttons[Next], &QToolButton::clicked, this, &DataControl::moveNextButton);
    connect(m_buttons[Last], &QToolButton::clicked, this, &DataControl::moveLastButton);
}

DataControl::~DataControl() {
    // Bound widgets must let go while m_source is still alive; members are destroyed after this
    // body. After shutdown() the signal has already gone out.
    if (!m_detached)
        emit detaching();
    m_detached = true;
}

QString DataControl::databaseName() const {
    return m_databaseName;
}

void DataControl::setDatabaseName(const QString& name) {
    m_databaseName = name;
    if (m_source)
        m_source->setDatabaseName(name);
}

QString DataControl::recordSource() const {
    // Once the source exists its own value counts, so a record source set directly on it is seen
    // here.
    return m_source ? m_source->recordSource() : m_recordSource;
}

void DataControl::setRecordSource(const QString& source) {
    m_recordSource = source;
    if (m_source)
        m_source->setRecordSource(source);
}

QString DataControl::caption() const {
    return m_caption;
}

void DataControl::setCaption(const QString& caption) {
    m_caption = caption;
    m_captionLabel->setText(caption);
    if (m_source)
        m_source->setCaption(caption);
}

vantor::DataSource& DataControl::dataSource() {
    if (!m_source) {
        // The object name is read once, here, so it must be set before the first use of the
        // source.
        m_source = std::make_unique<vantor::DataSource>(objectName());
        m_source->setDatabaseName(m_databaseName);
        m_source->setRecordSource(m_recordSource);
        m_source->setCaption(m_caption);
        // A filter, a reset or a command that re-reads the set while the user's edit cannot be
        // stored leaves the window as it was: the user hears why, as after a refused move.
        m_source->setRefusalReporter([](const Status& status) { showFailure(status); });
    }
    return *m_source;
}

vantor::Recordset* DataControl::recordset() {
    openIfNotOpened();
    return dataSource().recordset();
}

vantor::Status DataControl::refresh() {
    // Set before the refresh, and kept when it fails, so the automatic opening does not run a
    // second time.
    m_openTried = true;
    return dataSource().refresh();
}

void DataControl::openIfNotOpened() {
    if (m_openTried || m_detached)
        return;
    // Marked first: a recordset() call made during the refresh does not start another opening.
    // After a failed try, only an explicit refresh() tries again.
    m_openTried = true;
    if (!dataSource().recordset())
        dataSource().refresh();
}

vantor::Status DataControl::closeRecordset() {
    return dataSource().close();
}

void DataControl::shutdown() {
    if (!m_detached) {
        emit detaching();
        m_detached = true;
    }
    // Tests m_source directly, since dataSource() would create a source just to close it.
    if (m_source && m_source->recordset())
        m_source->close(true);
}

void DataControl::moveFirstButton() {
    navigate(First);
}
void DataControl::movePreviousButton() {
    navigate(Previous);
}
void DataControl::moveNextButton() {
    navigate(Next);
}
void DataControl::moveLastButton() {
    navigate(Last);
}

void DataControl::navigate(int which) {
    vantor::Recordset* set = recordset();
    if (!set || !set->isOpen() || set->recordCount() == 0)
        return;
    // Indexes start at 0: with 5 rows last is 4, so Next on index 4 calls moveLast() instead of
    // stepping past the end.
    const int last = set->recordCount() - 1;
    vantor::Status status;
    switch (which) {
    case First:
        status = set->moveFirst();
        break;
    case Last:
        status = set->moveLast();
        break;
    case Next:
        // The next button never leaves the last row.
        if (set->eof() || (set->hasCurrentRow() && set->currentIndex() >= last))
            status = set->moveLast();
        else if ((status = set->moveNext()) && set->eof())
            status = set->moveLast();
        break;
    case Previous:
        // Mirrors Next at the other end: a step that lands before the first row is followed by
        // moveFirst(). When movePrevious() fails, the && skips that second move and its failure
        // stays in status for the report below.
        if (set->bof() || (set->hasCurrentRow() && set->currentIndex() <= 0))
            status = set->moveFirst();
        else if ((status = set->movePrevious()) && set->bof())
            status = set->moveFirst();
        break;
    }
    if (!status)
        showFailure(status);
}

} // namespace vantor::ui
