/*
 * Chains the registration functions of the program's modules. A module with windows of its own
 * needs a call in registerProgramWindows(), which registers just what these calls reach.
 */
#include "ProgramWindows.h"

#include "ArticleWindows.h"
#include "MileageWindows.h"
#include "PartnerWindows.h"
#include "Registers.h"
#include "ShellProgram.h"
#include "TripWindows.h"
#include "WorkshopWindows.h"

namespace vantor {

void registerProgramWindows() {
    shell::registerShellWindows();
    registers::registerRegisterWindows();
    trips::registerTripWindows();
    mileage::registerMileageWindows();
    partners::registerPartnerWindows();
    workshop::registerWorkshopWindows();
    articles::registerArticleWindows();
}

} // namespace vantor
