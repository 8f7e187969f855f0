// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: a web server's login from the desktop's keyring (the Secret Service), as
// a password manager or `secret-tool store` keeps it for a network address.
#pragma once

#include <optional>
#include <string>

namespace plat::detail::keyring {

struct Login {
    std::string user;
    std::string password;
};

// The login kept for the server `host` over `protocol` ("http" or "https") at `port`: an item
// with the attributes server and protocol, a user, and a port that is this one (or none).
// Nothing when the desktop has no keyring (no libsecret, no session bus, no Secret Service, a
// locked collection) or the keyring has no such login; never a question to the user.
std::optional<Login> networkLogin(const std::string& protocol, const std::string& host, long port);

}  // namespace plat::detail::keyring
