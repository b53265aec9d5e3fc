#pragma once

#include <QString>

namespace vantor::shell {

// The settings an installation fixes at build time (the CMake options VANTOR_VENDOR_URL and
// VANTOR_SUPPORT_PHONE, both empty unless given). Tests may change them.
struct InstallationSettings {
    QString vendorUrl;    // the vendor's web address; empty: the information line opens nothing
    QString supportPhone; // the support telephone number named in some error titles
};

// The settings of this run, filled from the build options at first use.
InstallationSettings& installationSettings();

} // namespace vantor::shell
