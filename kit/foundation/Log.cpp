/*
 * Filters messages by level, masks secret parameter values in them and hands each line to one
 * sink, or to standard error when none is set. The four level functions all go through write(),
 * which calls redact() before anything is output. The sink runs with its mutex held, so lines come
 * out one at a time and a sink must not log or replace itself.
 */
#include "kit/foundation/Log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace kit::log {

namespace {

std::atomic<Level> g_minimum { Level::Info };
std::mutex g_sinkMutex;
std::function<void(Level, std::string_view)> g_sink;

constexpr std::array<std::string_view, 4> SECRET_NAMES { "token", "password", "md5pass", "hash" };

const char* levelName(Level level)
{
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    return "";
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// At `pos` starts a secret's name, not preceded by another name character.
std::string_view secretAt(std::string_view text, size_t pos)
{
    if (pos > 0 && isNameChar(text[pos - 1]))
        return {};
    for (auto name : SECRET_NAMES) {
        if (text.substr(pos, name.size()) == name)
            return name;
    }
    return {};
}

} // namespace

// Copies the text, putting *** for the value behind a secret's name. In "token=abc&x=1" the name
// ends at 5, "token=" is copied, the value is skipped up to the '&' at 9, and copying resumes
// there: "token=***&x=1".
std::string redact(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto name = secretAt(text, i);
        if (name.empty()) {
            out += text[i++];
            continue;
        }
        size_t j = i + name.size();
        // A quote right behind the name marks a JSON key, and only then does ':' count as the
        // separator.
        bool quotedKey = j < text.size() && text[j] == '"';
        if (quotedKey)
            ++j;
        if (j < text.size() && (text[j] == '=' || (quotedKey && text[j] == ':'))) {
            bool json = text[j] == ':';
            out.append(text.substr(i, j + 1 - i));
            ++j;
            if (json) {
                while (j < text.size() && text[j] == ' ')
                    out += text[j++];
                bool quotedValue = j < text.size() && text[j] == '"';
                if (quotedValue)
                    out += text[j++];
                // A quoted value ends at the next quote, an unquoted one at ',' or '}'. The end
                // character is not consumed, so it is copied later as ordinary text.
                while (j < text.size() && (quotedValue ? text[j] != '"' : (text[j] != ',' && text[j] != '}')))
                    ++j;
            } else {
                while (j < text.size() && text[j] != '&' && text[j] != ' ' && text[j] != '\n' && text[j] != '\r')
                    ++j;
            }
            out += "***";
            i = j;
            continue;
        }
        // No separator follows, as in "token expired", so the name is plain text.
        out.append(name);
        i += name.size();
    }
    return out;
}

void write(Level level, std::string_view message)
{
    if (level < g_minimum.load())
        return;
    std::string line = redact(message);
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
}

void debug(std::string_view message) { write(Level::Debug, message); }
void info(std::string_view message) { write(Level::Info, message); }
void warning(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }

void setLevel(Level minimum) { g_minimum.store(minimum); }

// Waits for a line being written, so the old sink is no longer running once this returns.
void setSink(std::function<void(Level, std::string_view)> sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void resetSink() { setSink(nullptr); }

} // namespace kit::log
