#pragma once

#include "shared/exceptions.h"

#include <QString>

// The text shown to the user for a platform error code, in the current language. Never fails.
QString getHumanReableError(VeltraneAPIError code);
