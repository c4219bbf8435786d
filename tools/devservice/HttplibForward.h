#pragma once

// The cpp-httplib types the service's headers name. Its header is large (and brings OpenSSL's), so
// only the files that work with requests and replies include it.

namespace httplib {
struct Request;
struct Response;
class Server;
} // namespace httplib
