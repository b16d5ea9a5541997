#pragma once

#include <string>

namespace outside {

// The server a picture's URL reaches, as one key however the URL spells it: the address and the
// port. A host name is compared as written (lower case, without a final dot), but a loopback
// name and the many spellings of an IPv4 or IPv6 literal come to the address they stand for, so
// that one server reached as "localhost" and as "127.0.0.1" is one host. Names resolved through
// DNS are not looked up: that would take a thread for as long as a dead name server answers.
class PictureHost {
public:
    // The key of `url` ("127.0.0.1:8080", "[2001:db8::1]:443", "example.com:80"); empty when the
    // URL names no host.
    static std::string of(const std::string& url);
};

}
