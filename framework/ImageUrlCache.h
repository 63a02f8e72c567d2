#pragma once

#include <string>

// Images named by an address are fetched once into a local cache file and read from there after.

// The name holds an "http://" or "https://" address.
bool IsImageUrl(const std::string& name);

// prefix + the address without its scheme, each character other than an ASCII letter, digit or
// "." replaced by "_", with a short hash of the whole address before the extension so that two
// addresses never share a file. Very long names lose their beginning; the hash stays.
std::string ImageCacheFileName(const std::string& prefix, const std::string& url);

// Fetches the address and writes the body to cacheFile. Only a complete 2xx answer is written,
// through a temporary file renamed into place, so a failure leaves no cache file. Blocking.
bool FetchImageToCache(const std::string& url, const std::string& cacheFile);
