/*
 * Fills a row from one dictionary of the reply, with an empty string as the fallback for each
 * text.
 */
#include "Purchase/AccountRowModel.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

std::shared_ptr<AccountRowModel> AccountRowModel::fromDictionary(const kit::Value& row)
{
    auto model = std::make_shared<AccountRowModel>();
    model->btnTitle = getStringValueForKey(row, "pro_btn_title", "");
    model->text = getStringValueForKey(row, "pro_text", "");
    model->textAdd = getStringValueForKey(row, "pro_text_add", "");
    model->textDe = getStringValueForKey(row, "pro_text_de", "");
    // The product's keys lie beside the row's, not nested, so it gets the whole dictionary.
    model->product->setAttributeWithDictionary(row);
    return model;
}

} // namespace zelmora
