// TEMPORARY: stands in for the start-up upkeep's routine until it lands.
#include "dm.h"

void TDM::SetDefaultDatacaseValues(const QString &FormID)
{
    Q_UNUSED(FormID);
}
