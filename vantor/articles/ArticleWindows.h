#pragma once

namespace vantor::articles {

// Registers this library's windows with the window registry under their class names.
void registerArticleWindows();

} // namespace vantor::articles
