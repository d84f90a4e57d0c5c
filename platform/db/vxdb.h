#pragma once
// The database components in one include.
#include "callwatch.h"
#include "database.h"
#include "dataset.h"
#include "dbvalue.h"
#include "field.h"
#include "memdataset.h"
#include "query.h"
#include "script.h"
#include "sqldataset.h"
