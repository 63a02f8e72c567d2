#pragma once

#include <string>

// One HTTP(S) GET, the stand-in for WinINet's InternetOpenUrl and InternetReadFile. Blocking; the
// caller's thread.
struct HttpResponse {
    bool complete = false;  // a 2xx answer whose whole body arrived
    long status = 0;        // the HTTP status, 0 when no answer came
    std::string body;
    std::string error;      // why it is not complete
};

// Goes direct (no proxy), follows a few redirects, gives up on a stalled connection.
HttpResponse HttpGet(const std::string& url, const std::string& userAgent);
