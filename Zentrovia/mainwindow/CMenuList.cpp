#include "Zentrovia/mainwindow/CMenuList.h"

#include <QLinearGradient>
#include <QPainter>

using namespace platform;

namespace {

constexpr QRgb kGradientTop = 0xFFBC1414;
constexpr QRgb kGradientBottom = 0xFF020202;

}  // namespace

void CMenuList::SetStrings(const std::vector<QString>& strings, ControlHost* host, int left, int top,
                           int right, int bottom) {
    strings_.insert(strings_.end(), strings.begin(), strings.end());
    CreateIn(host, kListId, true, left, top, right, bottom, QString(), QString());
}

void CMenuList::OnCreate() {
    dropRect_ = WindowRect{rect.left + kDropInset, rect.top, rect.right - kDropInset, rect.bottom};
    headerButton_.CreateIn(host, this, kHeaderId, false, rect.left, rect.top, rect.right, rect.bottom,
                           strings_[0], kHeaderImage);
    // The header takes every click on the list's rectangle. The list itself takes none, or each header
    // click would also reach the host as the list's command, that is, as a pick.
    rect = WindowRect{};
}

void CMenuList::Select(int index) {
    if (index < 0 || index >= static_cast<int>(strings_.size()) || index == selectedIndex_) return;
    if (items_.empty()) {
        selectedIndex_ = index;
        headerButton_.captionText = strings_[index];
        return;
    }
    for (const auto& item : items_) {
        if (item->StringIndex() != index) continue;
        SwapWithHeader(*item);
        host->RepaintNow();
        return;
    }
}

// Reached through the partner notification only: x is the id of the clicked header or item.
void CMenuList::OnLButtonUp(unsigned, int clicked, int) {
    if (clicked == kHeaderId) {
        if (items_.empty()) {
            CreateItems();
        } else {
            ShowItems(collapsed_);
        }
        return;
    }
    const int item = clicked - (kHeaderId + 1);
    if (item < 0 || item >= static_cast<int>(items_.size())) return;
    SwapWithHeader(*items_[item]);
    ShowItems(false);
    host->PostMessage(WM_COMMAND, MakeWParam(kListId, 0), 0);
}

// Item k offers text k, except that the item in the header's place offers text 0: every text but the
// header's, in order.
void CMenuList::CreateItems() {
    const int height = dropRect_.Height();
    for (int k = 1; k < static_cast<int>(strings_.size()); ++k) {
        auto item = std::make_unique<CMenuItem>();
        const int stringIndex = k == selectedIndex_ ? 0 : k;
        const int top = dropRect_.bottom + (k - 1) * height;
        item->CreateIn(host, this, kHeaderId + k, true, dropRect_.left, top, dropRect_.right, top + height,
                       QString(), QString());
        item->ShowString(stringIndex, strings_[stringIndex]);
        items_.push_back(std::move(item));
    }
    collapsed_ = false;
}

void CMenuList::ShowItems(bool show) {
    for (const auto& item : items_) item->showState = show ? kShown : kHidden;
    collapsed_ = !show;
    host->RepaintNow();
}

void CMenuList::SwapWithHeader(CMenuItem& item) {
    const int picked = item.StringIndex();
    item.ShowString(selectedIndex_, strings_[selectedIndex_]);
    selectedIndex_ = picked;
    headerButton_.captionText = strings_[selectedIndex_];
}

void CMenuList::Draw(QPainter& surface) {
    if (!IsOpen()) return;
    const QRectF column(dropRect_.left, dropRect_.bottom, dropRect_.Width(),
                        static_cast<double>(items_.size()) * dropRect_.Height());
    QLinearGradient gradient(column.topLeft(), column.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgba(kGradientTop));
    gradient.setColorAt(1, QColor::fromRgba(kGradientBottom));
    surface.fillRect(column, gradient);
}
