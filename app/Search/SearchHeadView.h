#pragma once

// The search tab's head: its hot keywords in a grid, four to a row, each a picture over its name.
// Rows are 65 points high on a 320-point screen and scale with a wider one. A keyword's picture is
// loaded once and kept on the keyword; a failed load is tried again when its row is filled again.
// Tapping a keyword selects it (SearchLableObject::searchObjectSelected).

#include "Connect/ImageDownloader.h"

#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zelmora {

class CategoryButton;
class SearchLableObject;

class SearchHeadView final : public kit::ui::TableView,
                             public kit::ui::TableViewDataSource,
                             public kit::ui::TableViewDelegate,
                             public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kColumns = 4;
    static constexpr int kFirstButtonTag = 100;
    static constexpr double kRowHeight = 65;

    static std::shared_ptr<SearchHeadView> create(kit::ui::Rect frame);
    SearchHeadView(Private, kit::ui::Rect frame);
    ~SearchHeadView() override;

    void setSearchInfos(std::vector<std::shared_ptr<SearchLableObject>> searchInfos);
    // Told every new content height (the head's owner lays itself out by it).
    std::function<void(float)> onContentHeightChanged;

    int numberOfRowsInSection(kit::ui::TableView&, int) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;

    void cellBtnDown(CategoryButton& button);
    void loadImageWithImageUrl(const std::string& imageUrl, uint32_t tag);
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

private:
    int rowCount() const;
    std::shared_ptr<kit::ui::TableViewCell> makeRowCell();
    void fillButton(CategoryButton& button, size_t keywordIndex, kit::ui::IndexPath indexPath);
    void cancelImageLoads();

    float m_scale = 1;
    std::vector<std::shared_ptr<SearchLableObject>> m_searchInfos;
    std::map<uint32_t, std::shared_ptr<ImageDownloader>> m_searchImageLoader;
};

} // namespace zelmora
