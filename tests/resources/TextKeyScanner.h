#pragma once

// Finds the text keys the client's code hands to the localized-string lookup, by reading its
// sources: literals given to the lookup itself or to a function or lambda that passes one of its
// parameters on to it, and literals that reach it through a constant, an array, a member's
// initializer, a loop over a list, a function that returns keys, or a field of a table of structs.
// A key built at run time shows as a prefix ("trust_" + name) or a pattern (format "send_mail_%d").
// Keys read from data files or replies are not its business.

#include "tests/resources/SourceTokens.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace texts {

struct KeyUse {
    enum class Form { Exact, Prefix, Pattern };
    Form form;
    std::string text;
    std::string file;
    int line;

    auto operator<=>(const KeyUse&) const = default;
};

// Whether `use` names a key of `keys`: the key itself, a key it begins, or a key its format matches
// (each %d, %@, %s ... standing for at least one character).
bool isDefined(const KeyUse& use, const std::set<std::string>& keys);

class TextKeyScanner {
public:
    TextKeyScanner();
    ~TextKeyScanner();

    // `path` is the file's name as the sources include it ("Fate/CharmViewController.cpp").
    void addFile(const std::string& path, std::string_view source);
    std::set<KeyUse> scan();

private:
    struct File;
    struct Scope;
    struct Found;
    struct Wrapper {
        std::string name;
        size_t argument;
        const File* file;
        bool lambda;
        auto operator<=>(const Wrapper&) const = default;
    };
    struct Context {
        const File& file;
        size_t at; // The token whose scopes and neighbourhood the expression is read in.
        int depth;
    };

    static Found keyFound(KeyUse use);
    void scanCall(const File& file, size_t callee, size_t argument, std::set<KeyUse>& uses);
    Found resolve(const Context& context, TokenRange expression);
    Found resolveCall(const Context& context, TokenRange expression, size_t open);
    Found resolveSymbol(const Context& context, const std::string& name);
    Found resolveFunction(const Context& context, const std::string& name);
    Found resolveField(const Context& context, const std::string& field);
    Found resolveList(const Context& context, TokenRange list);
    Found bindingsIn(const Context& context, const std::string& name, TokenRange where);
    const std::vector<const File*>& reach(const File& file);
    bool sees(const File& file, const File& other);
    bool isWrapperCall(const File& file, size_t callee, const Wrapper& wrapper);

    std::vector<std::unique_ptr<File>> m_files;
    std::map<std::string, File*> m_byPath;
    std::set<Wrapper> m_wrappers;
    struct Reach {
        std::vector<const File*> files;
        std::unordered_set<const File*> set;
    };
    std::map<const File*, Reach> m_reach;
};

} // namespace texts
