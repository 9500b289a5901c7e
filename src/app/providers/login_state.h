#pragma once

// Which form the sign-in card shows.
enum class LoginState { password, mfa, sso };
