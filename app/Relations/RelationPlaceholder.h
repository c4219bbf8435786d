#pragma once

// The placeholder of a relation list: laid over the whole table at the screen's size, hidden while
// members are listed, and otherwise a picture over a text saying why the list is empty.

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class EmptyContentView;

class RelationPlaceholder {
public:
    // Shows `imageName` alone (nothing when null) until the first show().
    void layOver(kit::ui::TableView& tableView, const char* imageName);
    void show(bool listed, const char* textKey, const char* imageName);

    const std::shared_ptr<EmptyContentView>& view() const { return m_view; }

private:
    std::shared_ptr<EmptyContentView> m_view;
};

} // namespace zelmora
