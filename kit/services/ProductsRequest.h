#pragma once

// Asks the store which of a set of product identifiers it sells to this application. The answer
// comes once, on the main run loop, to the delegate: the products it knows (in the order asked) and
// the identifiers it does not, or a failure.
//
// The stand-in's catalogue is the bundle resource "StoreProducts.json" (an array of objects with
// "productIdentifier", "localizedTitle", "localizedDescription" and "price"), unless a test sets one
// with setCatalogue(). setFailure() makes every request fail until it is cleared, as a store that
// cannot be reached does.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/StoreProduct.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit::services {

struct ProductsResponse {
    std::vector<StoreProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class ProductsRequest;

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
    virtual void requestDidFailWithError(ProductsRequest&, const Error&) { }
};

class ProductsRequest final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ProductsRequest> create(std::set<std::string> productIdentifiers);
    ProductsRequest(Private, std::set<std::string> productIdentifiers);
    ~ProductsRequest() override;

    void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    // The answer arrives on the main run loop; a second start while one runs does nothing.
    void start();
    void cancel();
    const std::set<std::string>& productIdentifiers() const { return m_productIdentifiers; }

    static void setCatalogue(std::vector<StoreProduct> products);
    static std::vector<StoreProduct> catalogue();
    static std::optional<StoreProduct> productWithIdentifier(const std::string& identifier);
    static void setFailure(std::optional<Error> failure);
    // The bundle's catalogue again, no failure (tests).
    static void reset();

private:
    void answer();

    std::set<std::string> m_productIdentifiers;
    std::weak_ptr<ProductsRequestDelegate> m_delegate;
    RunLoop::TaskId m_pending = 0;
};

} // namespace kit::services
