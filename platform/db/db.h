// The data-access layer over libpq.
#pragma once

#include "database.h"
#include "datasource.h"
#include "dataset.h"
#include "field.h"
#include "params.h"
#include "query.h"
#include "transaction.h"
#include "types.h"
