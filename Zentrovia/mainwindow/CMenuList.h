#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CControls.h"
#include "Zentrovia/mainwindow/CMenuItem.h"

// A drawn drop-down list: a header button showing the chosen text and, below it, a column of items offering
// every other text, which a click on the header opens and closes. Picking an item swaps its text with the
// header's, closes the column and posts WM_COMMAND kListId to the host; the host reads SelectedIndex().
// The header and the items report their clicks to the list as their partner (the host also gets their
// plain commands kHeaderId and kHeaderId + 1 and up, which it can ignore).
class CMenuList : public CControls {
public:
    enum : unsigned { kListId = 3010, kHeaderId = 3100 };
    // The column is narrower than the header by this much on each side.
    static constexpr int kDropInset = 17;
    static constexpr const char* kHeaderImage = "ImageRes/gpuinfo_vantorel.png";

    // Appends `strings` to the list's texts and places the list in `host`; the header shows the first
    // text. Needs at least one text in all.
    void SetStrings(const std::vector<QString>& strings, ControlHost* host, int left, int top, int right,
                    int bottom);
    // Puts text `index` in the header as a pick would, without reporting it; an index out of range is
    // ignored.
    void Select(int index);

    int SelectedIndex() const { return selectedIndex_; }
    const std::vector<QString>& Strings() const { return strings_; }
    const CButtonEx& Header() const { return headerButton_; }
    // Empty until the header is first clicked.
    const std::vector<std::unique_ptr<CMenuItem>>& Items() const { return items_; }
    bool IsOpen() const { return !items_.empty() && !collapsed_; }

    void OnCreate() override;
    void Draw(QPainter& surface) override;
    void OnLButtonUp(unsigned flags, int x, int y) override;

private:
    void CreateItems();
    void ShowItems(bool show);
    void SwapWithHeader(CMenuItem& item);

    int selectedIndex_ = 0;
    std::vector<QString> strings_;
    platform::WindowRect dropRect_;
    CButtonEx headerButton_;
    // After the header: the items go first when the list does.
    std::vector<std::unique_ptr<CMenuItem>> items_;
    bool collapsed_ = false;
};
