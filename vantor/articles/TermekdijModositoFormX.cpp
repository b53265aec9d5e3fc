/*
 * Fills the gaps that ArticleValueChangeForm leaves open, so that one product fee rate can be
 * given to a whole goods group: texts, field names and the database call. The widgets exist in
 * m_ui from setupForm until releaseForm; the other overrides do not touch them.
 */
#include "TermekdijModositoFormX.h"

#include "ui_TermekdijModositoFormX.h"

#include "ArticleChanges.h"

#include "core/HungarianFormat.h"

namespace vantor::articles {

TermekdijModositoFormX::TermekdijModositoFormX() = default;
// Defined here because m_ui can only delete its object where the ui header has made that class
// complete; the form's header merely declares it.
TermekdijModositoFormX::~TermekdijModositoFormX() = default;

void TermekdijModositoFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::TermekdijModositoFormX>();
    m_ui->setupUi(form);
}

void TermekdijModositoFormX::releaseForm() {
    m_ui.reset();
}

QString TermekdijModositoFormX::keyField() const {
    return QStringLiteral("ARUCSOPORT");
}

QString TermekdijModositoFormX::emptyKeyText() const {
    return QStringLiteral(
        "Nincs megadva árucsoport! Termékdíjtételt csak árucsoporthoz lehet módosítani.");
}

QString TermekdijModositoFormX::noArticleText() const {
    return QStringLiteral("Ebben az árucsoportban nincs cikk! Nincs mit módosítani.");
}

QString TermekdijModositoFormX::missingValueText() const {
    return QStringLiteral("Adja meg az új termékdíjtételt (számjegyek és tizedesvessző)!");
}

QString TermekdijModositoFormX::questionText(long long count, const QString& key,
                                             double value) const {
    // The first arg() fills the lowest marker, so the count goes to %1 although %2 stands before
    // it. The key and the value are then filled in one pass, which keeps a "%3" inside a key from
    // being replaced by the value.
    return QStringLiteral("Módosítja a(z) %2 árucsoport %1 cikkének termékdíjtételét erre: %3?")
        .arg(count)
        .arg(key, formatNumber(value));
}

QString TermekdijModositoFormX::valueField() const {
    return QStringLiteral("TermékdíjTétel");
}

QString TermekdijModositoFormX::valueName() const {
    return QStringLiteral("a termékdíjtétel");
}

Status TermekdijModositoFormX::change(Database& database, const QString& key, double value,
                                      int* changed) const {
    return changeProductFee(database, key, value, changed);
}

} // namespace vantor::articles
