#include "TablfixMain.h"

#include "Form1.h"

#include <QApplication>

namespace tablfix {

QString argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

bool isSilentSwitch(const QString& argumentText) {
    return argumentText.toLower() == QStringLiteral("/s");
}

int exitStatus(const RunReport& report) {
    switch (report.outcome) {
    case RunReport::Outcome::Completed:
        return report.losses.empty() ? 0 : 1;
    case RunReport::Outcome::Stopped:
        return 1;
    case RunReport::Outcome::Refused:
        return 2;
    }
    return 1;
}

int Main(const QStringList& arguments, const RepairSettings& settings) {
    Form1 window(settings);
    window.show();
    if (!isSilentSwitch(argumentText(arguments)))
        return QApplication::exec();
    const RunReport report = window.Command1Click();
    window.close();
    return exitStatus(report);
}

} // namespace tablfix
