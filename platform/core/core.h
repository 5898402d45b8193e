// Everything of the foundation library.
#pragma once

#include "editmask.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "formatting.h"
#include "textformat.h"
#include "variant.h"
