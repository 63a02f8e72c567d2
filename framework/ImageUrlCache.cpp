/*
 * Maps image addresses to local cache file names and downloads them. IsImageUrl decides whether
 * Image::LoadImage takes this path. ImageCacheFileName builds the name from the strings alone:
 * scheme dropped, characters replaced, hash added and length bounded. FetchImageToCache does a
 * blocking GET and moves the body into place through a temporary file.
 */
#include "framework/ImageUrlCache.h"

#include "framework/xml/LogMessage.h"
#include "platform/HttpClient.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

// The agent name handed to HttpGet.
const char* const kAgentName = "OInternetSession";
// File names longer than this are cut (the hash keeps them apart); file systems refuse past 255.
constexpr std::size_t kMaxFileNameLength = 200;
const std::string kHttp = "http://";
const std::string kHttps = "https://";

// Only ASCII letters, digits and '.'; '/', '-', '?' and '_' itself all become '_'.
bool KeptAsIs(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// Hashes the whole address, scheme included, so the http and https forms of an address get
// different files. The result is 8 lowercase hex digits; hex holds those plus the terminator.
std::string ShortHash(const std::string& text)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return hex;
}

bool WriteFile(const std::string& path, const std::string& body)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // Flushes and syncs so the body is on disk before the rename makes it visible; close is
    // attempted even after an earlier failure.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && written && flushed;
}

} // namespace

bool IsImageUrl(const std::string& name)
{
    // Matched anywhere in the name, not only at its start.
    return name.find(kHttp) != std::string::npos || name.find(kHttps) != std::string::npos;
}

std::string ImageCacheFileName(const std::string& prefix, const std::string& url)
{
    const std::size_t skip = url.compare(0, kHttps.size(), kHttps) == 0 ? kHttps.size() : kHttp.size();
    std::string name;
    for (std::size_t i = skip; i < url.size(); ++i)
        name += KeptAsIs(static_cast<unsigned char>(url[i])) ? url[i] : '_';

    std::string extension;
    const std::size_t dot = name.rfind('.');
    const std::size_t underscore = name.rfind('_');
    // "example.com/a/pic.png" becomes "example.com_a_pic.png", whose last '.' follows the last
    // '_', so ".png" is split off. "example.com/img" gives "example.com_img", whose ".com" comes
    // before a '_' and so is not taken as an extension.
    if (dot != std::string::npos && (underscore == std::string::npos || dot > underscore)) {
        extension = name.substr(dot);
        name.erase(dot);
    }
    name += "_" + ShortHash(url);
    // An overlong extension is cut to 100 characters first; then the name loses characters from
    // its front, so the hash at its end stays.
    if (name.size() + extension.size() > kMaxFileNameLength)
        extension = extension.substr(0, kMaxFileNameLength / 2);
    if (name.size() + extension.size() > kMaxFileNameLength)
        name.erase(0, name.size() + extension.size() - kMaxFileNameLength);
    return prefix + name + extension;
}

bool FetchImageToCache(const std::string& url, const std::string& cacheFile)
{
    const HttpResponse response = HttpGet(url, kAgentName);
    if (!response.complete) {
        LogMessage("Image download failed: " + url + ": " + response.error);
        return false;
    }
    // The process id keeps two processes from writing the same temporary file.
    const std::string temporary = cacheFile + ".part" + std::to_string(getpid());
    if (!WriteFile(temporary, response.body) || std::rename(temporary.c_str(), cacheFile.c_str()) != 0) {
        // Also removes a half-written file; after a successful rename nothing is left under the
        // temporary name.
        std::remove(temporary.c_str());
        LogMessage("Image download failed: cannot write " + cacheFile);
        return false;
    }
    return true;
}
