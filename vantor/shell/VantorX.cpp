/*
 * Ties the main window's controls to the start-up, the menu table and the program's end. Loading
 * sets the identity values and wires the actions and toolbar buttons to runMenuItem, which either
 * leaves the program or passes the table's entry to runCommand. An activation gathers the data
 * sources and gives them to runStartup, which writes back through View. The settings labels are
 * laid out anew when a connected one changes, and exitCommand takes the windows above down before
 * it closes data and ends the program.
 */
#include "VantorX.h"

#include "ui_VantorX.h"

#include "InstallationSettings.h"
#include "Startup.h"
#include "core/ProgramValues.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace vantor::shell {

namespace {

// The data sources that leaving the program closes, in this order.
constexpr const char* kClosedOnExit[] = {"PathData", "ParameterData", "EgyebParameterData",
                                         "JarmuData"};

// The warning list shows its title line but no column headers.
void hideColumnHeaders(ui::DataGrid* grid) {
    grid->setHeadingsShown(false);
    QHeaderView* header = grid->horizontalHeader();
    // The title line keeps the ordinary button colours, not the cells' white text.
    const QPalette standard = QApplication::palette(header);
    QPalette palette = header->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            palette.setColor(group, role, standard.color(group, role));
    header->setPalette(palette);
}

// A label as wide as its text, and none at all while it has no text.
void fitToText(QLabel* label) {
    label->adjustSize();
    // Taking the width to 0 lets the next label's placement see no text here; the height is kept.
    if (label->text().isEmpty())
        label->resize(0, label->height());
}

// Puts a label at its designed left edge, or just right of the label before it when that one's
// text reaches further (the screen font may be wider than the one the layout was drawn with).
void placeAfter(QLabel* label, int designedLeft, const QLabel* before) {
    // With the label before spanning x 100 to 199, a designed left of 180 gives 205 and one of 220
    // stays 220.
    const int left = std::max(designedLeft, before->geometry().right() + 6);
    label->move(left, label->y());
}

} // namespace

// The controls the start-up writes: the working date and the warning list.
class VantorX::View : public StartupView {
public:
    explicit View(Ui::VantorX& ui) : m_ui(ui) {}

    void setWorkingDate(const QDate& date) override { m_ui.DTPicker1->setDate(date); }

    void showWarningList(bool visible) override {
        m_ui.DBGrid1->setVisible(visible);
        if (visible)
            m_ui.DBGrid1->refresh();
    }

private:
    // Borrowed from the window, so a View must not outlive the layout; onActivate makes one on the
    // stack for a single start-up run.
    Ui::VantorX& m_ui;
};

VantorX::VantorX() = default;
VantorX::~VantorX() = default;

void VantorX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VantorX>();
    m_ui->setupUi(form);
}

void VantorX::releaseForm() {
    m_ui.reset();
}

void VantorX::onLoad() {
    ProgramValues& values = programValues();
    values.PermissionLevel = 0;
    values.ReleaseDigits = m_ui->Label4->text();

    hideColumnHeaders(m_ui->DBGrid1);
    // Taken before the first arrangement moves anything: later runs measure from these designed
    // edges, so a label can move back when the text before it gets shorter.
    m_labelLefts = {m_ui->Label14->x(), m_ui->Label16->x(), m_ui->Label17->x()};
    for (ui::BoundLabel* label : {m_ui->Label7, m_ui->Label8, m_ui->Label9, m_ui->Label10,
                                  m_ui->Label14, m_ui->Label16, m_ui->Label17})
        connect(label, &ui::BoundLabel::changed, this, &VantorX::arrangeSettingsLabels);
    arrangeSettingsLabels();

    for (QAction* action : form()->findChildren<QAction*>()) {
        const QString item = action->objectName();
        // Actions that are neither Kilepes nor in the menu table get no handler here. The name is
        // copied into the lambda because the variable ends with this pass of the loop.
        if (item == QLatin1String("Kilepes") || findMenuCommand(item))
            connect(action, &QAction::triggered, this, [this, item] { runMenuItem(item); });
    }
    // The toolbar's pictures, left to right.
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
        QStyle::SP_ComputerIcon,           QStyle::SP_BrowserReload,
        QStyle::SP_DialogHelpButton,       QStyle::SP_DialogCloseButton};
    size_t index = 0;
    for (const ToolbarButton& button : mainToolbarButtons()) {
        auto* widget = child<QAbstractButton>(QString::fromLatin1(button.button));
        // The index moves on before the null check, so a button missing from the layout uses up
        // its picture and the ones after it keep theirs; a seventh button would start again at the
        // first picture.
        const QStyle::StandardPixmap picture = pictures[index++ % std::size(pictures)];
        if (!widget)
            continue;
        widget->setIcon(widget->style()->standardIcon(picture));
        const QString item = QString::fromLatin1(button.item);
        connect(widget, &QAbstractButton::clicked, this, [this, item] { runMenuItem(item); });
    }

    if (!installationSettings().vendorUrl.isEmpty())
        m_ui->Text1->setText(installationSettings().vendorUrl);
    m_ui->Text1->installEventFilter(this);
}

void VantorX::arrangeSettingsLabels() {
    if (!m_ui)
        return;
    const std::initializer_list<QLabel*> labels = {m_ui->Label7,  m_ui->Label8,  m_ui->Label9,
                                                   m_ui->Label10, m_ui->Label13, m_ui->Label14,
                                                   m_ui->Label15, m_ui->Label16, m_ui->Label17};
    for (QLabel* label : labels)
        fitToText(label);
    // The order counts: Label17 is placed from Label16's edge, so Label16 must have moved already,
    // and the widths must be fitted before both.
    placeAfter(m_ui->Label14, m_labelLefts[0], m_ui->Label13);
    placeAfter(m_ui->Label16, m_labelLefts[1], m_ui->Label15);
    placeAfter(m_ui->Label17, m_labelLefts[2], m_ui->Label16);
}

void VantorX::onActivate() {
    DataSource* betarol = m_recordKeeper.get();
    if (!isLoaded())
        return;
    ui::DataControl* controls[] = {
        dataControl(QStringLiteral("ParameterData")),
        dataControl(QStringLiteral("EgyebParameterData")), dataControl(QStringLiteral("PathData")),
        dataControl(QStringLiteral("MennyEgysData")), dataControl(QStringLiteral("JarmuData"))};
    // The start-up needs the five controls together; with one missing it does not run at all.
    for (ui::DataControl* control : controls)
        if (!control)
            return;
    // The order of the sources follows the controls array, so the two lists must be changed
    // together.
    StartupSources sources{controls[0]->dataSource(), controls[1]->dataSource(),
                           controls[2]->dataSource(), controls[3]->dataSource(),
                           controls[4]->dataSource(), betarol};
    View view(*m_ui);
    (void)runStartup(sources, view, today());
}

void VantorX::runMenuItem(const QString& item) {
    if (!isLoaded() || programEnding())
        return;
    if (item == QLatin1String("Kilepes")) {
        exitCommand();
        return;
    }
    if (const MenuCommand* command = findMenuCommand(item))
        runCommand(*command);
}

void VantorX::runCommand(const MenuCommand& command) {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    const QString windowName = QString::fromLatin1(command.window);
    // Checked before the window is hidden or disabled, so an unknown name leaves it as it was.
    if (!registry.isRegistered(windowName))
        return;
    if (command.attitude == ui::CallAttitude::Hide)
        setVisible(false);
    else if (command.attitude == ui::CallAttitude::Disable)
        setEnabled(false);
    if (command.callingFormBefore)
        programValues().CallingForm = QString::fromUtf8(command.callingFormBefore);
    ui::Window* target = registry.window(windowName);
    // No window came back, so the hiding or disabling done above is undone; otherwise the user
    // would be left without a usable main window.
    if (!target) {
        setVisible(true);
        setEnabled(true);
        return;
    }
    openModal(*target, command.attitude);
    // The program may have begun to end while the other window was open; CallingForm is then left
    // alone.
    if (programEnding())
        return;
    if (command.callingFormAfter)
        programValues().CallingForm = QString::fromUtf8(command.callingFormAfter);
}

void VantorX::exitCommand() {
    // A window still open above the main window (the end of the session closes them all) goes
    // first through its own exit, which stores its typing; while one stays, so does the program.
    if (!closeWindowsAbove()) {
        stayOpen();
        return;
    }
    clearExitOnClose();
    for (const char* name : kClosedOnExit)
        if (ui::DataControl* control = dataControl(QString::fromLatin1(name)))
            (void)control->closeRecordset();
    unload();
    // A refused unload leaves the window loaded, and the program then goes on running.
    if (isLoaded())
        return;
    endProgram(0);
}

bool VantorX::eventFilter(QObject* watched, QEvent* event) {
    // A click counts when the left button is released inside the box; one dragged out before the
    // release opens nothing. The layout test comes first because m_ui is empty after releaseForm.
    if (m_ui && watched == m_ui->Text1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_ui->Text1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        openVendorPage();
    return ui::Window::eventFilter(watched, event);
}

void VantorX::openVendorPage() {
    const QString address = installationSettings().vendorUrl;
    if (address.isEmpty())
        return;
    (void)ui::Seam::current().openUrl(QUrl::fromUserInput(address));
}

QDate VantorX::today() const {
    return m_clock ? m_clock() : QDate::currentDate();
}

} // namespace vantor::shell
