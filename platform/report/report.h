// The report engine: model, page model, rendering and the page viewer.
#pragma once

#include "report_model.h"
#include "report_page.h"
#include "report_render.h"
#include "report_rows.h"
#include "report_viewer.h"
