#pragma once

// gcc 12's optimiser, once it has inlined std::string's insert or replace, can warn of a memcpy bound
// or overlap it made up itself (past the largest object there is) on strings plainly in range. The
// warnings stay on everywhere else; a function where they fire falsely is wrapped in these two marks.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define KIT_FALSE_STRING_COPY_WARNING_OFF                                                                              \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                           \
        _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KIT_FALSE_STRING_COPY_WARNING_ON _Pragma("GCC diagnostic pop")
#else
#define KIT_FALSE_STRING_COPY_WARNING_OFF
#define KIT_FALSE_STRING_COPY_WARNING_ON
#endif
