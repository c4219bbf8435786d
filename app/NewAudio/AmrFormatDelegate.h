#pragma once

#include <cstdint>
#include <string>

namespace zelmora {

class AmrFormat;

// Every report of the voice engine, on the main thread; each names the clip it is about. All are
// optional.
class AmrFormatDelegate {
public:
    virtual ~AmrFormatDelegate() = default;
    virtual void amrFormatRecordBegan(AmrFormat&, const std::string& /*identifier*/) { }
    virtual void amrFormatRecordError(AmrFormat&, const std::string& /*identifier*/) { }
    // After every capture buffer, about every 40 ms: ms captured and the input level (0 to 32768).
    virtual void amrFormatRecord(AmrFormat&, const std::string& /*identifier*/, uint32_t /*changeTime*/,
        uint32_t /*volum*/) { }
    virtual void amrFormatRecordFinished(AmrFormat&, const std::string& /*identifier*/, uint32_t /*amrLength*/) { }
    virtual void amrFormatPlayBegan(AmrFormat&, const std::string& /*identifier*/) { }
    virtual void amrFormatPlayError(AmrFormat&, const std::string& /*identifier*/) { }
    virtual void amrFormatPlay(AmrFormat&, const std::string& /*identifier*/, uint32_t /*changeTime*/,
        uint32_t /*totallyTime*/) { }
    virtual void amrFormatPlayFinished(AmrFormat&, const std::string& /*identifier*/) { }
};

} // namespace zelmora
