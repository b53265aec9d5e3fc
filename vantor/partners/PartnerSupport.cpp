/*
 * Adds small input behaviours to line edits and other widgets through event filters, so that no
 * widget class has to be derived. The free functions create a filter, give it an owner and install
 * it; the filters then react to focus, key and mouse events. Only the key filter swallows events,
 * the others let the widget go on as usual.
 */
#include "PartnerSupport.h"

#include "ui/Seam.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace vantor::partners {

namespace {

class CaretKeeper : public QObject {
public:
    explicit CaretKeeper(QLineEdit* box) : QObject(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        // The box selects its text in its own focus handling, after this filter.
        QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
        // Queued, so the deselect runs from the event loop after that selection is made; a direct
        // call would find nothing selected yet.
        QMetaObject::invokeMethod(
            box,
            [box] {
                if (box && box->hasSelectedText())
                    box->deselect();
            },
            Qt::QueuedConnection);
        return false;
    }
};

class ControlKeyFilter : public QObject {
public:
    explicit ControlKeyFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // AltGr arrives as Ctrl+Alt on Windows, so characters typed with it must pass.
        if (!(modifiers & Qt::ControlModifier) ||
            (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z || key->key() == Qt::Key_H)
            return false;
        ui::Seam::current().beep();
        return true;
    }
};

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void(QObject*)> clicked)
        : QObject(parent), m_clicked(std::move(clicked)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Waits for the release, because the press still places the caret and would clear a
        // selection made earlier.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_clicked(watched);
        return false;
    }

private:
    std::function<void(QObject*)> m_clicked;
};

} // namespace

void keepCaretOnTab(QLineEdit* box) {
    if (box)
        box->installEventFilter(new CaretKeeper(box));
}

void selectAllOnClick(QLineEdit* box) {
    if (!box)
        return;
    keepCaretOnTab(box);
    box->installEventFilter(new ClickFilter(
        box, [](QObject* watched) { static_cast<QLineEdit*>(watched)->selectAll(); }));
}

void refuseControlKeys(QLineEdit* box) {
    if (box)
        box->installEventFilter(new ControlKeyFilter(box));
}

// The filter belongs to `context`, not to the widget: once `context` is destroyed, clicks no
// longer run `clicked`.
void onClick(QWidget* widget, QObject* context, std::function<void()> clicked) {
    if (!widget)
        return;
    widget->installEventFilter(
        new ClickFilter(context, [clicked = std::move(clicked)](QObject*) { clicked(); }));
}

} // namespace vantor::partners
