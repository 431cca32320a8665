#include "datasources/connections/DataSourceState.h"

#include "datasources/connections/SourceConnection.h"
#include "datasources/window/FrmNewConns.h"

void ResetDataSourceState()
{
    TConnectionPasswords::Reset();
    TSourceDialogs::Reset();
}
