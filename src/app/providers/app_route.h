#pragma once

// The top-level screens.
enum class AppRoute { loading, signin, umbralAccess, umbralServices, shroudPlatform };
