// Everything of the foundation library.
#pragma once

#include "exceptions.h"
#include "formatsettings.h"
#include "formatting.h"
#include "variant.h"
