#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace vantor::test {

// A forked copy paints nothing: the painter's helper threads of the test process are not in
// the copy, and a paint would wait for them for ever. Windows work all the same unpainted.
class NoPainting : public QObject {
public:
    NoPainting() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest ||
               event->type() == QEvent::UpdateLater;
    }
};

} // namespace vantor::test
