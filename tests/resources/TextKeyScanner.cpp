/*
 * Collects the text keys that C++ sources hand to localized and localizedFormat, by following the
 * key argument of a call back to the literals it can come from. The files are added first; scan()
 * then sweeps them until it learns nothing new, and isDefined compares a collected use with a set
 * of keys. An expression resolves either to keys or to a parameter of the function around it, and
 * in the second case that function becomes a wrapper whose callers are searched too. Names are
 * looked up in the files a source can see through its includes, a relation kept in a cache. The
 * reading works on tokens, not on types.
 */
#include "tests/resources/TextKeyScanner.h"

#include <algorithm>
#include <functional>

namespace texts {

namespace {

// Depth grows when a binding or a returned expression is followed, not with nested brackets. It
// ends loops such as a = b; b = a; as well as recursive functions.
constexpr int kMaxDepth = 6;

// Words that can stand before a parenthesis without being the name of a function. Taking `if (...)
// {` for a definition would hide the parameters of the real function.
const std::initializer_list<std::string_view> kControl = { "if", "for", "while", "switch", "catch", "return", "sizeof",
    "decltype", "alignof", "static_assert", "noexcept" };
const std::initializer_list<std::string_view> kAccess = { "public", "private", "protected" };

bool isOneOf(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), text) != words.end();
}

// Links "a/b.h" with "a/b.cpp" in both directions. The path of any other kind gives an empty
// string.
std::string pairOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    const std::string stem = path.substr(0, dot);
    const std::string extension = path.substr(dot);
    return extension == ".h" ? stem + ".cpp" : extension == ".cpp" ? stem + ".h" : std::string();
}

// `text` matched against a format whose conversions (%d, %@, %ld, ...) each stand for one or more
// characters.
bool matchesFormat(std::string_view format, std::string_view text)
{
    if (format.empty())
        return text.empty();
    if (format.size() >= 2 && format[0] == '%' && format[1] != '%') {
        // Skips flags, width and length, then one conversion letter: in "%02d" the 0 and the 2 are
        // skipped and the d is the letter. The min keeps the cut inside a format that ends early.
        size_t conversionEnd = 1;
        while (conversionEnd < format.size()
            && std::string_view("0123456789.-+lhzjqt").find(format[conversionEnd]) != std::string_view::npos)
            ++conversionEnd;
        const std::string_view rest = format.substr(std::min(conversionEnd + 1, format.size()));
        // Tries longer and longer stretches until the rest fits. For "%d_title" and "12_title",
        // taking one character leaves "2_title", which fails; taking two leaves "_title", which
        // matches.
        for (size_t taken = 1; taken <= text.size(); ++taken) {
            if (matchesFormat(rest, text.substr(taken)))
                return true;
        }
        return false;
    }
    // "%%" stands for one percent sign, so two characters of the format are used up against one of
    // the text.
    const size_t literal = format.starts_with("%%") ? 2 : 1;
    return !text.empty() && text[0] == format[literal - 1] && matchesFormat(format.substr(literal), text.substr(1));
}

} // namespace

bool isDefined(const KeyUse& use, const std::set<std::string>& keys)
{
    switch (use.form) {
    case KeyUse::Form::Exact:
        return keys.contains(use.text);
    case KeyUse::Form::Prefix: {
        // The set is sorted, so if any key begins with the prefix, the first key not below the
        // prefix does. Looking at that one is enough.
        auto next = keys.lower_bound(use.text);
        return next != keys.end() && next->starts_with(use.text);
    }
    case KeyUse::Form::Pattern:
        return std::any_of(keys.begin(), keys.end(),
            [&](const std::string& key) { return matchesFormat(use.text, key); });
    }
    return false;
}

// A function's or lambda's body, with the names of its parameters.
struct TextKeyScanner::Scope {
    // Empty for a lambda that is not assigned to a name.
    std::string name;
    // One entry per parameter, in order, so an index here is also the index of the argument at a
    // call.
    std::vector<std::string> parameters;
    // Token indexes of the body's braces; the parameter list lies before `open`.
    size_t open;
    size_t close;
    bool lambda;
};

// What following an expression gave: keys, or a parameter whose value is known only to the
// callers.
struct TextKeyScanner::Found {
    std::vector<KeyUse> keys;
    std::optional<size_t> parameter; // The expression is this parameter of `scope`.
    // Points into the scopes of a File, which are filled once while it is constructed and not
    // changed afterwards.
    const Scope* scope = nullptr;
    bool bound = false; // A binding of the name was seen, whether or not it gave keys.

    // Joins keys and the bound flag but leaves the parameter alone, so callers that merge several
    // results have to clear or keep it themselves.
    void add(Found other)
    {
        keys.insert(keys.end(), other.keys.begin(), other.keys.end());
        bound = bound || other.bound;
    }
};

TextKeyScanner::Found TextKeyScanner::keyFound(KeyUse use)
{
    Found found;
    found.keys.push_back(std::move(use));
    return found;
}

// The order of the members matters: includes is read from tokens, so tokens must be declared, and
// thereby constructed, before it.
struct TextKeyScanner::File {
    File(std::string name, std::string_view source)
        : path(std::move(name))
        , tokens(source)
        , includes(tokens.includes())
    {
        findScopes();
    }

    // The scopes around token `at`, innermost first.
    std::vector<const Scope*> scopesAround(size_t at) const
    {
        std::vector<const Scope*> around;
        for (const auto& scope : scopes) {
            // Scopes are stored by opening brace, so an enclosing one comes before those inside
            // it; reversing puts the innermost first. The braces themselves count as outside.
            if (scope.open < at && at < scope.close)
                around.push_back(&scope);
        }
        std::reverse(around.begin(), around.end());
        return around;
    }

    std::string path;
    SourceTokens tokens;
    std::vector<std::string> includes;
    std::vector<Scope> scopes; // In the order of their opening braces.

private:
    void findScopes()
    {
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (!tokens.is(i, "{"))
                continue;
            size_t before = i;
            // Walks back over what may stand between the parameter list and the body, such as
            // const, noexcept, override or a trailing return type.
            while (before > 0
                && (tokens.isIdentifier(before - 1) || tokens.is(before - 1, "::") || tokens.is(before - 1, "->")
                    || tokens.is(before - 1, "<") || tokens.is(before - 1, ">") || tokens.is(before - 1, "*")
                    || tokens.is(before - 1, "&")))
                --before;
            // A closing brace is accepted too, because the last member of an initializer list may
            // be written as `b { y }`. A lambda without a parameter list is not recorded, so its
            // contents count as part of the function around it.
            if (before == 0 || !(tokens.is(before - 1, ")") || tokens.is(before - 1, "}")))
                continue;
            if (auto scope = scopeClosedAt(before - 1, i))
                scopes.push_back(*scope);
        }
    }

    // The parameter list closed at `close` and the body opened at `body`: a function, a lambda or a
    // constructor, whose initializer list (`: a(x), b { y }`) lies between them.
    std::optional<Scope> scopeClosedAt(size_t close, size_t body) const
    {
        size_t open = tokens.opening(close);
        bool initializers = false;
        // Steps back through the initializers. In `T(int a) : x(a), y { a } {` it starts at the
        // brace of y, moves past the comma to the parenthesis of x, and from the colon to the list
        // (int a). The colon after public, private or protected is no initializer list and must
        // not start this walk.
        while (open >= 3 && open < tokens.size() && tokens.isIdentifier(open - 1)
            && (tokens.is(open - 2, ",") || (tokens.is(open - 2, ":") && !isOneOf(tokens[open - 3].text, kAccess)))) {
            initializers = true;
            size_t previous = open - 3;
            if (tokens.is(open - 2, ":")) {
                while (previous > 0 && tokens.isIdentifier(previous))
                    --previous; // noexcept and the like
                if (!tokens.is(previous, ")"))
                    return std::nullopt;
                open = tokens.opening(previous);
                break;
            }
            if (!tokens.is(previous, ")") && !tokens.is(previous, "}"))
                return std::nullopt;
            open = tokens.opening(previous);
        }
        // A body right after a closing brace counts as a constructor only if the walk above really
        // met an initializer.
        if (open == 0 || open >= tokens.size() || (tokens.is(close, "}") && !initializers))
            return std::nullopt;
        Scope scope { {}, parameters(open), body, tokens.closing(body), false };
        if (tokens.is(open - 1, "]")) {
            // The name of a lambda is the identifier before `= [`. It is by this name that later
            // calls are recognised.
            const size_t capture = tokens.opening(open - 1);
            scope.lambda = true;
            if (capture >= 2 && capture < tokens.size() && tokens.is(capture - 1, "=")
                && tokens.isIdentifier(capture - 2))
                scope.name = tokens[capture - 2].text;
            return scope;
        }
        // A control statement has the same shape as a function here. Leaving it out keeps its
        // contents in the scope of the function around it.
        if (!tokens.isIdentifier(open - 1) || isOneOf(tokens[open - 1].text, kControl))
            return std::nullopt;
        scope.name = tokens[open - 1].text;
        return scope;
    }

    std::vector<std::string> parameters(size_t open) const
    {
        std::vector<std::string> names;
        for (auto part : tokens.split({ open + 1, tokens.closing(open) })) {
            // The default value is cut off first, since the last identifier left is taken as the
            // name: `const std::string& key = other` gives "key".
            part.end = tokens.find(part, "=");
            std::string name;
            for (size_t i = part.begin; i < part.end; ++i) {
                if (tokens.isIdentifier(i))
                    name = tokens[i].text;
            }
            names.push_back(name);
        }
        return names;
    }
};

// Both are defaulted here, after File is defined, since destroying a std::unique_ptr needs the
// complete type it owns.
TextKeyScanner::TextKeyScanner() = default;
TextKeyScanner::~TextKeyScanner() = default;

void TextKeyScanner::addFile(const std::string& path, std::string_view source)
{
    m_files.push_back(std::make_unique<File>(path, source));
    // The pointer stays valid while the list grows, as each file is allocated on its own.
    m_byPath[path] = m_files.back().get();
    // A new file may be the target of an include that led nowhere before, so cached relations are
    // dropped.
    m_reach.clear();
}

std::set<KeyUse> TextKeyScanner::scan()
{
    std::set<KeyUse> uses;
    // A wrapper found on one pass makes its callers' literals keys on the next, and a caller that
    // passes its own parameter on is a wrapper too.
    for (size_t known = size_t(-1); known != m_wrappers.size();) {
        // With b(k) calling localized(k) and a(k) calling b(k), the first pass finds b, the second
        // finds a, and the third collects the literals given to a and ends the loop, as it adds no
        // wrapper. Reading calls again does no harm because the uses are a set.
        known = m_wrappers.size();
        // A copy by name for this pass, because scanCall adds to m_wrappers while the loops run.
        // Several functions may share a name, hence the multimap.
        std::multimap<std::string, Wrapper> byName;
        for (const auto& wrapper : m_wrappers)
            byName.emplace(wrapper.name, wrapper);
        for (const auto& file : m_files) {
            const SourceTokens& tokens = file->tokens;
            for (size_t i = 0; i + 1 < tokens.size(); ++i) {
                if (!tokens.isIdentifier(i) || !tokens.is(i + 1, "("))
                    continue;
                const auto& name = tokens[i].text;
                // The two base functions have no file, which marks them as visible everywhere;
                // their key is the first argument.
                if ((name == "localized" || name == "localizedFormat")
                    && isWrapperCall(*file, i, { name, 0, nullptr, false }))
                    scanCall(*file, i, 0, uses);
                auto [first, last] = byName.equal_range(name);
                for (auto it = first; it != last; ++it) {
                    if (isWrapperCall(*file, i, it->second))
                        scanCall(*file, i, it->second.argument, uses);
                }
            }
        }
    }
    return uses;
}

// A call, not a declaration or definition, of a function the calling file can see (a lambda only
// in its own file).
bool TextKeyScanner::isWrapperCall(const File& file, size_t callee, const Wrapper& wrapper)
{
    const SourceTokens& tokens = file.tokens;
    // An identifier straight before the name is normally a return type, as in `string title(...)`.
    // The exception is `return title(...)`, which is a call.
    if (callee > 0 && tokens.isIdentifier(callee - 1) && !tokens.is(callee - 1, "return"))
        return false;
    const size_t close = tokens.closing(callee + 1);
    // What follows the closing parenthesis gives away a definition or a qualified member
    // declaration.
    for (auto follower : { "{", "const", "override", "noexcept", "->", ":" }) {
        if (tokens.is(close + 1, follower))
            return false;
    }
    if (!wrapper.file)
        return true;
    if (wrapper.lambda)
        return wrapper.file == &file;
    // A wrapper defined in a .cpp file is called through the header beside it, so seeing that
    // header counts as seeing the wrapper.
    auto header = m_byPath.find(pairOf(wrapper.file->path));
    return sees(file, *wrapper.file) || (header != m_byPath.end() && sees(file, *header->second));
}

void TextKeyScanner::scanCall(const File& file, size_t callee, size_t argument, std::set<KeyUse>& uses)
{
    const SourceTokens& tokens = file.tokens;
    // `callee` is the name and the next token its parenthesis, so the arguments begin two further
    // on.
    const auto arguments = tokens.split({ callee + 2, tokens.closing(callee + 1) });
    // The call left this argument to its default, so there is no expression to follow.
    if (argument >= arguments.size())
        return;
    Found found = resolve({ file, callee, 0 }, arguments[argument]);
    uses.insert(found.keys.begin(), found.keys.end());
    // The key comes from the caller of this function, which makes the function a wrapper at that
    // argument. Without a name no call could be matched to it.
    if (found.parameter && found.scope && !found.scope->name.empty())
        m_wrappers.insert({ found.scope->name, *found.parameter, &file, found.scope->lambda });
}

TextKeyScanner::Found TextKeyScanner::resolve(const Context& context, TokenRange expression)
{
    const SourceTokens& tokens = context.file.tokens;
    // Outer parentheses are removed only when the first one closes at the very end: `(a) + (b)`
    // has to stay whole.
    while (expression.size() >= 2 && tokens.is(expression.begin, "(")
        && tokens.closing(expression.begin) == expression.end - 1)
        expression = { expression.begin + 1, expression.end - 1 };
    if (expression.empty() || context.depth > kMaxDepth)
        return {};
    // Operators are handled before operands, the conditional first because it binds more loosely
    // than the plus. Both branches give keys, while the condition is ignored.
    if (size_t question = tokens.find(expression, "?"); question < expression.end) {
        const size_t colon = tokens.find({ question + 1, expression.end }, ":");
        Found found = resolve(context, { question + 1, colon });
        found.add(resolve(context, { colon + 1, expression.end }));
        // A result can name one parameter, and a choice between two expressions is not a plain
        // hand-over of one.
        found.parameter.reset();
        return found;
    }
    // Only what stands before the first plus is followed, so "title_" + n yields the prefix
    // "title_". A plus at the very start is a sign, not a sum.
    if (size_t plus = tokens.find(expression, "+"); plus > expression.begin && plus < expression.end) {
        Found found = resolve(context, { expression.begin, plus });
        // An exact key is now just the beginning of one; prefixes and patterns keep their form.
        for (auto& key : found.keys)
            key.form = key.form == KeyUse::Form::Exact ? KeyUse::Form::Prefix : key.form;
        found.parameter.reset();
        return found;
    }
    if (tokens.isLiteral(expression.begin)) {
        // Adjacent literals are one text in C++: "more_" "title" gives "more_title", reported at
        // the line of the first piece.
        std::string text;
        for (size_t i = expression.begin; i < expression.end && tokens.isLiteral(i); ++i)
            text += tokens[i].text;
        if (text.empty())
            return {};
        return keyFound({ KeyUse::Form::Exact, text, context.file.path, tokens[expression.begin].line });
    }
    // From here on the last token decides: a call ends in a parenthesis, an element access in a
    // bracket, and a name or a field in an identifier.
    const size_t last = expression.end - 1;
    if (tokens.is(last, ")"))
        return resolveCall(context, expression, tokens.opening(last));
    if (tokens.is(last, "]")) {
        // The index is not evaluated: names[i] stands for any element, so the keys of the whole
        // table are used.
        const size_t open = tokens.opening(last);
        return open > expression.begin && tokens.isIdentifier(open - 1) ? resolveSymbol(context, tokens[open - 1].text)
                                                                        : Found {};
    }
    if (!tokens.isIdentifier(last) || tokens.is(last, "nullptr"))
        return {};
    const std::string& name = tokens[last].text;
    // The object before the dot is not examined; the search goes by the name of the field.
    if (last > expression.begin && (tokens.is(last - 1, ".") || tokens.is(last - 1, "->")))
        return resolveField(context, name);
    // Parameters are looked up for a bare name only, from the innermost scope outwards, so a
    // lambda's parameter hides one of the function around it. A qualified name such as A::b goes
    // straight to the bindings of b.
    if (last == expression.begin) {
        for (const Scope* scope : context.file.scopesAround(context.at)) {
            auto parameter = std::find(scope->parameters.begin(), scope->parameters.end(), name);
            if (parameter != scope->parameters.end()) {
                Found found;
                found.parameter = size_t(parameter - scope->parameters.begin());
                found.scope = scope;
                return found;
            }
        }
    }
    return resolveSymbol(context, name);
}

TextKeyScanner::Found TextKeyScanner::resolveCall(const Context& context, TokenRange expression, size_t open)
{
    const SourceTokens& tokens = context.file.tokens;
    if (open <= expression.begin || open >= expression.end || !tokens.isIdentifier(open - 1))
        return {};
    const std::string& name = tokens[open - 1].text;
    const auto arguments = tokens.split({ open + 1, tokens.closing(open) });
    // A conversion does not change the text, so its first argument is followed in its place.
    if (name == "string" || name == "string_view")
        return resolve(context, arguments.front());
    if (name == "format") {
        const TokenRange format = arguments.front();
        // The format must be one literal token; a format that is computed gives no pattern to
        // match keys with.
        if (format.size() != 1 || !tokens.isLiteral(format.begin))
            return {};
        return keyFound(
            { KeyUse::Form::Pattern, tokens[format.begin].text, context.file.path, tokens[format.begin].line });
    }
    // Drops the trailing .c_str() and follows the object. The range ends before the dot at open -
    // 2.
    if (name == "c_str" && open - 1 > expression.begin + 1 && tokens.is(open - 2, "."))
        return resolve(context, { expression.begin, open - 2 });
    if (open - 1 > expression.begin && (tokens.is(open - 2, ".") || tokens.is(open - 2, "->")))
        return {}; // A method of some object: nothing to follow.
    return resolveFunction(context, name);
}

// What `name` is bound to: first in the function around the use, then outside functions in the
// file and in the headers it sees.
TextKeyScanner::Found TextKeyScanner::resolveSymbol(const Context& context, const std::string& name)
{
    const auto around = context.file.scopesAround(context.at);
    if (!around.empty()) {
        // The outermost scope is searched so that a name used inside a lambda finds its binding in
        // the enclosing function.
        const Scope* outermost = around.back();
        Found local = bindingsIn(context, name, { outermost->open, outermost->close });
        // A local binding hides outer ones even when it gave no keys, which is why the flag is
        // asked and not the list.
        if (local.bound)
            return local;
    }
    Found found;
    for (const File* file : reach(context.file)) {
        // The token count as position tells bindingsIn to leave out whatever lies inside a
        // function.
        found.add(bindingsIn({ *file, file->tokens.size(), context.depth }, name, { 0, file->tokens.size() }));
        // reach() lists the file itself first, so its own binding ends the search before included
        // files are read.
        if (found.bound && file == &context.file)
            break;
    }
    return found;
}

// Bindings of `name` in `where` (`context.at` past the file's end: outside any function only):
// `name = ...`, `name[] = { ... }`, `name { ... }` (an initializer, a member's included) and
// `for (... name : range)`.
TextKeyScanner::Found TextKeyScanner::bindingsIn(const Context& context, const std::string& name, TokenRange where)
{
    const File& file = context.file;
    const SourceTokens& tokens = file.tokens;
    // Bindings are gathered from the whole range and not just the nearest one, so a name assigned
    // in two branches gives the keys of both.
    const bool outsideFunctions = context.at >= tokens.size();
    Found found;
    for (size_t i = where.begin; i < where.end; ++i) {
        if (!tokens.isIdentifier(i) || tokens[i].text != name)
            continue;
        // Fields of another object and names of types share the spelling but bind nothing here.
        if (i > 0
            && (tokens.is(i - 1, ".") || tokens.is(i - 1, "->") || tokens.is(i - 1, "struct")
                || tokens.is(i - 1, "class") || tokens.is(i - 1, "enum") || tokens.is(i - 1, "namespace")))
            continue;
        if (outsideFunctions && !file.scopesAround(i).empty())
            continue;
        const Context here { file, i, context.depth + 1 };
        size_t next = i + 1;
        // Steps over array bounds, so names[] = and names[3] = are read like a plain assignment.
        while (tokens.is(next, "["))
            next = tokens.closing(next) + 1;
        // The lexer yields == as two separate tokens, so the second has to be ruled out to tell an
        // assignment from a comparison.
        if (tokens.is(next, "=") && !tokens.is(next + 1, "=")) {
            found.bound = true;
            if (tokens.is(next + 1, "{")) {
                found.add(resolveList(here, { next + 1, tokens.closing(next + 1) }));
            } else {
                // The value ends at the first of ; , ) or } outside nested brackets, so the comma
                // in f(a, b) does not cut it.
                size_t end = next + 1;
                while (end < tokens.size() && !tokens.is(end, ";") && !tokens.is(end, ",") && !tokens.is(end, ")")
                    && !tokens.is(end, "}")) {
                    end = tokens.is(end, "(") || tokens.is(end, "[") || tokens.is(end, "{") ? tokens.closing(end) + 1
                                                                                            : end + 1;
                }
                found.add(resolve(here, { next + 1, end }));
            }
        } else if (tokens.is(next, "{")) {
            found.bound = true;
            found.add(resolveList(here, { next, tokens.closing(next) }));
        } else if (tokens.is(next, ":")) {
            // A colon also follows names in conditionals, labels and base lists. It belongs to a
            // range loop only if the parenthesis around it opens before the name and follows
            // `for`.
            const size_t open = tokens.opening(tokens.find({ next, tokens.size() }, ")"));
            if (open < i && open > 0 && tokens.is(open - 1, "for")) {
                found.bound = true;
                const TokenRange range { next + 1, tokens.closing(open) };
                found.add(tokens.is(range.begin, "{") ? resolveList(here, { range.begin, tokens.closing(range.begin) })
                                                      : resolve(here, range));
            }
        }
    }
    return found;
}

// The keys among the elements of the braced list opened at `list.begin` and closed at `list.end`.
TextKeyScanner::Found TextKeyScanner::resolveList(const Context& context, TokenRange list)
{
    const SourceTokens& tokens = context.file.tokens;
    Found found;
    for (const auto& element : tokens.split({ list.begin + 1, list.end })) {
        // Rows of a table are lists themselves and are read recursively, so the keys of all levels
        // end up in one result.
        if (tokens.is(element.begin, "{") && tokens.closing(element.begin) == element.end - 1)
            found.add(resolveList(context, { element.begin, element.end - 1 }));
        else
            found.add(resolve(context, element));
    }
    // Keys in a list are one choice among several, so a parameter found among them is not passed
    // on; the list still counts as a binding.
    found.parameter.reset();
    found.bound = true;
    return found;
}

// The keys a function of that name returns, wherever the calling file can see its definition.
TextKeyScanner::Found TextKeyScanner::resolveFunction(const Context& context, const std::string& name)
{
    Found found;
    std::vector<const File*> files = reach(context.file);
    // Headers declare functions while the bodies are often in the source file beside them, so
    // those files are added as well.
    for (const File* header : reach(context.file)) {
        if (auto source = m_byPath.find(pairOf(header->path)); source != m_byPath.end())
            files.push_back(source->second);
    }
    // One file can come in by both routes; removing duplicates avoids reading its returns twice.
    // The order by address has no effect on the result, which ends up in a set.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const File* file : files) {
        for (const Scope& scope : file->scopes) {
            if (scope.lambda || scope.name != name)
                continue;
            for (size_t i = scope.open; i < scope.close; ++i) {
                // The innermost scope must be this function, otherwise the return of a lambda
                // inside it would be taken for its own.
                if (!file->tokens.is(i, "return") || file->scopesAround(i).front() != &scope)
                    continue;
                const size_t end = file->tokens.find({ i + 1, scope.close }, ";");
                Found returned = resolve({ *file, i, context.depth + 1 }, { i + 1, end });
                // Just the keys are taken over. A parameter found here belongs to the called
                // function and means nothing in the scope of the caller.
                found.keys.insert(found.keys.end(), returned.keys.begin(), returned.keys.end());
            }
        }
    }
    return found;
}

namespace {

// A coarse sorting of member types, used to tell whether a braced list could be a row of a given
// struct.
enum class MemberKind { Text, Number, Other };

struct Member {
    std::string name;
    MemberKind kind;
};

// The data members of the struct or class body in `body`, in order; empty when it has none or
// declares something this reading does not follow.
std::vector<Member> dataMembers(const SourceTokens& tokens, TokenRange body)
{
    std::vector<Member> members;
    // Semicolons inside function bodies lie within brackets, so they do not cut a part.
    for (auto part : tokens.split(body, ";")) {
        // A member function's body ends without a semicolon: what follows it is the declaration.
        for (size_t i = part.begin; i < part.end; ++i) {
            if (!tokens.is(i, "{"))
                continue;
            size_t before = i;
            while (before > part.begin && tokens.isIdentifier(before - 1))
                --before;
            // Braces after a parameter list are a function's body and are dropped together with
            // what precedes them; the braces of an initializer, as in `int n { 3 };`, are kept
            // with their member.
            if (before > part.begin && tokens.is(before - 1, ")"))
                part.begin = std::min(tokens.closing(i) + 1, part.end);
            i = tokens.closing(i);
        }
        // An access label has no semicolon of its own, so it sits at the front of the next
        // declaration.
        while (part.size() >= 2 && tokens.isIdentifier(part.begin) && tokens.is(part.begin + 1, ":")
            && isOneOf(tokens[part.begin].text, { "public", "private", "protected" }))
            part.begin += 2;
        if (part.empty()
            || isOneOf(tokens[part.begin].text,
                { "static", "using", "friend", "typedef", "enum", "struct", "class", "template", "virtual", "explicit",
                    "~", "constexpr", "inline" }))
            continue;
        // The declarator ends where an initializer begins, so names and parentheses in a default
        // value are not looked at.
        const size_t assign = std::min(tokens.find(part, "="), tokens.find(part, "{"));
        const size_t call = tokens.find({ part.begin, assign }, "(");
        const size_t angle = tokens.find({ part.begin, assign }, "<");
        // A parenthesis with no angle bracket before it marks a function. In
        // std::function<void(int)> the angle bracket comes first, so it stays a data member.
        if (call < assign && angle > call)
            continue; // A member function.
        size_t nameAt = std::min(assign, tokens.find({ part.begin, assign }, "["));
        while (nameAt > part.begin && !tokens.isIdentifier(nameAt - 1))
            --nameAt;
        if (nameAt == part.begin)
            continue;
        MemberKind kind = MemberKind::Other;
        for (size_t i = part.begin; i + 1 < nameAt; ++i) {
            const std::string& word = tokens[i].text;
            // Text wins over numbers, whichever word comes first; char counts as text only as a
            // pointer.
            if (word == "string" || word == "string_view" || (word == "char" && tokens.is(i + 1, "*")))
                kind = MemberKind::Text;
            else if (kind == MemberKind::Other
                && isOneOf(word,
                    { "int", "double", "float", "bool", "unsigned", "long", "short", "size_t", "int32_t", "uint32_t",
                        "int64_t", "uint64_t", "uint8_t" }))
                kind = MemberKind::Number;
        }
        members.push_back({ tokens[nameAt - 1].text, kind });
    }
    return members;
}

// Whether the braced element `element` could stand for a member of this kind.
bool fits(const SourceTokens& tokens, TokenRange element, MemberKind kind)
{
    size_t literals = 0;
    for (size_t i = element.begin; i < element.end; ++i)
        literals += tokens.isLiteral(i) ? 1 : 0;
    switch (kind) {
    case MemberKind::Number:
        // A number may be any expression, as long as it holds no text literal.
        return literals == 0;
    case MemberKind::Text:
        // Text is either made of literals alone or one identifier, such as a named constant or
        // nullptr.
        return literals == element.size() || (element.size() == 1 && tokens.isIdentifier(element.begin));
    case MemberKind::Other:
        return true;
    }
    return true;
}

} // namespace

// The keys given to `field` in tables of the structs that have such a field, in every file that
// sees the struct: braced lists with one element per data member, each of a fitting kind, in a file
// that names the struct or given straight to a call.
TextKeyScanner::Found TextKeyScanner::resolveField(const Context& context, const std::string& field)
{
    Found found;
    for (const File* owner : reach(context.file)) {
        const SourceTokens& tokens = owner->tokens;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (!(tokens.is(i, "struct") || tokens.is(i, "class")) || !tokens.isIdentifier(i + 1))
                continue;
            const size_t body = tokens.find({ i + 2, tokens.size() }, "{");
            // A semicolon before the next brace means that the brace belongs to something later.
            if (body >= tokens.size() || tokens.find({ i + 2, body }, ";") < body)
                continue; // A declaration only.
            const auto members = dataMembers(tokens, { body + 1, tokens.closing(body) });
            auto member =
                std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.name == field; });
            // A struct with one member is left out, since nearly any list of one element would fit
            // it.
            if (members.size() < 2 || member == members.end() || member->kind != MemberKind::Text)
                continue;
            // Elements stand in the order of the members. With `int id; const char* title;` the
            // index of title is 1, so { 3, "more_title" } gives "more_title".
            const size_t index = size_t(member - members.begin());
            const std::string& structName = tokens[i + 1].text;
            for (const auto& table : m_files) {
                if (!sees(*table, *owner))
                    continue;
                const SourceTokens& rows = table->tokens;
                bool named = false;
                // Any mention of the struct in the file makes its braced lists candidates.
                // Otherwise only lists that directly follow a parenthesis are, where the type may
                // go unnamed.
                for (size_t t = 0; t < rows.size() && !named; ++t)
                    named = rows.isIdentifier(t) && rows[t].text == structName;
                // Starts at 1 because the token before the brace is read.
                for (size_t open = 1; open < rows.size(); ++open) {
                    if (!rows.is(open, "{") || !(named || rows.is(open - 1, "(")))
                        continue;
                    const TokenRange inside { open + 1, rows.closing(open) };
                    const auto elements = rows.split(inside);
                    // The count must match exactly, and a semicolon inside shows that the braces
                    // hold statements and not values.
                    if (elements.size() != members.size() || rows.find(inside, ";") < inside.end)
                        continue;
                    bool shaped = true;
                    for (size_t m = 0; m < members.size() && shaped; ++m)
                        shaped = fits(rows, elements[m], members[m].kind);
                    const TokenRange key = elements[index];
                    // A constant in the key's place fits the shape but is not followed; only a
                    // literal that is not empty is reported.
                    if (shaped && rows.isLiteral(key.begin) && !rows[key.begin].text.empty())
                        found.keys.push_back(
                            { KeyUse::Form::Exact, rows[key.begin].text, table->path, rows[key.begin].line });
                }
            }
        }
    }
    return found;
}

// The file, its header or source beside it, and every header they include, transitively.
const std::vector<const TextKeyScanner::File*>& TextKeyScanner::reach(const File& file)
{
    if (auto known = m_reach.find(&file); known != m_reach.end())
        return known->second.files;
    Reach reached;
    // The vector keeps the order of discovery and the set answers membership. A file is added
    // once, which also ends the walk when headers include each other.
    auto add = [&reached](const File* other) {
        if (reached.set.insert(other).second)
            reached.files.push_back(other);
    };
    // Has to be the first entry: resolveSymbol stops after the file itself when the name is bound
    // there.
    add(&file);
    if (auto pair = m_byPath.find(pairOf(file.path)); pair != m_byPath.end())
        add(pair->second);
    // Runs by index because the list grows during the walk, which would invalidate iterators into
    // it.
    for (size_t i = 0; i < reached.files.size(); ++i) {
        for (const auto& include : reached.files[i]->includes) {
            // Includes are looked up as they are spelled, so a file must be added under the path
            // that others include it by; unknown ones are passed over.
            if (auto found = m_byPath.find(include); found != m_byPath.end())
                add(found->second);
        }
    }
    // The reference points into the cache and holds until addFile clears it. Callers loop over it
    // while further entries are added, so the container must not move its elements when it grows.
    return (m_reach[&file] = std::move(reached)).files;
}

bool TextKeyScanner::sees(const File& file, const File& other)
{
    // Called for its effect on the cache: it makes sure the entry read on the next line is filled.
    // The relation has a direction, as a header does not see the files that include it.
    reach(file);
    return m_reach[&file].set.contains(&other);
}

} // namespace texts
