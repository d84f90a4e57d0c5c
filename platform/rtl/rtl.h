#pragma once
// The whole runtime layer.
#include "cp1252.h"
#include "currency.h"
#include "dateutils.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "formatting.h"
#include "rtlmath.h"
#include "strutils.h"
