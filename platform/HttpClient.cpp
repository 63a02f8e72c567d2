/*
 * Makes one blocking HTTP(S) GET through libcurl's easy interface, with Append collecting the body
 * into the returned HttpResponse. Global setup runs once for the process; each call makes and
 * frees its own handle. The transfer's result code is checked before the HTTP status.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <new>

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kStallSeconds = 20;       // below kStallBytesPerSecond for this long ends the transfer
constexpr long kStallBytesPerSecond = 1;
constexpr long kMaxRedirects = 5;

size_t Append(char* data, size_t size, size_t count, void* body)
{
    // Nothing may unwind through libcurl: taking less than offered ends the transfer with an error.
    try {
        static_cast<std::string*>(body)->append(data, size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return size * count;
}

} // namespace

HttpResponse HttpGet(const std::string& url, const std::string& userAgent)
{
    // A function-local static: curl_global_init runs on the first call only, and a failure is
    // remembered, so every later call reports it without trying again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    HttpResponse response;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl) {
        response.error = "the HTTP library did not start";
        return response;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    // An empty proxy string makes libcurl ignore proxy settings from the environment as well.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);

    const CURLcode result = curl_easy_perform(curl);
    // Read before cleanup frees the handle; stays 0 when no answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_easy_cleanup(curl);

    // A transfer error wins over the status: a 200 whose body then stalls gets libcurl's time-out
    // text, not complete.
    if (result != CURLE_OK)
        response.error = curl_easy_strerror(result);
    else if (response.status < 200 || response.status > 299)
        response.error = "HTTP status " + std::to_string(response.status);
    else
        response.complete = true;
    return response;
}
