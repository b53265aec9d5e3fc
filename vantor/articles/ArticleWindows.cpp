#include "ArticleWindows.h"

#include "CikkszamFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::articles {

void registerArticleWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<CikkszamFormX>(QStringLiteral("cikkszamform"));
}

} // namespace vantor::articles
