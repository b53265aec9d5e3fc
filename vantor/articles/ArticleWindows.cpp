/*
 * Makes the article windows available by name: nine form classes are entered in the one registry
 * that WindowRegistry::instance returns. The function keeps no state and reports no result.
 */
#include "ArticleWindows.h"

#include "CikkszamFormX.h"
#include "CsomagolasFormX.h"
#include "ExcelImportFormX.h"
#include "KalkulatorFormX.h"
#include "NettoArModositoFormX.h"
#include "NewTariffNumberForm.h"
#include "PenznemModositoFormX.h"
#include "TermekdijModositoFormX.h"
#include "VevoArlistaFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::articles {

void registerArticleWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    // The one entry whose name differs from its class: CikkszamFormX is registered as
    // "cikkszamform", while the eight others use their class names letter for letter. A caller has
    // to ask for it by this spelling.
    registry.registerClass<CikkszamFormX>(QStringLiteral("cikkszamform"));
    registry.registerClass<KalkulatorFormX>(QStringLiteral("KalkulatorFormX"));
    registry.registerClass<VevoArlistaFormX>(QStringLiteral("VevoArlistaFormX"));
    registry.registerClass<CsomagolasFormX>(QStringLiteral("CsomagolasFormX"));
    registry.registerClass<TermekdijModositoFormX>(QStringLiteral("TermekdijModositoFormX"));
    registry.registerClass<NettoArModositoFormX>(QStringLiteral("NettoArModositoFormX"));
    registry.registerClass<PenznemModositoFormX>(QStringLiteral("PenznemModositoFormX"));
    registry.registerClass<ExcelImportFormX>(QStringLiteral("ExcelImportFormX"));
    registry.registerClass<NewTariffNumberForm>(QStringLiteral("NewTariffNumberForm"));
}

} // namespace vantor::articles
