/*
 * Looks up places in the place table and answers through the main run loop, not within the call
 * that asks. Both public lookups go through start(), which allows one request at a time and marks
 * it with m_pending. Results, failures and cancellation of that request end in answer(), which
 * clears the mark before calling the completion.
 */
#include "kit/services/Geocoder.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/services/LocationManager.h"
#include "kit/services/PlaceTable.h"


namespace kit::services {

namespace {

std::optional<int> g_simulatedFailure;

std::string preferredLanguage()
{
    auto languages = UserDefaults::standard().objectForKey("AppleLanguages");
    if (languages.is_array() && !languages.empty() && languages[0].is_string())
        return languages[0].get<std::string>();
    return "en";
}

} // namespace

std::shared_ptr<Geocoder> Geocoder::create() { return std::make_shared<Geocoder>(Private {}); }

Geocoder::~Geocoder()
{
    // Drops the posted task, so a request still pending at destruction gets no completion call.
    if (m_pending)
        RunLoop::main().cancel(*m_pending);
}

void Geocoder::setSimulatedFailure(std::optional<int> code) { g_simulatedFailure = code; }

void Geocoder::reverseGeocodeLocation(const Location& location, CompletionHandler completion)
{
    // The coordinate is captured by value because the lookup runs after this call has returned.
    start([coordinate = location.coordinate](
              const std::string& language) { return PlaceTable::shared().placemarkFor(coordinate, language); },
        std::move(completion));
}

void Geocoder::geocodeAddressString(const std::string& address, CompletionHandler completion)
{
    start([address](
              const std::string& language) { return PlaceTable::shared().placemarkForAddress(address, language); },
        std::move(completion));
}

void Geocoder::start(Lookup lookup, CompletionHandler completion)
{
    // The refused request gets its own posted error; the running one keeps its completion.
    if (m_pending) {
        RunLoop::main().post([completion = std::move(completion)] {
            completion({}, Error { LocationError::Network, "a geocoding request is already running" });
        });
        return;
    }
    m_completion = std::move(completion);
    // Read now rather than in the task, so a language change in between does not affect this
    // request.
    auto language = preferredLanguage();
    m_pending = RunLoop::main().post([weak = weakSelf<Geocoder>(), lookup = std::move(lookup), language] {
        auto self = weak.lock();
        if (!self)
            return;
        // Tested when the task runs, so a failure set after start() still applies.
        if (g_simulatedFailure)
            return self->answer({}, Error { *g_simulatedFailure, "geocoding failed" });
        auto placemark = lookup(language);
        if (!placemark)
            return self->answer({}, Error { LocationError::GeocodeFoundNoResult, "no place found" });
        self->answer({ *placemark }, std::nullopt);
    });
}

void Geocoder::cancelGeocode()
{
    if (!m_pending)
        return;
    RunLoop::main().cancel(*m_pending);
    // The answer takes the lookup's place in m_pending, so a new request is refused until the
    // cancellation has been delivered.
    m_pending = RunLoop::main().post([weak = weakSelf<Geocoder>()] {
        if (auto self = weak.lock())
            self->answer({}, Error { LocationError::GeocodeCanceled, "geocoding cancelled" });
    });
}

void Geocoder::answer(std::vector<Placemark> placemarks, std::optional<Error> error)
{
    // Cleared before the completion runs, so that it can start another request from inside the
    // call.
    m_pending.reset();
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    auto keepAlive = sharedSelf<Geocoder>(); // The completion may release this geocoder.
    if (completion)
        completion(placemarks, error);
}

} // namespace kit::services
