/*
 * Builds the one settings object from the two build macros, trimmed of outer blanks, and hands the
 * same changeable object to each caller.
 */
#include "InstallationSettings.h"

#ifndef VANTOR_VENDOR_URL
#define VANTOR_VENDOR_URL ""
#endif
#ifndef VANTOR_SUPPORT_PHONE
#define VANTOR_SUPPORT_PHONE ""
#endif

namespace vantor::shell {

InstallationSettings& installationSettings() {
    static InstallationSettings settings{QString::fromUtf8(VANTOR_VENDOR_URL).trimmed(),
                                         QString::fromUtf8(VANTOR_SUPPORT_PHONE).trimmed()};
    return settings;
}

} // namespace vantor::shell
