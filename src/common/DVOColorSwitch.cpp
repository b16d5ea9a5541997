#include "common/DVOColorSwitch.h"

#include "platform/ui/Screen.h"

namespace {

// The slide takes the single-precision 0.2 widened, as the switch always has.
const double slideDuration = static_cast<double>(0.2f);

void rasterize(ui::View& view)
{
    view.layer()->shouldRasterize = true;
    view.layer()->rasterizationScale = ui::Screen::main().scale;
}

}

DVOColorSwitch::DVOColorSwitch(const ui::Rect& frame)
    : ui::Control(frame)
{
    setupUI();
}

std::shared_ptr<DVOColorSwitch> DVOColorSwitch::self()
{
    return std::static_pointer_cast<DVOColorSwitch>(shared_from_this());
}

void DVOColorSwitch::setupUI()
{
    m_width = frame().width();
    m_height = frame().height();
    const double w = m_width, h = m_height;

    setShape(0);
    setBackgroundColor(ui::Color::clear());

    m_onBackgroundView = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    m_onBackgroundView->setAccessibilityIdentifier("onBackgroundView");
    m_onBackgroundView->setBackgroundColor(ui::Color::rgb255(19, 121, 208));
    m_onBackgroundView->setAlpha(1);
    m_onBackgroundView->layer()->cornerRadius = h / 2;
    rasterize(*m_onBackgroundView);
    addSubview(m_onBackgroundView);

    m_onBackLabel = std::make_shared<ui::Label>(ui::Rect(5, 0, w - 15, h));
    m_onBackLabel->setAccessibilityIdentifier("onBackLabel");
    m_onBackLabel->setTextColor(ui::Color::black());
    m_onBackLabel->setFont(ui::Font::system(12));
    m_onBackLabel->setTextAlignment(ui::TextAlignment::Left);
    m_onBackgroundView->addSubview(m_onBackLabel);

    m_offBackgroundView = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    m_offBackgroundView->setAccessibilityIdentifier("offBackgroundView");
    m_offBackgroundView->setBackgroundColor(ui::Color::white());
    m_offBackgroundView->layer()->cornerRadius = h / 2;
    rasterize(*m_offBackgroundView);
    addSubview(m_offBackgroundView);

    m_offBackLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, w - 5, h));
    m_offBackLabel->setAccessibilityIdentifier("offBackLabel");
    m_offBackLabel->setFont(ui::Font::system(12));
    m_offBackLabel->setTextAlignment(ui::TextAlignment::Right);
    m_offBackgroundView->addSubview(m_offBackLabel);

    m_thumbView = std::make_shared<ui::View>(ui::Rect(0, 0, h - 3, h - 3));
    m_thumbView->setAccessibilityIdentifier("thumbView");
    m_thumbView->setBackgroundColor(ui::Color::white());
    m_thumbView->setUserInteractionEnabled(true);
    m_thumbView->layer()->cornerRadius = (h - 3) / 2;
    m_thumbView->layer()->shadowOffset = { 0, 1 };
    rasterize(*m_thumbView);
    m_thumbView->layer()->shadowOpacity = 0.3;
    addSubview(m_thumbView);
    setShadow(true);
    m_thumbView->setCenter({ (h - 3) / 2, h / 2 });

    // The recognizers live on this control and its thumb, so they never outlive `this` in the
    // tree the window delivers touches to.
    auto thumbTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { handleSwitchTap(r); });
    m_thumbView->addGestureRecognizer(thumbTap);
    auto backgroundTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { handleBgTap(r); });
    addGestureRecognizer(backgroundTap);
    auto pan = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& r) { handlePan(r); });
    m_thumbView->addGestureRecognizer(pan);

    auto caption = std::make_shared<ui::Label>(ui::Rect(0, 0, h - 3, h - 3));
    caption->setFont(ui::Font::system(11));
    caption->setTextColor(ui::Color::rgba(1, 1, 0));
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setText("弹幕");
    m_thumbView->addSubview(caption);
}

double DVOColorSwitch::offPosition() const
{
    double t = m_height - 3;
    return (t + 3) / 2;
}

double DVOColorSwitch::onPosition() const
{
    double t = m_height - 3;
    return m_onBackgroundView->width() - (t + 3) / 2;
}

void DVOColorSwitch::setOn(bool on)
{
    m_on = on;
    ui::Point thumb = m_thumbView->center();
    if (on) {
        m_onBackgroundView->setAlpha(1);
        m_offBackgroundView->setTransform(ui::Transform::scale(0, 0));
        m_thumbView->setCenter({ onPosition(), thumb.y });
    } else {
        m_onBackgroundView->setAlpha(0);
        m_offBackgroundView->setTransform(ui::Transform::identity());
        m_thumbView->setCenter({ offPosition(), thumb.y });
    }
}

void DVOColorSwitch::setShadow(bool shadow)
{
    m_shadow = shadow;
    if (!m_thumbView)
        return;
    auto& layer = *m_thumbView->layer();
    if (shadow) {
        layer.shadowOffset = { 0, 1 };
        layer.shadowRadius = 0.5;
        layer.shadowOpacity = 0.3;
    } else {
        layer.shadowRadius = 0;
        layer.shadowOpacity = 0;
    }
}

void DVOColorSwitch::setShape(int shape)
{
    m_shape = shape;
    double backgrounds = 0, thumb = 0;
    switch (shape) {
    case Round:
        backgrounds = m_height / 2;
        thumb = (m_height - 3) / 2;
        break;
    case RoundedRectangle:
        backgrounds = thumb = 4;
        break;
    case Square:
        break;
    default:
        return;
    }
    // Called once before the parts exist; the parts take their corners when they are built.
    for (auto* view : { m_onBackgroundView.get(), m_offBackgroundView.get() })
        if (view)
            view->layer()->cornerRadius = backgrounds;
    if (m_thumbView)
        m_thumbView->layer()->cornerRadius = thumb;
}

void DVOColorSwitch::setOnTintColor(std::optional<ui::Color> color)
{
    m_onTintColor = color;
    m_onBackgroundView->setBackgroundColor(color);
}

void DVOColorSwitch::setTintColor(std::optional<ui::Color> color)
{
    m_tintColor = color;
    m_offBackgroundView->setBackgroundColor(color);
}

void DVOColorSwitch::setThumbTintColor(std::optional<ui::Color> color)
{
    m_thumbTintColor = color;
    m_thumbView->setBackgroundColor(color);
}

void DVOColorSwitch::setOnTintBorderColor(std::optional<ui::Color> color)
{
    m_onTintBorderColor = color;
    auto& layer = *m_onBackgroundView->layer();
    if (color)
        layer.borderColor = *color;
    layer.borderWidth = color ? 1.75 : 0;
}

void DVOColorSwitch::setTintBorderColor(std::optional<ui::Color> color)
{
    m_tintBorderColor = color;
    auto& layer = *m_offBackgroundView->layer();
    if (color)
        layer.borderColor = *color;
    layer.borderWidth = color ? 1.75 : 0;
}

void DVOColorSwitch::animateToDestination(ui::Point destination, double duration, bool on)
{
    std::weak_ptr<DVOColorSwitch> weak = self();
    ui::AnimationOptions easeOut { ui::AnimationCurve::EaseOut };
    ui::View::animate(duration, 0, easeOut,
        [&] {
            m_thumbView->setCenter(destination);
            m_onBackgroundView->setAlpha(on ? 1 : 0);
        },
        [weak, on](bool finished) {
            if (!finished)
                return;
            if (auto strong = weak.lock())
                strong->updateSwitch(on);
        });
    ui::View::animate(duration, 0, easeOut, [&] { m_offBackgroundView->setAlpha(on ? 0 : 1); });
}

void DVOColorSwitch::toggleByTap(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureState::Ended)
        return;
    double y = m_thumbView->center().y;
    if (m_on)
        animateToDestination({ offPosition(), y }, slideDuration, false);
    else
        animateToDestination({ onPosition(), y }, slideDuration, true);
}

void DVOColorSwitch::handleSwitchTap(ui::GestureRecognizer& recognizer)
{
    toggleByTap(recognizer);
}

void DVOColorSwitch::handleBgTap(ui::GestureRecognizer& recognizer)
{
    toggleByTap(recognizer);
}

void DVOColorSwitch::handlePan(ui::GestureRecognizer& recognizer)
{
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan)
        return;
    ui::Point thumb = m_thumbView->center();
    double x = thumb.x + pan->translationInView(m_thumbView.get()).x;
    double minimum = offPosition(), maximum = onPosition();
    double velocity = pan->velocityInView(m_thumbView.get()).x;
    ui::GestureState state = recognizer.state();

    if (x < minimum || x > maximum) {
        if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
            if (velocity < 0)
                animateToDestination({ minimum, thumb.y }, slideDuration, false);
            else
                animateToDestination({ maximum, thumb.y }, slideDuration, true);
        }
        return;
    }
    m_thumbView->setCenter({ x, thumb.y });
    pan->setTranslation({ 0, 0 }, m_thumbView.get());
    if (state != ui::GestureState::Ended)
        return;
    if (velocity < 0)
        animateToDestination({ minimum, thumb.y }, slideDuration, false);
    else if (m_thumbView->center().x < maximum)
        animateToDestination({ maximum, thumb.y }, slideDuration, true);
}

void DVOColorSwitch::updateSwitch(bool on)
{
    bool changed = on != m_on;
    m_on = on;
    if (changed)
        sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
}
