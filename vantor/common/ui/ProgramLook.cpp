#include "ProgramLook.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace vantor::ui {

namespace {

// The Windows families the layouts name, with the Liberation family that shares its metrics.
constexpr const char* kFontFamilies[][2] = {
    {"MS Sans Serif", "Liberation Sans"},     {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},             {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Fusion, with the panel of a text box drawn once for each size, state and palette and then
// copied: a form of thirty boxes repaints many of them at every move to another row, and the
// style would stroke every rounded frame anew.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const QSize size = option ? option->rect.size() : QSize();
        if (element != PE_PanelLineEdit || !frame || size.isEmpty() ||
            size.width() * size.height() > kLargestCachedPanel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QString key = QStringLiteral("vantor-panel:%1x%2:%3:%4:%5:%6:%7")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(option->state))
                                .arg(option->palette.cacheKey())
                                .arg(frame->lineWidth)
                                .arg(frame->midLineWidth)
                                .arg(ratio);
        QPixmap panel;
        if (!QPixmapCache::find(key, &panel)) {
            panel = QPixmap(size * ratio);
            panel.setDevicePixelRatio(ratio);
            panel.fill(Qt::transparent);
            QStyleOptionFrame atOrigin = *frame;
            atOrigin.rect = QRect(QPoint(0, 0), size);
            QPainter onPanel(&panel);
            QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
            onPanel.end();
            QPixmapCache::insert(key, panel);
        }
        painter->drawPixmap(option->rect.topLeft(), panel);
    }

private:
    // Larger panels (a memo box) are drawn as they come.
    static constexpr int kLargestCachedPanel = 640 * 64;
};

void loadQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

constexpr const char* kAutoSize = "autoSize";

// Sizes a label to its text, keeping the edge its alignment leans on.
void fitLabel(QLabel* label) {
    const QRect was = label->geometry();
    QSize size = label->sizeHint();
    if (label->wordWrap())
        size = QSize(was.width(), std::max(was.height(), label->heightForWidth(was.width())));
    else
        size.setHeight(std::max(was.height(), size.height()));
    int left = was.left();
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        left = was.right() + 1 - size.width();
    else if (horizontal & Qt::AlignHCenter)
        left = was.center().x() + 1 - size.width() / 2;
    const QRect now(QPoint(left, was.top()), size);
    if (now != was)
        label->setGeometry(now);
}

// Keeps the "autoSize" labels sized to their text: a label's new text or font makes its
// parent lay out again (a layout request), and a label shown after its text changed while
// hidden gets a show event.
class LabelSizer : public QObject {
public:
    explicit LabelSizer(QObject* parent) : QObject(parent) {}

    static LabelSizer* of(QWidget* root) {
        static const QString name = QStringLiteral("vantorLabelSizer");
        if (QObject* sizer = root->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return static_cast<LabelSizer*>(sizer);
        auto* sizer = new LabelSizer(root);
        sizer->setObjectName(name);
        return sizer;
    }

    void watch(QLabel* label) {
        label->installEventFilter(this);
        if (QWidget* parent = label->parentWidget())
            parent->installEventFilter(this);
        fitLabel(label);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::LayoutRequest:
            for (QLabel* label : watched->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->property(kAutoSize).toBool())
                    fitLabel(label);
            break;
        case QEvent::Show:
        case QEvent::FontChange:
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && label->property(kAutoSize).toBool())
                fitLabel(label);
            break;
        default:
            break;
        }
        return false;
    }
};

// The height the window's bars take above and below its client area.
int barsHeight(QMainWindow* window, int width) {
    int height = 0;
    if (QWidget* menu = window->menuWidget(); menu && !menu->isHidden())
        height += menu->hasHeightForWidth() ? menu->heightForWidth(width)
                                            : menu->sizeHint().height();
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        const Qt::ToolBarArea area = window->toolBarArea(bar);
        if (!bar->isHidden() && (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea))
            height += bar->sizeHint().height();
    }
    if (QStatusBar* status = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        status && !status->isHidden())
        height += status->sizeHint().height();
    return height;
}

// The frame a window manager draws around a window: from the platform once the window has
// shown, before that the borders and title bar of a usual desktop.
QMargins windowFrame(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull())
            return frame;
    }
    return QMargins(8, 31, 8, 8);
}

constexpr const char* kScreenFitName = "vantorScreenFit";

// Puts a window's client area into a scroll area that fills the window: the controls keep
// their places, and the part that the screen cannot show is scrolled to.
void scrollClientArea(QWidget* window) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(kScreenFitName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QWidget* client = main->takeCentralWidget();
        scroll->setWidget(client);
        main->setCentralWidget(scroll);
        return;
    }
    // A dialog's controls sit on the dialog itself: they move onto a page of its size.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("vantorScreenFitPage"));
    page->setMinimumSize(window->size());
    for (QObject* object : window->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        const QRect place = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(page);
        child->setGeometry(place);
        child->setHidden(hidden);
    }
    scroll->setWidget(page);
    // The page and the scroll area are see-through (setWidget() made the page opaque): the
    // dialog's own ground (a print page's white, from its palette or its style sheet) shows
    // behind the controls.
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace

void setUpProgramLook(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    loadQtTranslations(app);
    // Points are converted to pixels at 96 dots per inch, whatever the screen reports.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    for (const auto& [windows, liberation] : kFontFamilies)
        QFont::insertSubstitution(QString::fromLatin1(windows), QString::fromLatin1(liberation));
    // One style everywhere, so that a control takes the room on every desktop that it takes
    // in the tests.
    QApplication::setStyle(new ProgramStyle);
    // Disabled texts in the platform's grey: the style's own light grey vanishes on the grey
    // (&H00C0C0C0&) windows and frames, whose disabled controls must stay readable.
    QPalette palette = QApplication::palette();
    const QColor grayText(0x80, 0x80, 0x80);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grayText);
    QApplication::setPalette(palette);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.0);
    // Latin text is drawn without kerning or ligatures, as the platform's own controls draw
    // it; it spares the shaping of every text painted, which a grid walked row by row feels.
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
}

void fitLayout(QWidget* root) {
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->property(kAutoSize).toBool())
            LabelSizer::of(root)->watch(label);
        else if (!label->objectName().isEmpty() && !label->wordWrap() &&
                 label->height() >= 2 * label->fontMetrics().lineSpacing())
            label->setWordWrap(true);
    }

    // A window fixed at its designed size (by its layout or its code) stays fixed, at its
    // grown size.
    const bool fixed = root->property("fixedBorder").toBool() ||
                       (root->minimumSize() == root->maximumSize() && root->minimumWidth() > 0);
    if (fixed) {
        root->setMinimumSize(0, 0);
        root->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        root->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    }
    auto* window = qobject_cast<QMainWindow*>(root);
    if (window && window->centralWidget()) {
        const QSize client = window->size();
        window->centralWidget()->setMinimumSize(client);
        window->resize(client.width(), client.height() + barsHeight(window, client.width()));
    }
    if (fixed)
        root->setFixedSize(root->size());
}

bool fitToScreenArea(QWidget* window, const QRect& area) {
    if (!window || area.isEmpty())
        return false;
    const QSize room = area.size().shrunkBy(windowFrame(window));
    const QSize size = window->size();
    if (size.width() <= room.width() && size.height() <= room.height())
        return false;
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!window->findChild<QScrollArea*>(QString::fromLatin1(kScreenFitName),
                                         Qt::FindDirectChildrenOnly) &&
        ((main && main->centralWidget()) || !window->layout())) {
        const QSize designed = size;
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (main)
            main->centralWidget()->setMinimumSize(main->centralWidget()->size());
        scrollClientArea(window);
        // The window can be made as large as its layout, never larger.
        window->setMaximumSize(designed);
    } else if (main) {
        window->setMinimumSize(0, 0);
    } else if (!window->layout()) {
        return false;
    }
    window->setMinimumSize(std::min(room.width(), 320), std::min(room.height(), 240));
    window->resize(size.boundedTo(room));
    return true;
}

QWidget* clientArea(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* client = window;
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        client = main->centralWidget();
    if (auto* scroll = qobject_cast<QScrollArea*>(client);
        scroll && scroll->objectName() == QLatin1String(kScreenFitName))
        return scroll->widget();
    if (auto* scroll = window->findChild<QScrollArea*>(QString::fromLatin1(kScreenFitName),
                                                       Qt::FindDirectChildrenOnly))
        return scroll->widget();
    return client;
}

void placeWindow(QWidget* window, QWidget* owner) {
    if (!window)
        return;
    if (owner)
        owner = owner->window();
    if (owner && owner != window && owner->windowHandle()) {
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(owner->windowHandle());
    }
    QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        fitToScreenArea(window, screen->availableGeometry());
    const QString position = window->property("startUpPosition").toString().toLower();
    if (position == QLatin1String("manual"))
        return;
    // The window takes its final size (its layout's minimum) before it is centred.
    if (QLayout* layout = window->layout())
        layout->activate();
    QRect area;
    if (position == QLatin1String("centerowner") && owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else {
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = window->geometry();
    frame.moveCenter(area.center());
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

} // namespace vantor::ui
