#include "CikkszamFormX.h"

#include "ui_CikkszamFormX.h"

namespace vantor::articles {

void CikkszamFormX::connectOperationCommands() {
}

void CikkszamFormX::deleteArticle() {
}

} // namespace vantor::articles
