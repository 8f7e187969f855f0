// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring through libsecret, reached with dlopen: a desktop without libsecret, without a
// session bus or without a Secret Service runs all the same, with ~/.netrc alone. Nothing here
// unlocks a collection or shows a prompt: a locked keyring is no keyring.
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/keyring.h"
#include "platform/library_functions.h"

namespace plat::detail::keyring {
namespace {

// The functions of libsecret, and of the GLib under it, that a lookup needs.
struct SecretLibrary {
    // decltype takes only the type from the headers, so none of these functions has to be linked.
    decltype(&secret_service_search_sync) search = nullptr;
    decltype(&secret_service_disconnect) disconnect = nullptr;
    decltype(&secret_item_get_attributes) attributesOf = nullptr;
    decltype(&secret_item_get_secret) secretOf = nullptr;
    decltype(&secret_value_get_text) textOf = nullptr;
    decltype(&secret_value_unref) unrefValue = nullptr;
    decltype(&g_hash_table_new) newTable = nullptr;
    decltype(&g_hash_table_insert) insert = nullptr;
    decltype(&g_hash_table_lookup) lookup = nullptr;
    decltype(&g_hash_table_unref) unrefTable = nullptr;
    decltype(&g_str_hash) stringHash = nullptr;
    decltype(&g_str_equal) stringEqual = nullptr;
    decltype(&g_list_free_full) freeList = nullptr;
    decltype(&g_object_unref) unrefObject = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    // Test this and not a single pointer: a load that stopped halfway leaves the earlier ones set.
    bool loaded = false;
};

// Loaded once and kept: GLib's types cannot be unloaded.
const SecretLibrary& secretLibrary() {
    // A failed load is kept too, so installing libsecret later has no effect until the program
    // restarts.
    static const SecretLibrary library = [] {
        SecretLibrary l;
        void* handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        // libsecret depends on GLib, so the g_ names are asked of the same handle. The first name
        // not found ends the chain and leaves loaded false.
        l.loaded = takeFunction(handle, "secret_service_search_sync", l.search) &&
                   takeFunction(handle, "secret_service_disconnect", l.disconnect) &&
                   takeFunction(handle, "secret_item_get_attributes", l.attributesOf) &&
                   takeFunction(handle, "secret_item_get_secret", l.secretOf) &&
                   takeFunction(handle, "secret_value_get_text", l.textOf) &&
                   takeFunction(handle, "secret_value_unref", l.unrefValue) &&
                   takeFunction(handle, "g_hash_table_new", l.newTable) &&
                   takeFunction(handle, "g_hash_table_insert", l.insert) &&
                   takeFunction(handle, "g_hash_table_lookup", l.lookup) &&
                   takeFunction(handle, "g_hash_table_unref", l.unrefTable) &&
                   takeFunction(handle, "g_str_hash", l.stringHash) &&
                   takeFunction(handle, "g_str_equal", l.stringEqual) &&
                   takeFunction(handle, "g_list_free_full", l.freeList) &&
                   takeFunction(handle, "g_object_unref", l.unrefObject) &&
                   takeFunction(handle, "g_error_free", l.freeError);
        return l;
    }();
    return library;
}

// Without a session bus GLib would try to start one (dbus-launch): no bus, no keyring.
bool sessionBusThere() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    // With no address set, the user bus is looked for at its usual socket, for example
    // /run/user/1000/bus.
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string attribute(const SecretLibrary& lib, GHashTable* attributes, const char* name) {
    // The text belongs to the table, so it is copied before loginOf releases the table. A missing
    // attribute and an empty one both come back as "".
    const auto* value = static_cast<const char*>(lib.lookup(attributes, name));
    return value ? value : "";
}

std::optional<Login> loginOf(const SecretLibrary& lib, SecretItem* item, long port) {
    GHashTable* attributes = lib.attributesOf(item);
    if (!attributes) return std::nullopt;
    const std::string user = attribute(lib, attributes, "user");
    const std::string itemPort = attribute(lib, attributes, "port");
    lib.unrefTable(attributes);
    // Ports are compared as text: for 8080 an item with "8080" or with no port fits, one with
    // "443" does not.
    if (user.empty() || (!itemPort.empty() && itemPort != std::to_string(port)))
        return std::nullopt;
    SecretValue* value = lib.secretOf(item);  // none while the collection is locked
    if (!value) return std::nullopt;
    std::optional<Login> login;
    // The text is null when the secret is not plain text, and then there is no login. Login copies
    // it, since the pointer dies with the value.
    if (const char* text = lib.textOf(value)) login = Login{user, text};
    lib.unrefValue(value);
    return login;
}

}  // namespace

std::optional<Login> networkLogin(const std::string& protocol, const std::string& host, long port) {
    if (!sessionBusThere()) return std::nullopt;
    const SecretLibrary& lib = secretLibrary();
    if (!lib.loaded) return std::nullopt;
    // Made without destroy functions, the table only borrows its keys and values, which is why the
    // const_casts hold and host and protocol must outlive the search. The port is left out on
    // purpose: searching for it would miss items stored without one, so loginOf checks it.
    GHashTable* wanted = lib.newTable(lib.stringHash, lib.stringEqual);
    lib.insert(wanted, const_cast<char*>("server"), const_cast<char*>(host.c_str()));
    lib.insert(wanted, const_cast<char*>("protocol"), const_cast<char*>(protocol.c_str()));
    GError* error = nullptr;
    // Without SECRET_SEARCH_ALL the search could return just one item, perhaps one for another
    // port. SECRET_SEARCH_LOAD_SECRETS brings the secrets along, for secretOf to find.
    const auto flags =
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
    // The null service means the default one, and the null schema matches items by attributes
    // alone. The call blocks until the service replies.
    GList* items = lib.search(nullptr, nullptr, wanted, flags, nullptr, &error);
    lib.unrefTable(wanted);
    // An error is dropped: the list is then null, the loop does not run and the result is no
    // login.
    if (error) lib.freeError(error);
    std::optional<Login> login;
    // The first item that gives a login wins, so one without a port may come before one with the
    // exact port.
    for (GList* i = items; i && !login; i = i->next)
        login = loginOf(lib, static_cast<SecretItem*>(i->data), port);
    // Releases the list and its reference to each item; login holds its own copies.
    lib.freeList(items, lib.unrefObject);
    // Drops the default service connection that libsecret keeps, so the next lookup connects anew.
    lib.disconnect();
    return login;
}

}  // namespace plat::detail::keyring
