#pragma once

// Logging. Every line passes through redact(), so login tokens, passwords and password digests
// that appear as parameters in a URL or a body never reach the log.

#include <functional>
#include <string>
#include <string_view>

namespace kit::log {

enum class Level { Debug, Info, Warning, Error };

void debug(std::string_view message);
void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

void setLevel(Level minimum);
// Replaces the standard-error sink (tests capture lines; the program may add a file).
void setSink(std::function<void(Level, std::string_view)> sink);
void resetSink();

// Masks the values of token=, password=, md5pass= and hash= parameters (and their JSON-key
// forms "token":"...") in any URL, query or body text.
std::string redact(std::string_view text);

} // namespace kit::log
