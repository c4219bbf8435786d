/*
 * Answers requests for products from a catalogue and an optional failure that all requests of the
 * process share. start() posts a task to the main run loop, the task calls answer(), and answer()
 * tells the delegate either the failure or which identifiers are known and which are not. The
 * shared state is read when the task runs, so a change made after start() still affects the
 * answer.
 */
#include "kit/services/ProductsRequest.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <fstream>
#include <sstream>

namespace kit::services {

namespace {

struct StoreState {
    // No value means not loaded yet; an empty list counts as loaded and is not read again.
    std::optional<std::vector<StoreProduct>> catalogue; // Read from the bundle on first use.
    std::optional<Error> failure;
};

StoreState& storeState()
{
    static StoreState store;
    return store;
}

std::string textOf(const Value& entry, const char* key)
{
    const Value* value = findValue(entry, key);
    return value ? stringValue(*value).value_or("") : std::string();
}

std::vector<StoreProduct> bundleCatalogue()
{
    std::vector<StoreProduct> products;
    auto path = Bundle::main().pathForResource("StoreProducts", "json");
    if (!path)
        return products;
    std::ifstream file(*path);
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = parseJson(text.str());
    if (!parsed || !parsed->is_array()) {
        log::warning("store: StoreProducts.json is not a list of products");
        return products;
    }
    for (const auto& entry : *parsed) {
        // An entry without an identifier is dropped, since nothing could ask for it; the other
        // texts may be empty.
        if (entry.is_object() && !textOf(entry, "productIdentifier").empty()) {
            products.push_back({ textOf(entry, "productIdentifier"), textOf(entry, "localizedTitle"),
                textOf(entry, "localizedDescription"), textOf(entry, "price") });
        }
    }
    return products;
}

} // namespace

std::shared_ptr<ProductsRequest> ProductsRequest::create(std::set<std::string> productIdentifiers)
{
    return std::make_shared<ProductsRequest>(Private {}, std::move(productIdentifiers));
}

ProductsRequest::ProductsRequest(Private, std::set<std::string> productIdentifiers)
    : m_productIdentifiers(std::move(productIdentifiers))
{
}

ProductsRequest::~ProductsRequest()
{
    cancel();
}

void ProductsRequest::start()
{
    // A nonzero id means an answer is on its way.
    if (m_pending)
        return;
    // The task holds the request weakly, so posting does not keep it alive: a request released
    // before the loop gets to the task gives no answer.
    m_pending = RunLoop::main().post([weak = weakSelf<ProductsRequest>()] {
        if (auto self = weak.lock())
            self->answer();
    });
}

void ProductsRequest::cancel()
{
    if (m_pending)
        RunLoop::main().cancel(std::exchange(m_pending, 0));
}

void ProductsRequest::answer()
{
    // Cleared before the delegate is called, so that the delegate can start the request again from
    // its callback.
    m_pending = 0;
    auto keepAlive = sharedSelf<ProductsRequest>(); // The delegate may let go of the request.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (storeState().failure)
        return delegate->requestDidFailWithError(*this, *storeState().failure);
    ProductsResponse response;
    // The set iterates in sorted order without duplicates, so both lists come out sorted: asking
    // for "b" and "a" looks up "a" first.
    for (const auto& identifier : m_productIdentifiers) {
        if (auto product = productWithIdentifier(identifier))
            response.products.push_back(*product);
        else
            response.invalidProductIdentifiers.push_back(identifier);
    }
    delegate->productsRequestDidReceiveResponse(*this, response);
}

void ProductsRequest::setCatalogue(std::vector<StoreProduct> products)
{
    storeState().catalogue = std::move(products);
}

std::vector<StoreProduct> ProductsRequest::catalogue()
{
    if (!storeState().catalogue)
        storeState().catalogue = bundleCatalogue();
    return *storeState().catalogue;
}

std::optional<StoreProduct> ProductsRequest::productWithIdentifier(const std::string& identifier)
{
    // The first entry wins when an identifier occurs twice, and the caller gets a copy that later
    // catalogue changes do not touch.
    for (const auto& product : catalogue()) {
        if (product.productIdentifier == identifier)
            return product;
    }
    return std::nullopt;
}

void ProductsRequest::setFailure(std::optional<Error> failure)
{
    storeState().failure = std::move(failure);
}

void ProductsRequest::reset()
{
    storeState() = StoreState {};
}

} // namespace kit::services
