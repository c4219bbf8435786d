#pragma once

// The platform's geocoder, answering addresses for coordinates and coordinates for addresses from the bundled place
// table (PlaceTable) in the language the user prefers ("AppleLanguages"). A geocoder runs one request at a time and
// answers on the main run loop, never inside the call. Cancelling answers the request with a GeocodeCanceled error; a
// geocoder that goes away answers nothing.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/Placemark.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit::services {

class Geocoder final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    using CompletionHandler = std::function<void(const std::vector<Placemark>&, const std::optional<Error>&)>;

    static std::shared_ptr<Geocoder> create();
    explicit Geocoder(Private) { }
    ~Geocoder() override;

    // No place within reach answers an empty list and a GeocodeFoundNoResult error. A request made
    // while another runs fails with a Network error, as the platform refuses it.
    void reverseGeocodeLocation(const Location& location, CompletionHandler completion);
    // An address that names no known city or state answers as a coordinate without place does.
    void geocodeAddressString(const std::string& address, CompletionHandler completion);
    void cancelGeocode();
    bool isGeocoding() const { return m_pending.has_value(); }

    // Makes every request fail with `code`, as when the network is down; no value restores normal answers.
    static void setSimulatedFailure(std::optional<int> code);

private:
    using Lookup = std::function<std::optional<Placemark>(const std::string& language)>;
    void start(Lookup lookup, CompletionHandler completion);
    void answer(std::vector<Placemark> placemarks, std::optional<Error> error);

    std::optional<RunLoop::TaskId> m_pending;
    CompletionHandler m_completion;
};

} // namespace kit::services
