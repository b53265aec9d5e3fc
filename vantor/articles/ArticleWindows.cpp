#include "ArticleWindows.h"

#include "ui/WindowRegistry.h"

namespace vantor::articles {

void registerArticleWindows() {
}

} // namespace vantor::articles
