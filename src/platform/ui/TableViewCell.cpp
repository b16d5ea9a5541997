#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
constexpr double kDeleteButtonWidth = 74;

}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : ReusableCell(Rect(0, 0, 320, 44), std::move(reuseIdentifier))
    , m_style(style)
{
    setBackgroundColor(Color::white());
}

TableViewCell::~TableViewCell() = default;

const std::shared_ptr<Label>& TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        m_textLabel->setFont(Font::system(m_style == TableViewCellStyle::Value2 ? 12 : 17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = std::make_shared<Label>();
        bool small = m_style == TableViewCellStyle::Subtitle;
        m_detailTextLabel->setFont(Font::system(small ? 12 : 17));
        if (m_style == TableViewCellStyle::Value1) {
            m_detailTextLabel->setTextColor(Color::rgb255(142, 142, 147));
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    if (m_accessoryMark) {
        m_accessoryMark->removeFromSuperview();
        m_accessoryMark.reset();
    }
    if (type != TableViewCellAccessoryType::None && !m_accessoryView) {
        // An empty view holds the mark's room at the right of the row; the renderer draws the
        // chevron or check mark itself.
        m_accessoryMark = std::make_shared<View>();
        addSubview(m_accessoryMark);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setAccessoryType(m_accessoryType);
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    refreshSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    refreshSelectionLook();
}

void TableViewCell::refreshSelectionLook()
{
    bool show = (m_selected || m_highlighted) && selectionStyle != TableViewCellSelectionStyle::None;
    if (m_textLabel)
        m_textLabel->setHighlighted(show);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(show);
    if (m_imageView)
        m_imageView->setHighlighted(show);
    if (show && !m_selectedBackgroundView) {
        m_selectedBackgroundView = std::make_shared<View>(bounds());
        m_selectedBackgroundView->setBackgroundColor(Color::rgb255(217, 217, 217));
    }
    if (!m_selectedBackgroundView)
        return;
    if (show && m_selectedBackgroundView->superview() != this) {
        m_selectedBackgroundView->setFrame(bounds());
        insertSubviewBelow(m_selectedBackgroundView, m_contentView.get());
    } else if (!show && m_selectedBackgroundView->superview() == this) {
        m_selectedBackgroundView->removeFromSuperview();
    }
}

TableView* TableViewCell::tableView() const
{
    return dynamic_cast<TableView*>(superview());
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    View* accessory = m_accessoryView ? m_accessoryView.get() : m_accessoryMark.get();
    double contentWidth = b.width();
    if (accessory) {
        Size size = m_accessoryView ? m_accessoryView->frame().size : Size { 20, b.height() };
        double x = b.width() - kMargin - size.width;
        accessory->setFrame({ x, (b.height() - size.height) / 2, size.width, size.height });
        contentWidth = std::max(0.0, b.width() - kAccessoryWidth - (m_accessoryView ? size.width - 10 : 0));
    }
    m_contentView->setFrame({ 0, 0, contentWidth, b.height() });
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);

    double x = kMargin;
    if (m_imageView && m_imageView->image()) {
        Size size = m_imageView->image()->size();
        if (size.height > b.height()) {
            size.width = size.height > 0 ? size.width * b.height() / size.height : 0;
            size.height = b.height();
        }
        m_imageView->setFrame({ kMargin, (b.height() - size.height) / 2, size.width, size.height });
        x = kMargin + size.width + kMargin;
    } else if (m_imageView) {
        m_imageView->setFrame({ kMargin, 0, 0, 0 });
    }
    double width = std::max(0.0, contentWidth - x - kMargin);
    bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().empty();
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, width, b.height() });
        break;
    case TableViewCellStyle::Subtitle:
        if (m_textLabel)
            m_textLabel->setFrame({ x, hasDetail ? b.height() / 2 - 20 : 0, width, hasDetail ? 20 : b.height() });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x, b.height() / 2, width, 16 });
        break;
    case TableViewCellStyle::Value1: {
        // The title keeps its own width where the detail leaves room for it, and at least half
        // the row; the detail has the rest, so that a long detail is not cut at the middle.
        constexpr double gap = 8;
        const Size room { width, b.height() };
        const double textNatural = m_textLabel ? m_textLabel->sizeThatFits(room).width : 0;
        const double detailNatural = hasDetail ? m_detailTextLabel->sizeThatFits(room).width : 0;
        const double textWidth = std::min(textNatural, std::max(width / 2, width - gap - detailNatural));
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, textWidth, b.height() });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x + textWidth + gap, 0, std::max(0.0, width - textWidth - gap), b.height() });
        break;
    }
    case TableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, 80, b.height() });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x + 86, 0, std::max(0.0, width - 86), b.height() });
        break;
    }
    if (m_deleteButton) {
        m_deleteButton->setFrame({ b.width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height() });
        bringSubviewToFront(m_deleteButton.get());
    }
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete)
{
    hideDeleteConfirmation();
    m_deleteButton = std::make_shared<Button>();
    m_deleteButton->setAccessibilityIdentifier("deleteButton");
    m_deleteButton->setBackgroundColor(Color::rgb255(255, 59, 48));
    m_deleteButton->setTitle(title);
    m_deleteButton->setTitleColor(Color::white());
    m_deleteButton->addAction([onDelete = std::move(onDelete)](Control&) {
        if (onDelete)
            onDelete();
    }, ControlEvent::TouchUpInside);
    addSubview(m_deleteButton);
    setNeedsLayout();
}

void TableViewCell::hideDeleteConfirmation()
{
    if (!m_deleteButton)
        return;
    auto button = std::move(m_deleteButton);
    button->removeFromSuperview();
    setNeedsLayout();
}

bool TableViewCell::hostAllowsSelection() const
{
    auto* table = tableView();
    return table && table->allowsSelection;
}

void TableViewCell::tellHostTapped()
{
    if (auto* table = tableView())
        table->userTapped(*this);
}

}
