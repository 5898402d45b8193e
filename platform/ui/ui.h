// Everything of the screen layer.
#pragma once

#include "application.h"
#include "component.h"
#include "controls.h"
#include "cxcontrols.h"
#include "dbctrls.h"
#include "dbgrids.h"
#include "dbvgrid.h"
#include "dialogs.h"
#include "forms.h"
#include "menus.h"
#include "stdctrls.h"
#include "timer.h"
#include "tstrings.h"
#include "uitypes.h"

#include <i18n/silang.h>
