#pragma once

#include <string>

// The token of a GET: MD5 of prefix + API host URL + "/" + path (with its query, exactly as it
// goes into the URL) + date ("yyyyMMdd") + suffix. The server computes the same.
std::string requestToken(const std::string& path, const std::string& date);
// The same with today's network date (logs "time == <date>" when the debug setting is on).
std::string requestToken(const std::string& path);
