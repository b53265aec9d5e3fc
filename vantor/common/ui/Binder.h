#pragma once

#include <QString>

class QWidget;

namespace vantor::ui {

class DataControl;

// A widget that a layout binds to a data control through its "dataSource" property (bound
// controls, the data grid). The binder calls bindDataSource() once after the layout is built.
class DataBindable {
public:
    virtual ~DataBindable() = default;
    // Binds to the data control named by the widget's "dataSource" property; dataField is the
    // widget's "dataField" property (empty for a grid, whose columns name their own fields).
    // The control outlives nothing: it emits DataControl::detaching() before its data source
    // goes, after which the widget must not touch it.
    virtual void bindDataSource(DataControl* control, const QString& dataField) = 0;
};

// Walks a built layout once: wires every widget with a "dataSource" property to its data
// control, applies "backColor"/"foreColor" Windows colour values and installs the input rules
// ("keyClass", "maxLength", "upperOnLeave", "selectOnEntry", "focusHighlight"). Returns the
// number of widgets bound; a layout error (unknown data control, unbindable widget, unknown
// key class) is reported with qWarning and skipped.
int bindLayout(QWidget* root);

} // namespace vantor::ui
